//! Struct shapes users really write: items made by `macro_rules!`, raw
//! identifiers, doc comments and other derives, `?Sized` parameters,
//! lifetimes named like the projection lifetime, `Self` in field types and
//! local items.

use std::fmt::Debug;
use std::pin::Pin;
use vantrel::vantrel;

// Pieces of macro_rules items reach the macros in invisible groups.
macro_rules! pinned_pair {
    ($proj:ident, $(#[$m:meta])* $vis:vis struct $name:ident<$t:ident> { $a:ident: $ta:ty, $b:ident: $tb:ty $(,)? }) => {
        $(#[$m])*
        #[vantrel(project = $proj)]
        $vis struct $name<$t> {
            #[pin]
            $a: $ta,
            $b: $tb,
        }
    };
}

// The whole item, attribute included, comes from the macro; the projection
// name is a separate fragment.
macro_rules! projected {
    ($proj:ident, $item:item) => {
        #[vantrel(project = $proj)]
        $item
    };
}

pinned_pair! {
    MadeProj,
    /// A pair made by a macro.
    #[derive(Debug, Default)]
    pub struct Made<T> { first: Option<T>, second: Vec<T>, }
}

projected!(
    WholeProj,
    struct Whole {
        #[pin]
        a: u8,
        b: (u8, u8),
    }
);

/// Raw identifiers as type, field and projection names.
#[vantrel(project = r#Proj)]
struct r#Raw {
    #[pin]
    r#type: u8,
    r#match: u8,
}

/// Doc comments, other derives before and after, attributes on fields.
#[derive(Debug, Clone, PartialEq)]
#[vantrel]
#[derive(Default)]
#[allow(dead_code)]
struct Documented {
    /// The pinned half.
    #[pin]
    #[allow(unused)]
    pinned: String,
    /// The other half.
    #[cfg_attr(all(), allow(unused))]
    unpinned: String,
}

#[vantrel]
struct Unsized<T: ?Sized> {
    count: u8,
    #[pin]
    value: T,
}

// The item already uses the lifetime names the projection would pick.
#[vantrel]
struct PinLifetime<'pin, T> {
    #[pin]
    value: &'pin mut T,
    plain: &'pin u8,
}

#[vantrel(project_replace)]
struct PinALifetime<'pin_a, 'pin> {
    #[pin]
    a: &'pin_a str,
    b: &'pin str,
}

// `'pin` declared only in binders inside the item: in a field type, a
// bound of a where clause, a variant's field.
#[vantrel(project_replace)]
struct PinInBinder<F>
where
    F: for<'pin> Fn(&'pin u8) -> u8,
{
    #[pin]
    pointer: for<'pin> fn(&'pin u8) -> u8,
    closure: F,
}

