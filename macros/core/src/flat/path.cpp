// Paths and their generic arguments as flat nodes: the grammar and the
// errors of syntax/path.cpp.
#include "flat/parse.h"

namespace vantrel::flat {

// Helpers in a namespace of their own: the unity builds put every flat
// file in one translation unit.
namespace path_parse {

bool peek_path_segment_keyword(const ParseStream& ps) {
  // One look at the next token for the four words, by their fixed ids.
  const Token* p = ps.peek_token();
  if (!p || !p->is_ident() || p->raw) return false;
  const uint32_t id = p->text.id();
  return id == known::kSelfValue || id == known::kSelfType || id == known::kSuper || id == known::kCrate;
}

Status parse_path_segment_ident(ParseStream& ps) {
  if (peek_path_segment_keyword(ps)) {
    VT_CHECK(ps.parse_any_ident());
  } else {
    VT_CHECK(ps.parse_ident());
  }
  return {};
}

// `<` that opens generic arguments (not `<=`, `<-` is left to the caller).
bool peek_arguments_lt(const ParseStream& ps) { return ps.peek_punct("<") && !ps.peek_punct("<="); }

bool peek_path_turbofish(const ParseStream& ps) { return ps.peek_punct("::") && ps.peek_punct_at(2, '<'); }

// `(A, B) -> C` after a segment's identifier.
Status parse_parenthesized_arguments(ParseStream& ps, Tree& t) {
  const Open o = t.open(ps);
  ParseStream in = ps;
  VT_CHECK(ps.enter_group(Delimiter::Parenthesis, in));
  while (!in.is_empty()) {
    VT_CHECK(parse_type(in, t));
    if (in.is_empty()) break;
    VT_CHECK(in.expect_punct(","));
  }
  VT_CHECK(parse_return_type(ps, t, false));
  t.close(o, Kind::ParenthesizedGenericArguments, ps);
  return {};
}

Status parse_path_arguments(ParseStream& ps, Tree& t, PathStyle style) {
  switch (style) {
    case PathStyle::Mod: break;
    case PathStyle::Expr:
      if (peek_path_turbofish(ps)) return parse_angle_bracketed(ps, t, true);
      break;
    case PathStyle::Type:
      if (peek_arguments_lt(ps) || peek_path_turbofish(ps)) return parse_angle_bracketed(ps, t, ps.peek_punct("::"));
      if (ps.peek_group(Delimiter::Parenthesis)) return parse_parenthesized_arguments(ps, t);
      break;
  }
  return {};
}

// Opens a node at the next token, inside the invisible groups the stream
// reads identifiers and punctuation through: a path whose first segment
// comes from a macro_rules fragment (`$t::new`) starts inside the group, as
// the value tree's path does.
Open open_read_through(const ParseStream& ps, const Tree& t) {
  const Token* first = ps.peek_token();
  return Open{t.mark(), first ? first : ps.position()};
}

// Segments after the leading `::`, if any, of the path opened at `o`.
Status parse_path_segments(ParseStream& ps, Tree& t, PathStyle style, bool any_keyword) {
  for (;;) {
    const Open seg = open_read_through(ps, t);
    if (any_keyword) {
      VT_CHECK(ps.parse_any_ident());
    } else {
      VT_CHECK(parse_path_segment_ident(ps));
      VT_CHECK(parse_path_arguments(ps, t, style));
    }
    t.close(seg, Kind::PathSegment, ps);
    // `::` continues the path: an identifier must follow (`a::` alone is an error).
    if (!ps.peek_punct("::") || (style != PathStyle::Mod && ps.peek_punct_at(2, '<'))) return {};
    VT_CHECK(ps.expect_punct("::"));
  }
}

Status parse_path_with(ParseStream& ps, Tree& t, PathStyle style, bool any_keyword) {
  const Open o = open_read_through(ps, t);
  if (ps.peek_punct("::")) VT_CHECK(ps.expect_punct("::"));
  VT_CHECK(parse_path_segments(ps, t, style, any_keyword));
  t.close(o, Kind::Path, ps);
  return {};
}

// The node a literal (or `true` / `false`) is as an expression.
Status parse_literal_expr(ParseStream& ps, Tree& t) {
  const Open o = t.open(ps);
  if (ps.peek_keyword("true") || ps.peek_keyword("false")) {
    VT_CHECK(ps.parse_any_ident());
  } else {
    VT_CHECK(ps.parse_literal());
  }
  t.close(o, Kind::ExprLit, ps);
  return {};
}

// Whether the type just parsed (the tree's last node) is a path of one
// segment without qualified self, leading `::` or turbofish, whose
// arguments, if any, are in angle brackets: the head of a binding or
// constraint (`Item = T`, `Item<'a>: Bound`).
bool is_binding_head(const Tree& t) {
  const NodeId ty = t.last();
  if (t[ty].kind != Kind::TypePath || t[ty].size < 3) return false;
  const NodeId path = ty - 1;
  // Without a qualified self the path is the type's only child.
  if (t[path].kind != Kind::Path || t.first_of(path) != t.first_of(ty)) return false;
  if (t.tokens(path).begin()->is_punct(':')) return false;
  const NodeId seg = path - 1;
  if (t[seg].kind != Kind::PathSegment || t.first_of(seg) != t.first_of(path)) return false;
  if (t[seg].size == 1) return true;
  const NodeId args = seg - 1;
  return t[args].kind == Kind::AngleBracketedGenericArguments && t.first_of(args) == t.first_of(seg) &&
         !t.tokens(args).begin()->is_punct(':');
}

// The rest of a binding or constraint whose head the tree ends with: the
// type path's nodes give way to the binding's, which keeps the head's
// generic arguments.
Status parse_binding(ParseStream& ps, Tree& t, const Open& o) {
  t.truncate(t.mark() - 3);  // the segment, its path and the type
  if (ps.peek_punct("=")) {
    VT_CHECK(ps.expect_punct("="));
    if (syntax::peek_const_argument(ps)) {
      VT_CHECK(parse_const_argument(ps, t));
      t.close(o, Kind::AssocConst, ps);
      return {};
    }
    VT_CHECK(parse_type(ps, t));
    t.close(o, Kind::AssocType, ps);
    return {};
  }
  VT_CHECK(ps.expect_punct(":"));
  VT_CHECK(parse_bounds(ps, t));
  t.close(o, Kind::Constraint, ps);
  return {};
}

}  // namespace path_parse

Status parse_angle_bracketed(ParseStream& ps, Tree& t, bool turbofish) {
  const Open o = t.open(ps);
  if (turbofish) VT_CHECK(ps.expect_punct("::"));
  VT_CHECK(ps.expect_punct("<"));
  while (!ps.peek_punct(">")) {
    VT_CHECK(parse_generic_argument(ps, t));
    if (ps.peek_punct(">")) break;
    VT_CHECK(ps.expect_punct(","));
  }
  VT_CHECK(ps.expect_punct(">"));
  t.close(o, Kind::AngleBracketedGenericArguments, ps);
  return {};
}

Status parse_generic_argument(ParseStream& ps, Tree& t) {
  syntax::Nest nest(ps);
  if (nest.too_deep()) return ps.too_deep();
  if (ps.peek_lifetime() && !ps.peek_punct_at(2, '+')) return parse_lifetime(ps, t);
  const Open o = t.open(ps);
  if (syntax::peek_const_argument(ps)) {
    VT_CHECK(parse_const_argument(ps, t));
    t.close(o, Kind::GenericArgument, ps);
    return {};
  }
  // A type, or the head of a binding / constraint, which parses as a
  // one-segment type path first.
  VT_CHECK(parse_type(ps, t));
  const bool binding = (ps.peek_punct("=") && !ps.peek_punct("==") && !ps.peek_punct("=>")) ||
                       (ps.peek_punct(":") && !ps.peek_punct("::"));
  if (binding && path_parse::is_binding_head(t)) return path_parse::parse_binding(ps, t, o);
  t.close(o, Kind::GenericArgument, ps);
  return {};
}

Status parse_return_type(ParseStream& ps, Tree& t, bool allow_plus) {
  if (!ps.peek_punct("->")) return {};
  const Open o = t.open(ps);
  VT_CHECK(ps.expect_punct("->"));
  VT_CHECK(allow_plus ? parse_type(ps, t) : parse_type_no_plus(ps, t));
  t.close(o, Kind::ReturnType, ps);
  return {};
}

Status parse_path(ParseStream& ps, Tree& t, PathStyle style) {
  return path_parse::parse_path_with(ps, t, style, false);
}

Status parse_meta_path(ParseStream& ps, Tree& t) { return path_parse::parse_path_with(ps, t, PathStyle::Mod, true); }

Status parse_qpath(ParseStream& ps, Tree& t, PathStyle style) {
  if (!ps.peek_punct("<")) return parse_path(ps, t, style);
  syntax::Nest nest(ps);
  if (nest.too_deep()) return ps.too_deep();
  const Open q = t.open(ps);
  VT_CHECK(ps.expect_punct("<"));
  VT_CHECK(parse_type(ps, t));
  if (ps.peek_keyword("as")) {
    VT_CHECK(ps.expect_keyword("as"));
    VT_CHECK(parse_path(ps, t, PathStyle::Type));
  }
  VT_CHECK(ps.expect_punct(">"));
  t.close(q, Kind::QSelf, ps);
  const Open p = t.open(ps);
  VT_CHECK(ps.expect_punct("::"));
  VT_CHECK(path_parse::parse_path_segments(ps, t, style, false));
  t.close(p, Kind::Path, ps);
  return {};
}

Status parse_const_argument(ParseStream& ps, Tree& t, bool allow_path) {
  const Open o = t.open(ps);
  if (allow_path && !syntax::peek_const_argument(ps)) {
    VT_CHECK(parse_path(ps, t, PathStyle::Expr));
    t.close(o, Kind::ExprPath, ps);
    return {};
  }
  if (ps.peek_group(Delimiter::Brace)) {
    VT_CHECK(parse_block(ps, t));
    t.close(o, Kind::ExprBlock, ps);
    return {};
  }
  if (ps.peek_punct("-")) {
    VT_CHECK(ps.expect_punct("-"));
    const Open lit = t.open(ps);
    VT_CHECK(ps.parse_literal());
    t.close(lit, Kind::ExprLit, ps);
    t.close(o, Kind::ExprUnary, ps);
    return {};
  }
  return path_parse::parse_literal_expr(ps, t);
}

}  // namespace vantrel::flat
