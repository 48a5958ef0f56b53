// Giving generated syntax the span of the user's tokens, so that compiler
// errors about it point where the user wrote the original.
#pragma once

#include <utility>

#include "syntax/common.h"
#include "syntax/parse_stream.h"
#include "token/error.h"
#include "token/token.h"

namespace vantrel::utils {

// The same token trees in the same order, every top-level tree carrying
// `span` (a group gets it on its delimiters). Tokens inside groups keep their
// own spans: the respanning is one level deep only.
TokenStream respan_tokens(TokenStream tokens, Span span);

// A copy of `node` whose top-level tokens all carry `span`: printed,
// respanned and parsed back as T. The family header declaring
// `parse_node<T>` must be included by the caller. Reparsing freshly printed
// syntax cannot fail on valid input; a failure is an internal error.
template <class T>
T respan(const T& node, Span span) {
  TokenStream tokens = respan_tokens(syntax::to_token_stream(node), span);
  Result<T> reparsed = syntax::parse_all<T>(tokens.range());
  if (!reparsed.ok()) internal_error(reparsed.error().message);
  return std::move(reparsed).value();
}

}  // namespace vantrel::utils
