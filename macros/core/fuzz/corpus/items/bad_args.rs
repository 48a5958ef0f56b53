project = , Unknown, PinnedDrop, PinnedDrop
struct S {
    #[pin]
    a: u8,
}
