
impl PinnedDrop for E<'_> {
    fn drop(mut self: Pin<&mut Self>) {
        let unit = matches!(*self, Self::Unit);
        match self.as_mut().project() {
            EProj::Named { log, field } => log.push(field.name),
            EProj::Tuple(a, ..) => { a; }
            _ => {}
        }
        fn inner(s: Self) -> Self { s }
        let f = |x: &Self| -> usize { Self::LEN + x.len() };
        macro_rules! m { ($e:expr) => { self.$e } }
        let _ = <Self as Trait>::X;
    }
}
