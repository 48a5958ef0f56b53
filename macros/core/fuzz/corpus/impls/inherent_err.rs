
impl S {
    fn drop(self: Pin<&mut Self>) {}
}
