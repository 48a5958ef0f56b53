// The enum path: projection enums only for the names the user gave, and the
// methods as matches over the variants.
#include "vantrel/derive/enum.h"

#include <utility>

#include "quote/quote.h"
#include "syntax/syntax.h"
#include "utils/attrs.h"
#include "vantrel/derive/methods.h"
#include "vantrel/derive/owned.h"
#include "vantrel/derive/packed.h"
#include "vantrel/derive/struct.h"

namespace vantrel::derive {

Status validate_enum(const syntax::DelimSpan& brace, const syntax::Punctuated<syntax::Variant>& variants) {
  // Checked first, since for an empty list the zero-fields error below would have no variant
  // tokens to point at.
  if (variants.empty())
    return syntax::error_over_group(brace, "#[vantrel] attribute may not be used on enums without variants");
  bool has_field = false;
  for (const syntax::Variant& variant : variants) {
    if (variant.discriminant) {
      return Error::spanned(syntax::to_token_stream(variant.discriminant->expr).range(),
                            "#[vantrel] attribute may not be used on enums with discriminants");
    }
    if (const syntax::Attribute* pin = utils::SliceExt::find(variant.attrs, "pin")) {
      return Error::spanned(syntax::to_token_stream(*pin).range(),
                            "#[pin] attribute may only be used on fields of structs or variants");
    }
    // Counts fields, not the form of the variant: `A {}` and `B()` are as fieldless as a plain
    // `C`. One variant with a field is enough for the enum to pass.
    if (variant.fields.size() != 0) has_field = true;
  }
  if (!has_field) {
    TokenStream all;
    syntax::print_punctuated(all, variants, ",");
    return Error::spanned(all.range(), "#[vantrel] attribute may not be used on enums with zero fields");
  }
  return {};
}

Result<VariantFragments> visit_variants(Context& cx, const syntax::Punctuated<syntax::Variant>& variants) {
  VariantFragments out;
  for (const syntax::Variant& variant : variants) {
    const syntax::Ident& v = variant.ident;
    ProjectedFields f;
    if (holds_alternative<syntax::FieldsUnit>(variant.fields.kind)) {
      // A unit variant has no fields to visit, so its other fragments stay empty and `V` prints as
      // `V,` and `Self::V => Name::V,`. The owned arm still needs a body that yields `V` of the
      // owned enum.
      f.owned_result = proj_own_body(cx, &v, nullptr, {});
    } else {
      const bool named = holds_alternative<syntax::FieldsNamed>(variant.fields.kind);
      VT_TRY(visited, visit_fields(cx, &v, variant.fields, named ? Delimiter::Brace : Delimiter::Parenthesis));
      f = std::move(visited);
    }
    quote_into<"#v #fields,">(out.mut_variants, v, f.mut_fields);
    quote_into<"#v #fields,">(out.ref_variants, v, f.ref_fields);
    quote_into<"#v #fields,">(out.owned_variants, v, f.owned_fields);
    // The `project` and `project_ref` arms share pattern and initialisers and differ only in the
    // type they build. Whether a binding is `&mut` or `&` follows from the value matched on, which
    // `parse_enum` chooses.
    quote_into<"Self::#v #pattern => #name::#v #initializers,">(out.mut_arms, v, f.pattern, cx.proj.mut_name,
                                                                f.initializers);
    quote_into<"Self::#v #pattern => #name::#v #initializers,">(out.ref_arms, v, f.pattern, cx.proj.ref_name,
                                                                f.initializers);
    quote_into<"Self::#v #pattern => { #owned_result }">(out.owned_arms, v, f.pattern, f.owned_result);
  }
  return out;
}

Status parse_enum(Context& cx, const syntax::DelimSpan& brace, const syntax::Punctuated<syntax::Variant>& variants,
                  GenerateTokens& generate) {
  // The owned enum is emitted only under a name given by the user, so a bare `project_replace`
  // would leave the method without a return type.
  if (cx.project_replace.kind() == args::ProjReplace::DefaultName) {
    return Error::at(*cx.project_replace.span(), "`project_replace` argument requires a value when used on enums");
  }
  // Only the error matters here; the tokens returned on success are not used for enums.
  VT_TRY(packed_guard, ensure_not_packed(cx, nullptr));
  (void)packed_guard;
  VT_CHECK(validate_enum(brace, variants));
  // The last step that can fail. `generate` is touched only after it, which keeps the promise that
  // nothing is added on error.
  VT_TRY(fragments, visit_variants(cx, variants));
  const VariantFragments& f = fragments;

  auto [mut_attrs, ref_attrs, own_attrs] = proj_allowed_lints(cx);
  const syntax::Visibility& vis = cx.proj.vis;
  const TokenStream& proj_generics = cx.proj_printed.params;
  const TokenStream& proj_where = cx.proj_printed.where_clause;

  // When a name is missing, its enum is left out and `make_proj_impl` leaves out the matching
  // method, so the arms that mention the absent type do not reach the output.
  if (cx.project_named) {
    generate.extend(true, quote<"#attrs #vis enum #name #generics #where_clause { #variants }">(
                              std::move(mut_attrs), vis, cx.proj.mut_name, proj_generics, proj_where, f.mut_variants));
  }
  if (cx.project_ref_named) {
    generate.extend(true, quote<"#attrs #vis enum #name #generics #where_clause { #variants }">(
                              std::move(ref_attrs), vis, cx.proj.ref_name, proj_generics, proj_where, f.ref_variants));
  }
  // Takes the item's generics and where clause, unlike the two enums above: it owns its fields and
  // has no projection lifetime to declare.
  if (cx.project_replace.ident()) {
    generate.extend(true, quote<"#attrs #vis enum #name #generics #where_clause { #variants }">(
                              std::move(own_attrs), vis, cx.proj.own_name, cx.item_printed.params,
                              cx.item_printed.where_clause, f.owned_variants));
  }

  TokenStream project_body = quote<"match self.get_unchecked_mut() { #arms }">(f.mut_arms);
  TokenStream project_ref_body = quote<"match self.get_ref() { #arms }">(f.ref_arms);
  // `__self_ptr` is declared by the method text in `make_proj_impl`, so the two must agree on the
  // name. Matching through `&mut *` borrows the old value in place instead of moving it out.
  TokenStream project_replace_body = quote<"match &mut *__self_ptr { #arms }">(f.owned_arms);
  generate.extend(
      false, make_proj_impl(cx, std::move(project_body), std::move(project_ref_body), std::move(project_replace_body)));
  return {};
}

}  // namespace vantrel::derive
