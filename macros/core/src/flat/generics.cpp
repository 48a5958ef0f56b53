// Delegates to the value parser (generics) until this family is ported.
#include "flat/parse.h"
#include "flat/record.h"
#include "syntax/expr_internal.h"
#include "syntax/syntax.h"

namespace vantrel::flat {

Status parse_generics(ParseStream& ps, Tree& t) {
  return adopt_parse(ps, t, [&](ParseStream& s) { return syntax::parse_generics(s); });
}

Status parse_where_clause(ParseStream& ps, Tree& t) {
  return adopt_parse(ps, t, [&](ParseStream& s) { return syntax::parse_where_clause(s); });
}

Status parse_generic_param(ParseStream& ps, Tree& t) {
  return adopt_parse(ps, t, [&](ParseStream& s) { return syntax::parse_generic_param(s); });
}

Status parse_type_param_bound(ParseStream& ps, Tree& t) {
  return adopt_parse(ps, t, [&](ParseStream& s) { return syntax::parse_type_param_bound(s); });
}

Status parse_bounds(ParseStream& ps, Tree& t, bool allow_plus) {
  return adopt_parse(ps, t, [&](ParseStream& s) { return syntax::parse_bounds(s, allow_plus); });
}

Status parse_bound_lifetimes(ParseStream& ps, Tree& t) {
  return adopt_parse(ps, t, [&](ParseStream& s) { return syntax::parse_bound_lifetimes(s); });
}

Status parse_opt_bound_lifetimes(ParseStream& ps, Tree& t) {
  return adopt_parse(ps, t, [&](ParseStream& s) { return syntax::parse_opt_bound_lifetimes(s); });
}

Status parse_where_predicate(ParseStream& ps, Tree& t) {
  return adopt_parse(ps, t, [&](ParseStream& s) { return syntax::parse_where_predicate(s); });
}

Status parse_lifetime_bounds(ParseStream& ps, Tree& t) {
  return adopt_parse(ps, t, [&](ParseStream& s) { return syntax::parse_lifetime_bounds(s); });
}

}  // namespace vantrel::flat
