// Macro invocations: `path!(...)`, `path![...]`, `path!{...}`; the tokens
// inside the delimiters stay unparsed.
#include "flat/parse.h"

namespace vantrel::flat {

Status parse_macro(ParseStream& ps, Tree& t) {
  const Open o = t.open(ps);
  VT_CHECK(parse_path(ps, t, PathStyle::Mod));
  return parse_macro_after_path(ps, t, o);
}

Status parse_macro_after_path(ParseStream& ps, Tree& t, const Open& path) {
  VT_CHECK(ps.expect_punct("!"));
  VT_CHECK(ps.parse_any_group());
  t.close(path, Kind::Macro, ps);
  return {};
}

}  // namespace vantrel::flat
