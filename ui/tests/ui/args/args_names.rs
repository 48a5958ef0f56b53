// Argument names: repeated, removed, unknown, misspelt.
use vantrel::vantrel;

#[vantrel(PinnedDrop, PinnedDrop)]
struct TwicePinnedDrop {}

#[vantrel(project_replace = Own, project_replace)]
struct TwiceProjectReplace {}

#[vantrel(Replace)]
struct Removed {}

#[vantrel(pinned_drop)]
struct WrongCase {}

#[vantrel(r#project = P)]
struct Raw {}

#[vantrel(PinnedDrop, project_replace)]
struct Exclusive {}

fn main() {}
