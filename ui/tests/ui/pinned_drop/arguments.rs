// `#[pinned_drop]` takes no arguments and only goes on impl blocks.
use vantrel::{pinned_drop, vantrel};
// `Pin` needs no import: a rejected block is not emitted.

#[vantrel(PinnedDrop)]
struct WithArgument {
    #[pin]
    field: u8,
}

#[pinned_drop(foo)]
impl PinnedDrop for WithArgument {
    fn drop(self: Pin<&mut Self>) {}
}

// The arguments are quoted as the compiler prints them.
#[vantrel(PinnedDrop)]
struct WithPaths {
    #[pin]
    field: u8,
}

#[pinned_drop(a::b, <T as U>::V)]
impl PinnedDrop for WithPaths {
    fn drop(self: Pin<&mut Self>) {}
}

#[pinned_drop]
struct NotAnImpl {
    field: u8,
}

fn main() {}
