// `!Unpin`: never Unpin, and the user can add neither an Unpin nor an
// UnsafeUnpin implementation; the errors point at the argument.
use vantrel::vantrel;

fn assert_unpin<T: Unpin>() {}

#[vantrel(!Unpin)]
struct Never {
    #[pin]
    field: u8,
}

#[vantrel(!Unpin)]
struct WithUnpin {
    field: u8,
}

impl Unpin for WithUnpin {}

#[vantrel(!Unpin)]
struct WithUnsafeUnpin {
    field: u8,
}

// SAFETY: test of the collision only.
unsafe impl vantrel::UnsafeUnpin for WithUnsafeUnpin {}

fn main() {
    assert_unpin::<Never>();
}
