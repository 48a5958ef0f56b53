// Delegates to the value parser (items, fields, variants, use trees) until this family is ported.
#include "flat/parse.h"
#include "flat/record.h"
#include "syntax/expr_internal.h"
#include "syntax/syntax.h"

namespace vantrel::flat {

Status parse_item(ParseStream& ps, Tree& t) {
  return adopt_parse(ps, t, [&](ParseStream& s) { return syntax::parse_item(s); });
}

Status parse_item_with_attrs(ParseStream& ps, Tree& t, const Open& attrs) {
  ParseStream s = ps.at(attrs.begin);
  t.truncate(attrs.mark);
  VT_CHECK(adopt_parse(s, t, [&](ParseStream& p) { return syntax::parse_item(p); }));
  ps = s;
  return {};
}

Status parse_fields_named(ParseStream& ps, Tree& t) {
  return adopt_parse(ps, t, [&](ParseStream& s) { return syntax::parse_fields_named(s); });
}

Status parse_fields_unnamed(ParseStream& ps, Tree& t) {
  return adopt_parse(ps, t, [&](ParseStream& s) { return syntax::parse_fields_unnamed(s); });
}

Status parse_field_named(ParseStream& ps, Tree& t) {
  return adopt_parse(ps, t, [&](ParseStream& s) { return syntax::parse_field_named(s); });
}

Status parse_field_unnamed(ParseStream& ps, Tree& t) {
  return adopt_parse(ps, t, [&](ParseStream& s) { return syntax::parse_field_unnamed(s); });
}

Status parse_variant(ParseStream& ps, Tree& t) {
  return adopt_parse(ps, t, [&](ParseStream& s) { return syntax::parse_variant(s); });
}

Status parse_use_tree(ParseStream& ps, Tree& t) {
  return adopt_parse(ps, t, [&](ParseStream& s) { return syntax::parse_use_tree(s); });
}

}  // namespace vantrel::flat
