#include "flat/derive_expand.h"

#include <utility>

#include "flat/derive_context.h"
#include "flat/derive_drop.h"
#include "flat/derive_enum.h"
#include "flat/derive_input.h"
#include "flat/derive_struct.h"
#include "flat/derive_unpin.h"
#include "quote/quote.h"
#include "vantrel/lints.h"

namespace vantrel::flat {

// Helpers in a namespace of their own: the unity builds put every flat
// file in one translation unit.
namespace derive_out {

// Room for the whole output in `outer`, which becomes it, and for the items
// of the constant block in `inner`: the lint allowances and the block's
// own tokens (109); the Unpin and Drop items, a few dozen tokens of their
// own, the generics and where clauses each repeats and the pinned fields'
// types; the projection types, each a wrapper around every field and the
// fields' tokens; the methods, which bind and wrap every field; the packed
// guard. Short room would double a buffer while it is being written.
void reserve(const DeriveContext& cx, GenerateTokens& generate) {
  constexpr size_t kBlockTokens = 128;
  constexpr size_t kItemsTokens = 160;
  constexpr size_t kMethodsTokens = 240;
  constexpr size_t kPerField = 64;
  const GenericsTokens& item = cx.item_printed;
  const GenericsTokens& proj = cx.proj_printed;
  const size_t generics = item.params.flat_size() + item.impl_generics.flat_size() + item.ty_generics.flat_size() +
                          item.where_clause.flat_size() + proj.params.flat_size() + proj.impl_generics.flat_size();
  const DeriveInput& in = *cx.in;
  const Tree& t = in.tree;
  size_t fields = in.fields.fields.size();
  size_t written = in.fields.is_unit() ? 0 : t.tokens(in.fields.node).flat_size();
  for (const VariantView& v : in.variants) {
    fields += v.fields.fields.size() + 1;
    written += t.tokens(v.node).flat_size();
  }
  const size_t items = kItemsTokens + 3 * generics + 16 * fields;
  const size_t inner = kMethodsTokens + 4 * generics + 3 * written + kPerField * fields;
  generate.outer.reserve(kBlockTokens + items + inner);
  generate.inner.reserve(inner);
}

// The whole output: `outer`, then the lint allowances and the constant
// block holding the runtime alias, `inner` and the Unpin and Drop items,
// which are written into it.
TokenStream into_tokens(GenerateTokens generate, const DeriveContext& cx) {
  TokenStream out = std::move(generate.outer);
  derive::global_allowed_lints(out);
  quote_into<
      "#[allow(unused_qualifications)]"
      "#[allow(clippy::semicolon_if_nothing_returned)]"
      "#[allow(clippy::use_self)]"
      "#[allow(clippy::used_underscore_binding)]"
      "const _: () =">(out);
  const size_t block = out.open_group(Delimiter::Brace);
  quote_into<
      "#[allow(unused_extern_crates)]"
      "extern crate vantrel as _vantrel;"
      "#inner">(out, std::move(generate.inner));
  make_unpin_impl(cx, out);
  make_drop_impl(cx, out);
  out.close_group(block);
  quote_into<";">(out);
  return out;
}

}  // namespace derive_out

Result<TokenStream> parse_derive(TokenRange input) {
  VT_TRY(in, parse_derive_input(input));
  DeriveContext cx;
  VT_CHECK(make_context(in, input, cx));
  GenerateTokens generate;
  derive_out::reserve(cx, generate);
  VT_CHECK(cx.is_enum ? parse_enum(cx, generate) : parse_struct(cx, generate));
  return derive_out::into_tokens(std::move(generate), cx);
}

TokenStream derive_expand(TokenRange input) {
  Result<TokenStream> out = parse_derive(input);
  if (!out) return out.error().to_compile_error();
  return std::move(out).value();
}

}  // namespace vantrel::flat
