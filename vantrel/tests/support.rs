//! The marker types and the `PinnedDrop` trait that generated code names.

use std::cell::Cell;
use std::marker::PhantomPinned;
use std::mem::size_of;
use std::pin::Pin;
use vantrel::__private::{AlwaysUnpin, PinnedDrop, Wrapper};
use vantrel::UnsafeUnpin;

fn assert_unpin<T: ?Sized + Unpin>() {}
fn assert_unsafe_unpin<T: ?Sized + UnsafeUnpin>() {}

struct Manual(PhantomPinned);
// SAFETY: test type; never pinned.
unsafe impl UnsafeUnpin for Manual {}

#[test]
fn always_unpin_is_zero_sized_and_unpin_for_any_type() {
    assert_unpin::<AlwaysUnpin<'static, PhantomPinned>>();
    assert_unpin::<AlwaysUnpin<'static, dyn std::any::Any>>();
    assert_eq!(size_of::<AlwaysUnpin<'static, [u64; 64]>>(), 0);
}

#[test]
fn wrapper_follows_its_parameter() {
    // Unpin exactly when the parameter is (the negative cases are UI tests).
    assert_unpin::<Wrapper<'static, u8>>();
    assert_unpin::<Wrapper<'static, str>>();
    // UnsafeUnpin exactly when the parameter implements it.
    assert_unsafe_unpin::<Wrapper<'static, Manual>>();
    assert_unsafe_unpin::<Wrapper<'static, Wrapper<'static, Manual>>>();
}

struct Recorder<'a> {
    calls: &'a Cell<u32>,
}

impl PinnedDrop for Recorder<'_> {
    unsafe fn drop(self: Pin<&mut Self>) {
        self.calls.set(self.calls.get() + 1);
    }
}

#[test]
fn pinned_drop_takes_a_pinned_receiver() {
    let calls = Cell::new(0);
    let mut recorder = Recorder { calls: &calls };
    unsafe { PinnedDrop::drop(Pin::new(&mut recorder)) };
    assert_eq!(calls.get(), 1);
}
