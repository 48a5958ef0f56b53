// The value tree's nodes as flat entries: which flat node each of them is,
// and the tokens it prints as. Tools and tests use it to check the flat
// parser against the value-tree parser.
//
// Every node the value tree's visitor reaches is one entry, except a sum
// (Expr, Type, Item, ...) whose active form is a node kind of its own: then
// the form is the entry. Entries are in the visitor's order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "flat/tree.h"
#include "syntax/syntax.h"

namespace vantrel::flat {

struct Entry {
  Kind kind;
  // Whether the node printed as at least one token; `first` and `last` are
  // then the spans of its first token and of the end of its last tree (a
  // group's closing span).
  bool printed = false;
  Span first{}, last{};
  // The entries recorded while this one's children were visited, for a
  // node without a printer of its own.
  uint32_t desc_begin = 0, desc_end = 0;
  bool has_printer = true;
};

#define VT_NODE(T, name) std::vector<Entry> record(syntax::T& node);
#include "syntax/nodes.def"

// Appends `more` to `out`, moving the descendant ranges with the entries.
inline void append_entries(std::vector<Entry>& out, const std::vector<Entry>& more) {
  const auto at = static_cast<uint32_t>(out.size());
  for (Entry e : more) {
    e.desc_begin += at;
    e.desc_end += at;
    out.push_back(e);
  }
}

template <class T>
std::vector<Entry> record(std::vector<T>& v) {
  std::vector<Entry> out;
  for (T& x : v) append_entries(out, record(x));
  return out;
}
template <class T>
std::vector<Entry> record(syntax::Punctuated<T>& v) {
  return record(v.items);
}
template <class T>
std::vector<Entry> record(std::optional<T>& v) {
  return v ? record(*v) : std::vector<Entry>{};
}
template <class T>
std::vector<Entry> record(syntax::Box<T>& v) {
  return v ? record(*v) : std::vector<Entry>{};
}
template <class A, class B>
std::vector<Entry> record(std::pair<A, B>& v) {
  auto out = record(v.first);
  append_entries(out, record(v.second));
  return out;
}

// The spans a flat node's tokens begin and end with (the end of the last
// tree: a group's closing span); false for a node covering no token.
bool node_spans(const Tree& tree, NodeId id, Span& first, Span& last);

// Whether the value tree prints nodes of this kind on their own (those that
// cannot are compared by kind alone).
bool has_printer(Kind k);

// Where the value tree's `entries` and the flat `tree` disagree, one line
// each (kind and spans of the node one of them lacks); empty when every
// printed entry is a flat node with the same kind and spans and the other
// way round.
std::vector<std::string> differences(const std::vector<Entry>& entries, const Tree& tree);

}  // namespace vantrel::flat
