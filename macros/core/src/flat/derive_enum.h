// The enum path of the derive over the flat input: the tokens and errors
// the value-tree code gives.
#pragma once

#include "flat/derive_context.h"
#include "token/error.h"
#include "token/token.h"

namespace vantrel::flat {

// The per-variant fragments of the whole enum, concatenated in order.
struct VariantFragments {
  TokenStream mut_variants;
  TokenStream ref_variants;
  TokenStream owned_variants;
  TokenStream mut_arms;
  TokenStream ref_arms;
  TokenStream owned_arms;
};

// Checks, declares the projection enums and adds the methods to
// `generate`; nothing is added on error.
Status parse_enum(DeriveContext& cx, GenerateTokens& generate);

Status validate_enum(const DeriveContext& cx);

Result<VariantFragments> visit_variants(DeriveContext& cx);

}  // namespace vantrel::flat
