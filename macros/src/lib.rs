//! The procedural macros of `vantrel`.
//!
//! Depend on the `vantrel` crate and use the macros through it: the code they
//! generate names items of that crate. The expansion logic is a C++ core that
//! this crate's build script compiles; the functions here hand the compiler's
//! tokens to it and its output back.

#![warn(missing_docs, rust_2018_idioms, unreachable_pub)]
#![warn(clippy::undocumented_unsafe_blocks)]

mod bridge;

use proc_macro::TokenStream;

/// Generates safe pin projections for a struct or an enum.
///
/// Mark the structurally pinned fields with `#[pin]`. The item gets the
/// methods `project` and `project_ref` (and `project_replace` on request),
/// an `Unpin` implementation that holds only when its pinned fields are
/// `Unpin`, a `Drop` implementation that forbids a plain `Drop` or calls the
/// pinned destructor, and a guard against `#[repr(packed)]`.
///
/// Arguments, separated by commas:
///
/// - `PinnedDrop`: the item's destructor is an `impl PinnedDrop` block marked
///   `#[pinned_drop]`;
/// - `UnsafeUnpin`: the item is `Unpin` exactly when it implements
///   `vantrel::UnsafeUnpin`;
/// - `!Unpin`: the item is never `Unpin`;
/// - `project = Name`, `project_ref = Name`: name the projection types, so
///   that they can be used outside the generated code;
/// - `project_replace`, `project_replace = Name`: also generate
///   `project_replace`, optionally naming its owned projection type.
///
/// See the documentation of the `vantrel` crate for examples.
#[proc_macro_attribute]
pub fn vantrel(args: TokenStream, input: TokenStream) -> TokenStream {
    bridge::expand(bridge::Macro::Vantrel, args, input)
}

/// Turns an `impl PinnedDrop for Item` block into the pinned destructor of
/// an item marked `#[vantrel(PinnedDrop)]`.
///
/// The block holds exactly one method, `fn drop(self: Pin<&mut Self>)`. It is
/// called once, when the item is dropped, with the item still pinned, so the
/// pinned fields can be reached through the projection methods.
#[proc_macro_attribute]
pub fn pinned_drop(args: TokenStream, input: TokenStream) -> TokenStream {
    bridge::expand(bridge::Macro::PinnedDrop, args, input)
}

/// The derive that `#[vantrel]` attaches to its item; not for direct use.
#[proc_macro_derive(__VantrelInternalDerive, attributes(pin))]
#[doc(hidden)]
pub fn __vantrel_internal_derive(input: TokenStream) -> TokenStream {
    bridge::expand(bridge::Macro::Derive, TokenStream::new(), input)
}
