#include "flat/derive_methods.h"

#include <utility>

#include "quote/quote.h"
#include "syntax/common.h"

namespace vantrel::flat {

// Helpers in a namespace of their own: the unity builds put every flat
// file in one translation unit.
namespace derive_methods {

// One method's body as a quote value.
struct Body {
  const ProjBodies* bodies;
  void (ProjBodies::*write)(TokenStream&) const;
  void to_tokens(TokenStream& out) const { (bodies->*write)(out); }
};

}  // namespace derive_methods

void make_proj_impl(const DeriveContext& cx, const ProjBodies& bodies, TokenStream& out) {
  using derive_methods::Body;
  const GenericsTokens& g = cx.item_printed;
  const TokenStream& proj_ty_generics = cx.proj_printed.ty_generics;
  const TokenStream& vis = cx.proj_vis;
  const TokenStream& lifetime = cx.lifetime_tokens();

  // `impl ... { #methods }`, the methods written into the block.
  TokenStream& methods = out;
  quote_into<"impl #impl_generics #ident #ty_generics #where_clause">(methods, g.impl_generics, *cx.in->ident,
                                                                      g.ty_generics, g.where_clause);
  const size_t block = methods.open_group(Delimiter::Brace);

  if (cx.has_project()) {
    quote_into<
        "#[allow(dead_code)] #[inline]"
        "#vis fn project<#lifetime>(self: _vantrel::__private::Pin<&#lifetime mut Self>,)"
        "  -> #name #proj_ty_generics { unsafe { #body } }">(methods, vis, lifetime, cx.mut_name, proj_ty_generics,
                                                             Body{&bodies, &ProjBodies::project});
  }
  if (cx.has_project_ref()) {
    quote_into<
        "#[allow(dead_code)] #[allow(clippy::missing_const_for_fn)] #[inline]"
        "#vis fn project_ref<#lifetime>(self: _vantrel::__private::Pin<&#lifetime Self>,)"
        "  -> #name #proj_ty_generics { unsafe { #body } }">(methods, vis, lifetime, cx.ref_name, proj_ty_generics,
                                                             Body{&bodies, &ProjBodies::project_ref});
  }
  if (cx.has_project_replace()) {
    const Span span = *cx.project_replace.span();
    // The signature carries the argument's span, so that errors about it
    // point at `project_replace`; the parameter names are the call site's,
    // like the body that uses them.
    const Token self_param = syntax::make_ident("self");
    const Token replacement = syntax::make_ident("__replacement");
    quote_into<"#[allow(dead_code)]">(methods);
    quote_spanned_into<
        "#[inline]"
        "#vis fn project_replace(#self_param: _vantrel::__private::Pin<&mut Self>, #replacement: Self,)"
        "  -> #name #ty_generics">(methods, span, vis, self_param, replacement, cx.own_name, g.ty_generics);
    quote_into<
        "{ unsafe {"
        "  let __self_ptr: *mut Self = self.get_unchecked_mut();"
        "  let __guard = _vantrel::__private::UnsafeOverwriteGuard::new(__self_ptr, __replacement,);"
        "  #body"
        "} }">(methods, Body{&bodies, &ProjBodies::project_replace});
  }

  methods.close_group(block);
}

}  // namespace vantrel::flat
