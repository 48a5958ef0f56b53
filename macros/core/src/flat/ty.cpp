// Delegates to the value parser (types) until this family is ported.
#include "flat/parse.h"
#include "flat/record.h"
#include "syntax/expr_internal.h"
#include "syntax/syntax.h"

namespace vantrel::flat {

Status parse_type(ParseStream& ps, Tree& t) {
  return adopt_parse(ps, t, [&](ParseStream& s) { return syntax::parse_type(s); });
}

Status parse_type_no_plus(ParseStream& ps, Tree& t) {
  return adopt_parse(ps, t, [&](ParseStream& s) { return syntax::parse_type_no_plus(s); });
}

Status parse_type_path(ParseStream& ps, Tree& t) {
  return adopt_parse(ps, t, [&](ParseStream& s) { return syntax::parse_type_path(s); });
}

Status parse_abi(ParseStream& ps, Tree& t) {
  return adopt_parse(ps, t, [&](ParseStream& s) { return syntax::parse_abi(s); });
}

}  // namespace vantrel::flat
