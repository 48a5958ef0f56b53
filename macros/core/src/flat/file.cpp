// A source file: inner attributes, then items.
#include "flat/parse.h"

namespace vantrel::flat {

Status parse_file(ParseStream& ps, Tree& t) {
  const Open o = t.open(ps);
  VT_CHECK(parse_inner_attrs(ps, t));
  while (!ps.is_empty()) VT_CHECK(parse_item(ps, t));
  t.close(o, Kind::File, ps);
  return {};
}

}  // namespace vantrel::flat
