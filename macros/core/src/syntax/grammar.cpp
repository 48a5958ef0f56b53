#include "syntax/grammar.h"

#include <string_view>

#include "syntax/keywords.h"

namespace vantrel::syntax {

// (The `#` first: the look further ahead is the dearer one.)
bool peek_outer_attr(const ParseStream& ps) {
  if (!ps.peek_punct("#")) return false;
  const Token* next = ps.peek_token(1);
  return next && next->is_group(Delimiter::Bracket);
}

bool peek_inner_attr(const ParseStream& ps) {
  if (!ps.peek_punct("#") || !ps.peek_punct_at(1, '!')) return false;
  const Token* next = ps.peek_token(2);
  return next && next->is_group(Delimiter::Bracket);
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
  // Every item starts with a keyword (a non-raw identifier); the next
  // tokens are read only for the keyword that needs them.
  const Token* first = ps.peek_token();
  if (!first || !first->is_ident() || first->raw) return false;
  auto kw = [&](size_t at, const TextRef& w) { return ps.peek_keyword_at(at, w); };
  // An identifier that is not a keyword (or `_`), `n` tokens ahead.
  auto name_at = [&](size_t at) {
    const Token* t = ps.peek_token(at);
    return t && t->is_ident() && (t->raw || !is_keyword(t->text) || is_edition_keyword(t->text) || t->text.id() == '_');
  };
  switch (first->text.id()) {
    case known::kPub:
    case known::kExtern:
    case known::kFn:
    case known::kStruct:
    case known::kEnum:
    case known::kImpl:
    case known::kTrait:
    case known::kMod:
    case known::kUse:
    case known::kType: return true;
    case known::kAsync:
    case known::kSafe: return peek_fn_qualifiers(ps);
    case known::kDefault: return kw(1, "impl") || kw(1, "unsafe") || kw(1, "fn") || kw(1, "async") || kw(1, "const");
    case known::kUnsafe:
      return peek_fn_qualifiers(ps) || kw(1, "impl") || kw(1, "trait") || kw(1, "auto") || kw(1, "mod") ||
             kw(1, "extern");
    case known::kConst: return peek_fn_qualifiers(ps) || name_at(1);
    case known::kStatic: return kw(1, "mut") || name_at(1);
    case known::kUnion: return name_at(1) && !kw(1, "_");
    case known::kAuto: return kw(1, "trait");
    case known::kMacroRules: return ps.peek_punct_at(1, '!') && ps.peek_ident_at(2);
    case known::kMacro: return ps.peek_ident_at(1);
    default: return false;
  }
}

bool peek_receiver(const ParseStream& ps) {
  size_t i = 0;
  if (ps.peek_punct_at(0, '&')) {
    i = 1;
    if (ps.peek_punct_at(1, '\'')) i = 3;  // lifetime: `'` and its identifier
  }
  if (ps.peek_keyword_at(i, "mut")) ++i;
  if (!ps.peek_keyword_at(i, "self")) return false;
  // `self::path` is a pattern path, not the receiver; `self: ::a::B` is one.
  const Token* colon = ps.peek_token(i + 1);
  return !(colon && colon->is_punct(':') && colon->spacing == Spacing::Joint && ps.peek_punct_at(i + 2, ':'));
}

}  // namespace vantrel::syntax
