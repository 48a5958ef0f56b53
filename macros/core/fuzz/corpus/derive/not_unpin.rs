#[pin(__private(!Unpin))]
struct S<T> {
    #[pin]
    t: T,
    u: Self,
}
