// The statements of `project_replace` that depend on the fields: move the
// unpinned fields out, drop the pinned ones in place, yield the result.
#pragma once

#include <vector>

#include "syntax/common.h"
#include "token/token.h"
#include "vantrel/derive/context.h"

namespace vantrel::derive {

// `variant`: the variant's name for an enum variant, null for a struct.
// `initializers`: the owned initialiser group, null for a variant without
// fields. `pinned_bindings`: the bindings of the `#[pin]` fields in order.
TokenStream proj_own_body(const Context& cx, const syntax::Ident* variant, const TokenStream* initializers,
                          const std::vector<syntax::Ident>& pinned_bindings);

}  // namespace vantrel::derive
