// `#[pinned_drop]` on `impl PinnedDrop for Type { fn drop(self: Pin<&mut Self>) { ... } }`:
// checks that the block has exactly that form and rewrites it into an
// implementation of the runtime library's `PinnedDrop` trait, whose unsafe
// `drop` only the generated `Drop` implementation calls.
#pragma once

#include "token/error.h"
#include "token/token.h"

namespace vantrel::syntax {
struct ItemImpl;
struct Signature;
}  // namespace vantrel::syntax

namespace vantrel::pinned_drop {

// The macro's output for `#[pinned_drop(args)]` on `input`. Never fails:
// an error becomes compile-error tokens, followed by a placeholder
// implementation of the trait when the self type is a type path (so that
// the missing implementation does not add errors of its own).
TokenStream attribute(const TokenStream& args, syntax::ItemImpl input);

// The first deviation of the block from the accepted form, if any.
Status validate_impl(const syntax::ItemImpl& item);
// The first deviation of a method signature from `fn drop(self: Pin<&mut Self>)`.
Status validate_sig(const syntax::Signature& sig);

// Rewrites a block that validate_impl accepted, in place.
void expand_impl(syntax::ItemImpl& item);

}  // namespace vantrel::pinned_drop
