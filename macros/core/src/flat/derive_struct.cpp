/*
 * Builds the projection types and methods of a struct, and supplies the visitor that turns a field
 * list into token fragments. parse_struct runs the checks, visits the fields once, then declares
 * the types and writes the impl block from the same ProjectedFields. The visit yields a
 * destructuring pattern and matching initialisers, which the method bodies combine, while
 * write_types prints the field lists later from the stored parts. DeriveContext's settings decide
 * which fragments are built, and the visit adds to its list of pinned field types. The steps that
 * return errors come before the first write to the generated streams.
 */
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

// `name:` of a named field, nothing for a tuple field.
TokenRange name_and_colon(const FieldView& field) {
  // Name and colon are neighbouring tokens, so two tokens from the name cover both. The empty
  // range prints nothing, which lets one template serve named and tuple fields.
  return field.ident ? TokenRange(field.ident, field.ident + 2) : TokenRange();
}

TokenRange vis_of(const Tree& t, NodeId vis) { return vis != Tree::kNone ? t.tokens(vis) : TokenRange(); }

// The fragments of every field, in order, each inside the field list's
// group, which `open` starts and `close` ends.
struct Fragments {
  TokenStream pattern, initializers, owned_initializers;
  std::vector<Token> pinned_bindings;
  std::vector<FieldParts> fields;
  std::vector<TokenStream> edited_types;

  // Room for `fields` fields: a binding per field in the pattern, a path
  // call at most in the initializers. Only the fragments of the methods
  // `cx` has are built.
  void open(const DeriveContext& cx, Delimiter delimiter, size_t count) {
    constexpr size_t kPerInitializer = 12;
    initializers_used = cx.has_project() || cx.has_project_ref();
    owned_used = cx.has_project_replace();
    fields.reserve(count);
    // Sized up front rather than grown: the type ranges kept in `fields` can point into these
    // streams, so the elements must stay where they are. Moving the whole vector later keeps them
    // in place; copying it would not.
    edited_types.resize(count);
    // One group token plus a binding and a comma per field, so three fields need 7 tokens.
    pattern.reserve(1 + 2 * count);
    pattern.open_group(delimiter);
    if (initializers_used) {
      initializers.reserve(1 + kPerInitializer * count);
      initializers.open_group(delimiter);
    }
    if (owned_used) {
      owned_initializers.reserve(1 + kPerInitializer * count);
      owned_initializers.open_group(delimiter);
    }
  }
  void close() {
    pattern.close_group(0);
    if (initializers_used) initializers.close_group(0);
    if (owned_used) owned_initializers.close_group(0);
  }
  bool initializers_used = false;
  bool owned_used = false;
};

Status visit_field(DeriveContext& cx, const FieldView& field, size_t i, Fragments& f) {
  const Tree& t = cx.tree();
  const Token binding = field.ident ? *field.ident : numbered_ident(Numbered::Binding, i);
  quote_into<"#binding,">(f.pattern, binding);

  VT_TRY(pin, position_exact(t, field.attrs, "pin"));
  const TokenRange name = name_and_colon(field);
  f.fields.push_back(FieldParts{vis_of(t, field.vis), name, cx.printed(field.ty, f.edited_types[i]), pin.has_value()});
  if (pin) {
    if (f.initializers_used) {
      quote_into<"#name _vantrel::__private::Pin::new_unchecked(#binding),">(f.initializers, name, binding);
    }
    if (f.owned_used) {
      // A pinned value must not be moved, so the owned struct gets a marker in its place, and the
      // binding is noted for proj_own_body, which emits the in-place drop.
      quote_into<"#name _vantrel::__private::PhantomData,">(f.owned_initializers, name);
      f.pinned_bindings.push_back(binding);
    }
    cx.pinned_field_types.push_back(field.ty);
  } else {
    // A bare binding fits both kinds: in braces `b,` is shorthand for `b: b`, in parentheses it is
    // the positional value.
    if (f.initializers_used) quote_into<"#binding,">(f.initializers, binding);
    if (f.owned_used)
      quote_into<"#name _vantrel::__private::ptr::read(#binding),">(f.owned_initializers, name, binding);
  }
  return {};
}

// The projection structs: `#attrs #vis struct #name #generics #tail`.
void declare(const DeriveContext& cx, const ProjectedFields& f, bool named, GenerateTokens& generate) {
  const TokenStream& item_where = cx.item_printed.where_clause;
  const TokenStream& proj_where = cx.proj_printed.where_clause;
  const TokenStream& vis = cx.proj_vis;
  const TokenStream& proj_generics = cx.proj_printed.params;
  // The attributes, `#vis struct #name #generics`, then the where clause
  // and the fields in the order of the struct's kind.
  auto one = [&](TokenStream& out, Projection which, const Token& name, const TokenStream& generics,
                 const TokenStream& where) {
    proj_allowed_lints(cx, which, out);
    if (named) {
      quote_into<"#vis struct #name #generics #where">(out, vis, name, generics, where);
      f.write_types(cx, which, out);
    } else {
      quote_into<"#vis struct #name #generics">(out, vis, name, generics);
      f.write_types(cx, which, out);
      // In Rust a tuple struct's where clause follows the parentheses and a semicolon ends the
      // item, as in `struct P<T>(T) where T: X;`.
      quote_into<"#where;">(out, where);
    }
  };
  one(generate.stream(cx.project_named), Projection::Mut, cx.mut_name, proj_generics, proj_where);
  one(generate.stream(cx.project_ref_named), Projection::Ref, cx.ref_name, proj_generics, proj_where);
  // The owned type takes the item's own generics, since its fields are values and need no
  // projection lifetime. Unlike the other two types, it is declared only when `project_replace`
  // has a span.
  if (cx.project_replace.span()) {
    one(generate.stream(cx.project_replace.ident() != nullptr), Projection::Owned, cx.own_name, cx.item_printed.params,
        item_where);
  }
}

