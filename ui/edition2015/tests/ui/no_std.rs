// In a `no_std` crate the error reaches the user too: the crate sees the
// prelude of `core`, not that of `std` (linked here only for `main`).
#![no_std]

extern crate std;
extern crate vantrel;

use vantrel::vantrel;

#[vantrel]
struct Unit;

fn main() {}
