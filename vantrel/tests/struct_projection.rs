//! `project` and `project_ref` on structs: pinned fields come out as
//! `Pin<&mut T>` / `Pin<&T>`, the others as `&mut T` / `&T`, and writes
//! through the projection are seen in the value.

use std::marker::PhantomPinned;
use std::pin::Pin;
use vantrel::vantrel;

#[vantrel]
struct Named<T, U> {
    #[pin]
    pinned: T,
    unpinned: U,
}

#[vantrel]
struct Tuple<T, U>(#[pin] T, U);

#[vantrel(project = NamedProj, project_ref = NamedProjRef)]
pub struct Exported<T> {
    #[pin]
    pub pinned: T,
    pub(crate) unpinned: Vec<T>,
    private: u8,
}

// A field that must never move: the projection is the only safe way in.
#[vantrel]
struct Anchored {
    #[pin]
    anchor: PhantomPinned,
    count: u32,
}

#[vantrel]
struct WithWhere<T, const N: usize>
where
    T: Copy + Default,
{
    #[pin]
    items: [T; N],
    len: usize,
}

// Checks, at compile time, the exact type of a projected field.
fn pinned_mut<T>(_: &Pin<&mut T>) {}
fn pinned_ref<T>(_: &Pin<&T>) {}

#[test]
fn named_fields() {
    let mut value = Named {
        pinned: 1u8,
        unpinned: String::from("a"),
    };
    let mut pinned = Pin::new(&mut value);
    {
        let p = pinned.as_mut().project();
        pinned_mut::<u8>(&p.pinned);
        let unpinned: &mut String = p.unpinned;
        *p.pinned.get_mut() += 1;
        unpinned.push('b');
    }
    {
        let r = pinned.as_ref().project_ref();
        pinned_ref::<u8>(&r.pinned);
        let unpinned: &String = r.unpinned;
        assert_eq!(*r.pinned, 2);
        assert_eq!(unpinned, "ab");
    }
    // Projecting again sees the same place.
    *pinned.as_mut().project().unpinned = String::from("c");
    assert_eq!(value.pinned, 2);
    assert_eq!(value.unpinned, "c");
}

#[test]
fn tuple_fields() {
    let mut value = Tuple(10i32, vec![1]);
    let mut pinned = Pin::new(&mut value);
    let p = pinned.as_mut().project();
    pinned_mut::<i32>(&p.0);
    let unpinned: &mut Vec<i32> = p.1;
    unpinned.push(2);
    *p.0.get_mut() = -1;
    let r = pinned.as_ref().project_ref();
    pinned_ref::<i32>(&r.0);
    assert_eq!((*r.0, r.1.as_slice()), (-1, &[1, 2][..]));
}

#[test]
fn named_projection_types_can_be_named() {
    let mut value = Exported {
        pinned: 5u16,
        unpinned: vec![1, 2],
        private: 0,
    };
    let p: NamedProj<'_, u16> = Pin::new(&mut value).project();
    let NamedProj {
        pinned,
        unpinned,
        private,
    } = p;
    *pinned.get_mut() = 6;
    unpinned.clear();
    *private = 7;
    let r: NamedProjRef<'_, u16> = Pin::new(&value).project_ref();
    assert_eq!((*r.pinned, r.unpinned.len(), *r.private), (6, 0, 7));
}

#[test]
fn pinned_fields_stay_in_place() {
    let mut value = Box::pin(Anchored {
        anchor: PhantomPinned,
        count: 0,
    });
    let before: *const PhantomPinned = &value.anchor;
    for _ in 0..3 {
        let p = value.as_mut().project();
        let anchor: Pin<&mut PhantomPinned> = p.anchor;
        assert_eq!(&*anchor as *const PhantomPinned, before);
        *p.count += 1;
    }
    assert_eq!(value.as_ref().project_ref().count, &3);
}

#[test]
fn const_generics_and_where_clauses() {
    let mut value = WithWhere {
        items: [0u8; 4],
        len: 0,
    };
    let p = Pin::new(&mut value).project();
    let items: Pin<&mut [u8; 4]> = p.items;
    items.get_mut()[1] = 9;
    *p.len = 2;
    assert_eq!(value.items, [0, 9, 0, 0]);
    assert_eq!(value.len, 2);
}

#[test]
fn projections_borrow_for_the_pins_lifetime() {
    // The projection outlives the temporary `Pin` it came from.
    fn split(value: Pin<&mut Named<u8, u8>>) -> (Pin<&mut u8>, &mut u8) {
        let p = value.project();
        (p.pinned, p.unpinned)
    }
    let mut value = Named {
        pinned: 1,
        unpinned: 2,
    };
    let (a, b) = split(Pin::new(&mut value));
    *a.get_mut() = 3;
    *b = 4;
    assert_eq!((value.pinned, value.unpinned), (3, 4));
}
