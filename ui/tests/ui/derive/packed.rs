// Fields of a packed type cannot be pinned: every form of `packed` in a
// `#[repr(...)]` attribute is rejected, on that entry.
use vantrel::vantrel;

#[vantrel]
#[repr(packed)]
struct Packed {
    #[pin]
    field: u8,
}

#[vantrel]
#[repr(C, packed)]
struct CPacked {
    field: u16,
}

#[vantrel]
#[repr(C)]
#[repr(packed(2))]
struct PackedTwo(u32);

#[vantrel]
#[repr(packed = 2)]
struct NameValue(u32);

#[vantrel(project = EnumProj)]
#[repr(packed)]
enum Enum {
    A(u8),
}

// A `repr` list that does not read as meta items.
#[vantrel]
#[repr(packed, 1)]
struct NotMeta(u8);

// A `repr` list that ends too early: the error is on its closing `)`.
#[vantrel]
#[repr(C, align =)]
struct EndsEarly(u8);

fn main() {}
