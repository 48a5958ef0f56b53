UnsafeUnpin
struct S<T> {
    #[pin]
    t: T,
}
