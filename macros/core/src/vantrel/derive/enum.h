// The enum path of the derive: checks, projection enums for the names the
// user gave, and the methods as matches over the variants.
#pragma once

#include "syntax/item.h"
#include "token/error.h"
#include "token/token.h"
#include "vantrel/derive/context.h"

namespace vantrel::derive {

// The per-variant fragments of the whole enum, concatenated in order.
struct VariantFragments {
  TokenStream mut_variants;
  TokenStream ref_variants;
  TokenStream owned_variants;
  TokenStream mut_arms;
  TokenStream ref_arms;
  TokenStream owned_arms;
};

// `brace` is the span of the enum's body; nothing is added on error.
Status parse_enum(Context& cx, const syntax::DelimSpan& brace, const syntax::Punctuated<syntax::Variant>& variants,
                  GenerateTokens& generate);

Status validate_enum(const syntax::DelimSpan& brace, const syntax::Punctuated<syntax::Variant>& variants);

Result<VariantFragments> visit_variants(Context& cx, const syntax::Punctuated<syntax::Variant>& variants);

}  // namespace vantrel::derive
