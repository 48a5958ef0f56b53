// #[pin] belongs on fields; on the item it is reported before a second
// #[vantrel].
use vantrel::vantrel;

#[vantrel]
#[pin]
struct A {
    f: u8,
}

#[vantrel]
#[derive(Debug)]
#[pin(__private())]
enum B {
    V,
}

#[vantrel]
#[pin]
#[vantrel]
struct C {}

fn main() {}
