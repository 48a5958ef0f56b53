
struct S {
    #[pin]
    #[pin]
    a: u8,
}
