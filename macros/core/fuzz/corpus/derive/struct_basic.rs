#[pin(__private())]
struct S<T, U> {
    #[pin]
    pinned: T,
    unpinned: U,
}
