#include "syntax/grammar.h"

#include <string_view>

#include "syntax/keywords.h"

namespace vantrel::syntax {

bool peek_outer_attr(const ParseStream& ps) {
  const Token* next = ps.peek_token(1);
  return ps.peek_punct("#") && next && next->is_group(Delimiter::Bracket);
}

bool peek_inner_attr(const ParseStream& ps) {
  const Token* next = ps.peek_token(2);
  return ps.peek_punct("#") && ps.peek_punct_at(1, '!') && next && next->is_group(Delimiter::Bracket);
}

bool peek_const_argument(const ParseStream& ps) {
  return ps.peek_literal() || ps.peek_group(Delimiter::Brace) ||
         (ps.peek_punct("-") && ps.peek_token(1) && ps.peek_token(1)->is_literal()) || ps.peek_keyword("true") ||
         ps.peek_keyword("false");
}

bool peek_fn_qualifiers(const ParseStream& ps) {
  // `const`? `async`? `unsafe`|`safe`? (`extern` abi?)? `fn`
  size_t i = 0;
  if (ps.peek_keyword_at(i, "const")) ++i;
  if (ps.peek_keyword_at(i, "async")) ++i;
  if (ps.peek_keyword_at(i, "unsafe") || ps.peek_keyword_at(i, "safe")) ++i;
  if (ps.peek_keyword_at(i, "extern")) {
    ++i;
    const Token* t = ps.peek_token(i);
    if (t && t->is_literal()) ++i;
  }
  return ps.peek_keyword_at(i, "fn");
}

bool peek_item(const ParseStream& ps) {
  auto kw = [&](size_t at, const TextRef& w) { return ps.peek_keyword_at(at, w); };
  // An identifier that is not a keyword (or `_`), `n` tokens ahead.
  auto name_at = [&](size_t at) {
    const Token* t = ps.peek_token(at);
    return t && t->is_ident() && (t->raw || !is_keyword(t->text) || is_edition_keyword(t->text) || t->text.id() == '_');
  };
  if (kw(0, "pub") || kw(0, "extern") || peek_fn_qualifiers(ps)) return true;
  if (kw(0, "default")) return kw(1, "impl") || kw(1, "unsafe") || kw(1, "fn") || kw(1, "async") || kw(1, "const");
  if (kw(0, "unsafe")) return kw(1, "impl") || kw(1, "trait") || kw(1, "auto") || kw(1, "mod") || kw(1, "extern");
  if (kw(0, "const")) return name_at(1);
  if (kw(0, "static")) return kw(1, "mut") || name_at(1);
  if (kw(0, "union")) return name_at(1) && !kw(1, "_");
  if (kw(0, "auto")) return kw(1, "trait");
  if (kw(0, "macro_rules")) return ps.peek_punct_at(1, '!') && ps.peek_ident_at(2);
  if (kw(0, "macro")) return ps.peek_ident_at(1);
  return kw(0, "fn") || kw(0, "struct") || kw(0, "enum") || kw(0, "impl") || kw(0, "trait") || kw(0, "mod") ||
         kw(0, "use") || kw(0, "type");
}

}  // namespace vantrel::syntax
