// The grammar's own errors: a missing identifier, comma or `=`, a keyword.
use vantrel::vantrel;

#[vantrel(,)]
struct Comma {}

#[vantrel(PinnedDrop UnsafeUnpin)]
struct NoComma {}

#[vantrel(project Proj)]
struct NoEq {}

#[vantrel(project = fn)]
struct Keyword {}

fn main() {}
