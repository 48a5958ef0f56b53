// The three expansions that the compiler bridge calls, one per macro of the
// declaration table. Each takes the compiler's tokens and returns the
// expansion's output; user errors come back as compile-error tokens.
// `__vantrel_internal_derive` is spelled without its leading underscores,
// which C++ reserves.
#pragma once

#include "token/token.h"

namespace vantrel::entry_points {

// #[vantrel(args)] on `input`.
TokenStream vantrel(const TokenStream& args, TokenStream input);
// #[pinned_drop(args)] on `input`.
TokenStream pinned_drop(const TokenStream& args, TokenStream input);
// The hidden derive `__VantrelInternalDerive` on `input`.
TokenStream vantrel_internal_derive(TokenStream input);

}  // namespace vantrel::entry_points
