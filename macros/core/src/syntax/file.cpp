/*
 * Parses, prints and visits a source file as its inner attributes followed by its items.
 * parse_file calls parse_item until the stream is empty, so text that is no item reaches
 * parse_item rather than being left over.
 */
#include "syntax/file.h"

#include "syntax/syntax.h"

namespace vantrel::syntax {

Result<File> parse_file(ParseStream& ps) {
  File f;
  VT_TRY(attrs, parse_inner_attrs(ps));
  f.attrs = std::move(attrs);
  while (!ps.is_empty()) {
    VT_TRY(item, parse_item(ps));
    f.items.push_back(std::move(item));
  }
  return f;
}

template <>
Result<File> parse_node<File>(ParseStream& ps) {
  return parse_file(ps);
}

void to_tokens(const File& f, TokenStream& ts) {
  inner_attrs_to_tokens(f.attrs, ts);
  for (const auto& i : f.items) to_tokens(i, ts);
}

void visit_file_mut(VisitMut& v, File& f) {
  for (auto& a : f.attrs) v.visit_attribute(a);
  for (auto& i : f.items) v.visit_item(i);
}

}  // namespace vantrel::syntax
