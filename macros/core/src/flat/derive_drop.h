// The item's `Drop` implementation over the flat input: the guard that
// forbids a plain `Drop`, or the real one that calls the user's pinned
// destructor; the tokens the value-tree generator gives.
#pragma once

#include "flat/derive_context.h"
#include "token/token.h"

namespace vantrel::flat {

TokenStream make_drop_impl(const DeriveContext& cx);
// The same, appended to `out`.
void make_drop_impl(const DeriveContext& cx, TokenStream& out);

}  // namespace vantrel::flat
