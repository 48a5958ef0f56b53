//! The derive's output compiles clean under `#![deny(warnings)]` and the
//! strict lints careful library authors enable; the same items are checked
//! with `clippy::pedantic` in the `lints` fixture crate.

#![deny(
    warnings,
    missing_docs,
    missing_debug_implementations,
    unused_qualifications,
    single_use_lifetimes,
    explicit_outlives_requirements,
    unreachable_pub,
    rust_2018_idioms,
    unsafe_op_in_unsafe_fn,
    renamed_and_removed_lints,
    unknown_lints
)]

/// The items under test.
#[path = "fixtures/lints/src/items.rs"]
pub mod items;

#[test]
fn the_items_work() {
    let mut tuple = items::Tuple(1, 2);
    assert_eq!(items::use_items(std::pin::Pin::new(&mut tuple)), 4);
}
