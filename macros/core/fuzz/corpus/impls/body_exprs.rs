
impl<T> PinnedDrop for S<T> where T: Unpin {
    #[inline]
    fn drop(self: Pin<&mut Self>) {
        let a = [1, 2, 3].iter().map(|x| x * 2).sum::<i32>();
        if let Some(x) = self.opt { loop { break 'l; } } else if a > 0 && a < 10 { return; }
        for (i, v) in (0..10).enumerate() { while i < v { continue; } }
        let r = &mut *self as *mut Self as usize;
        unsafe { core::ptr::drop_in_place(r as *mut u8) };
        let _ = async move { x.await? };
        let s = S { a: 1, ..Default::default() };
        match s { S { a: 0 | 1, .. } if true => (), S { a: 2..=5, b: ref mut c @ _ } => (), _ => () }
    }
}
