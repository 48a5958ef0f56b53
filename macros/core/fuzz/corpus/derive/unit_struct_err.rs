#[pin(__private())]
struct U;
