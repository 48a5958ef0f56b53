/*
 * Answers whether a word is reserved by binary search in one sorted constant table, and proves at
 * compile time that the table is sorted and agrees with the fixed texts of the known-text table.
 */
#include "syntax/keywords.h"

#include <algorithm>
#include <array>

namespace vantrel::syntax {

namespace {
// Sorted for binary search.
constexpr std::array<std::string_view, 52> kKeywords = {
    "Self",   "_",      "abstract", "as",   "async",   "await",  "become", "box",   "break", "const",    "continue",
    "crate",  "do",     "dyn",      "else", "enum",    "extern", "false",  "final", "fn",    "for",      "if",
    "impl",   "in",     "let",      "loop", "macro",   "match",  "mod",    "move",  "mut",   "override", "priv",
    "pub",    "ref",    "return",   "self", "static",  "struct", "super",  "trait", "true",  "try",      "type",
    "typeof", "unsafe", "unsized",  "use",  "virtual", "where",  "while",  "yield"};
// Byte order puts uppercase before `_` and `_` before lowercase, hence `Self`, `_`, `abstract`; a
// misplaced entry would make the search miss words.
static_assert(std::is_sorted(kKeywords.begin(), kKeywords.end()));
// The fixed texts from known::kFirstKeyword on are these keywords but `_`.
constexpr bool same_as_fixed_keywords() {
  size_t k = 0;
  for (std::string_view kw : kKeywords) {
    if (kw == "_") continue;
    if (text_detail::kKnown[k++] != kw) return false;
  }
  // With 52 entries less `_`, k ends at 51, so a surplus fixed keyword fails here too.
  return k == known::kLastKeyword - known::kFirstKeyword + 1;
}
static_assert(same_as_fixed_keywords());
}  // namespace

bool is_keyword(std::string_view word) { return std::binary_search(kKeywords.begin(), kKeywords.end(), word); }

// These four are also in the table, so is_keyword accepts them as well.
bool is_edition_keyword(std::string_view word) {
  return word == "async" || word == "await" || word == "dyn" || word == "try";
}

}  // namespace vantrel::syntax
