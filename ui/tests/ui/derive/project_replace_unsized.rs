// `project_replace` needs a sized item; the error points at the argument.
use vantrel::vantrel;

#[vantrel(project_replace)]
struct Unsized<T: ?Sized> {
    count: u8,
    #[pin]
    tail: T,
}

fn main() {}
