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

// The whole output: `outer`, then the lint allowances and the constant
// block holding the runtime alias, `inner` and the Unpin and Drop items,
// which are written into it.
TokenStream into_tokens(GenerateTokens generate, const DeriveContext& cx) {
  // The lint allowances and the block's own tokens (109), and room for the
  // Unpin and Drop items: a few dozen tokens of their own, the generics and
  // where clauses each repeats and the pinned fields' types. Short room
  // would double the output's buffer.
  constexpr size_t kBlockTokens = 128;
  constexpr size_t kItemsTokens = 160;
  const GenericsTokens& item = cx.item_printed;
  const GenericsTokens& proj = cx.proj_printed;
  const size_t generics = item.params.flat_size() + item.impl_generics.flat_size() + item.ty_generics.flat_size() +
                          item.where_clause.flat_size() + proj.params.flat_size() + proj.impl_generics.flat_size();
  TokenStream out = std::move(generate.outer);
  out.reserve(out.flat_size() + generate.inner.flat_size() + kBlockTokens + kItemsTokens + 3 * generics +
              16 * cx.pinned_field_types.size());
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
  VT_TRY(cx, make_context(in, input));
  GenerateTokens generate;
  VT_CHECK(cx.is_enum ? parse_enum(cx, generate) : parse_struct(cx, generate));
  return derive_out::into_tokens(std::move(generate), cx);
}

TokenStream derive_expand(TokenRange input) {
  Result<TokenStream> out = parse_derive(input);
  if (!out) return out.error().to_compile_error();
  return std::move(out).value();
}

}  // namespace vantrel::flat
