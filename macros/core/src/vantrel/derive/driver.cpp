// The derive driver: parses the item, rewrites `Self` in it, builds the
// context and assembles the output.
#include <string>
#include <utility>

#include "quote/quote.h"
#include "syntax/syntax.h"
#include "utils/lifetimes.h"
#include "utils/replace_receiver.h"
#include "utils/visibility.h"
#include "vantrel/derive/context.h"
#include "vantrel/derive/derive.h"
#include "vantrel/derive/drop.h"
#include "vantrel/derive/enum.h"
#include "vantrel/derive/struct.h"
#include "vantrel/derive/unpin.h"

namespace vantrel::derive {

namespace {

// `Ident<TypeArgs>`, the type that `Self` stands for, as a type path.
syntax::TypePath self_type(const syntax::Ident& ident, const syntax::Generics& generics) {
  // Prints the name with its bare arguments and reads the result back: `Foo` with `<'a, T: Clone>`
  // becomes the type `Foo<'a, T>`. The tokens come from an item that already parsed, so a failure
  // here is an internal error and not the user's.
  TokenStream tokens;
  syntax::print_token(tokens, ident);
  syntax::to_tokens(syntax::TypeGenerics{&generics}, tokens);
  auto ty = syntax::parse_all<syntax::TypePath>(tokens.range());
  if (!ty.ok()) internal_error("self type does not reparse: " + ty.error().message);
  return std::move(ty).value();
}

// The item's generic arguments (`<'a, T, N>`) as generics, as they would
// read back: lifetimes first, each a bare lifetime parameter, then each type
// or constant a bare type parameter of its name.
syntax::Generics type_args_as_generics(const syntax::Generics& generics) {
  // Bounds, defaults and const types are left behind: `<'a: 'b, T: Clone, const N: usize>` gives
  // `<'a, T, N>`. A const becomes a type parameter because a bare `N` in argument position looks
  // just like a type.
  syntax::Generics out;
  for (const syntax::GenericParam& param : generics.params) {
    if (const auto* l = get_if<syntax::LifetimeParam>(&param.kind)) {
      syntax::LifetimeParam arg;
      arg.lifetime = l->lifetime;
      out.params.push(syntax::GenericParam{std::move(arg)});
    }
  }
  for (const syntax::GenericParam& param : generics.params) {
    const syntax::Ident* name = nullptr;
    if (const auto* t = get_if<syntax::TypeParam>(&param.kind)) name = &t->ident;
    if (const auto* c = get_if<syntax::ConstParam>(&param.kind)) name = &c->ident;
    if (!name) continue;
    syntax::TypeParam arg;
    arg.ident = *name;
    out.params.push(syntax::GenericParam{std::move(arg)});
  }
  return out;
}

// Parses the derive input, which must be a struct, enum or union item.
Result<syntax::Item> parse_input(const TokenStream& input) {
  syntax::ParseStream ps(input.range());
  {
    // Probes on a fork, so `ps` still stands at the first attribute when the whole item is parsed
    // below. An item of another kind thus gets the lookahead's error. `union` passes here so that
    // `parse_derive` can reject it with its own message.
    syntax::ParseStream ahead = ps.fork();
    VT_TRY(attrs, syntax::parse_outer_attrs(ahead));
    VT_TRY(vis, syntax::parse_visibility(ahead));
    (void)attrs;
    (void)vis;
    syntax::Lookahead look(ahead);
    if (!look.peek_keyword("struct") && !look.peek_keyword("enum") && !look.peek_keyword("union")) {
      return look.error();
    }
  }
  VT_TRY(item, syntax::parse_item(ps));
  VT_CHECK(ps.expect_end());
  return item;
}

}  // namespace

PrintedGenerics::PrintedGenerics(const syntax::Generics& generics, const syntax::WhereClause* where_clause) {
  syntax::to_tokens(generics, params);
  syntax::to_tokens(syntax::ImplGenerics{&generics}, impl_generics);
  syntax::to_tokens(syntax::TypeGenerics{&generics}, ty_generics);
  // The parameter hides the member of the same name, hence `this->`. A null clause leaves the
  // member empty.
  if (where_clause) syntax::to_tokens(*where_clause, this->where_clause);
}

Result<Context> Context::make(std::span<const syntax::Attribute> attrs, const syntax::Visibility& vis,
                              const syntax::Ident& ident, syntax::Generics& generics, TypeKind kind,
                              TokenRange item_tokens) {
  VT_TRY(args, args::parse_args(attrs));
  // Generated code prints nothing for an empty `<>` or a bare `where`.
  generics.forget_empty_delimiters();

  // Null entries are names the user did not give. A given name equal to the item's, such as
  // `project = Foo` on `Foo`, is reported at the argument.
  const syntax::Ident* given[] = {args.project ? &*args.project : nullptr,
                                  args.project_ref ? &*args.project_ref : nullptr, args.project_replace.ident()};
  for (const syntax::Ident* name : given) {
    if (name && name->ident_text() == ident.ident_text()) {
      return Error::at(name->span, "name `" + name->ident_text() + "` is the same as the original type name");
    }
  }

  // The name is carried through both calls: the generics are looked at first, then the whole item,
  // which also covers lifetimes that occur only inside field types. It includes the apostrophe,
  // which `substr(1)` strips below.
  std::string lifetime_name = "'pin";
  utils::determine_lifetime_name(lifetime_name, generics);
  utils::determine_lifetime_name(lifetime_name, item_tokens);

  Context cx;
  cx.proj.lifetime = syntax::make_lifetime(std::string_view(lifetime_name).substr(1));
  // Taken from the item's own generics, without the projection lifetime, because the outlives
  // predicate must name the item with the arguments it really has.
  syntax::Generics type_args = type_args_as_generics(generics);
  cx.proj.generics = generics;
  // Changes the copy in `cx.proj.generics` and returns the new predicate; the item's generics do
  // not gain the lifetime.
  syntax::WherePredicate outlives =
      utils::insert_lifetime_and_bound(cx.proj.generics, cx.proj.lifetime, type_args, ident);
  // Creates the item's where clause if it is absent, then extends only the copy. With `struct S<T>
  // where T: Copy` and the lifetime `'pin`, the projection gets `where T: Copy, S<T>: 'pin` and
  // the item keeps `where T: Copy`.
  cx.proj.where_clause = generics.make_where_clause();
  cx.proj.where_clause.predicates.push(std::move(outlives));

  // Without a given name, `Foo` yields `__FooProjectionOwned`, `__FooProjection` and
  // `__FooProjectionRef`. This reads `args.project_replace`, so it has to come before the move
  // further down.
  cx.proj.own_name = args.project_replace.ident() ? *args.project_replace.ident()
                                                  : format_ident(ident.span, "__", ident, "ProjectionOwned");
  cx.proj.mut_name = args.project ? *args.project : format_ident(ident.span, "__", ident, "Projection");
  cx.proj.ref_name = args.project_ref ? *args.project_ref : format_ident(ident.span, "__", ident, "ProjectionRef");
  cx.proj.vis = utils::determine_visibility(vis);

  // Stores pointers and a span, not copies: the caller's item must stay in place as long as the
  // context is used.
  cx.item = ItemView{attrs, &vis, &ident, &generics};
  cx.kind = kind;
  cx.project_named = args.project.has_value();
  cx.project_ref_named = args.project_ref.has_value();
  cx.pinned_drop = args.pinned_drop;
  cx.unpin_mode = args.unpin_mode;
  cx.project_replace = std::move(args.project_replace);
  // Printing comes last because these tokens are a snapshot: a later change to the generics or
  // where clauses would not show up in the generated items.
  cx.item_printed = PrintedGenerics(generics, generics.where_clause ? &*generics.where_clause : nullptr);
  cx.proj_printed = PrintedGenerics(cx.proj.generics, &cx.proj.where_clause);
  return cx;
}

std::array<TokenStream, 3> proj_allowed_lints(const Context& cx) {
  const TokenStream global = global_allowed_lints();
  const TokenStream none;
  // Returns a reference, so both choices are named locals that outlive the quotes. A type placed
  // in the constant block is already covered by the allowances that `into_tokens` writes in front
  // of that block.
  auto global_if = [&](bool named) -> const TokenStream& { return named ? global : none; };
  std::array<TokenStream, 3> out;
  out[0] = quote<"#global #[allow(dead_code)] #[allow(clippy::mut_mut)]">(global_if(cx.project_named));
  out[1] = quote<"#global #[allow(dead_code)] #[allow(clippy::ref_option_ref)]">(global_if(cx.project_ref_named));
  out[2] = quote<"#global #[allow(dead_code)]">(global_if(cx.project_replace.kind() == args::ProjReplace::Named));
  // The owned enum stores the unpinned fields by value, so its variants can differ widely in size.
  if (cx.kind == TypeKind::Enum) {
    quote_into<"#[allow(variant_size_differences)] #[allow(clippy::large_enum_variant)]">(out[2]);
  }
  return out;
}

TokenStream GenerateTokens::into_tokens(const Context& cx) && {
  TokenStream unpin = make_unpin_impl(cx);
  TokenStream drop = make_drop_impl(cx);
  TokenStream lints = global_allowed_lints();
  // The constant block's own tokens: its attributes, `const _: () = {`, the
  // runtime alias and `};`.
  constexpr size_t kBlockTokens = 64;
  TokenStream out = std::move(outer);
  // Sizes are read before `inner` and the other streams are moved from. `outer` has already moved
  // into `out`, so its size is taken there.
  out.reserve(out.flat_size() + lints.flat_size() + inner.flat_size() + unpin.flat_size() + drop.flat_size() +
              kBlockTokens);
  // These attributes must directly precede the ones quoted next, since together they apply to the
  // `const _` item.
  out.append(std::move(lints));
  quote_into<
      "#[allow(unused_qualifications)]"
      "#[allow(clippy::semicolon_if_nothing_returned)]"
      "#[allow(clippy::use_self)]"
      "#[allow(clippy::used_underscore_binding)]"
      "const _: () = {"
      "  #[allow(unused_extern_crates)]"
      "  extern crate vantrel as _vantrel;"
      "  #inner"
      "  #unpin"
      "  #drop"
      "};">(out, std::move(inner), std::move(unpin), std::move(drop));
  return out;
}

Result<TokenStream> parse_derive(TokenStream input) {
  VT_TRY(item, parse_input(input));
  GenerateTokens generate;

  if (auto* s = get_if<syntax::ItemStruct>(&item.kind)) {
    // The order matters: the self type is built from the generics before they are rewritten, and
    // the rewriting is done before `Context::make` prints them. `input.range()` still gives the
    // tokens as written. An error on the way returns before any output is assembled.
    const syntax::TypePath self_ty = self_type(s->ident, s->generics);
    utils::ReplaceReceiver replace(self_ty);
    replace.visit_generics(s->generics);
    replace.visit_fields(s->fields);
    VT_TRY(cx, Context::make(s->attrs, s->vis, s->ident, s->generics, TypeKind::Struct, input.range()));
    VT_CHECK(parse_struct(cx, s->fields, generate));
    return std::move(generate).into_tokens(cx);
  }
  if (auto* e = get_if<syntax::ItemEnum>(&item.kind)) {
    const syntax::TypePath self_ty = self_type(e->ident, e->generics);
    utils::ReplaceReceiver replace(self_ty);
    replace.visit_generics(e->generics);
    for (syntax::Variant& variant : e->variants) replace.visit_variant(variant);
    VT_TRY(cx, Context::make(e->attrs, e->vis, e->ident, e->generics, TypeKind::Enum, input.range()));
    VT_CHECK(parse_enum(cx, e->brace, e->variants, generate));
    return std::move(generate).into_tokens(cx);
  }
  // Reached by a `union`, which `parse_input` lets through.
  return Error::spanned(input.range(), "#[vantrel] attribute may only be used on structs or enums");
}

}  // namespace vantrel::derive
