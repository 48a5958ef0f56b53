// Outside the UnsafeUnpin mode, the generated impls collide with a user's
// own Unpin or UnsafeUnpin implementation.
use vantrel::{vantrel, UnsafeUnpin};

#[vantrel]
struct UserUnpin<T> {
    #[pin]
    field: T,
}

impl<T> Unpin for UserUnpin<T> {}

#[vantrel]
struct UserUnsafeUnpin<T> {
    #[pin]
    field: T,
}

// SAFETY: test of the collision only.
unsafe impl<T> UnsafeUnpin for UserUnsafeUnpin<T> {}

#[vantrel(UnsafeUnpin)]
struct UnsafeModeUserUnpin<T> {
    #[pin]
    field: T,
}

impl<T> Unpin for UnsafeModeUserUnpin<T> {}

fn main() {}
