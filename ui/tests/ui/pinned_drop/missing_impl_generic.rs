// The message of a missing `#[pinned_drop]` implementation names the item
// with its generic arguments, here of an enum.
use vantrel::vantrel;

#[vantrel(PinnedDrop, project = TaskProj)]
enum Task<F, const N: usize> {
    Running(#[pin] F),
    Done([u8; N]),
}

fn main() {}
