//! Every `.rs` file under `tests/ui/` must fail to compile with the
//! diagnostics in the `.stderr` file beside it, built as edition 2015.

extern crate trybuild;

#[test]
fn ui() {
    trybuild::TestCases::new().compile_fail("tests/ui/*.rs");
}
