// In an edition-2015 crate, each macro's own error is what the user sees
// (`::core` would name this crate's root here).
extern crate vantrel;

use vantrel::{pinned_drop, vantrel};

// The attribute stage.
#[vantrel]
fn not_a_struct() {}

// The derive.
#[vantrel]
struct Unit;

// The pinned drop, beside its placeholder implementation.
#[vantrel(PinnedDrop)]
struct WithDrop {
    #[pin]
    field: u8,
}

#[pinned_drop(x, y)]
impl PinnedDrop for WithDrop {
    fn drop(self: Pin<&mut Self>) {}
}

fn main() {}
