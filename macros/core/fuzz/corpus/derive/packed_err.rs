#[pin(__private())]
#[repr(packed)]
struct P {
    #[pin]
    a: u8,
}
