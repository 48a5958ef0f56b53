// The attribute stage of #[vantrel] on the flat tree: the same checks and
// the same output as vantrel/attribute.h, with the item parsed as far as
// its attributes and visibility into a flat tree.
#pragma once

#include "token/error.h"
#include "token/token.h"

namespace vantrel::flat {

// `args`: the tokens inside #[vantrel(...)]; `input`: the item. The output
// is {attrs} #[derive(::vantrel::__private::__VantrelInternalDerive)]
// #[pin(__private({args}))] {rest}.
Result<TokenStream> parse_vantrel_attribute(const TokenStream& args, TokenRange input);

}  // namespace vantrel::flat