#[vantrel(project = PinInVariantProj)]
enum PinInVariant {
    Pointer(#[pin] for<'pin, 'pin_> fn(&'pin u8, &'pin_ u8) -> u8),
}

// `Self` in field types is the concrete type in the projections.
#[vantrel]
struct List {
    value: u32,
    #[pin]
    next: Option<Box<Self>>,
    buffer: [u8; Self::LEN],
}

impl List {
    const LEN: usize = 2;
}

#[vantrel(project = GenericSelfProj)]
struct GenericSelf<T> {
    #[pin]
    children: Vec<Self>,
    value: T,
}

#[test]
fn macro_made_items() {
    let mut made = Made::<u8>::default();
    let p: MadeProj<'_, u8> = Pin::new(&mut made).project();
    *p.first.get_mut() = Some(1);
    p.second.push(2);
    assert_eq!(format!("{made:?}"), "Made { first: Some(1), second: [2] }");

    let mut whole = Whole { a: 1, b: (2, 3) };
    let WholeProj { a, b } = Pin::new(&mut whole).project();
    *a.get_mut() += b.0 + b.1;
    assert_eq!(whole.a, 6);
}

#[test]
fn raw_identifiers() {
    let mut raw = r#Raw {
        r#type: 1,
        r#match: 2,
    };
    let r#Proj { r#type, r#match } = Pin::new(&mut raw).project();
    *r#type.get_mut() = *r#match;
    assert_eq!(raw.r#type, 2);
}

#[test]
fn documented_items_keep_their_derives() {
    let mut d = Documented::default();
    let p = Pin::new(&mut d).project();
    p.pinned.get_mut().push('x');
    p.unpinned.push('y');
    assert_eq!(d.clone(), d);
    assert_eq!(
        format!("{d:?}"),
        r#"Documented { pinned: "x", unpinned: "y" }"#
    );
}

#[test]
fn unsized_pinned_field() {
    let mut boxed: Pin<Box<Unsized<[u8]>>> = Box::pin(Unsized {
        count: 0,
        value: [1u8, 2, 3],
    });
    let p = boxed.as_mut().project();
    let slice: Pin<&mut [u8]> = p.value;
    slice.get_mut()[0] = 7;
    *p.count = 3;
    assert_eq!(&boxed.value, &[7, 2, 3]);

    let dynamic: Pin<Box<Unsized<dyn Debug>>> = Box::pin(Unsized {
        count: 1,
        value: 5u8,
    });
    let r = dynamic.as_ref().project_ref();
    assert_eq!(format!("{:?} {}", &*r.value, r.count), "5 1");
}

#[test]
fn lifetimes_named_pin() {
    let mut target = 1u64;
    let plain = 2u8;
    let mut value = PinLifetime {
        value: &mut target,
        plain: &plain,
    };
    let p = Pin::new(&mut value).project();
    **p.value.get_mut() += u64::from(**p.plain);
    assert_eq!(target, 3);

    let (x, y) = (String::from("x"), String::from("y"));
    let mut value = PinALifetime { a: &x, b: &y };
    let old = Pin::new(&mut value).project_replace(PinALifetime { a: &y, b: &x });
    assert_eq!(old.b, "y");
    assert_eq!((value.a, value.b), ("y", "x"));
}

#[test]
fn lifetimes_named_pin_in_binders() {
    fn first(x: &u8) -> u8 {
        *x
    }
    fn sum(x: &u8, y: &u8) -> u8 {
        *x + *y
    }
    fn sum_with_itself(x: &u8) -> u8 {
        sum(x, x)
    }
    let double = |x: &u8| *x * 2;
    let mut value = PinInBinder {
        pointer: first,
        closure: double,
    };
    let p = Pin::new(&mut value).project();
    assert_eq!((*p.pointer)(&3) + (p.closure)(&4), 11);
    let old = Pin::new(&mut value).project_replace(PinInBinder {
        pointer: sum_with_itself,
        closure: double,
    });
    assert_eq!((old.closure)(&5), 10);
    assert_eq!((value.pointer)(&5), 10);

    let mut variant = PinInVariant::Pointer(sum);
    match Pin::new(&mut variant).project() {
        PinInVariantProj::Pointer(f) => assert_eq!((*f)(&1, &2), 3),
    }
}

#[test]
fn self_in_field_types() {
    let mut list = List {
        value: 1,
        next: Some(Box::new(List {
            value: 2,
            next: None,
            buffer: [0; 2],
        })),
        buffer: [0; 2],
    };
    let p = Pin::new(&mut list).project();
    let next: Pin<&mut Option<Box<List>>> = p.next;
    next.get_mut().as_mut().unwrap().value = 5;
    let buffer: &mut [u8; 2] = p.buffer;
    buffer[1] = 1;
    assert_eq!(list.next.as_ref().map(|n| n.value), Some(5));

    let mut tree = GenericSelf {
        children: vec![GenericSelf {
            children: Vec::new(),
            value: 'b',
        }],
        value: 'a',
    };
    let p: GenericSelfProj<'_, char> = Pin::new(&mut tree).project();
    let children: Pin<&mut Vec<GenericSelf<char>>> = p.children;
    children.get_mut()[0].value = 'c';
    assert_eq!((tree.value, tree.children[0].value), ('a', 'c'));
}

#[test]
fn local_items() {
    #[vantrel(project_replace)]
    struct Local<T> {
        #[pin]
        a: T,
        b: T,
    }
    let mut local = Local { a: 1, b: 2 };
    let p = Pin::new(&mut local).project();
    std::mem::swap(p.a.get_mut(), p.b);
    assert_eq!((local.a, local.b), (2, 1));
}
