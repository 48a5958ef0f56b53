//! Every `.rs` file under `tests/ui/<area>/` must fail to compile with the
//! diagnostics in the `.stderr` file beside it.

#[test]
fn ui() {
    trybuild::TestCases::new().compile_fail("tests/ui/**/*.rs");
}
