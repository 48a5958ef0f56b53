// Without `PinnedDrop`, a plain Drop implementation of the item is
// rejected, for structs and enums alike.
use vantrel::vantrel;

#[vantrel]
struct Struct<T> {
    #[pin]
    field: T,
}

impl<T> Drop for Struct<T> {
    fn drop(&mut self) {}
}

#[vantrel(project = EnumProj)]
enum Enum {
    A(#[pin] u8),
}

impl Drop for Enum {
    fn drop(&mut self) {}
}

// With `PinnedDrop` the item has its Drop implementation already.
#[vantrel(PinnedDrop)]
struct WithPinnedDrop {
    #[pin]
    field: u8,
}

#[vantrel::pinned_drop]
impl PinnedDrop for WithPinnedDrop {
    fn drop(self: std::pin::Pin<&mut Self>) {}
}

impl Drop for WithPinnedDrop {
    fn drop(&mut self) {}
}

fn main() {}
