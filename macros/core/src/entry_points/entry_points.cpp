// The three expansions behind the declaration table. Each entry hands the
// tokens to one expansion and returns what it makes of them; a failure comes
// back as compile-error tokens. Every output passes through CopiedSpacing,
// so that punctuation copied from the input never fuses with a generated
// token.
#include "entry_points/entry_points.h"

#include <utility>

#include "pinned_drop/pinned_drop.h"
#include "syntax/syntax.h"
#include "token/copied_spacing.h"
#include "vantrel/vantrel.h"

namespace vantrel::entry_points {

TokenStream vantrel(const TokenStream& args, TokenStream input) {
  const CopiedSpacing spacing{args.range(), input.range()};
  TokenStream out = vantrel_mod::attribute(args, std::move(input));
  spacing.apply(out);
  return out;
}

// The arguments are checked by the expansion, and only once the input has
// parsed as an impl block.
TokenStream pinned_drop(const TokenStream& args, TokenStream input) {
  Result<syntax::ItemImpl> item = syntax::parse_all<syntax::ItemImpl>(input.range());
  if (!item) return item.error().to_compile_error();
  const CopiedSpacing spacing{args.range(), input.range()};
  TokenStream out = pinned_drop::attribute(args, std::move(item).value());
  spacing.apply(out);
  return out;
}

TokenStream vantrel_internal_derive(TokenStream input) {
  const CopiedSpacing spacing{input.range()};
  TokenStream out = vantrel_mod::derive(std::move(input));
  spacing.apply(out);
  return out;
}

}  // namespace vantrel::entry_points
