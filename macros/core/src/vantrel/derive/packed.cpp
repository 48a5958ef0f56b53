// Rejecting packed representations: the item's own `#[repr(packed)]`, and
// a guard function that borrows every field under lints forbidding borrows
// of packed fields, for a struct that is packed all the same.
#include "vantrel/derive/packed.h"

#include <vector>

#include "quote/quote.h"
#include "syntax/syntax.h"

namespace vantrel::derive {

namespace {

// The comma-separated meta items of a `#[repr(...)]` list.
Result<std::vector<syntax::Meta>> parse_repr_items(const syntax::MetaList& list) {
  syntax::ParseStream ps = list.stream();
  std::vector<syntax::Meta> items;
  while (!ps.is_empty()) {
    VT_TRY(meta, syntax::parse_meta(ps));
    items.push_back(std::move(meta));
    if (ps.is_empty()) break;
    VT_TRY(comma, ps.parse_punct(","));
    (void)comma;
  }
  return items;
}

}  // namespace

Result<TokenStream> ensure_not_packed(const Context& cx, const syntax::Fields* fields) {
  const ItemView& item = cx.item;
  for (const syntax::Attribute& attr : item.attrs) {
    const auto* list = get_if<syntax::MetaList>(&attr.meta.kind);
    if (!list || !list->path.is_ident("repr")) continue;
    VT_TRY(metas, parse_repr_items(*list));
    for (const syntax::Meta& meta : metas) {
      if (!meta.path().is_ident("packed")) continue;
      const TokenStream tokens = syntax::to_token_stream(meta);
      if (!fields)
        return Error::spanned(tokens.range(), "#[repr(packed)] attribute should be applied to a struct or union");
      if (holds_alternative<syntax::MetaNameValue>(meta.kind)) {
        return Error::spanned(tokens.range(), "#[repr(packed)] attribute should not be name-value pair");
      }
      return Error::spanned(tokens.range(), "#[vantrel] attribute may not be used on #[repr(packed)] types");
    }
  }
  if (!fields) return TokenStream{};

  std::vector<TokenStream> refs;
  if (const std::vector<syntax::Field>* list = fields->fields()) {  // null for a unit struct
    for (size_t i = 0; i < list->size(); ++i) {
      const syntax::Field& field = (*list)[i];
      if (field.ident) {
        refs.push_back(quote<"&this.#name">(*field.ident));
      } else {
        refs.push_back(quote<"&this.#index">(index_literal(i)));
      }
    }
  }
  const PrintedGenerics& g = cx.item_printed;
  return quote<
      "#[forbid(unaligned_references, safe_packed_borrows)]"
      "fn __assert_not_repr_packed #impl_generics (this: &#ident #ty_generics) #where_clause {"
      "  #(let _ = #refs;)*"
      "}">(g.impl_generics, *item.ident, g.ty_generics, g.where_clause, refs);
}

}  // namespace vantrel::derive
