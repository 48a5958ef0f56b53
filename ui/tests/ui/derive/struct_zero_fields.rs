// A struct without fields cannot be projected: the error is on the name of
// a unit struct and on the empty field list otherwise; a packed struct
// reports the packed representation first.
use vantrel::vantrel;

#[vantrel]
struct Unit;

#[vantrel]
struct Braces {}

#[vantrel]
struct Parens();

#[vantrel]
#[repr(packed)]
struct PackedUnit;

fn main() {}
