#[pin(__private(PinnedDrop, project = Proj, project_ref = ProjRef, project_replace = ProjOwn))]
pub struct S<'a, T: ?Sized + 'a, const N: usize>
where
    T: Clone,
{
    #[pin]
    pub(crate) a: &'a T,
    b: [u8; N],
}
