project_replace
struct L<'pin, 'pin_a, T> where T: 'pin {
    #[pin]
    a: &'pin_a mut T,
    b: &'pin str,
    c: &'static dyn Fn(&u8) -> &u8,
}
