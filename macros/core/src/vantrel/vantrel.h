// The two thin wrappers of the `vantrel` module: each runs one expansion and
// turns its error, if any, into the compile-error tokens that replace the
// whole output.
//
// In the Rust layout `vantrel::attribute` and `vantrel::derive` are functions
// beside the submodules `vantrel::attribute` and `vantrel::derive`. C++ cannot
// put a function and a namespace of one name side by side, so the submodules
// keep the names (`vantrel::attribute`, `vantrel::args`, `vantrel::derive`)
// and the wrappers live in `vantrel::vantrel_mod`.
#pragma once

#include "token/token.h"

namespace vantrel::vantrel_mod {

// #[vantrel(args)] on `input`: the item again with the derive and the carrier
// attribute, or only the compile error.
TokenStream attribute(const TokenStream& args, TokenStream input);

// The hidden derive on `input`: the generated items, or only the compile error.
TokenStream derive(TokenStream input);

}  // namespace vantrel::vantrel_mod
