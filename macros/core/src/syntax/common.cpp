/*
 * Builds identifier and lifetime tokens and prints single tokens, keywords and punctuation into a
 * TokenStream with the spans they carry.
 */
#include "syntax/common.h"

#include "syntax/sum.h"
#include "token/error.h"

namespace vantrel::syntax {

void sum_access_error() { internal_error("a sum node accessed as a form it does not hold"); }

Ident make_ident(std::string_view name, Span span, bool raw) {
  Token t{};
  t.kind = TokenKind::Ident;
  t.text = Text::intern(name);
  t.span = span;
  t.raw = raw;
  return t;
}

Lifetime make_lifetime(std::string_view name, Span span) {
  // At most one apostrophe is dropped, so `'a` and `a` give the same lifetime.
  if (!name.empty() && name[0] == '\'') name.remove_prefix(1);
  return Lifetime{span, syntax::make_ident(name, span)};
}

void print_token(TokenStream& ts, const Token& t) {
  if (t.is_group()) internal_error("print_token: a group is not a single token");
  ts.push(t);
}

void print_keyword(TokenStream& ts, std::string_view kw, Span span) { ts.ident(kw, span); }

void print_punct(TokenStream& ts, std::string_view op, const Punct& p) {
  for (size_t i = 0; i < op.size(); ++i) {
    // `..=` is pushed as three characters with spans 0, 1 and 2; an index past the array would
    // reuse span 0.
    ts.punct(op[i], i + 1 < op.size() ? Spacing::Joint : p.spacing, p.spans[i < p.spans.size() ? i : 0]);
  }
}

void to_tokens(const Lifetime& lt, TokenStream& ts) {
  ts.punct('\'', Spacing::Joint, lt.apostrophe);
  ts.push(lt.ident);
}

void to_tokens(const Verbatim& v, TokenStream& ts) { ts.append(v.tokens); }

}  // namespace vantrel::syntax
