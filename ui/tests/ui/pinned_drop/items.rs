// The block holds exactly one item, the method `drop`.
use vantrel::{pinned_drop, vantrel};
// `Pin` needs no import: a rejected block is not emitted.

#[vantrel(PinnedDrop)]
struct Const {
    #[pin]
    field: u8,
}

#[pinned_drop]
impl PinnedDrop for Const {
    const N: u8 = 0;
    fn drop(self: Pin<&mut Self>) {}
}

#[vantrel(PinnedDrop)]
struct Type {
    #[pin]
    field: u8,
}

#[pinned_drop]
impl PinnedDrop for Type {
    type T = u8;
    fn drop(self: Pin<&mut Self>) {}
}

#[vantrel(PinnedDrop)]
struct TwoDrops {
    #[pin]
    field: u8,
}

#[pinned_drop]
impl PinnedDrop for TwoDrops {
    fn drop(self: Pin<&mut Self>) {}
    fn drop(self: Pin<&mut Self>) {}
}

#[vantrel(PinnedDrop)]
struct OtherMethod {
    #[pin]
    field: u8,
}

#[pinned_drop]
impl PinnedDrop for OtherMethod {
    fn drop(self: Pin<&mut Self>) {}
    fn other(&self) {}
}

#[vantrel(PinnedDrop)]
struct MacroItem {
    #[pin]
    field: u8,
}

#[pinned_drop]
impl PinnedDrop for MacroItem {
    make_drop!();
    fn drop(self: Pin<&mut Self>) {}
}

fn main() {}
