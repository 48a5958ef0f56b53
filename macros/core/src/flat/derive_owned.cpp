#include "flat/derive_owned.h"

#include <cstddef>
#include <vector>

#include "quote/quote.h"

namespace vantrel::flat {

// Helpers in a namespace of their own: the unity builds put every flat
// file in one translation unit.
namespace derive_owned {

// A list read back to front.
struct Reversed {
  const std::vector<Token>& list;
  size_t size() const { return list.size(); }
  const Token& operator[](size_t i) const { return list[list.size() - 1 - i]; }
};

}  // namespace derive_owned

TokenStream proj_own_body(const DeriveContext& cx, const Token* variant, const TokenStream* initializers,
                          const std::vector<Token>& pinned_bindings) {
  // Guards are created last pinned field first; they are dropped in reverse
  // order of creation, so the fields are dropped in declaration order.
  const derive_owned::Reversed reversed{pinned_bindings};
  if (variant) {
    return quote<
        "let __result = #own_name::#variant #initializers;"
        "{ #(let __guard = _vantrel::__private::UnsafeDropInPlaceGuard::new(#reversed);)* }"
        "__result">(cx.own_name, *variant, initializers, reversed);
  }
  return quote<
      "let __result = #own_name #initializers;"
      "{ #(let __guard = _vantrel::__private::UnsafeDropInPlaceGuard::new(#reversed);)* }"
      "__result">(cx.own_name, initializers, reversed);
}

}  // namespace vantrel::flat
