//! Every `.rs` file under `tests/ui/` must fail to compile with the
//! diagnostics in the `.stderr` file beside it, and every one under
//! `tests/pass/` must compile and run; all built as edition 2015.

extern crate trybuild;

#[test]
fn ui() {
    let t = trybuild::TestCases::new();
    t.compile_fail("tests/ui/*.rs");
    t.pass("tests/pass/*.rs");
}
