// A `#[pinned_drop]` implementation for a type without the `PinnedDrop`
// argument collides with the implementation `#[vantrel]` provides.
use std::pin::Pin;
use vantrel::{pinned_drop, vantrel};

#[vantrel]
struct Struct {
    #[pin]
    field: u8,
}

#[pinned_drop]
impl PinnedDrop for Struct {
    fn drop(self: Pin<&mut Self>) {}
}

fn main() {}
