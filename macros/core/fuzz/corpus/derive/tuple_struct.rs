#[pin(__private(project_replace))]
pub(crate) struct T<A>(#[pin] A, u8);
