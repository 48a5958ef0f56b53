// The item's `Unpin` implementation in the mode the arguments chose, over
// the flat input: the tokens the value-tree generator gives.
#pragma once

#include "flat/derive_context.h"
#include "token/token.h"

namespace vantrel::flat {

// Reads the finished context (all pinned field types collected).
TokenStream make_unpin_impl(const DeriveContext& cx);
// The same, appended to `out`.
void make_unpin_impl(const DeriveContext& cx, TokenStream& out);

}  // namespace vantrel::flat
