// The struct path and the shared field visitor.
#include "vantrel/derive/struct.h"

#include <utility>

#include "quote/quote.h"
#include "syntax/syntax.h"
#include "utils/attrs.h"
#include "vantrel/derive/methods.h"
#include "vantrel/derive/owned.h"
#include "vantrel/derive/packed.h"

namespace vantrel::derive {

namespace {

// Moves `tokens` into one new group. The reserve adds 1 because a group takes a single flat token,
// its opening; its end is kept as an extent, which close_group settles once the contents are in.
TokenStream surround(Delimiter delimiter, TokenStream tokens) {
  TokenStream out;
  out.reserve(tokens.flat_size() + 1);
  const size_t group = out.open_group(delimiter);
  out.append(std::move(tokens));
  out.close_group(group);
  return out;
}

// `name:` of a named field, nothing for a tuple field.
TokenStream name_and_colon(const syntax::Field& field) {
  TokenStream out;
  // The result is spliced in front of a type or a value, so one template in visit_fields serves
  // both forms: a field `pub x: T` gives `pub x: Pin<..>`, a tuple field `pub T` gives `pub
  // Pin<..>`.
  if (field.ident) {
    syntax::print_token(out, *field.ident);
    syntax::print_punct(out, ":", field.colon);
  }
  return out;
}

}  // namespace

// Must pass before visit_fields, which dereferences the field list that is null for a unit struct.
// The error covers the empty delimiters where there are any: the braces of `struct S {}`, the
// parentheses of `struct S();`.
Status validate_struct(const syntax::Ident& ident, const syntax::Fields& fields) {
  const char* message = "#[vantrel] attribute may not be used on structs with zero fields";
  if (fields.size() != 0) return {};
  if (const auto* named = get_if<syntax::FieldsNamed>(&fields.kind))
    return syntax::error_over_group(named->brace, message);
  if (const auto* unnamed = get_if<syntax::FieldsUnnamed>(&fields.kind))
    return syntax::error_over_group(unnamed->paren, message);
  // A unit struct `struct S;` has no delimiters to point at, so the error goes to its name.
  return Error::at(ident.span, message);
}

// Walks the fields once and grows six token lists in step, then wraps each in `delimiter`. The
// fields must not be a unit's, and `variant` is null for a struct. As a side effect the types of
// pinned fields are added to `cx`, as pointers into `fields`, so `fields` must stay alive and
// unmoved until make_unpin_impl has read them.
Result<ProjectedFields> visit_fields(Context& cx, const syntax::Ident* variant, const syntax::Fields& fields,
                                     Delimiter delimiter) {
  TokenStream pattern, initializers, mut_fields, ref_fields, owned_fields, owned_initializers;
  const std::vector<syntax::Field>& list = *fields.fields();
  std::vector<syntax::Ident> pinned_bindings;
  pinned_bindings.reserve(list.size());
  const syntax::Lifetime& lifetime = cx.proj.lifetime;

  for (size_t i = 0; i < list.size(); ++i) {
    const syntax::Field& field = list[i];
    // A tuple field has no name to bind, so its index makes one: field 0 becomes `_0`, field 1
    // `_1`. The pattern is then `(_0, _1,)`, against `{x, y,}` for named fields.
    const syntax::Ident binding = field.ident ? *field.ident : format_ident(Span::call_site(), "_", i);
    quote_into<"#binding,">(pattern, binding);

    // An error from the lookup leaves at once, with the pinned types of earlier fields already
    // pushed to `cx`.
    VT_TRY(pin, utils::SliceExt::position_exact(field.attrs, "pin"));
    const TokenStream name = name_and_colon(field);
    const syntax::Visibility& vis = field.vis;
    const syntax::Type& ty = field.ty;
    if (pin) {
      // The parentheses around the type keep a bound list together: `&'a mut (dyn A + B)` parses,
      // while `&'a mut dyn A + B` is rejected by Rust as ambiguous.
      quote_into<"#vis #name ::vantrel::__private::Pin<&#lifetime mut (#ty)>,">(mut_fields, vis, name, lifetime, ty);
      quote_into<"#vis #name ::vantrel::__private::Pin<&#lifetime (#ty)>,">(ref_fields, vis, name, lifetime, ty);
      // A pinned value may not be moved out, so the owned projection holds only a PhantomData of
      // its type in that place.
      quote_into<"#vis #name ::vantrel::__private::PhantomData<#ty>,">(owned_fields, vis, name, ty);
      quote_into<"#name _vantrel::__private::Pin::new_unchecked(#binding),">(initializers, name, binding);
      quote_into<"#name _vantrel::__private::PhantomData,">(owned_initializers, name);
      cx.pinned_field_types.push_back(&ty);
      // The binding is kept as well, because proj_own_body has to know which fields were not moved
      // out.
      pinned_bindings.push_back(binding);
    } else {
      quote_into<"#vis #name &#lifetime mut (#ty),">(mut_fields, vis, name, lifetime, ty);
      quote_into<"#vis #name &#lifetime (#ty),">(ref_fields, vis, name, lifetime, ty);
      quote_into<"#vis #name #ty,">(owned_fields, vis, name, ty);
      // No `#name` here: in braces the bare binding is Rust's field shorthand, `x,` for `x: x,`,
      // and in parentheses it is the positional value `_0,`.
      quote_into<"#binding,">(initializers, binding);
      // `ptr::read` copies the value bit by bit and leaves the source as it was, so the generated
      // code must not drop the source field as well.
      quote_into<"#name _vantrel::__private::ptr::read(#binding),">(owned_initializers, name, binding);
    }
  }

  ProjectedFields out;
  out.pattern = surround(delimiter, std::move(pattern));
  out.initializers = surround(delimiter, std::move(initializers));
  out.mut_fields = surround(delimiter, std::move(mut_fields));
  out.ref_fields = surround(delimiter, std::move(ref_fields));
  out.owned_fields = surround(delimiter, std::move(owned_fields));
  const TokenStream owned_group = surround(delimiter, std::move(owned_initializers));
  // The owned side ends as a whole expression or body, not a bare group, so its initializers are
  // wrapped first and passed by address together with the pinned bindings.
  out.owned_result = proj_own_body(cx, variant, &owned_group, pinned_bindings);
  return out;
}

// Generates the projected types, then the projection methods, then the packed guard. The order of
// checks decides which error a user sees: a packed struct without fields is reported as packed,
// since ensure_not_packed runs before validate_struct. Any error returns before `generate` is
// touched.
Status parse_struct(Context& cx, const syntax::Fields& fields, GenerateTokens& generate) {
  VT_TRY(packed_guard, ensure_not_packed(cx, &fields));
  VT_CHECK(validate_struct(*cx.item.ident, fields));
  const bool named = holds_alternative<syntax::FieldsNamed>(fields.kind);
  VT_TRY(proj_fields, visit_fields(cx, nullptr, fields, named ? Delimiter::Brace : Delimiter::Parenthesis));
  const ProjectedFields& f = proj_fields;

  const TokenStream& item_where = cx.item_printed.where_clause;
  const TokenStream& proj_where = cx.proj_printed.where_clause;
  TokenStream mut_tail, ref_tail, own_tail;
  // Rust wants the where clause before the braces of a named struct but after the parentheses of a
  // tuple struct, which also ends in a semicolon: `struct P<T> where T: A {..}` against `struct
  // P<T>(..) where T: A;`.
  if (named) {
    mut_tail = quote<"#proj_where #fields">(proj_where, f.mut_fields);
    ref_tail = quote<"#proj_where #fields">(proj_where, f.ref_fields);
    // The owned type holds values and no borrows, so it takes the item's own generics and where
    // clause, without the projection lifetime.
    own_tail = quote<"#item_where #fields">(item_where, f.owned_fields);
  } else {
    mut_tail = quote<"#fields #proj_where;">(f.mut_fields, proj_where);
    ref_tail = quote<"#fields #proj_where;">(f.ref_fields, proj_where);
    own_tail = quote<"#fields #item_where;">(f.owned_fields, item_where);
  }

  auto [mut_attrs, ref_attrs, own_attrs] = proj_allowed_lints(cx);
  const syntax::Visibility& vis = cx.proj.vis;
  const TokenStream& proj_generics = cx.proj_printed.params;
  generate.extend(cx.project_named,
                  quote<"#attrs #vis struct #name #generics #tail">(std::move(mut_attrs), vis, cx.proj.mut_name,
                                                                    proj_generics, std::move(mut_tail)));
  generate.extend(cx.project_ref_named,
                  quote<"#attrs #vis struct #name #generics #tail">(std::move(ref_attrs), vis, cx.proj.ref_name,
                                                                    proj_generics, std::move(ref_tail)));
  // The owned type is generated only when project_replace was asked for, yet its body below is
  // built either way and handed to make_proj_impl.
  if (cx.project_replace.span()) {
    generate.extend(cx.project_replace.ident() != nullptr,
                    quote<"#attrs #vis struct #name #generics #tail">(std::move(own_attrs), vis, cx.proj.own_name,
                                                                      cx.item_printed.params, std::move(own_tail)));
  }

  // For `struct S { #[pin] a: A, b: B }` the body is `let Self {a, b,} =
  // self.get_unchecked_mut();` followed by the projected type's name and `{a:
  // Pin::new_unchecked(a), b,}`, with the path to Pin spelled out. Matching a reference against
  // the pattern makes each binding a reference to its field, so nothing is moved.
  TokenStream project_body = quote<"let Self #pattern = self.get_unchecked_mut(); #name #initializers">(
      f.pattern, cx.proj.mut_name, f.initializers);
  // The same initializers serve here, as `Pin::new_unchecked` takes a shared reference just as
  // well as a mutable one.
  TokenStream project_ref_body =
      quote<"let Self #pattern = self.get_ref(); #name #initializers">(f.pattern, cx.proj.ref_name, f.initializers);
  // The body relies on a `__self_ptr` in scope where it is placed.
  TokenStream project_replace_body =
      quote<"let Self #pattern = &mut *__self_ptr; #owned_result">(f.pattern, f.owned_result);
  generate.extend(
      false, make_proj_impl(cx, std::move(project_body), std::move(project_ref_body), std::move(project_replace_body)));
  generate.extend(false, std::move(packed_guard));
  return {};
}

}  // namespace vantrel::derive
