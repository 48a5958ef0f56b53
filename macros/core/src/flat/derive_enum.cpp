/*
 * Turns an enum into its projection enums and projection methods. parse_enum drives the work: it
 * rejects unsupported input, has visit_variants walk the variants once, then writes the results
 * out. That walk appends each variant's declaration and match arm to the streams of one
 * VariantFragments, a pair per projection in use. The declarations are wrapped into enums in
 * `generate.outer`, while the arms reach `generate.inner` through Bodies, which supplies the match
 * statements to make_proj_impl. Every step that can fail comes before the first write to
 * `generate`.
 */
#include "flat/derive_enum.h"

#include <utility>

#include "flat/derive_methods.h"
#include "flat/derive_owned.h"
#include "flat/derive_packed.h"
#include "flat/derive_struct.h"
#include "quote/quote.h"
#include "syntax/common.h"

namespace vantrel::flat {

// Helpers in a namespace of their own: the unity builds put every flat
// file in one translation unit.
namespace derive_enum {

// The variants with the commas between them and a trailing one.
TokenRange all_variants(const DeriveInput& in) {
  // Needs at least one variant for front() and back(); validate_enum returns before calling this
  // when there are none.
  const Tree& t = in.tree;
  const Token* begin = t.tokens(in.variants.front().node).begin();
  const Token* end = t.tokens(in.variants.back().node).end();
  // The bound is tested before the token is read, so a last variant without a comma never looks
  // past the brace's contents.
  if (end < in.brace + 1 + in.brace->extent && end->is_punct(',')) ++end;
  return {begin, end};
}

// `V { fields },` in a projection type.
void add_variant_type(const DeriveContext& cx, const Token& v, const ProjectedFields& f, Projection which,
                      TokenStream& out) {
  out.push(v);
  f.write_types(cx, which, out);
  // Written after the last variant too, so the fragments join without separators.
  quote_into<",">(out);
}

void add_variant(DeriveContext& cx, const Token& v, const ProjectedFields& f, VariantFragments& out) {
  if (cx.has_project()) {
    add_variant_type(cx, v, f, Projection::Mut, out.mut_variants);
    quote_into<"Self::#v #pattern => #name::#v #initializers,">(out.mut_arms, v, f.pattern, cx.mut_name,
                                                                f.initializers);
  }
  if (cx.has_project_ref()) {
    add_variant_type(cx, v, f, Projection::Ref, out.ref_variants);
    quote_into<"Self::#v #pattern => #name::#v #initializers,">(out.ref_arms, v, f.pattern, cx.ref_name,
                                                                f.initializers);
  }
  if (cx.has_project_replace()) {
    add_variant_type(cx, v, f, Projection::Owned, out.owned_variants);
    // The arm's body is a block, which Rust lets stand without a comma after it, unlike the two
    // arms above.
    quote_into<"Self::#v #pattern => { #owned_result }">(out.owned_arms, v, f.pattern, f.owned_result);
  }
}

// Room for the fragments of every variant: a wrapper type around each
// field and the variants' tokens in the projection types; per arm a path,
// a binding and an initialiser per field, and for `project_replace` the
// guards' statements.
void reserve(const DeriveContext& cx, VariantFragments& out) {
  const Tree& t = cx.tree();
  const size_t variants = cx.in->variants.size();
  size_t fields = 0;
  size_t written = 0;
  for (const VariantView& v : cx.in->variants) {
    fields += v.fields.fields.size();
    written += t.tokens(v.node).flat_size();
  }
  // Estimates only: too little costs a reallocation, not wrong output. With 2 variants, 3 fields
  // and 10 written tokens, types is 10 + 48 + 4 = 62 and arms is 24 + 48 = 72.
  const size_t types = written + 16 * fields + 2 * variants;
  const size_t arms = 12 * variants + 16 * fields;
  if (cx.has_project()) {
    out.mut_variants.reserve(types);
    out.mut_arms.reserve(arms);
  }
  if (cx.has_project_ref()) {
    out.ref_variants.reserve(types);
    out.ref_arms.reserve(arms);
  }
  if (cx.has_project_replace()) {
    out.owned_variants.reserve(types);
    out.owned_arms.reserve(arms + 28 * variants + 8 * fields);
  }
}

// The methods' statements: a match over the variants.
class Bodies final : public ProjBodies {
 public:
  explicit Bodies(const VariantFragments& f) : f_(f) {}
  void project(TokenStream& out) const override {
    // get_unchecked_mut is an unsafe fn in Rust, so the method around this match must provide the
    // unsafe context.
    quote_into<"match self.get_unchecked_mut() { #arms }">(out, f_.mut_arms);
  }
  void project_ref(TokenStream& out) const override { quote_into<"match self.get_ref() { #arms }">(out, f_.ref_arms); }
  void project_replace(TokenStream& out) const override {
    // `__self_ptr` is used but not declared here; the surrounding method has to bind it first.
    quote_into<"match &mut *__self_ptr { #arms }">(out, f_.owned_arms);
  }

