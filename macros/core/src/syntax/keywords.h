// Rust's keywords as the parser sees them.
#pragma once

#include <string_view>

#include "token/text.h"

namespace vantrel::syntax {

// Strict and reserved keywords plus `_`: words that `parse_ident` refuses
// (`self`, `Self`, `super` and `crate` included). Weak keywords such as
// `union`, `auto`, `default` and `macro_rules` are ordinary identifiers.
bool is_keyword(std::string_view word);
// The same for a token's text: the keywords have fixed ids.
inline bool is_keyword(Text word) {
  return (word.id() >= known::kFirstKeyword && word.id() <= known::kLastKeyword) || word.id() == '_';
}

// `async`, `await`, `dyn` and `try`: keywords since the 2018 edition and
// identifiers in 2015 code (field names, type parameters, locals). The
// compiler has parsed the input in its own edition before a macro sees it,
// so the parser takes them as identifiers wherever the grammar needs one and
// the keyword's own construct cannot start there (`async {`, `async move`,
// `async |x|`, `.await`, `dyn Trait`, `try {`).
bool is_edition_keyword(std::string_view word);
inline bool is_edition_keyword(Text word) {
  return word.id() == known::kAsync || word.id() == known::kAwait || word.id() == known::kDyn ||
         word.id() == known::kTry;
}

}  // namespace vantrel::syntax
