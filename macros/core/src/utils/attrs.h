// Looking up marker attributes (`#[pin]`, `#[vantrel]`, `#[pinned_drop]`)
// among outer attributes, and stepping into a parenthesised group of a small
// custom grammar.
//
// "An attribute whose path is exactly `x`": no leading `::`, one segment, no
// generic arguments, the non-raw identifier `x`. So `#[pin]`, `#[pin(x)]`
// and `#[pin = x]` match "pin"; `#[::pin]`, `#[a::pin]` and `#[pin::a]` do not.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "syntax/attr.h"
#include "syntax/parse_stream.h"
#include "token/error.h"

namespace vantrel::utils {

struct SliceExt {
  // The index of the one attribute whose path is exactly `ident`, or none.
  // The walk stops at the first problem: a second match fails with
  // "duplicate #[ident] attribute" over that whole attribute (whatever its
  // form); a match that is not a bare path fails with "unexpected token in
  // attribute" on its opening delimiter or its `=`.
  static Result<std::optional<size_t>> position_exact(std::span<const syntax::Attribute> attrs, std::string_view ident);

  // The first attribute whose path is exactly `ident`, or null. Checks
  // neither its form nor later duplicates.
  static const syntax::Attribute* find(std::span<const syntax::Attribute> attrs, std::string_view ident);
};

struct ParseBufferExt {
  // Consumes the parenthesis group at the front of `input` and returns a
  // cursor over its contents; otherwise "expected parentheses" on the next
  // token ("unexpected end of input, expected parentheses" at the end).
  static Result<syntax::ParseStream> parenthesized(syntax::ParseStream& input);
};

}  // namespace vantrel::utils
