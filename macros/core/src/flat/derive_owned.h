// The statements of `project_replace` that depend on the fields, over the
// flat input: move the unpinned fields out, drop the pinned ones in place,
// yield the result.
#pragma once

#include <vector>

#include "flat/derive_context.h"
#include "token/token.h"

namespace vantrel::flat {

// `variant`: the variant's name for an enum variant, null for a struct.
// `initializers`: the owned initialiser group, null for a variant without
// fields. `pinned_bindings`: the bindings of the `#[pin]` fields in order.
TokenStream proj_own_body(const DeriveContext& cx, const Token* variant, const TokenStream* initializers,
                          const std::vector<Token>& pinned_bindings);

}  // namespace vantrel::flat
