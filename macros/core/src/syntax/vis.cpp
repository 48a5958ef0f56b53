/*
 * Parses, prints and visits visibilities. The parser looks inside the parentheses after `pub` on a
 * fork and moves the caller's stream only once a restricted form has matched.
 */
#include "syntax/vis.h"

#include "syntax/syntax.h"

namespace vantrel::syntax {

Result<Visibility> parse_visibility(ParseStream& ps) {
  if (!ps.peek_keyword("pub")) return Visibility{};
  VT_TRY(pub, ps.parse_keyword("pub"));
  if (ps.peek_group(Delimiter::Parenthesis)) {
    // `pub(crate)`, `pub(self)`, `pub(super)`, `pub(in path)`; anything else
    // in the parentheses is not ours (a tuple field's type `pub (A, B)`).
    ParseStream ahead = ps.fork();
    VT_TRY(g, ahead.parenthesized());
    ParseStream& in = g.content;
    // After `in` there is no falling back to plain `pub`: a bad path or leftover tokens fail the
    // parse.
    if (in.peek_keyword("in")) {
      VT_TRY(in_token, in.parse_keyword("in"));
      VT_TRY(path, parse_path(in, PathStyle::Mod));
      VT_CHECK(in.expect_end());
      ps.advance_to(ahead);
      return Visibility{VisRestricted{pub, g.span, in_token, std::move(path)}};
    }
    // The keyword must stand alone: `pub (crate::A, B)` has a second token, so it falls through
    // and the group is left for the type parser.
    if ((in.peek_keyword("crate") || in.peek_keyword("self") || in.peek_keyword("super")) &&
        in.peek_token(1) == nullptr) {
      VT_TRY(id, in.parse_any_ident());
      Path path;
      path.segments.push_value(PathSegment{std::move(id), {}});
      ps.advance_to(ahead);
      return Visibility{VisRestricted{pub, g.span, std::nullopt, std::move(path)}};
    }
  }
  // Only the fork has entered any parentheses, so `ps` still stands right after `pub`.
  return Visibility{VisPublic{pub}};
}

template <>
Result<Visibility> parse_node<Visibility>(ParseStream& ps) {
  return parse_visibility(ps);
}

// An inherited visibility matches neither branch and prints nothing.
void to_tokens(const Visibility& v, TokenStream& ts) {
  if (auto* p = get_if<VisPublic>(&v.kind)) print_keyword(ts, "pub", p->pub);
  if (auto* r = get_if<VisRestricted>(&v.kind)) {
    print_keyword(ts, "pub", r->pub);
    size_t g = open_group(ts, Delimiter::Parenthesis, r->paren);
    print_keyword(ts, "in", r->in_token);
    to_tokens(r->path, ts);
    ts.close_group(g);
  }
}

void visit_visibility_mut(VisitMut& v, Visibility& vis) {
  if (auto* r = get_if<VisRestricted>(&vis.kind)) v.visit_path(r->path);
}

}  // namespace vantrel::syntax
