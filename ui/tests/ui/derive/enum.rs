// Enums that cannot be projected, each with its message and place.
use vantrel::vantrel;

#[vantrel(project_replace)]
enum UnnamedReplace {
    A(u8),
}

#[vantrel(project = P1)]
enum NoVariants {}

#[vantrel(project = P2)]
enum Discriminant {
    A(u8),
    B = 2,
}

#[vantrel(project = P3)]
enum PinOnVariant {
    #[pin]
    A(u8),
}

#[vantrel(project = P4)]
enum PinWithArgsOnVariant {
    A(u8),
    #[pin(x)]
    B,
}

#[vantrel(project = P5)]
enum NoFields {
    A,
    B,
}

#[vantrel(project = P6)]
enum DuplicatePin {
    A(#[pin] #[pin] u8),
}

#[vantrel(project = P7)]
enum PinWithValue {
    A { #[pin = 1] a: u8 },
}

fn main() {}
