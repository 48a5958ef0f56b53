
/// Doc.
#[derive(Debug, Clone)]
#[repr(C)]
#[allow(dead_code)]
struct D {
    /// The pinned half.
    #[pin]
    #[allow(unused)]
    pinned: String,
    r#type: u8,
}
