/*
 * Parses `#[...]` and `#![...]` into Attribute nodes, prints them back and lets a visitor walk
 * them. Parsing goes from the list functions to parse_attr, which reads the `#`, the `!` of an
 * inner attribute and the brackets, and then to parse_meta for the bracket contents. Printing
 * walks the same fields in source order and reuses their stored spans. The list functions collect
 * attributes for as long as the next tokens start one of their own style.
 */
#include "syntax/attr.h"

#include "syntax/syntax.h"

namespace vantrel::syntax {

const Path& Meta::path() const {
  // A plain path is the whole meta; the other two forms carry it as a field, so a form added to
  // the Sum needs a `path` member to compile here.
  return visit(
      [](const auto& m) -> const Path& {
        if constexpr (std::is_same_v<std::decay_t<decltype(m)>, Path>) {
          return m;
        } else {
          return m.path;
        }
      },
      kind);
}

Path& Meta::path() { return const_cast<Path&>(static_cast<const Meta&>(*this).path()); }

Result<Meta> parse_meta(ParseStream& ps) {
  VT_TRY(path, parse_meta_path(ps));
  // The token after the path picks the form: `derive(A)` is a list, `doc = "x"` a name-value,
  // `test` the path alone. Leftover tokens are not rejected here; parse_attr does that.
  if (ps.peek_group(Delimiter::Parenthesis) || ps.peek_group(Delimiter::Bracket) || ps.peek_group(Delimiter::Brace)) {
    VT_TRY(body, parse_delimited_tokens(ps));
    return Meta{MetaList{std::move(path), body.first, std::move(body.second)}};
  }
  if (ps.peek_punct("=")) {
    VT_TRY(eq, ps.parse_punct("="));
    VT_TRY(value, parse_expr(ps));
    return Meta{MetaNameValue{std::move(path), eq, box(std::move(value))}};
  }
  return Meta{std::move(path)};
}

namespace {
Result<Attribute> parse_attr(ParseStream& ps, bool inner) {
  Attribute a;
  VT_TRY(pound, ps.parse_punct("#"));
  a.pound = pound;
  if (inner) {
    VT_TRY(bang, ps.parse_punct("!"));
    a.bang = bang;
  }
  VT_TRY(g, ps.bracketed());
  a.bracket = g.span;
  VT_TRY(meta, parse_meta(g.content));
  // `#[a b]` fails here, since parse_meta stops after `a`.
  VT_CHECK(g.content.expect_end());
  a.meta = std::move(meta);
  return a;
}
}  // namespace

Result<Attribute> parse_outer_attr(ParseStream& ps) { return parse_attr(ps, false); }
Result<Attribute> parse_inner_attr(ParseStream& ps) { return parse_attr(ps, true); }

Result<std::vector<Attribute>> parse_outer_attrs(ParseStream& ps) {
  std::vector<Attribute> out;
  while (peek_outer_attr(ps)) {
    VT_TRY(a, parse_outer_attr(ps));
    out.push_back(std::move(a));
  }
  return out;
}

Result<std::vector<Attribute>> parse_inner_attrs(ParseStream& ps) {
  std::vector<Attribute> out;
  while (peek_inner_attr(ps)) {
    VT_TRY(a, parse_inner_attr(ps));
    out.push_back(std::move(a));
  }
  return out;
}

template <>
Result<Attribute> parse_node<Attribute>(ParseStream& ps) {
  return parse_outer_attr(ps);
}

template <>
Result<Meta> parse_node<Meta>(ParseStream& ps) {
  return parse_meta(ps);
}

void to_tokens(const Meta& m, TokenStream& ts) {
  visit(
      [&](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, Path>) {
          to_tokens(x, ts);
        } else if constexpr (std::is_same_v<T, MetaList>) {
          to_tokens(x.path, ts);
          print_delimited(ts, x.delimiter, x.tokens);
        } else {
          to_tokens(x.path, ts);
          print_punct(ts, "=", x.eq);
          to_tokens(*x.value, ts);
        }
      },
      m.kind);
}

void to_tokens(const Attribute& a, TokenStream& ts) {
  print_punct(ts, "#", a.pound);
  // An outer attribute has no `bang`, and the optional overload then prints nothing.
  print_punct(ts, "!", a.bang);
  size_t g = open_group(ts, Delimiter::Bracket, a.bracket);
  to_tokens(a.meta, ts);
  ts.close_group(g);
}

void outer_attrs_to_tokens(const std::vector<Attribute>& attrs, TokenStream& ts) {
  for (const auto& a : attrs)
    if (a.style() == AttrStyle::Outer) to_tokens(a, ts);
}

void inner_attrs_to_tokens(const std::vector<Attribute>& attrs, TokenStream& ts) {
  for (const auto& a : attrs)
    if (a.style() == AttrStyle::Inner) to_tokens(a, ts);
}

void visit_attribute_mut(VisitMut& v, Attribute& a) { v.visit_meta(a.meta); }

void visit_meta_mut(VisitMut& v, Meta& m) {
  // List arguments are raw tokens, so of a MetaList only the path is visited.
  v.visit_path(m.path());
  if (auto* nv = get_if<MetaNameValue>(&m.kind)) v.visit_expr(*nv->value);
}

void visit_attributes(VisitMut& v, std::vector<Attribute>& attrs) {
  for (Attribute& a : attrs) v.visit_attribute(a);
}

}  // namespace vantrel::syntax
