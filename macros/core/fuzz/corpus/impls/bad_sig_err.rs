
impl PinnedDrop for S {
    async unsafe fn drop<T>(&self, x: u8) -> u8 where T: Copy { 0 }
}
