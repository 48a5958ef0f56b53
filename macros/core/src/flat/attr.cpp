// Delegates to the value parser (attributes) until this family is ported.
#include "flat/parse.h"
#include "flat/record.h"
#include "syntax/expr_internal.h"
#include "syntax/syntax.h"

namespace vantrel::flat {

Status parse_outer_attrs(ParseStream& ps, Tree& t) {
  return adopt_parse(ps, t, [&](ParseStream& s) { return syntax::parse_outer_attrs(s); });
}

Status parse_inner_attrs(ParseStream& ps, Tree& t) {
  return adopt_parse(ps, t, [&](ParseStream& s) { return syntax::parse_inner_attrs(s); });
}

Status parse_outer_attr(ParseStream& ps, Tree& t) {
  return adopt_parse(ps, t, [&](ParseStream& s) { return syntax::parse_outer_attr(s); });
}

Status parse_inner_attr(ParseStream& ps, Tree& t) {
  return adopt_parse(ps, t, [&](ParseStream& s) { return syntax::parse_inner_attr(s); });
}

Status parse_meta(ParseStream& ps, Tree& t) {
  return adopt_parse(ps, t, [&](ParseStream& s) { return syntax::parse_meta(s); });
}

}  // namespace vantrel::flat
