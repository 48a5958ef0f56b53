// `default fn drop` (specialization) stays on the trait method; the inner
// function is not `default`, so the only error is the unstable feature.
use std::pin::Pin;
use vantrel::{pinned_drop, vantrel};

#[vantrel(PinnedDrop)]
struct Struct {
    #[pin]
    field: u8,
}

#[pinned_drop]
impl PinnedDrop for Struct {
    default fn drop(self: Pin<&mut Self>) {}
}

fn main() {}
