// Attributes: outer `#[meta]` and inner `#![meta]`, with the meta parsed as
// a path (`#[test]`), a list (`#[derive(A, B)]`, tokens kept verbatim with
// their delimiter) or a name-value pair (`#[doc = "x"]`, value an expression).
#pragma once

#include <optional>
#include <vector>

#include "syntax/common.h"
#include "syntax/forward.h"
#include "syntax/grammar.h"
#include "syntax/parse_stream.h"
#include "syntax/path.h"

namespace vantrel::syntax {

// `path(tokens)`, `path[tokens]` or `path{tokens}`.
struct MetaList {
  Path path;
  MacroDelimiter delimiter;
  TokenStream tokens;
  // A stream over the tokens for parsing the arguments; end-of-input errors
  // go on the closing delimiter.
  ParseStream stream() const { return ParseStream::in_group(tokens.range(), delimiter.span, delimiter.delim); }
};

// `path = value`.
struct MetaNameValue {
  Path path;
  Punct eq;
  Box<Expr> value;
};

struct Meta {
  Sum<Path, MetaList, MetaNameValue> kind;
  VT_SUM_NODE(Meta)
  const Path& path() const;
  Path& path();
};

enum class AttrStyle : uint8_t { Outer, Inner };

struct Attribute {
  Punct pound;
  std::optional<Punct> bang;  // present for inner attributes
  DelimSpan bracket;
  Meta meta;
  AttrStyle style() const { return bang ? AttrStyle::Inner : AttrStyle::Outer; }
  const Path& path() const { return meta.path(); }
};

// Zero or more `#[...]` (stops before `#!`).
Result<std::vector<Attribute>> parse_outer_attrs(ParseStream& ps);
// Zero or more `#![...]`.
Result<std::vector<Attribute>> parse_inner_attrs(ParseStream& ps);
Result<Attribute> parse_outer_attr(ParseStream& ps);  // "expected `#`" ...
Result<Attribute> parse_inner_attr(ParseStream& ps);
// The meta grammar inside the brackets (path, list or name-value).
Result<Meta> parse_meta(ParseStream& ps);
template <>
Result<Attribute> parse_node<Attribute>(ParseStream& ps);  // an outer attribute
template <>
Result<Meta> parse_node<Meta>(ParseStream& ps);

void to_tokens(const Attribute& a, TokenStream& ts);
void to_tokens(const Meta& m, TokenStream& ts);
// Only the outer (resp. inner) attributes of the list, in order.
void outer_attrs_to_tokens(const std::vector<Attribute>& attrs, TokenStream& ts);
void inner_attrs_to_tokens(const std::vector<Attribute>& attrs, TokenStream& ts);

class VisitMut;
// Visits each attribute of the list in order (the default traversal's step
// for a node's attributes).
void visit_attributes(VisitMut& v, std::vector<Attribute>& attrs);

}  // namespace vantrel::syntax
