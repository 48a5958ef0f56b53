// `#[vantrel(PinnedDrop)]` needs a `#[pinned_drop]` implementation; the
// error points at the `PinnedDrop` argument.
use vantrel::vantrel;

#[vantrel(PinnedDrop)]
struct Struct {
    #[pin]
    field: u8,
}

fn main() {}
