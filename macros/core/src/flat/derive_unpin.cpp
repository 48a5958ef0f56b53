#include "flat/derive_unpin.h"

#include <utility>
#include <vector>

#include "quote/quote.h"
#include "syntax/common.h"

namespace vantrel::flat {

// Helpers in a namespace of their own: the unity builds put every flat
// file in one translation unit.
namespace derive_unpin {

// The item's where clause with `predicate` pushed, as it prints: `where`
// (the user's, when written), the item's predicates, a comma unless they
// end with one, the predicate.
TokenStream where_with(const DeriveContext& cx, TokenStream predicate) {
  const Tree& t = cx.tree();
  const NodeId where = cx.in->where_clause;
  TokenStream out;
  out.reserve(cx.item_printed.where_clause.flat_size() + 2 + predicate.flat_size());
  out.append(cx.item_printed.where_clause);
  if (out.empty()) {
    syntax::print_keyword(out, "where", where == Tree::kNone ? Span{} : t.tokens(where).begin()->span);
  } else if (!t.tokens(where).end()[-1].is_punct(',')) {
    syntax::print_punct(out, ",", syntax::Punct{});
  }
  out.append(std::move(predicate));
  return out;
}

TokenRange item_vis(const DeriveContext& cx) {
  return cx.in->vis != Tree::kNone ? cx.tree().tokens(cx.in->vis) : TokenRange();
}

// The item's type parameters' names and lifetimes, in declared order. The
// children are walked last first (no list of them is made) and the lists
// turned round.
void generic_names(const DeriveContext& cx, std::vector<Token>& types, std::vector<TokenRange>& lifetimes) {
  const Tree& t = cx.tree();
  const NodeId generics = cx.in->generics;
  if (generics == Tree::kNone) return;
  for (NodeId c = t.last_child(generics); c != Tree::kNone; c = t.prev_sibling(generics, c)) {
    if (t[c].kind == Kind::LifetimeParam) {
      lifetimes.push_back(t.tokens(t.child(c, Kind::Lifetime)));
    } else if (t[c].kind == Kind::TypeParam) {
      // The name follows the outer attributes, the first children.
      const Token* at = t.tokens(c).begin();
      for (NodeId a = t.last_child(c); a != Tree::kNone; a = t.prev_sibling(c, a)) {
        if (t[a].kind != Kind::Attribute) {
          at = t.tokens(c).begin();
        } else if (at == t.tokens(c).begin()) {
          at = t.tokens(a).end();
        }
      }
      types.push_back(*at);
    }
  }
  for (size_t i = 0, j = types.size(); i + 1 < j; ++i, --j) std::swap(types[i], types[j - 1]);
  for (size_t i = 0, j = lifetimes.size(); i + 1 < j; ++i, --j) std::swap(lifetimes[i], lifetimes[j - 1]);
}

// A struct that holds every pinned field by value and uses every generic
// parameter of the item: it is Unpin exactly when all pinned fields are.
void auto_unpin(const DeriveContext& cx, TokenStream& out) {
  const Token& ident = *cx.in->ident;
  const Token struct_name = format_ident(ident.span, "__", ident);
  TokenStream bound = quote<"#name #generics: _vantrel::__private::Unpin">(struct_name, cx.proj_printed.ty_generics);
  const TokenStream full_where = where_with(cx, std::move(bound));

  std::vector<Token> type_params;
  std::vector<TokenRange> lifetimes;
  generic_names(cx, type_params, lifetimes);
  // A type with an edit inside is printed into a stream of its own.
  const size_t pinned = cx.pinned_field_types.size();
  std::vector<TokenStream> edited(pinned);
  std::vector<TokenRange> field_types;
  std::vector<Token> field_names;
  field_types.reserve(pinned);
  field_names.reserve(pinned);
  for (size_t i = 0; i < pinned; ++i) {
    field_types.push_back(cx.printed(cx.pinned_field_types[i], edited[i]));
    field_names.push_back(numbered_ident(Numbered::Field, i));
  }
  std::vector<Token> lifetime_names;
  for (size_t i = 0; i < lifetimes.size(); ++i) lifetime_names.push_back(numbered_ident(Numbered::Lifetime, i));

  quote_into<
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
      out, item_vis(cx), struct_name, cx.proj_printed.params, cx.item_printed.where_clause, cx.lifetime_tokens(),
      type_params, field_names, field_types, lifetime_names, lifetimes, cx.proj_printed.impl_generics, ident,
      cx.item_printed.ty_generics, full_where);
}

// Unpin exactly where the user's UnsafeUnpin impl applies.
void unsafe_unpin(const DeriveContext& cx, Span span, TokenStream& out) {
  const TokenStream where =
      where_with(cx, quote_spanned<"_vantrel::__private::Wrapper<#lifetime, Self>: _vantrel::UnsafeUnpin">(
                         span, cx.lifetime_tokens()));
  quote_spanned_into<"impl #impl_generics _vantrel::__private::Unpin for #ident #ty_generics #where_clause {}">(
      out, span, cx.proj_printed.impl_generics, *cx.in->ident, cx.item_printed.ty_generics, where);
}

// Never Unpin; a user's Unpin or UnsafeUnpin impl collides with these.
void not_unpin(const DeriveContext& cx, Span span, TokenStream& out) {
  const TokenStream where =
      where_with(cx, quote<"_vantrel::__private::Wrapper<#lifetime, _vantrel::__private::PhantomPinned>: "
                           "_vantrel::__private::Unpin">(cx.lifetime_tokens()));
  const TokenStream& impl_generics = cx.proj_printed.impl_generics;
  const TokenStream& ty_generics = cx.item_printed.ty_generics;
  const Token& ident = *cx.in->ident;
  quote_spanned_into<
      "#[doc(hidden)]"
      "impl #impl_generics _vantrel::__private::Unpin for #ident #ty_generics #where_clause {}"
      "#[doc(hidden)]">(out, span, impl_generics, ident, ty_generics, where);
  quote_into<"unsafe">(out);
  quote_spanned_into<"impl #impl_generics _vantrel::UnsafeUnpin for #ident #ty_generics #where_clause {}">(
      out, span, impl_generics, ident, ty_generics, where);
}

}  // namespace derive_unpin

void make_unpin_impl(const DeriveContext& cx, TokenStream& out) {
  switch (cx.unpin_mode.kind) {
    case args::UnpinMode::Unsafe: return derive_unpin::unsafe_unpin(cx, cx.unpin_mode.span, out);
    case args::UnpinMode::NotUnpin: return derive_unpin::not_unpin(cx, cx.unpin_mode.span, out);
    case args::UnpinMode::Auto: break;
  }
  derive_unpin::auto_unpin(cx, out);
}

TokenStream make_unpin_impl(const DeriveContext& cx) {
  TokenStream out;
  make_unpin_impl(cx, out);
  return out;
}

}  // namespace vantrel::flat
