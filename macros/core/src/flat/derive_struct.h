// The struct path of the derive over the flat input, and the field visitor
// that structs and enum variants share; the tokens and errors the
// value-tree code gives.
#pragma once

#include <optional>
#include <vector>

#include "flat/derive_context.h"
#include "token/error.h"
#include "token/token.h"

namespace vantrel::flat {

// A field as the projection types print it.
struct FieldParts {
  TokenRange vis;
  TokenRange name;  // `name:`, nothing in a tuple
  TokenRange ty;    // with the `Self` replacement
  bool pinned;
};

// The projection fragments of one field list (a struct's, or a variant's).
// Default-constructed: empty streams (not even empty groups) and no fields.
struct ProjectedFields {
  TokenStream pattern;       // `{ a, b, }` / `( _0, _1, )`
  TokenStream initializers;  // `{ a: Pin::new_unchecked(a), b, }`
  TokenStream owned_result;  // the statements of project_replace
  // The fields of the projection types, which write_types prints; no
  // delimiter for a unit variant.
  std::vector<FieldParts> fields;
  std::vector<TokenStream> edited_types;  // the types with an edit inside, by field
  std::optional<Delimiter> delimiter;

  // Appends the field list of the projection type `which`: `{ ... }` or
  // `( ... )`, nothing for a unit variant.
  void write_types(const DeriveContext& cx, Projection which, TokenStream& out) const;
};

// Checks, declares the projection structs and adds the methods and the
// packed guard to `generate`; nothing is added on error.
Status parse_struct(DeriveContext& cx, GenerateTokens& generate);

// Rejects a struct without fields.
Status validate_struct(const DeriveContext& cx);

// Visits a named or tuple field list once, appending the types of `#[pin]`
// fields to `cx.pinned_field_types`. `variant` names the enum variant the
// fields belong to (null for a struct); `delimiter` is Brace for named and
// Parenthesis for tuple fields.
Result<ProjectedFields> visit_fields(DeriveContext& cx, const Token* variant, const FieldsView& fields,
                                     Delimiter delimiter);

}  // namespace vantrel::flat
