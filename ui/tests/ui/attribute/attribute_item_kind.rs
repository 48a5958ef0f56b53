// #[vantrel] accepts only structs and enums; the error covers the whole item
// after its attributes. An item-level #[pin] does not change that.
use vantrel::vantrel;

#[vantrel]
union U {
    a: u8,
}

#[vantrel]
#[doc = "a function"]
pub fn f() {}

#[vantrel]
#[pin]
fn g() {}

#[vantrel(PinnedDrop)]
impl Drop for S {
    fn drop(&mut self) {}
}

struct S;

fn main() {}
