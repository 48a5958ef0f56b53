// The method must read `fn drop(self: Pin<&mut Self>)`.
use vantrel::{pinned_drop, vantrel};
// `Pin` needs no import: a rejected block is not emitted.

#[vantrel(PinnedDrop)]
struct Name {
    #[pin]
    field: u8,
}

#[pinned_drop]
impl PinnedDrop for Name {
    fn dropp(self: Pin<&mut Self>) {}
}

#[vantrel(PinnedDrop)]
struct Returns {
    #[pin]
    field: u8,
}

#[pinned_drop]
impl PinnedDrop for Returns {
    fn drop(self: Pin<&mut Self>) -> bool {
        true
    }
}

#[vantrel(PinnedDrop)]
struct NoArgument {
    #[pin]
    field: u8,
}

#[pinned_drop]
impl PinnedDrop for NoArgument {
    fn drop() {}
}

#[vantrel(PinnedDrop)]
struct TwoArguments {
    #[pin]
    field: u8,
}

#[pinned_drop]
impl PinnedDrop for TwoArguments {
    fn drop(self: Pin<&mut Self>, extra: u8) {}
}

#[vantrel(PinnedDrop)]
struct MutRef {
    #[pin]
    field: u8,
}

#[pinned_drop]
impl PinnedDrop for MutRef {
    fn drop(&mut self) {}
}

#[vantrel(PinnedDrop)]
struct ByValue {
    #[pin]
    field: u8,
}

#[pinned_drop]
impl PinnedDrop for ByValue {
    fn drop(self) {}
}

#[vantrel(PinnedDrop)]
struct SharedPin {
    #[pin]
    field: u8,
}

#[pinned_drop]
impl PinnedDrop for SharedPin {
    fn drop(self: Pin<&Self>) {}
}

#[vantrel(PinnedDrop)]
struct Boxed {
    #[pin]
    field: u8,
}

#[pinned_drop]
impl PinnedDrop for Boxed {
    fn drop(self: Box<Self>) {}
}

#[vantrel(PinnedDrop)]
struct NotSelf {
    #[pin]
    field: u8,
}

#[pinned_drop]
impl PinnedDrop for NotSelf {
    fn drop(this: Pin<&mut Self>) {}
}

#[vantrel(PinnedDrop)]
struct UnsafeFn {
    #[pin]
    field: u8,
}

#[pinned_drop]
impl PinnedDrop for UnsafeFn {
    unsafe fn drop(self: Pin<&mut Self>) {}
}

fn main() {}
