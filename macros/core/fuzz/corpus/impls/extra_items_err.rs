
impl PinnedDrop for S {
    const A: u8 = 0;
    type B = u8;
    fn drop(self: Pin<&mut Self>) {}
    fn drop(self: Pin<&mut Self>) {}
}
