//! Compile-fail tests of vantrel; the cases live in `tests/ui`.
