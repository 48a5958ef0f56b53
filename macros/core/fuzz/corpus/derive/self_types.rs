#[pin(__private(project = P))]
struct List {
    value: u32,
    #[pin]
    next: Option<Box<Self>>,
    buffer: [u8; Self::LEN],
    f: fn(Self) -> <Self as Tr>::X,
    m: m!(Self),
}
