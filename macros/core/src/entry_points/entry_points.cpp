// The three expansions behind the declaration table. Each entry hands the
// tokens to one expansion, which parses them once into a flat tree and
// emits its output; a failure comes back as compile-error tokens. Every
// output passes through CopiedSpacing, so that punctuation copied from the
// input never fuses with a generated token.
#include "entry_points/entry_points.h"

#include <utility>

#include "flat/attribute.h"
#include "flat/derive_expand.h"
#include "flat/pinned_drop.h"
#include "token/copied_spacing.h"

namespace vantrel::entry_points {

TokenStream vantrel(const TokenStream& args, TokenStream input) {
  const CopiedSpacing spacing{args.range(), input.range()};
  Result<TokenStream> out = flat::parse_vantrel_attribute(args, input.range());
  TokenStream tokens = out ? std::move(out).value() : out.error().to_compile_error();
  spacing.apply(tokens);
  return tokens;
}

// The arguments are checked by the expansion, and only once the input has
// parsed as an impl block.
TokenStream pinned_drop(const TokenStream& args, TokenStream input) {
  const CopiedSpacing spacing{args.range(), input.range()};
  TokenStream out = flat::pinned_drop_attribute(args, input.range());
  spacing.apply(out);
  return out;
}

TokenStream vantrel_internal_derive(TokenStream input) {
  const CopiedSpacing spacing{input.range()};
  TokenStream out = flat::derive_expand(input.range());
  spacing.apply(out);
  return out;
}

}  // namespace vantrel::entry_points
