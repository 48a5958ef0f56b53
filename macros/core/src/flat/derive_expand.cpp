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
// block holding the runtime alias, `inner` and the Unpin and Drop items.
TokenStream into_tokens(GenerateTokens generate, const DeriveContext& cx) {
  TokenStream unpin = make_unpin_impl(cx);
  TokenStream drop = make_drop_impl(cx);
  TokenStream lints = derive::global_allowed_lints();
  // The constant block's own tokens: its attributes, `const _: () = {`, the
  // runtime alias and `};`.
  constexpr size_t kBlockTokens = 64;
  TokenStream out = std::move(generate.outer);
  out.reserve(out.flat_size() + lints.flat_size() + generate.inner.flat_size() + unpin.flat_size() + drop.flat_size() +
              kBlockTokens);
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
      "};">(out, std::move(generate.inner), std::move(unpin), std::move(drop));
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