 private:
  // Held by reference, so the fragments must outlive this object; in parse_enum they are a local
  // that does.
  const VariantFragments& f_;
};

}  // namespace derive_enum

// Reports the first problem in declared order; within one variant a discriminant is reported
// before a `#[pin]`.
Status validate_enum(const DeriveContext& cx) {
  const DeriveInput& in = *cx.in;
  const Tree& t = in.tree;
  if (in.variants.empty()) {
    return syntax::error_over_group(syntax::DelimSpan(in.brace->span, in.brace->span_close),
                                    "#[vantrel] attribute may not be used on enums without variants");
  }
  bool has_field = false;
  for (const VariantView& variant : in.variants) {
    if (variant.discriminant != Tree::kNone) {
      return Error::spanned(t.tokens(variant.discriminant),
                            "#[vantrel] attribute may not be used on enums with discriminants");
    }
    if (const NodeId pin = find_attr(t, variant.attrs, "pin"); pin != Tree::kNone) {
      return Error::spanned(t.tokens(pin), "#[pin] attribute may only be used on fields of structs or variants");
    }
    // One field anywhere is enough: `A, B(u8)` passes, while `A, B()` is rejected below.
    if (!variant.fields.fields.empty()) has_field = true;
  }
  if (!has_field) {
    return Error::spanned(derive_enum::all_variants(in),
                          "#[vantrel] attribute may not be used on enums with zero fields");
  }
  return {};
}

Result<VariantFragments> visit_variants(DeriveContext& cx) {
  VariantFragments out;
  derive_enum::reserve(cx, out);
  for (const VariantView& variant : cx.in->variants) {
    const Token& v = *variant.ident;
    if (variant.fields.is_unit()) {
      ProjectedFields f;
      // A unit variant has nothing to bind, so visit_fields is skipped and only the owned result
      // has to be made.
      if (cx.has_project_replace()) f.owned_result = proj_own_body(cx, &v, nullptr, {});
      derive_enum::add_variant(cx, v, f, out);
      continue;
    }
    const bool named = variant.fields.kind == Kind::FieldsNamed;
    VT_TRY(f, visit_fields(cx, &v, variant.fields, named ? Delimiter::Brace : Delimiter::Parenthesis));
    derive_enum::add_variant(cx, v, f, out);
  }
  return out;
}

Status parse_enum(DeriveContext& cx, GenerateTokens& generate) {
  if (cx.project_replace.kind() == args::ProjReplace::DefaultName) {
    return Error::at(*cx.project_replace.span(), "`project_replace` argument requires a value when used on enums");
  }
  // Wanted for its error alone; the value of a success is dropped.
  VT_TRY(packed_guard, ensure_not_packed(cx));
  (void)packed_guard;
  // Must precede visit_variants, which does not repeat these checks.
  VT_CHECK(validate_enum(cx));
  VT_TRY(fragments, visit_variants(cx));
  const VariantFragments& f = fragments;

  const TokenStream& vis = cx.proj_vis;
  const TokenStream& proj_generics = cx.proj_printed.params;
  const TokenStream& proj_where = cx.proj_printed.where_clause;
  TokenStream& out = generate.outer;

  // add_variant filled these variants under has_project(), so that must hold whenever
  // project_named does, or the enum would be declared empty.
  if (cx.project_named) {
    proj_allowed_lints(cx, Projection::Mut, out);
    quote_into<"#vis enum #name #generics #where_clause { #variants }">(out, vis, cx.mut_name, proj_generics,
                                                                        proj_where, f.mut_variants);
  }
  if (cx.project_ref_named) {
    proj_allowed_lints(cx, Projection::Ref, out);
    quote_into<"#vis enum #name #generics #where_clause { #variants }">(out, vis, cx.ref_name, proj_generics,
                                                                        proj_where, f.ref_variants);
  }
  if (cx.project_replace.ident()) {
    proj_allowed_lints(cx, Projection::Owned, out);
    // The owned enum holds values rather than borrows, so it takes the item's own generics,
    // without the projection lifetime: `<T>` where the other two have `<'pin, T>`.
    quote_into<"#vis enum #name #generics #where_clause { #variants }">(out, vis, cx.own_name, cx.item_printed.params,
                                                                        cx.item_printed.where_clause, f.owned_variants);
  }

  make_proj_impl(cx, derive_enum::Bodies(f), generate.inner);
  return {};
}

}  // namespace vantrel::flat
