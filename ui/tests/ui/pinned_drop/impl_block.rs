// The impl block must be a plain, safe `impl PinnedDrop for Type` with items.
use vantrel::{pinned_drop, vantrel};
// `Pin` needs no import: a rejected block is not emitted.

#[vantrel(PinnedDrop)]
struct Duplicate {
    #[pin]
    field: u8,
}

#[pinned_drop]
#[pinned_drop]
impl PinnedDrop for Duplicate {
    fn drop(self: Pin<&mut Self>) {}
}

#[vantrel(PinnedDrop)]
struct Inherent {
    #[pin]
    field: u8,
}

#[pinned_drop]
impl Inherent {
    fn drop(self: Pin<&mut Self>) {}
}

#[vantrel(PinnedDrop)]
struct QualifiedTrait {
    #[pin]
    field: u8,
}

#[pinned_drop]
impl vantrel::PinnedDrop for QualifiedTrait {
    fn drop(self: Pin<&mut Self>) {}
}

#[vantrel(PinnedDrop)]
struct OtherTrait {
    #[pin]
    field: u8,
}

#[pinned_drop]
impl Drop for OtherTrait {
    fn drop(&mut self) {}
}

#[vantrel(PinnedDrop)]
struct UnsafeImpl {
    #[pin]
    field: u8,
}

#[pinned_drop]
unsafe impl PinnedDrop for UnsafeImpl {}

#[vantrel(PinnedDrop)]
struct Empty {
    #[pin]
    field: u8,
}

#[pinned_drop]
impl PinnedDrop for Empty {}

struct Plain;

#[pinned_drop]
impl PinnedDrop for &Plain {
    fn drop(self: Pin<&mut Self>) {}
}

#[pinned_drop]
impl PinnedDrop for (Plain, Plain) {
    fn drop(self: Pin<&mut Self>) {}
}

fn main() {}
