// Visibilities: `pub`, `pub(crate)`, `pub(self)`, `pub(super)`,
// `pub(in path)`, or nothing.
#pragma once

#include <optional>

#include "syntax/common.h"
#include "syntax/parse_stream.h"
#include "syntax/path.h"

namespace vantrel::syntax {

struct VisInherited {};
struct VisPublic {
  Span pub{};
};
// `pub(crate)`, `pub(self)`, `pub(super)` (path of one keyword segment, no
// `in`) or `pub(in some::path)`.
struct VisRestricted {
  Span pub{};
  DelimSpan paren;
  std::optional<Span> in_token;
  Path path;
};

struct Visibility {
  Sum<VisInherited, VisPublic, VisRestricted> kind;
  VT_SUM_NODE(Visibility)
  bool is_inherited() const { return holds_alternative<VisInherited>(kind); }
};

// Never fails on a missing visibility (gives VisInherited). `pub (A, B)` in
// a tuple field is `pub` followed by a type, as in Rust.
Result<Visibility> parse_visibility(ParseStream& ps);
template <>
Result<Visibility> parse_node<Visibility>(ParseStream& ps);

void to_tokens(const Visibility& v, TokenStream& ts);

}  // namespace vantrel::syntax
