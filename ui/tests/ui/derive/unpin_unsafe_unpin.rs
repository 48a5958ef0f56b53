// `UnsafeUnpin`: Unpin exactly where the user's UnsafeUnpin impl applies;
// without one, never. The errors point at the argument.
use std::marker::PhantomPinned;
use vantrel::{vantrel, UnsafeUnpin};

fn assert_unpin<T: Unpin>() {}

#[vantrel(UnsafeUnpin)]
struct WithoutImpl {
    #[pin]
    field: u8,
}

#[vantrel(UnsafeUnpin)]
struct Conditional<T> {
    #[pin]
    field: T,
}

// SAFETY: the pinned field is Unpin under this bound.
unsafe impl<T: Unpin> UnsafeUnpin for Conditional<T> {}

fn main() {
    assert_unpin::<WithoutImpl>();
    assert_unpin::<Conditional<u8>>(); // ok
    assert_unpin::<Conditional<PhantomPinned>>();
}
