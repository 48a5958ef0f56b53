// `project`, `project_ref` and `project_replace` in one inherent impl.
#include "vantrel/derive/methods.h"

#include <utility>

#include "quote/quote.h"
#include "syntax/common.h"
#include "syntax/generics.h"
#include "syntax/vis.h"

namespace vantrel::derive {

TokenStream make_proj_impl(const Context& cx, TokenStream project_body, TokenStream project_ref_body,
                           TokenStream project_replace_body) {
  const PrintedGenerics& g = cx.item_printed;
  const TokenStream& proj_ty_generics = cx.proj_printed.ty_generics;
  const syntax::Visibility& vis = cx.proj.vis;
  const syntax::Lifetime& lifetime = cx.proj.lifetime;
  const bool is_enum = cx.kind == TypeKind::Enum;

  const TokenStream allow_dead_code = quote<"#[allow(dead_code)]">();
  TokenStream methods;

  if (!is_enum || cx.project_named) {
    quote_into<
        "#allow_dead_code #[inline]"
        "#vis fn project<#lifetime>(self: _vantrel::__private::Pin<&#lifetime mut Self>,)"
        "  -> #name #proj_ty_generics { unsafe { #body } }">(methods, allow_dead_code, vis, lifetime, cx.proj.mut_name,
                                                             proj_ty_generics, std::move(project_body));
  }
  if (!is_enum || cx.project_ref_named) {
    quote_into<
        "#allow_dead_code #[allow(clippy::missing_const_for_fn)] #[inline]"
        "#vis fn project_ref<#lifetime>(self: _vantrel::__private::Pin<&#lifetime Self>,)"
        "  -> #name #proj_ty_generics { unsafe { #body } }">(methods, allow_dead_code, vis, lifetime, cx.proj.ref_name,
                                                             proj_ty_generics, std::move(project_ref_body));
  }
  if (const auto span = cx.project_replace.span(); span && (!is_enum || cx.project_replace.ident())) {
    // The signature carries the argument's span, so that errors about it
    // (an unsized item, say) point at `project_replace`. The parameter
    // names are the call site's, like the body that uses them: under
    // macro_rules hygiene an argument written by the macro's caller would
    // otherwise name other bindings than the body does.
    const syntax::Ident self_param = syntax::make_ident("self");
    const syntax::Ident replacement = syntax::make_ident("__replacement");
    methods.append(allow_dead_code);
    quote_spanned_into<
        "#[inline]"
        "#vis fn project_replace(#self_param: _vantrel::__private::Pin<&mut Self>, #replacement: Self,)"
        "  -> #name #ty_generics">(methods, *span, vis, self_param, replacement, cx.proj.own_name, g.ty_generics);
    quote_into<
        "{ unsafe {"
        "  let __self_ptr: *mut Self = self.get_unchecked_mut();"
        "  let __guard = _vantrel::__private::UnsafeOverwriteGuard::new(__self_ptr, __replacement,);"
        "  #body"
        "} }">(methods, std::move(project_replace_body));
  }

  return quote<"impl #impl_generics #ident #ty_generics #where_clause { #methods }">(
      g.impl_generics, *cx.item.ident, g.ty_generics, g.where_clause, std::move(methods));
}

}  // namespace vantrel::derive
