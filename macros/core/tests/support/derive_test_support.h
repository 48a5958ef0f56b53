// Helpers of the derive tests: run the derive on Rust text, prepare an item
// and its context the way the driver does, and find tokens in an output.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/test_support.h"
#include "syntax/syntax.h"
#include "utils/replace_receiver.h"
#include "vantrel/derive/context.h"
#include "vantrel/derive/derive.h"

namespace vantrel::test {

// The ten allowances of every derive output.
inline constexpr std::string_view kGlobalLints =
    "#[allow(box_pointers)] #[allow(deprecated)] #[allow(explicit_outlives_requirements)] "
    "#[allow(single_use_lifetimes)] #[allow(unreachable_pub)] #[allow(unused_tuple_struct_fields)] "
    "#[allow(clippy::unknown_clippy_lints)] #[allow(clippy::pattern_type_mismatch)] "
    "#[allow(clippy::redundant_pub_crate)] #[allow(clippy::type_repetition_in_bounds)] ";

// The attributes and the head of the constant block that follow `outer`.
inline std::string block_head() {
  return std::string(kGlobalLints) +
         "#[allow(unused_qualifications)] #[allow(clippy::semicolon_if_nothing_returned)] "
         "#[allow(clippy::use_self)] #[allow(clippy::used_underscore_binding)] "
         "const _: () = { #[allow(unused_extern_crates)] extern crate vantrel as _vantrel; ";
}

// `item` with the carrier holding `args` in front of it.
inline std::string with_carrier(std::string_view args, std::string_view item) {
  return "#[pin(__private(" + std::string(args) + "))] " + std::string(item);
}

struct DeriveRun {
  Lexed in;
  std::optional<TokenStream> out;
  std::optional<Error> error;
  std::string covers() const { return error ? error_covers(*error, in.map) : "<no error>"; }
};

// Runs the derive on `source` (which must hold its carrier itself).
inline DeriveRun run_derive(std::string_view source) {
  DeriveRun run;
  run.in = lex_ok(source);
  auto r = derive::parse_derive(run.in.tokens);
  if (r.ok()) {
    run.out = std::move(r).value();
  } else {
    run.error = std::move(r).error();
  }
  return run;
}

// An item parsed, `Self`-replaced and given its context as the driver
// does. Heap-allocated because the context points into the item.
struct Prepared {
  Lexed in;
  syntax::Item item;
  std::optional<syntax::TypePath> self_ty;
  std::optional<derive::Context> cx;
  std::optional<Error> error;

  syntax::ItemStruct& strukt() { return get<syntax::ItemStruct>(item.kind); }
  syntax::ItemEnum& enm() { return get<syntax::ItemEnum>(item.kind); }
  derive::Context& context() { return *cx; }
  std::string covers() const { return error ? error_covers(*error, in.map) : "<no error>"; }
};

inline std::unique_ptr<Prepared> prepare(std::string_view args, std::string_view item_text) {
  auto p = std::make_unique<Prepared>();
  p->in = lex_ok(with_carrier(args, item_text));
  auto item = syntax::parse_all<syntax::Item>(p->in.range());
  if (!item.ok()) {
    ADD_FAILURE() << "item does not parse: " << item.error().message;
    return p;
  }
  p->item = std::move(item).value();
  auto build = [&](auto& node, derive::TypeKind kind) {
    TokenStream ty;
    syntax::print_token(ty, node.ident);
    syntax::to_tokens(syntax::TypeGenerics{&node.generics}, ty);
    p->self_ty = syntax::parse_all<syntax::TypePath>(ty.range()).value();
    utils::ReplaceReceiver replace(*p->self_ty);
    replace.visit_generics(node.generics);
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(node)>, syntax::ItemStruct>) {
      replace.visit_fields(node.fields);
    } else {
      for (syntax::Variant& v : node.variants) replace.visit_variant(v);
    }
    auto cx = derive::Context::make(node.attrs, node.vis, node.ident, node.generics, kind, p->in.range());
    if (cx.ok()) {
      p->cx.emplace(std::move(cx).value());
    } else {
      p->error = std::move(cx).error();
    }
  };
  if (auto* s = get_if<syntax::ItemStruct>(&p->item.kind)) build(*s, derive::TypeKind::Struct);
  if (auto* e = get_if<syntax::ItemEnum>(&p->item.kind)) build(*e, derive::TypeKind::Enum);
  return p;
}

// The first top-level-or-nested token sequence of identifiers/punctuation
// texts `texts` in `range`, at any depth; null when absent.
inline const Token* find_tokens(TokenRange range, std::vector<std::string_view> texts, size_t nth = 0) {
  const Token* b = range.begin();
  const Token* e = range.end();
  for (const Token* t = b; t != e; ++t) {
    size_t k = 0;
    const Token* u = t;
    while (k < texts.size() && u != e && !u->is_group() && u->text == texts[k]) ++k, ++u;
    if (k == texts.size() && nth-- == 0) return t;
  }
  return nullptr;
}

}  // namespace vantrel::test
