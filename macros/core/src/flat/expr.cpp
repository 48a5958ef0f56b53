// Delegates to the value parser (expressions) until this family is ported.
#include "flat/parse.h"
#include "flat/record.h"
#include "syntax/expr_internal.h"
#include "syntax/syntax.h"

namespace vantrel::flat {

Status parse_expr(ParseStream& ps, Tree& t) {
  return adopt_parse(ps, t, [&](ParseStream& s) { return syntax::parse_expr(s); });
}

Status parse_expr_no_struct(ParseStream& ps, Tree& t) {
  return adopt_parse(ps, t, [&](ParseStream& s) { return syntax::parse_expr_no_struct(s); });
}

Status parse_member(ParseStream& ps, Tree& t) {
  return adopt_parse(ps, t, [&](ParseStream& s) { return syntax::parse_member(s); });
}

Status parse_expr_cx(ParseStream& ps, Tree& t, bool allow_struct, Cx& cx) {
  syntax::detail::Cx c{cx.depth};
  VT_CHECK(adopt_parse(ps, t, [&](ParseStream& s) { return syntax::detail::parse_expr_cx(s, allow_struct, c); }));
  cx.depth = c.depth;
  return {};
}

Status parse_expr_early(ParseStream& ps, Tree& t, const Open& attrs, Cx& cx) {
  syntax::detail::Cx c{cx.depth};
  ParseStream s = ps.at(attrs.begin);
  t.truncate(attrs.mark);
  VT_CHECK(adopt_parse(s, t, [&](ParseStream& p) -> Result<syntax::Expr> {
    VT_TRY(outer, syntax::parse_outer_attrs(p));
    return syntax::detail::parse_expr_early(p, std::move(outer), c);
  }));
  ps = s;
  cx.depth = c.depth;
  return {};
}

Status continue_expr(ParseStream& ps, Tree& t, NodeId first, uint32_t /*first_depth*/, Cx& cx) {
  // The whole expression again, from its first operand.
  const Open o = t.open_at(first);
  syntax::detail::Cx c{cx.depth};
  ParseStream s = ps.at(o.begin);
  t.truncate(o.mark);
  VT_CHECK(adopt_parse(s, t, [&](ParseStream& p) { return syntax::detail::parse_expr_cx(p, true, c); }));
  ps = s;
  cx.depth = c.depth;
  return {};
}

Status parse_block_cx(ParseStream& ps, Tree& t, Cx& cx) {
  syntax::detail::Cx c{cx.depth};
  VT_CHECK(adopt_parse(ps, t, [&](ParseStream& s) { return syntax::detail::parse_block_cx(s, c); }));
  cx.depth = c.depth;
  return {};
}

Status parse_macro_path(ParseStream& ps, Tree& t) {
  return adopt_parse(ps, t, [&](ParseStream& s) { return syntax::detail::parse_macro_path(s); });
}

}  // namespace vantrel::flat
