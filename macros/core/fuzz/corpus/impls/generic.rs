
impl<'a, T: Display, U, const N: usize> PinnedDrop for Generic<'a, T, U, N>
where
    U: Clone + Debug,
{
    fn drop(self: Pin<&mut Self>) {
        let copy: [U; N] = self.unpinned.clone();
        let Self { log, pinned, .. } = &*self;
        log.borrow_mut().push(format!("{} {:?}", pinned, copy));
    }
}
