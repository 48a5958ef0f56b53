//! The generated `Drop` side: without `PinnedDrop` the item gets no `Drop`
//! implementation at all (and a user one is rejected, see the UI tests);
//! with it, the item's `Drop` pins the value and runs the `#[pinned_drop]`
//! destructor exactly once, for structs and enums, generic or not.

use std::cell::Cell;
use std::mem::needs_drop;
use std::pin::Pin;
use vantrel::{pinned_drop, vantrel};

#[vantrel]
struct Plain<T> {
    #[pin]
    a: T,
    b: u8,
}

#[vantrel(project = PlainEnumProj)]
enum PlainEnum {
    A(#[pin] u8),
}

#[vantrel(PinnedDrop)]
struct Counted<'a, T>
where
    T: Copy + Default,
{
    #[pin]
    value: T,
    drops: &'a Cell<u32>,
    seen: &'a Cell<Option<T>>,
}

#[pinned_drop]
impl<T> PinnedDrop for Counted<'_, T>
where
    T: Copy + Default,
{
    fn drop(self: Pin<&mut Self>) {
        let this = self.project();
        // The pinned field arrives pinned.
        let value: Pin<&mut T> = this.value;
        this.seen.set(Some(*value));
        this.drops.set(this.drops.get() + 1);
    }
}

#[vantrel(PinnedDrop, project = CountedEnumProj)]
enum CountedEnum<'a> {
    Counting(#[pin] u8, &'a Cell<u32>),
    Silent,
}

#[pinned_drop]
impl PinnedDrop for CountedEnum<'_> {
    fn drop(self: Pin<&mut Self>) {
        if let CountedEnumProj::Counting(value, drops) = self.project() {
            drops.set(drops.get() + u32::from(*value));
        }
    }
}

fn implements_pinned_drop<T: vantrel::__private::PinnedDrop>() {}

#[test]
fn without_pinned_drop_there_is_no_drop_impl() {
    assert!(!needs_drop::<Plain<u8>>());
    assert!(!needs_drop::<PlainEnum>());
    assert!(needs_drop::<Plain<String>>());
    // The hidden empty PinnedDrop impl that a user's #[pinned_drop] would hit.
    implements_pinned_drop::<Plain<u8>>();
    implements_pinned_drop::<PlainEnum>();
    let mut p = Plain { a: 1u8, b: 2 };
    let proj = Pin::new(&mut p).project();
    assert_eq!((*proj.a, *proj.b), (1, 2));
    let mut e = PlainEnum::A(1);
    let PlainEnumProj::A(a) = Pin::new(&mut e).project();
    assert_eq!(*a, 1);
}

#[test]
fn pinned_drop_runs_once_with_the_value_pinned() {
    assert!(needs_drop::<Counted<'static, u8>>());
    let drops = Cell::new(0);
    let seen = Cell::new(None);
    {
        let _a = Counted {
            value: 7u16,
            drops: &drops,
            seen: &seen,
        };
        assert_eq!(drops.get(), 0);
    }
    assert_eq!((drops.get(), seen.get()), (1, Some(7)));
    drop(Box::pin(Counted {
        value: 8u16,
        drops: &drops,
        seen: &seen,
    }));
    assert_eq!((drops.get(), seen.get()), (2, Some(8)));
}

#[test]
fn pinned_drop_on_enums() {
    let drops = Cell::new(0);
    drop(CountedEnum::Counting(5, &drops));
    drop(CountedEnum::Silent);
    let mut v = vec![
        CountedEnum::Counting(1, &drops),
        CountedEnum::Counting(2, &drops),
    ];
    v.truncate(1);
    assert_eq!(drops.get(), 7);
    drop(v);
    assert_eq!(drops.get(), 8);
}
