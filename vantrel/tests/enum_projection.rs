//! `project` and `project_ref` on enums: a `match` over the projection sees
//! every variant shape, pinned fields as `Pin<&mut T>` / `Pin<&T>`, the
//! others as references, and writes through it change the value.

use std::pin::Pin;
use vantrel::vantrel;

#[vantrel(project = Proj, project_ref = ProjRef)]
#[derive(Debug, PartialEq)]
enum Shape<T, U> {
    Tuple(#[pin] T, U),
    Named {
        #[pin]
        pinned: T,
        unpinned: U,
    },
    Unpinned(U),
    Unit,
}

// Only the mutable projection is named: `project_ref` does not exist.
#[vantrel(project = OnlyProj)]
enum Only {
    A(#[pin] u8),
    B,
}

fn bump(value: Pin<&mut Shape<u32, String>>) {
    match value.project() {
        Proj::Tuple(pinned, unpinned) => {
            let pinned: Pin<&mut u32> = pinned;
            *pinned.get_mut() += 1;
            unpinned.push('t');
        }
        Proj::Named { pinned, unpinned } => {
            *pinned.get_mut() += 10;
            let unpinned: &mut String = unpinned;
            unpinned.push('n');
        }
        Proj::Unpinned(unpinned) => unpinned.push('u'),
        Proj::Unit => {}
    }
}

fn describe(value: Pin<&Shape<u32, String>>) -> String {
    match value.project_ref() {
        ProjRef::Tuple(pinned, unpinned) => {
            let pinned: Pin<&u32> = pinned;
            format!("tuple {} {unpinned}", *pinned)
        }
        ProjRef::Named { pinned, unpinned } => {
            let unpinned: &String = unpinned;
            format!("named {} {unpinned}", *pinned)
        }
        ProjRef::Unpinned(unpinned) => format!("unpinned {unpinned}"),
        ProjRef::Unit => "unit".to_owned(),
    }
}

#[test]
fn every_variant_shape() {
    let cases = [
        (Shape::Tuple(1, String::new()), "tuple 2 t"),
        (
            Shape::Named {
                pinned: 1,
                unpinned: String::from("x"),
            },
            "named 11 xn",
        ),
        (Shape::Unpinned(String::new()), "unpinned u"),
        (Shape::Unit, "unit"),
    ];
    for (mut value, expected) in cases {
        bump(Pin::new(&mut value));
        assert_eq!(describe(Pin::new(&value)), expected);
    }
}

#[test]
fn pinned_variant_fields_stay_in_place() {
    let mut value = Box::pin(Shape::<std::marker::PhantomPinned, u8>::Tuple(
        std::marker::PhantomPinned,
        0,
    ));
    let at: *const std::marker::PhantomPinned = match value.as_ref().project_ref() {
        ProjRef::Tuple(p, _) => &*p,
        _ => unreachable!(),
    };
    match value.as_mut().project() {
        Proj::Tuple(p, n) => {
            assert_eq!(&*p as *const _, at);
            *n = 1;
        }
        _ => unreachable!(),
    }
    assert!(matches!(*value, Shape::Tuple(_, 1)));
}

#[test]
fn only_the_named_projection() {
    let mut value = Only::A(1);
    if let OnlyProj::A(a) = Pin::new(&mut value).project() {
        *a.get_mut() = 2;
    }
    assert!(matches!(value, Only::A(2)));
    let mut unit = Only::B;
    assert!(matches!(Pin::new(&mut unit).project(), OnlyProj::B));
}

// `Self` in variant fields, and variants whose pieces come from
// `macro_rules!` fragments (in invisible groups).
macro_rules! list {
    ($name:ident, $proj:ident, $elem:ty) => {
        #[vantrel(project = $proj)]
        enum $name {
            Cons(#[pin] $elem, Box<Self>),
            Nil,
        }
    };
}

list!(List, ListProj, u8);

#[test]
fn self_and_macro_fragments_in_variants() {
    let mut list = List::Cons(1, Box::new(List::Cons(2, Box::new(List::Nil))));
    if let ListProj::Cons(head, tail) = Pin::new(&mut list).project() {
        *head.get_mut() = 10;
        let tail: &mut Box<List> = tail;
        if let ListProj::Cons(second, _) = Pin::new(&mut **tail).project() {
            *second.get_mut() = 20;
        }
    }
    let mut sum = 0;
    let mut at = &list;
    while let List::Cons(v, next) = at {
        sum += v;
        at = next;
    }
    assert_eq!(sum, 30);
    assert!(matches!(Pin::new(&mut List::Nil).project(), ListProj::Nil));
}
