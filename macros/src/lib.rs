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

/// (From `vantrel-macros`; the `vantrel` crate re-exports this attribute.)
#[proc_macro_attribute]
pub fn vantrel(args: TokenStream, input: TokenStream) -> TokenStream {
    bridge::expand(bridge::Macro::Vantrel, args, input)
}

/// (From `vantrel-macros`; the `vantrel` crate re-exports this attribute.)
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
