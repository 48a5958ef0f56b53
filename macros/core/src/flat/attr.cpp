// Attributes: outer `#[meta]` and inner `#![meta]`, the meta as a path, a
// path with delimited tokens, or `path = expr`.
#include "flat/parse.h"

namespace vantrel::flat {

// Helpers in a namespace of their own: the unity builds put every flat
// file in one translation unit.
namespace attr_parse {

bool peek_meta_list(const ParseStream& ps) {
  return ps.peek_group(Delimiter::Parenthesis) || ps.peek_group(Delimiter::Bracket) || ps.peek_group(Delimiter::Brace);
}

Status parse_attr(ParseStream& ps, Tree& t, bool inner) {
  const Open o = t.open(ps);
  VT_CHECK(ps.expect_punct("#"));
  if (inner) VT_CHECK(ps.expect_punct("!"));
  ParseStream g = ps;
  VT_CHECK(ps.enter_group(Delimiter::Bracket, g));
  VT_CHECK(parse_meta(g, t));
  VT_CHECK(g.expect_end());
  t.close(o, Kind::Attribute, ps);
  return {};
}

}  // namespace attr_parse

// A bare path is the Meta's form and so no node of its own kind.
Status parse_meta(ParseStream& ps, Tree& t) {
  const Open o = t.open(ps);
  VT_CHECK(parse_meta_path(ps, t));
  if (attr_parse::peek_meta_list(ps)) {
    VT_CHECK(ps.parse_any_group());
  } else if (ps.peek_punct("=")) {
    VT_CHECK(ps.expect_punct("="));
    VT_CHECK(parse_expr(ps, t));
  } else {
    return {};
  }
  t.close(o, Kind::Meta, ps);
  return {};
}

Status parse_outer_attr(ParseStream& ps, Tree& t) { return attr_parse::parse_attr(ps, t, false); }
Status parse_inner_attr(ParseStream& ps, Tree& t) { return attr_parse::parse_attr(ps, t, true); }

Status parse_outer_attrs(ParseStream& ps, Tree& t) {
  while (syntax::peek_outer_attr(ps)) VT_CHECK(attr_parse::parse_attr(ps, t, false));
  return {};
}

Status parse_inner_attrs(ParseStream& ps, Tree& t) {
  while (syntax::peek_inner_attr(ps)) VT_CHECK(attr_parse::parse_attr(ps, t, true));
  return {};
}

}  // namespace vantrel::flat
