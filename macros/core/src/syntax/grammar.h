// Grammar facts that need no tree: which generic arguments a path may
// carry, and the look-aheads that decide what the next tokens start.
#pragma once

#include "syntax/parse_stream.h"

namespace vantrel::syntax {

// Which generic arguments a path may carry.
enum class PathStyle {
  Type,  // `Vec<T>`, `Fn(A) -> B` (a `::` before `<` also allowed)
  Expr,  // `Vec::<T>`: arguments only after a turbofish `::`
  Mod,   // no arguments at all (`use`, visibilities, attribute paths)
};

// `#[` and `#![` ahead.
bool peek_outer_attr(const ParseStream& ps);
bool peek_inner_attr(const ParseStream& ps);
// A const generic argument ahead: a literal, `-` and a literal, `true`,
// `false` or a block.
bool peek_const_argument(const ParseStream& ps);
// `const`? `async`? `unsafe`|`safe`? (`extern` abi?)? `fn` ahead.
bool peek_fn_qualifiers(const ParseStream& ps);
// A receiver ahead: `&`? lifetime? `mut`? `self`, not followed by `::`.
bool peek_receiver(const ParseStream& ps);
// Whether the next tokens start an item (for statement parsing).
bool peek_item(const ParseStream& ps);

}  // namespace vantrel::syntax
