
pub(in crate::a) struct G<T = u8, const N: usize = 3, 'a: 'b, 'b>
where
    for<'x> T: Fn(&'x u8),
    [T; N]: Sized,
{
    #[pin]
    t: PhantomData<&'a &'b T>,
    arr: [T; { N + 1 }],
}
