// The arguments of #[vantrel(...)], read back by the derive from the carrier
// attribute `#[pin(__private(...))]` that the attribute stage wrote. The
// argument tokens kept their spans through the carrier, so every error here
// lands on the user's own tokens.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "syntax/common.h"
#include "syntax/forward.h"
#include "syntax/parse_stream.h"
#include "token/error.h"
#include "token/token.h"

namespace vantrel::args {

// Which Unpin implementation the derive generates.
struct UnpinMode {
  enum Kind : uint8_t {
    Auto,      // neither `UnsafeUnpin` nor `!Unpin`
    Unsafe,    // `UnsafeUnpin`; span of that identifier
    NotUnpin,  // `!Unpin`; span of the `!`
  };
  Kind kind = Auto;
  Span span{};

  static UnpinMode automatic() { return {}; }
  static UnpinMode unsafe_unpin(Span s) { return {Unsafe, s}; }
  static UnpinMode not_unpin(Span s) { return {NotUnpin, s}; }
};

// Whether and how `project_replace` was given.
class ProjReplace {
 public:
  enum Kind : uint8_t {
    Off,          // not given
    DefaultName,  // `project_replace`
    Named,        // `project_replace = Name`
  };

  static ProjReplace off() { return {}; }
  static ProjReplace default_name(Span span) { return ProjReplace(DefaultName, span, {}); }
  static ProjReplace named(Span span, syntax::Ident ident) { return ProjReplace(Named, span, std::move(ident)); }

  Kind kind() const { return kind_; }
  // The span of the `project_replace` identifier; none when Off.
  std::optional<Span> span() const;
  // The given name; null unless Named.
  const syntax::Ident* ident() const { return kind_ == Named ? &ident_ : nullptr; }

 private:
  ProjReplace() = default;
  ProjReplace(Kind kind, Span span, syntax::Ident ident) : kind_(kind), span_(span), ident_(std::move(ident)) {}

  Kind kind_ = Off;
  Span span_{};
  syntax::Ident ident_;
};

struct Args {
  // The span of `PinnedDrop` when given.
  std::optional<Span> pinned_drop;
  UnpinMode unpin_mode;
  // The names of `project = Name` and `project_ref = Name`.
  std::optional<syntax::Ident> project;
  std::optional<syntax::Ident> project_ref;
  ProjReplace project_replace = ProjReplace::off();
};

// Finds the carrier among the item's outer attributes and parses its
// payload. Fails when a #[vantrel] attribute is still there, when the
// carrier is missing or doubled, and on every malformed argument.
Result<Args> parse_args(std::span<const syntax::Attribute> attrs);

// The argument grammar over a payload; consumes all of it.
Result<Args> parse_args_payload(syntax::ParseStream& input);

// A name's value after `project`, `project_ref` or `project_replace`: reads
// `= Ident`. Returns the value and the token sequence `name value` (for the
// span of the argument). `has_prev`: this argument was given before.
struct Value {
  syntax::Ident ident;
  TokenStream tokens;  // `name value`
};
Result<Value> parse_value(syntax::ParseStream& input, const syntax::Ident& name, bool has_prev);

// The keyword `Unpin` after `!`: exactly the identifier `Unpin`, keeping
// its span; "expected `Unpin`" at any other token.
struct UnpinKeyword {
  Span span{};
  static Result<UnpinKeyword> parse(syntax::ParseStream& input);
  void to_tokens(TokenStream& out) const;
};

}  // namespace vantrel::args
