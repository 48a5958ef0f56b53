/*
 * Rewrites spans in place on its by-value stream, jumping over the `extent` nested tokens of each
 * top-level group.
 */
#include "utils/respan.h"

namespace vantrel::utils {

TokenStream respan_tokens(TokenStream tokens, Span span) {
  std::vector<Token>& toks = tokens.tokens_mut();
  for (size_t i = 0; i < toks.size(); i += 1 + (toks[i].is_group() ? toks[i].extent : 0)) {
    toks[i].span = span;
    toks[i].span_close = span;
  }
  return tokens;
}

}  // namespace vantrel::utils
