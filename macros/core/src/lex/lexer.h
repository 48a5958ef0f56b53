// Rust source text to token trees, tokenised as the compiler presents them to
// procedural macros. Used by tests and tools; the compiler path never lexes.
#pragma once

#include <string_view>

#include "lex/source_map.h"
#include "token/error.h"
#include "token/token.h"

namespace vantrel::lex {

// Lexes `source` as one file added to `map`; every token gets a fresh span of
// that map (the tokens of a doc comment share the comment's span; a group's
// span runs from its opening to its closing delimiter). On error the error's
// spans are registered in `map` too and cover the offending text.
Result<TokenStream> lex(std::string_view source, SourceMap& map, std::string_view file_name = "<source>");

}  // namespace vantrel::lex
