//! `#[vantrel]` in a real crate: the item comes out again with the user's
//! attributes, visibility and body, and the derive it attaches runs on it.

use std::pin::Pin;
use vantrel::vantrel;

/// Documented, with derives of its own beside `#[vantrel]`.
#[derive(Debug, Clone, PartialEq)]
#[vantrel]
#[derive(Default)]
pub struct Named<T> {
    #[pin]
    pinned: T,
    plain: u8,
}

// Empty parentheses are the same as none.
#[vantrel()]
pub(crate) struct Tuple(#[pin] u8, u16);

#[vantrel(project = EnumProj, project_ref = EnumProjRef)]
#[derive(Debug)]
enum Either {
    Left(#[pin] u8),
    Right { x: u16 },
}

// Items built by `macro_rules!` reach the attribute with their pieces in
// invisible groups.
macro_rules! made {
    ($(#[$m:meta])* $vis:vis struct $name:ident { $field:ident: $ty:ty $(,)? }) => {
        $(#[$m])*
        #[vantrel]
        $vis struct $name {
            #[pin]
            $field: $ty,
        }
    };
}
made!(
    #[derive(Debug)]
    pub struct Made {
        value: u32,
    }
);

made!(
    struct Private {
        value: u8,
    }
);

// A whole item as one macro fragment.
macro_rules! whole {
    ($item:item) => {
        #[vantrel]
        $item
    };
}
whole!(
    struct Whole {
        #[pin]
        a: u8,
    }
);

#[vantrel]
struct r#Raw {
    #[pin]
    r#type: u8,
}

mod inner {
    use vantrel::vantrel;

    #[vantrel]
    pub(super) struct Restricted {
        pub(super) a: u8,
    }
}

#[test]
fn user_attributes_stay_on_the_item() {
    let a = Named {
        pinned: 1u8,
        plain: 2,
    };
    assert_eq!(a.clone(), a);
    assert_eq!(format!("{a:?}"), "Named { pinned: 1, plain: 2 }");
    assert_eq!(
        Named::<u8>::default(),
        Named {
            pinned: 0,
            plain: 0
        }
    );
    assert_eq!(format!("{:?}", Either::Right { x: 3 }), "Right { x: 3 }");
    assert_eq!(format!("{:?}", Made { value: 4 }), "Made { value: 4 }");
}

#[test]
fn the_derive_runs_on_the_re_emitted_item() {
    let mut a = Named {
        pinned: 1u8,
        plain: 2,
    };
    let p = Pin::new(&mut a).project();
    let pinned: Pin<&mut u8> = p.pinned;
    *pinned.get_mut() += 10;
    *p.plain += 20;
    assert_eq!(
        a,
        Named {
            pinned: 11,
            plain: 22
        }
    );

    let mut t = Tuple(1, 2);
    let p = Pin::new(&mut t).project();
    *p.1 = 5;
    assert_eq!(*p.0, 1);
    assert_eq!(t.1, 5);

    let mut e = Either::Left(7);
    match Pin::new(&mut e).project() {
        EnumProj::Left(v) => *v.get_mut() = 8,
        EnumProj::Right { .. } => unreachable!(),
    }
    match Pin::new(&e).project_ref() {
        EnumProjRef::Left(v) => assert_eq!(*v, 8),
        EnumProjRef::Right { .. } => unreachable!(),
    }

    let mut m = Made { value: 1 };
    *Pin::new(&mut m).project().value.get_mut() = 2;
    assert_eq!(m.value, 2);

    let mut p = Private { value: 1 };
    *Pin::new(&mut p).project().value.get_mut() = 2;
    assert_eq!(p.value, 2);

    let mut w = Whole { a: 1 };
    *Pin::new(&mut w).project().a.get_mut() = 2;
    assert_eq!(w.a, 2);

    let mut r = r#Raw { r#type: 1 };
    *Pin::new(&mut r).project().r#type.get_mut() = 3;
    assert_eq!(r.r#type, 3);

    let mut s = inner::Restricted { a: 1 };
    *Pin::new(&mut s).project().a = 9;
    assert_eq!(s.a, 9);
}
