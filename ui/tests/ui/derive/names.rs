// A projection type may not take the item's own name; the error is on the
// argument's value.
use vantrel::vantrel;

#[vantrel(project = Mut)]
struct Mut {
    field: u8,
}

#[vantrel(project = A, project_ref = Ref)]
struct Ref {
    field: u8,
}

#[vantrel(project_replace = Own)]
enum Own {
    A(u8),
}

fn main() {}
