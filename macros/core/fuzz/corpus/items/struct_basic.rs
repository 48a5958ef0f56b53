
struct S<T, U> {
    #[pin]
    pinned: T,
    unpinned: U,
}
