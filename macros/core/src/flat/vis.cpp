// Visibility: `pub`, `pub(crate)`, `pub(self)`, `pub(super)`, `pub(in path)`;
// inherited visibility covers no token and adds no node.
#include "flat/parse.h"

namespace vantrel::flat {

// Helpers in a namespace of their own: the unity builds put every flat
// file in one translation unit.
namespace vis_parse {

bool peek_restriction_word(const ParseStream& in) {
  return (in.peek_keyword("crate") || in.peek_keyword("self") || in.peek_keyword("super")) &&
         in.peek_token(1) == nullptr;
}

}  // namespace vis_parse

Status parse_visibility(ParseStream& ps, Tree& t) {
  if (!ps.peek_keyword("pub")) return {};
  // At `pub`, inside the invisible groups it is read through (`$vis`), where
  // the value tree's visibility starts.
  const Open o{t.mark(), ps.peek_token()};
  VT_CHECK(ps.expect_keyword("pub"));
  if (ps.peek_group(Delimiter::Parenthesis)) {
    // Anything else in the parentheses is not ours (a tuple field's type
    // `pub (A, B)`).
    ParseStream ahead = ps.fork();
    VT_TRY(g, ahead.parenthesized());
    ParseStream& in = g.content;
    if (in.peek_keyword("in")) {
      VT_CHECK(in.expect_keyword("in"));
      VT_CHECK(parse_path(in, t, PathStyle::Mod));
      VT_CHECK(in.expect_end());
      ps.advance_to(ahead);
    } else if (vis_parse::peek_restriction_word(in)) {
      // A path of that one segment.
      const Open path = t.open(in);
      VT_CHECK(in.parse_any_ident());
      t.close(Open{t.mark(), path.begin}, Kind::PathSegment, in);
      t.close(path, Kind::Path, in);
      ps.advance_to(ahead);
    }
  }
  t.close(o, Kind::Visibility, ps);
  return {};
}

}  // namespace vantrel::flat
