// `!Unpin` and `UnsafeUnpin`: malformed, repeated and combined.
use vantrel::vantrel;

#[vantrel(!)]
struct BangAlone {}

#[vantrel(!Send)]
struct NotUnpinKeyword {}

#[vantrel(!Unpin, ! Unpin)]
struct TwiceNotUnpin {}

#[vantrel(UnsafeUnpin, UnsafeUnpin)]
struct TwiceUnsafeUnpin {}

#[vantrel(!Unpin, UnsafeUnpin)]
struct Both {}

fn main() {}
