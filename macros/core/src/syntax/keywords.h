// Rust's keywords as the parser sees them.
#pragma once

#include <string_view>

namespace vantrel::syntax {

// Strict and reserved keywords plus `_`: words that `parse_ident` refuses
// (`self`, `Self`, `super` and `crate` included). Weak keywords such as
// `union`, `auto`, `default` and `macro_rules` are ordinary identifiers.
bool is_keyword(std::string_view word);

// `async`, `await`, `dyn` and `try`: keywords since the 2018 edition and
// identifiers in 2015 code (field names, type parameters, locals). The
// compiler has parsed the input in its own edition before a macro sees it,
// so the parser takes them as identifiers wherever the grammar needs one and
// the keyword's own construct cannot start there (`async {`, `async move`,
// `async |x|`, `.await`, `dyn Trait`, `try {`).
bool is_edition_keyword(std::string_view word);

}  // namespace vantrel::syntax
