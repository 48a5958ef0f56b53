// A whole source file: inner attributes, then items.
#pragma once

#include <vector>

#include "syntax/attr.h"
#include "syntax/item.h"
#include "syntax/parse_stream.h"

namespace vantrel::syntax {

struct File {
  std::vector<Attribute> attrs;  // inner
  std::vector<Item> items;
};

Result<File> parse_file(ParseStream& ps);
template <>
Result<File> parse_node<File>(ParseStream& ps);
void to_tokens(const File& f, TokenStream& ts);

}  // namespace vantrel::syntax
