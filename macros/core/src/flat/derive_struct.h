// The struct path of the derive over the flat input, and the field visitor
// that structs and enum variants share; the tokens and errors the
// value-tree code gives.
#pragma once

#include "flat/derive_context.h"
#include "token/error.h"
#include "token/token.h"

namespace vantrel::flat {

// The projection fragments of one field list (a struct's, or a variant's).
// Default-constructed: six empty streams (not even empty groups).
struct ProjectedFields {
  TokenStream pattern;       // `{ a, b, }` / `( _0, _1, )`
  TokenStream initializers;  // `{ a: Pin::new_unchecked(a), b, }`
  TokenStream owned_result;  // the statements of project_replace
  TokenStream mut_fields;    // fields of the mutable projection type
  TokenStream ref_fields;    // fields of the shared projection type
  TokenStream owned_fields;  // fields of the owned projection type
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
