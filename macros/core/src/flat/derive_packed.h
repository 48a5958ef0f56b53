// Rejecting packed representations over the flat input: the item's own
// `#[repr(packed)]`, and the guard function that borrows every field under
// lints forbidding borrows of packed fields; the tokens and errors the
// value-tree code gives.
#pragma once

#include "flat/derive_context.h"
#include "token/error.h"
#include "token/token.h"

namespace vantrel::flat {

// Returns the guard function for a struct, nothing for an enum.
Result<TokenStream> ensure_not_packed(const DeriveContext& cx);

}  // namespace vantrel::flat
