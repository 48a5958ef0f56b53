// The owned part of `project_replace`: build the result from the unpinned
// fields, then drop the pinned fields in place, the first pinned one first.
#include "vantrel/derive/owned.h"

#include "quote/quote.h"

namespace vantrel::derive {

TokenStream proj_own_body(const Context& cx, const syntax::Ident* variant, const TokenStream* initializers,
                          const std::vector<syntax::Ident>& pinned_bindings) {
  TokenStream path;
  if (variant) {
    quote_into<"#own_name::#variant">(path, cx.proj.own_name, *variant);
  } else {
    quote_into<"#own_name">(path, cx.proj.own_name);
  }
  // Guards are created last pinned field first; they are dropped in reverse
  // order of creation, so the fields are dropped in declaration order.
  std::vector<syntax::Ident> reversed(pinned_bindings.rbegin(), pinned_bindings.rend());
  return quote<
      "let __result = #path #initializers;"
      "{ #(let __guard = _vantrel::__private::UnsafeDropInPlaceGuard::new(#reversed);)* }"
      "__result">(path, initializers, reversed);
}

}  // namespace vantrel::derive
