// `#[pin]` on a field is a bare marker, written once.
use vantrel::vantrel;

#[vantrel]
struct Twice<T> {
    #[pin]
    #[pin]
    field: T,
}

#[vantrel]
struct WithArguments<T> {
    #[pin(x)]
    field: T,
}

#[vantrel]
struct WithValue<T> {
    #[pin = 1]
    field: T,
}

// The first field is fine; the second one's error is reported.
#[vantrel]
struct SecondField<T>(#[pin] T, #[doc(hidden)] #[pin] #[pin] T);

fn main() {}
