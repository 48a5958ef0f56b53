/*
 * Runs an expansion and flattens its Result into plain tokens: the output on success, otherwise
 * the compile error alone, so that callers have no failure case to handle.
 */
#include "vantrel/vantrel.h"

#include <utility>

#include "vantrel/attribute.h"
#include "vantrel/derive/derive.h"

namespace vantrel::vantrel_mod {

TokenStream attribute(const TokenStream& args, TokenStream input) {
  Result<TokenStream> out = ::vantrel::attribute::parse_attribute(args, std::move(input));
  if (!out) return out.error().to_compile_error();
  // Moving the value out is valid only after the check above.
  return std::move(out).value();
}

TokenStream derive(TokenStream input) {
  Result<TokenStream> out = ::vantrel::derive::parse_derive(std::move(input));
  if (!out) return out.error().to_compile_error();
  return std::move(out).value();
}

}  // namespace vantrel::vantrel_mod