// The methods' statements: bind every field, build the projection.
class Bodies final : public ProjBodies {
 public:
  Bodies(const DeriveContext& cx, const ProjectedFields& f) : cx_(cx), f_(f) {}
  void project(TokenStream& out) const override {
    quote_into<"let Self #pattern = self.get_unchecked_mut(); #name #initializers">(out, f_.pattern, cx_.mut_name,
                                                                                    f_.initializers);
  }
  // Matching on a shared reference makes the bindings shared too, so the initialisers used by
  // `project` work unchanged: Pin::new_unchecked accepts either kind of reference.
  void project_ref(TokenStream& out) const override {
    quote_into<"let Self #pattern = self.get_ref(); #name #initializers">(out, f_.pattern, cx_.ref_name,
                                                                          f_.initializers);
  }
  void project_replace(TokenStream& out) const override {
    // `__self_ptr` is declared by the text make_proj_impl writes ahead of this body, so the two
    // must agree on the name.
    quote_into<"let Self #pattern = &mut *__self_ptr; #owned_result">(out, f_.pattern, f_.owned_result);
  }

 private:
  const DeriveContext& cx_;
  const ProjectedFields& f_;
};

}  // namespace derive_struct

Status validate_struct(const DeriveContext& cx) {
  const char* message = "#[vantrel] attribute may not be used on structs with zero fields";
  const FieldsView& fields = cx.in->fields;
  if (!fields.fields.empty()) return {};
  // `struct S {}` and `struct S();` have a group to mark, which is the first token of the fields
  // node; `struct S;` has none, so the error points at the name.
  if (!fields.is_unit()) {
    const Token* group = cx.tree().tokens(fields.node).begin();
    return syntax::error_over_group(syntax::DelimSpan(group->span, group->span_close), message);
  }
  return Error::at(cx.in->ident->span, message);
}

void ProjectedFields::write_types(const DeriveContext& cx, Projection which, TokenStream& out) const {
  if (!delimiter) return;
  const TokenStream& lifetime = cx.lifetime_tokens();
  const size_t g = out.open_group(*delimiter);
  for (const FieldParts& p : fields) {
    const TokenRange vis = p.vis;
    const TokenRange name = p.name;
    const TokenRange ty = p.ty;
    switch (which) {
      // The parentheses keep a type such as `dyn A + B` whole behind the reference, where Rust
      // rejects it bare. The owned fields add no reference and print the type as it is.
      case Projection::Mut:
        if (p.pinned) {
          quote_into<"#vis #name ::vantrel::__private::Pin<&#lifetime mut (#ty)>,">(out, vis, name, lifetime, ty);
        } else {
          quote_into<"#vis #name &#lifetime mut (#ty),">(out, vis, name, lifetime, ty);
        }
        break;
      case Projection::Ref:
        if (p.pinned) {
          quote_into<"#vis #name ::vantrel::__private::Pin<&#lifetime (#ty)>,">(out, vis, name, lifetime, ty);
        } else {
          quote_into<"#vis #name &#lifetime (#ty),">(out, vis, name, lifetime, ty);
        }
        break;
      case Projection::Owned:
        if (p.pinned) {
          quote_into<"#vis #name ::vantrel::__private::PhantomData<#ty>,">(out, vis, name, ty);
        } else {
          quote_into<"#vis #name #ty,">(out, vis, name, ty);
        }
        break;
    }
  }
  out.close_group(g);
}

Result<ProjectedFields> visit_fields(DeriveContext& cx, const Token* variant, const FieldsView& fields,
                                     Delimiter delimiter) {
  derive_struct::Fragments f;
  if (cx.has_project_replace()) f.pinned_bindings.reserve(fields.fields.size());
  f.open(cx, delimiter, fields.fields.size());
  for (size_t i = 0; i < fields.fields.size(); ++i) {
    VT_CHECK(derive_struct::visit_field(cx, fields.fields[i], i, f));
  }
  f.close();
  ProjectedFields out;
  out.pattern = std::move(f.pattern);
  out.initializers = std::move(f.initializers);
  out.fields = std::move(f.fields);
  out.edited_types = std::move(f.edited_types);
  out.delimiter = delimiter;
  if (cx.has_project_replace()) out.owned_result = proj_own_body(cx, variant, &f.owned_initializers, f.pinned_bindings);
  return out;
}

Status parse_struct(DeriveContext& cx, GenerateTokens& generate) {
  // The guard is made first but appended last, so an error from the validation or the visit leaves
  // `generate` untouched. A packed struct without fields gets the packed error.
  VT_TRY(packed_guard, ensure_not_packed(cx));
  VT_CHECK(validate_struct(cx));
  // Unit structs were rejected above, so what is not named here is a tuple struct.
  const bool named = cx.in->fields.kind == Kind::FieldsNamed;
  VT_TRY(proj_fields, visit_fields(cx, nullptr, cx.in->fields, named ? Delimiter::Brace : Delimiter::Parenthesis));
  const ProjectedFields& f = proj_fields;
  derive_struct::declare(cx, f, named, generate);

  make_proj_impl(cx, derive_struct::Bodies(cx, f), generate.inner);
  generate.extend(false, std::move(packed_guard));
  return {};
}

}  // namespace vantrel::flat
