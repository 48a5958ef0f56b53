// The hidden derive written by hand on a union, and on items without the
// carrier attribute.
use vantrel::__private::__VantrelInternalDerive;

#[derive(__VantrelInternalDerive)]
#[pin(__private())]
union Union {
    a: u8,
}

// A union is rejected before its arguments are read.
#[derive(__VantrelInternalDerive)]
#[pin(__private(bogus))]
union UnionWithBadArgs {
    a: u8,
}

#[derive(__VantrelInternalDerive)]
enum NoCarrier {
    A(u8),
}

fn main() {}
