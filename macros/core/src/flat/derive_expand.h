// The hidden derive over the flat input: reads the item and the carrier
// attribute and emits the projection types, methods, Unpin and Drop items
// and the packed guard, the tokens the value-tree derive gives.
#pragma once

#include "token/error.h"
#include "token/token.h"

namespace vantrel::flat {

// `input` is the item as the compiler hands it to a derive: outer
// attributes (including the carrier `#[pin(__private(...))]`), visibility
// and the item.
Result<TokenStream> parse_derive(TokenRange input);

// The derive's expansion, an error as its compile error.
TokenStream derive_expand(TokenRange input);

}  // namespace vantrel::flat
