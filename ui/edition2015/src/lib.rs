//! Compile-fail tests of vantrel in an edition-2015 crate; the cases live in
//! `tests/ui`.
