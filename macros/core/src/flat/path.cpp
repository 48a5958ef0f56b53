// Delegates to the value parser (paths) until this family is ported.
#include "flat/parse.h"
#include "flat/record.h"
#include "syntax/expr_internal.h"
#include "syntax/syntax.h"

namespace vantrel::flat {

Status parse_path(ParseStream& ps, Tree& t, PathStyle style) {
  return adopt_parse(ps, t, [&](ParseStream& s) { return syntax::parse_path(s, style); });
}

Status parse_meta_path(ParseStream& ps, Tree& t) {
  return adopt_parse(ps, t, [&](ParseStream& s) { return syntax::parse_meta_path(s); });
}

Status parse_qpath(ParseStream& ps, Tree& t, PathStyle style) {
  return adopt_parse(ps, t, [&](ParseStream& s) { return syntax::parse_qpath(s, style); });
}

Status parse_angle_bracketed(ParseStream& ps, Tree& t, bool turbofish) {
  return adopt_parse(ps, t, [&](ParseStream& s) { return syntax::parse_angle_bracketed(s, turbofish); });
}

Status parse_return_type(ParseStream& ps, Tree& t, bool allow_plus) {
  return adopt_parse(ps, t, [&](ParseStream& s) { return syntax::parse_return_type(s, allow_plus); });
}

Status parse_generic_argument(ParseStream& ps, Tree& t) {
  return adopt_parse(ps, t, [&](ParseStream& s) { return syntax::parse_generic_argument(s); });
}

Status parse_const_argument(ParseStream& ps, Tree& t, bool allow_path) {
  return adopt_parse(ps, t, [&](ParseStream& s) { return syntax::parse_const_argument(s, allow_path); });
}

}  // namespace vantrel::flat
