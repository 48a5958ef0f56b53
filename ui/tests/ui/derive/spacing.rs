// A joint `>` of the user's field type (a `,` follows it) stays apart from a
// generated `>`: the only error is the compiler's own about the type.
use vantrel::vantrel;

#[vantrel(project_replace)]
struct Unsized {
    #[pin]
    a: Vec<[u8]>,
}

fn main() {}
