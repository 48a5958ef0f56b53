// The attribute stage of #[vantrel]: checks the outer shape of the item and
// emits it again with the hidden derive and the carrier attribute
// `#[pin(__private(args))]`, which holds the arguments untouched for the
// derive to parse.
#pragma once

#include <vector>

#include "syntax/attr.h"
#include "token/error.h"
#include "token/token.h"

namespace vantrel::attribute {

// The item as this stage sees it. Refers into the item's token stream.
struct Input {
  // The outer attributes, parsed (for the lookups) ...
  std::vector<syntax::Attribute> attrs;
  // ... and as written, for re-emitting them token for token.
  TokenRange attr_tokens;
  // Everything after the attributes, from the visibility to the end.
  TokenRange rest;
};

// Parses `tokens` (all of them) as an Input; fails on a malformed attribute or
// visibility, on an item that is not a struct or enum, and on an item-level
// `#[pin]` or a second `#[vantrel]`.
Result<Input> parse_input(TokenRange tokens);

// `args`: the tokens inside #[vantrel(...)]; `input`: the item. The output
// is {attrs} #[derive(::vantrel::__private::__VantrelInternalDerive)]
// #[pin(__private({args}))] {rest}.
Result<TokenStream> parse_attribute(const TokenStream& args, TokenStream input);

}  // namespace vantrel::attribute
