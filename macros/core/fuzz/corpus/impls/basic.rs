
impl PinnedDrop for S {
    fn drop(self: Pin<&mut Self>) {
        let this = self.project();
        this.x.set(1);
    }
}
