// Rust's keywords as the parser sees them.
#pragma once

#include <string_view>

namespace vantrel::syntax {

// Strict and reserved keywords plus `_`: words that `parse_ident` refuses
// (`self`, `Self`, `super` and `crate` included). Weak keywords such as
// `union`, `auto`, `default` and `macro_rules` are ordinary identifiers.
bool is_keyword(std::string_view word);

}  // namespace vantrel::syntax
