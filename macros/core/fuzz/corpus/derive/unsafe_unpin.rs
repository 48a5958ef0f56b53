#[pin(__private(UnsafeUnpin))]
struct S<T> {
    #[pin]
    t: T,
}
