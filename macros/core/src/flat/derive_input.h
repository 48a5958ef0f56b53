// The derive's input read from the flat tree: the item (struct, enum or
// union) with its attributes, visibility, name, generics, fields and
// variants, each a node of the tree or a token of the input, so that a
// generator prints a piece of the input as its own token range. Also the
// lookups of the derive's marker attributes and of its arguments in the
// carrier attribute, with the errors the value-tree helpers give.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "flat/tree.h"
#include "token/error.h"
#include "token/token.h"
#include "vantrel/args.h"

namespace vantrel::flat {

enum class InputKind : uint8_t { Struct, Enum, Union, Other };

struct FieldView {
  NodeId node = Tree::kNone;
  std::vector<NodeId> attrs;     // Attribute nodes
  NodeId vis = Tree::kNone;      // none: inherited
  const Token* ident = nullptr;  // null in a tuple
  NodeId ty = Tree::kNone;
};

// A struct's, union's or variant's fields; `node` is the FieldsNamed or
// FieldsUnnamed node, none for a unit.
struct FieldsView {
  Kind kind = Kind::Fields;  // Fields: unit
  NodeId node = Tree::kNone;
  std::vector<FieldView> fields;
  bool is_unit() const { return node == Tree::kNone; }
};

struct VariantView {
  NodeId node = Tree::kNone;
  std::vector<NodeId> attrs;
  const Token* ident = nullptr;
  FieldsView fields;
  NodeId discriminant = Tree::kNone;  // the expression after `=`
};

struct DeriveInput {
  explicit DeriveInput(TokenRange input) : tree(input) {}

  Tree tree;
  InputKind kind = InputKind::Other;
  NodeId item = Tree::kNone;
  std::vector<NodeId> attrs;
  NodeId vis = Tree::kNone;
  const Token* keyword = nullptr;  // `struct`, `enum` or `union`
  const Token* ident = nullptr;
  NodeId generics = Tree::kNone;      // `<...>`; none when not written
  NodeId where_clause = Tree::kNone;  // none when not written
  FieldsView fields;                  // struct and union
  const Token* brace = nullptr;       // the enum's `{...}` group
  std::vector<VariantView> variants;
};

// Parses the derive's input, which must be one struct, enum or union item
// (the value-tree driver's errors otherwise). `input` must outlive the
// result, whose nodes point into it.
Result<DeriveInput> parse_derive_input(TokenRange input);

// Whether the attribute's path is exactly the non-raw identifier `ident`
// (no leading `::`, one segment, no arguments).
bool attr_is(const Tree& t, NodeId attr, std::string_view ident);

// utils::SliceExt over attribute nodes: the index of the one attribute
// whose path is exactly `ident` ("duplicate #[ident] attribute" over a
// second one, "unexpected token in attribute" on the delimiter or `=` of
// one that is not a bare path), and the first such attribute.
Result<std::optional<size_t>> position_exact(const Tree& t, std::span<const NodeId> attrs, std::string_view ident);
NodeId find_attr(const Tree& t, std::span<const NodeId> attrs, std::string_view ident);

// args::parse_args over attribute nodes: the carrier's payload parsed with
// the same grammar and errors.
Result<args::Args> parse_args(const Tree& t, std::span<const NodeId> attrs);

}  // namespace vantrel::flat
