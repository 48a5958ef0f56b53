// The pinned destructor may only be called from an `unsafe` block: only the
// generated `Drop` implementation calls it.
use std::pin::Pin;
use vantrel::__private::PinnedDrop;

struct Item;

impl PinnedDrop for Item {
    unsafe fn drop(self: Pin<&mut Self>) {}
}

fn main() {
    let mut item = Item;
    PinnedDrop::drop(Pin::new(&mut item));
}
