// Delegates to the value parser (macros) until this family is ported.
#include "flat/parse.h"
#include "flat/record.h"
#include "syntax/expr_internal.h"
#include "syntax/syntax.h"

namespace vantrel::flat {

Status parse_macro(ParseStream& ps, Tree& t) {
  return adopt_parse(ps, t, [&](ParseStream& s) { return syntax::parse_macro(s); });
}

Status parse_macro_after_path(ParseStream& ps, Tree& t, const Open& path) {
  ParseStream s = ps.at(path.begin);
  t.truncate(path.mark);
  VT_CHECK(adopt_parse(s, t, [&](ParseStream& p) -> Result<syntax::Macro> {
    VT_TRY(mac_path, syntax::detail::parse_macro_path(p));
    return syntax::parse_macro_after_path(p, std::move(mac_path));
  }));
  ps = s;
  return {};
}

}  // namespace vantrel::flat
