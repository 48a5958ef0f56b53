// The hidden derive `__VantrelInternalDerive`: reads the item and the
// carrier attribute and emits the projection types, methods, Unpin and Drop
// items and the packed guard.
#pragma once

#include "token/error.h"
#include "token/token.h"

namespace vantrel::derive {

// `input` is the item as the compiler hands it to a derive: outer attributes
// (including the carrier `#[pin(__private(...))]`), visibility and the item.
Result<TokenStream> parse_derive(TokenStream input);

}  // namespace vantrel::derive
