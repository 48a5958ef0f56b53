// Delegates to the value parser (visibility) until this family is ported.
#include "flat/parse.h"
#include "flat/record.h"
#include "syntax/expr_internal.h"
#include "syntax/syntax.h"

namespace vantrel::flat {

Status parse_visibility(ParseStream& ps, Tree& t) {
  return adopt_parse(ps, t, [&](ParseStream& s) { return syntax::parse_visibility(s); });
}

}  // namespace vantrel::flat
