#[pin(__private())]
struct S {
    #[pin]
    #[pin]
    a: u8,
}
