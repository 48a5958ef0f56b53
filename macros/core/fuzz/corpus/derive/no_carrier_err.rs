#[derive(Debug)]
struct NoCarrier {
    #[pin]
    a: u8,
}
