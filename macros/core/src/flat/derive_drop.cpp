#include "flat/derive_drop.h"

#include <utility>

#include "quote/quote.h"

namespace vantrel::flat {

void make_drop_impl(const DeriveContext& cx, TokenStream& out) {
  const Token& ident = *cx.in->ident;
  const GenericsTokens& g = cx.item_printed;

  if (cx.pinned_drop) {
    // Everything at the argument's span (an unresolved PinnedDrop impl is
    // reported there), except the `unsafe` of the block.
    const Span span = *cx.pinned_drop;
    TokenStream body = quote<"unsafe">();
    body.append(quote_spanned<"{"
                              "  let __pinned_self = _vantrel::__private::Pin::new_unchecked(self);"
                              "  _vantrel::__private::PinnedDrop::drop(__pinned_self);"
                              "}">(span));
    quote_spanned_into<
        "impl #impl_generics _vantrel::__private::Drop for #ident #ty_generics #where_clause {"
        "  fn drop(&mut self) { #body }"
        "}">(out, span, g.impl_generics, ident, g.ty_generics, g.where_clause, std::move(body));
    return;
  }

  // A user `impl Drop` makes the blanket impl and the item's impl overlap;
  // a user `#[pinned_drop]` impl overlaps the hidden empty one.
  const Token trait_name = format_ident(ident.span, ident, "MustNotImplDrop");
  quote_into<
      "trait #trait_name {}"
      "#[allow(clippy::drop_bounds, drop_bounds)]"
      "impl<T: _vantrel::__private::Drop> #trait_name for T {}"
      "impl #impl_generics #trait_name for #ident #ty_generics #where_clause {}"
      "#[doc(hidden)]"
      "impl #impl_generics _vantrel::__private::PinnedDrop for #ident #ty_generics #where_clause {"
      "  unsafe fn drop(self: _vantrel::__private::Pin<&mut Self>) {}"
      "}">(out, trait_name, g.impl_generics, ident, g.ty_generics, g.where_clause);
}

TokenStream make_drop_impl(const DeriveContext& cx) {
  TokenStream out;
  make_drop_impl(cx, out);
  return out;
}

}  // namespace vantrel::flat
