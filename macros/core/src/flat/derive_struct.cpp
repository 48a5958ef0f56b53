#include "flat/derive_struct.h"

#include <utility>
#include <vector>

#include "flat/derive_methods.h"
#include "flat/derive_owned.h"
#include "flat/derive_packed.h"
#include "quote/quote.h"
#include "syntax/common.h"

namespace vantrel::flat {

// Helpers in a namespace of their own: the unity builds put every flat
// file in one translation unit.
namespace derive_struct {

TokenStream surround(Delimiter delimiter, TokenStream tokens) {
  TokenStream out;
  out.reserve(tokens.flat_size() + 1);
  const size_t group = out.open_group(delimiter);
  out.append(std::move(tokens));
  out.close_group(group);
  return out;
}

// `name:` of a named field, nothing for a tuple field.
TokenStream name_and_colon(const FieldView& field) {
  TokenStream out;
  if (field.ident) out.append(TokenRange(field.ident, field.ident + 2));
  return out;
}

TokenStream vis_of(const Tree& t, NodeId vis) {
  TokenStream out;
  if (vis != Tree::kNone) out.append(t.tokens(vis));
  return out;
}

// The fragments of every field, in order.
struct Fragments {
  TokenStream pattern, initializers, mut_fields, ref_fields, owned_fields, owned_initializers;
  std::vector<Token> pinned_bindings;
};

Status visit_field(DeriveContext& cx, const FieldView& field, size_t i, const TokenStream& lifetime, Fragments& f) {
  const Tree& t = cx.tree();
  const Token binding = field.ident ? *field.ident : format_ident(Span::call_site(), "_", i);
  quote_into<"#binding,">(f.pattern, binding);

  VT_TRY(pin, position_exact(t, field.attrs, "pin"));
  const TokenStream name = name_and_colon(field);
  const TokenStream vis = vis_of(t, field.vis);
  TokenStream ty;
  cx.emit(field.ty, ty);
  if (pin) {
    quote_into<"#vis #name ::vantrel::__private::Pin<&#lifetime mut (#ty)>,">(f.mut_fields, vis, name, lifetime, ty);
    quote_into<"#vis #name ::vantrel::__private::Pin<&#lifetime (#ty)>,">(f.ref_fields, vis, name, lifetime, ty);
    quote_into<"#vis #name ::vantrel::__private::PhantomData<#ty>,">(f.owned_fields, vis, name, ty);
    quote_into<"#name _vantrel::__private::Pin::new_unchecked(#binding),">(f.initializers, name, binding);
    quote_into<"#name _vantrel::__private::PhantomData,">(f.owned_initializers, name);
    cx.pinned_field_types.push_back(field.ty);
    f.pinned_bindings.push_back(binding);
  } else {
    quote_into<"#vis #name &#lifetime mut (#ty),">(f.mut_fields, vis, name, lifetime, ty);
    quote_into<"#vis #name &#lifetime (#ty),">(f.ref_fields, vis, name, lifetime, ty);
    quote_into<"#vis #name #ty,">(f.owned_fields, vis, name, ty);
    quote_into<"#binding,">(f.initializers, binding);
    quote_into<"#name _vantrel::__private::ptr::read(#binding),">(f.owned_initializers, name, binding);
  }
  return {};
}

// The projection structs: `#attrs #vis struct #name #generics #tail`.
void declare(const DeriveContext& cx, const ProjectedFields& f, bool named, GenerateTokens& generate) {
  const TokenStream& item_where = cx.item_printed.where_clause;
  const TokenStream& proj_where = cx.proj_printed.where_clause;
  TokenStream mut_tail, ref_tail, own_tail;
  if (named) {
    mut_tail = quote<"#proj_where #fields">(proj_where, f.mut_fields);
    ref_tail = quote<"#proj_where #fields">(proj_where, f.ref_fields);
    own_tail = quote<"#item_where #fields">(item_where, f.owned_fields);
  } else {
    mut_tail = quote<"#fields #proj_where;">(f.mut_fields, proj_where);
    ref_tail = quote<"#fields #proj_where;">(f.ref_fields, proj_where);
    own_tail = quote<"#fields #item_where;">(f.owned_fields, item_where);
  }
  auto [mut_attrs, ref_attrs, own_attrs] = proj_allowed_lints(cx);
  const TokenStream& vis = cx.proj_vis;
  const TokenStream& proj_generics = cx.proj_printed.params;
  generate.extend(cx.project_named, quote<"#attrs #vis struct #name #generics #tail">(
                                        std::move(mut_attrs), vis, cx.mut_name, proj_generics, std::move(mut_tail)));
  generate.extend(cx.project_ref_named,
                  quote<"#attrs #vis struct #name #generics #tail">(std::move(ref_attrs), vis, cx.ref_name,
                                                                    proj_generics, std::move(ref_tail)));
  if (cx.project_replace.span()) {
    generate.extend(cx.project_replace.ident() != nullptr,
                    quote<"#attrs #vis struct #name #generics #tail">(std::move(own_attrs), vis, cx.own_name,
                                                                      cx.item_printed.params, std::move(own_tail)));
  }
}

}  // namespace derive_struct

Status validate_struct(const DeriveContext& cx) {
  const char* message = "#[vantrel] attribute may not be used on structs with zero fields";
  const FieldsView& fields = cx.in->fields;
  if (!fields.fields.empty()) return {};
  if (!fields.is_unit()) {
    const Token* group = cx.tree().tokens(fields.node).begin();
    return syntax::error_over_group(syntax::DelimSpan(group->span, group->span_close), message);
  }
  return Error::at(cx.in->ident->span, message);
}

Result<ProjectedFields> visit_fields(DeriveContext& cx, const Token* variant, const FieldsView& fields,
                                     Delimiter delimiter) {
  derive_struct::Fragments f;
  f.pinned_bindings.reserve(fields.fields.size());
  const TokenStream lifetime = cx.lifetime_tokens();
  for (size_t i = 0; i < fields.fields.size(); ++i) {
    VT_CHECK(derive_struct::visit_field(cx, fields.fields[i], i, lifetime, f));
  }
  ProjectedFields out;
  out.pattern = derive_struct::surround(delimiter, std::move(f.pattern));
  out.initializers = derive_struct::surround(delimiter, std::move(f.initializers));
  out.mut_fields = derive_struct::surround(delimiter, std::move(f.mut_fields));
  out.ref_fields = derive_struct::surround(delimiter, std::move(f.ref_fields));
  out.owned_fields = derive_struct::surround(delimiter, std::move(f.owned_fields));
  const TokenStream owned_group = derive_struct::surround(delimiter, std::move(f.owned_initializers));
  out.owned_result = proj_own_body(cx, variant, &owned_group, f.pinned_bindings);
  return out;
}

Status parse_struct(DeriveContext& cx, GenerateTokens& generate) {
  VT_TRY(packed_guard, ensure_not_packed(cx));
  VT_CHECK(validate_struct(cx));
  const bool named = cx.in->fields.kind == Kind::FieldsNamed;
  VT_TRY(proj_fields, visit_fields(cx, nullptr, cx.in->fields, named ? Delimiter::Brace : Delimiter::Parenthesis));
  const ProjectedFields& f = proj_fields;
  derive_struct::declare(cx, f, named, generate);

  TokenStream project_body = quote<"let Self #pattern = self.get_unchecked_mut(); #name #initializers">(
      f.pattern, cx.mut_name, f.initializers);
  TokenStream project_ref_body =
      quote<"let Self #pattern = self.get_ref(); #name #initializers">(f.pattern, cx.ref_name, f.initializers);
  TokenStream project_replace_body =
      quote<"let Self #pattern = &mut *__self_ptr; #owned_result">(f.pattern, f.owned_result);
  generate.extend(
      false, make_proj_impl(cx, std::move(project_body), std::move(project_ref_body), std::move(project_replace_body)));
  generate.extend(false, std::move(packed_guard));
  return {};
}

}  // namespace vantrel::flat
