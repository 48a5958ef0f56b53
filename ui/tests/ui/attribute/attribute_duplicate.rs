// A second #[vantrel] on the same item.
use vantrel::vantrel;

#[vantrel]
#[vantrel]
struct A {}

#[vantrel(project = P)]
#[doc = "docs"]
#[vantrel(project_ref = R)]
enum B {
    V,
}

fn main() {}
