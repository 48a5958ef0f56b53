// Giving generated syntax the span of the user's tokens, so that compiler
// errors about it point where the user wrote the original.
#pragma once

#include "token/token.h"

namespace vantrel::utils {

// The same token trees in the same order, every top-level tree carrying
// `span` (a group gets it on its delimiters). Tokens inside groups keep their
// own spans: the respanning is one level deep only.
TokenStream respan_tokens(TokenStream tokens, Span span);

}  // namespace vantrel::utils
