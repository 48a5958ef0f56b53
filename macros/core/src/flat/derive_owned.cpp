#include "flat/derive_owned.h"

#include "quote/quote.h"

namespace vantrel::flat {

TokenStream proj_own_body(const DeriveContext& cx, const Token* variant, const TokenStream* initializers,
                          const std::vector<Token>& pinned_bindings) {
  TokenStream path;
  if (variant) {
    quote_into<"#own_name::#variant">(path, cx.own_name, *variant);
  } else {
    quote_into<"#own_name">(path, cx.own_name);
  }
  // Guards are created last pinned field first; they are dropped in reverse
  // order of creation, so the fields are dropped in declaration order.
  const std::vector<Token> reversed(pinned_bindings.rbegin(), pinned_bindings.rend());
  return quote<
      "let __result = #path #initializers;"
      "{ #(let __guard = _vantrel::__private::UnsafeDropInPlaceGuard::new(#reversed);)* }"
      "__result">(path, initializers, reversed);
}

}  // namespace vantrel::flat
