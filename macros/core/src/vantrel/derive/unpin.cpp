// The item's Unpin implementation: conditional on the pinned fields (Auto),
// on the user's UnsafeUnpin impl (Unsafe), or never (NotUnpin).
#include "vantrel/derive/unpin.h"

#include <vector>

#include "quote/quote.h"
#include "syntax/common.h"
#include "syntax/generics.h"
#include "syntax/parse_stream.h"
#include "syntax/vis.h"

namespace vantrel::derive {

namespace {

// Turns generated tokens into a syntax node that can be pushed onto a where clause. The text comes
// from the templates below, so a parse failure is an internal error rather than one reported
// against the user's code.
syntax::WherePredicate parse_predicate(const TokenStream& tokens) {
  auto predicate = syntax::parse_all<syntax::WherePredicate>(tokens.range());
  if (!predicate.ok()) internal_error("generated where predicate does not parse: " + predicate.error().message);
  return std::move(predicate).value();
}

// A struct that holds every pinned field by value and uses every generic
// parameter of the item: it is Unpin exactly when all pinned fields are.
TokenStream auto_unpin(const Context& cx) {
  // The work is left to the Rust compiler: whether a field type is Unpin cannot be told from
  // tokens, so the impl is bounded by a helper struct `__Name` for which the compiler derives the
  // answer. With no pinned fields the helper has nothing that could stop it, and the item is
  // Unpin.
  const syntax::Generics& generics = *cx.item.generics;
  const syntax::Ident& ident = *cx.item.ident;
  const syntax::Lifetime& lifetime = cx.proj.lifetime;
  const syntax::Ident struct_name = format_ident(ident.span, "__", ident);
  const TokenStream& proj_ty_generics = cx.proj_printed.ty_generics;

  // The item's where clause with `__Name<..>: Unpin` pushed, as it would
  // print: `where` (when the item's prints nothing), the item's predicates,
  // a comma unless they end with one, the bound.
  const syntax::WhereClause& item_where = *generics.where_clause;
  // A copy, because the helper struct is declared with the item's clause as it stands; only the
  // two impls get the extra bound.
  TokenStream full_where = cx.item_printed.where_clause;
  if (full_where.empty()) {
    syntax::print_keyword(full_where, "where", item_where.where_token);
  } else if (!item_where.predicates.empty() && !item_where.predicates.trailing()) {
    syntax::print_punct(full_where, ",", syntax::Punct{});
  }
  // For `Foo<T> where T: A` and a projection lifetime `'p` the clause becomes `where T: A,
  // __Foo<'p, T>: Unpin`, with the path to Unpin spelled out.
  quote_into<"#name #generics: _vantrel::__private::Unpin">(full_where, struct_name, proj_ty_generics);

  // Rust rejects a struct with an unused type or lifetime parameter, so both kinds are collected
  // to be mentioned in the helper. Const parameters may stay unused and are passed over.
  std::vector<syntax::Ident> type_params;
  std::vector<syntax::Lifetime> lifetimes;
  for (const syntax::GenericParam& param : generics.params) {
    if (const auto* t = get_if<syntax::TypeParam>(&param.kind)) type_params.push_back(t->ident);
    if (const auto* l = get_if<syntax::LifetimeParam>(&param.kind)) lifetimes.push_back(l->lifetime);
  }
  // Names and types are repeated in lockstep by the template, so there must be one name for each
  // pinned type.
  std::vector<syntax::Ident> field_names;
  for (size_t i = 0; i < cx.pinned_field_types.size(); ++i)
    field_names.push_back(format_ident(Span::call_site(), "__field", i));
  // Each lifetime gets a field `&'a ()`, a reference and so Unpin whatever the lifetime, which
  // leaves the answer to the pinned fields.
  std::vector<syntax::Ident> lifetime_names;
  for (size_t i = 0; i < lifetimes.size(); ++i)
    lifetime_names.push_back(format_ident(Span::call_site(), "__lifetime", i));

  const syntax::Visibility& vis = *cx.item.vis;
  const TokenStream& proj_impl_generics = cx.proj_printed.impl_generics;
  const TokenStream& ty_generics = cx.item_printed.ty_generics;
  // Arguments follow the order in which their placeholders first appear; `#ident`, `#ty_generics`
  // and `#full_where` come twice in the text but are passed once. The UnsafeUnpin impl takes the
  // place of a user's own, which would overlap with it in this mode.
  return quote<
      "#[allow(missing_debug_implementations)]"
      "#vis struct #name #proj_params #item_where {"
      "  __vantrel_use_generics: _vantrel::__private::AlwaysUnpin<"
      "    #lifetime, (#(_vantrel::__private::PhantomData<#type_params>),*)"
      "  >,"
      "  #(#field_names: #field_types,)*"
      "  #(#lifetime_names: &#lifetimes (),)*"
      "}"
      "impl #proj_impl_generics _vantrel::__private::Unpin for #ident #ty_generics #full_where {}"
      "#[doc(hidden)]"
      "unsafe impl #proj_impl_generics _vantrel::UnsafeUnpin for #ident #ty_generics #full_where {}">(
      vis, struct_name, cx.proj_printed.params, cx.item_printed.where_clause, lifetime, type_params, field_names,
      cx.pinned_field_types, lifetime_names, lifetimes, proj_impl_generics, ident, ty_generics, full_where);
}

// Unpin exactly where the user's UnsafeUnpin impl applies.
TokenStream unsafe_unpin(const Context& cx, Span span) {
  // The predicate goes into a copy, so the context's generics stay unchanged.
  syntax::Generics generics = cx.proj.generics;
  generics.make_where_clause().predicates.push(parse_predicate(
      quote_spanned<"_vantrel::__private::Wrapper<#lifetime, Self>: _vantrel::UnsafeUnpin">(span, cx.proj.lifetime)));
  // The split must follow the push, or the impl would lack the bound. Its type generics are not
  // used: they carry the extra projection lifetime, which the item's own type does not take.
  const syntax::SplitGenerics split = syntax::split_for_impl(generics);
  const TokenStream& ty_generics = cx.item_printed.ty_generics;
  return quote_spanned<"impl #impl_generics _vantrel::__private::Unpin for #ident #ty_generics #where_clause {}">(
      span, split.impl_generics, *cx.item.ident, ty_generics, split.where_clause);
}

// Never Unpin; a user's Unpin or UnsafeUnpin impl collides with these.
TokenStream not_unpin(const Context& cx, Span span) {
  syntax::Generics generics = cx.proj.generics;
  // PhantomPinned is not Unpin, so the bound cannot hold. It goes through a wrapper with a
  // lifetime parameter because Rust reports a false bound without any generics as an error at the
  // impl itself, instead of just leaving the impl unusable.
  generics.make_where_clause().predicates.push(parse_predicate(
      quote<"_vantrel::__private::Wrapper<#lifetime, _vantrel::__private::PhantomPinned>: _vantrel::__private::Unpin">(
          cx.proj.lifetime)));
  const syntax::SplitGenerics split = syntax::split_for_impl(generics);
  const TokenStream& ty_generics = cx.item_printed.ty_generics;
  const syntax::Ident& ident = *cx.item.ident;
  // The last `#[doc(hidden)]` belongs to the second impl, so the three pieces must be appended in
  // this order with nothing in between. Only the `unsafe` keyword is made without `span`.
  TokenStream out = quote_spanned<
      "#[doc(hidden)]"
      "impl #impl_generics _vantrel::__private::Unpin for #ident #ty_generics #where_clause {}"
      "#[doc(hidden)]">(span, split.impl_generics, ident, ty_generics, split.where_clause);
  quote_into<"unsafe">(out);
  quote_spanned_into<"impl #impl_generics _vantrel::UnsafeUnpin for #ident #ty_generics #where_clause {}">(
      out, span, split.impl_generics, ident, ty_generics, split.where_clause);
  return out;
}

}  // namespace

// Only Auto reads the pinned field types; the other two modes depend on the generics and the
// mode's span alone. Auto leaves the switch so that the function ends in a return.
TokenStream make_unpin_impl(const Context& cx) {
  switch (cx.unpin_mode.kind) {
    case args::UnpinMode::Unsafe: return unsafe_unpin(cx, cx.unpin_mode.span);
    case args::UnpinMode::NotUnpin: return not_unpin(cx, cx.unpin_mode.span);
    case args::UnpinMode::Auto: break;
  }
  return auto_unpin(cx);
}

}  // namespace vantrel::derive
