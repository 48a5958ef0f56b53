
impl Drop for S {
    fn drop(&mut self) {}
}
