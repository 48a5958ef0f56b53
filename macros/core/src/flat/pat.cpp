// Delegates to the value parser (patterns) until this family is ported.
#include "flat/parse.h"
#include "flat/record.h"
#include "syntax/expr_internal.h"
#include "syntax/syntax.h"

namespace vantrel::flat {

Status parse_pat(ParseStream& ps, Tree& t) {
  return adopt_parse(ps, t, [&](ParseStream& s) { return syntax::parse_pat(s); });
}

Status parse_pat_no_top_alt(ParseStream& ps, Tree& t) {
  return adopt_parse(ps, t, [&](ParseStream& s) { return syntax::parse_pat_no_top_alt(s); });
}

Status parse_pat_cx(ParseStream& ps, Tree& t, bool top_alt, Cx& cx) {
  syntax::detail::Cx c{cx.depth};
  VT_CHECK(adopt_parse(ps, t, [&](ParseStream& s) { return syntax::detail::parse_pat_cx(s, top_alt, c); }));
  cx.depth = c.depth;
  return {};
}

}  // namespace vantrel::flat
