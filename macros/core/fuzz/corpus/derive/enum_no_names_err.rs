#[pin(__private())]
enum E { A(u8) }
