foo
impl PinnedDrop for S {
    fn drop(self: Pin<&mut Self>) {}
}
