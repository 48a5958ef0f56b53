#[pin(__private())]
union U {
    a: u8,
}
