// Auto mode: a type is not Unpin when a pinned field is not, while an
// unpinned field does not matter; across all variants of an enum.
use std::marker::PhantomPinned;
use vantrel::vantrel;

fn assert_unpin<T: Unpin>() {}

#[vantrel]
struct Struct<T, U> {
    #[pin]
    pinned: T,
    unpinned: U,
}

#[vantrel(project = EnumProj)]
enum Enum<T, U> {
    A(#[pin] T),
    B(#[pin] U),
}

fn main() {
    assert_unpin::<Struct<u8, PhantomPinned>>(); // ok
    assert_unpin::<Struct<PhantomPinned, u8>>();
    assert_unpin::<Enum<u8, PhantomPinned>>();
}
