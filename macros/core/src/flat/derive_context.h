// What every generator of the derive reads, over the flat input: the
// parsed item with `Self` replaced by the item's type (as edits of its
// tokens), the projection types' names, lifetime, generics and visibility,
// the parsed arguments and the pinned fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "flat/derive_generics.h"
#include "flat/derive_input.h"
#include "flat/edit.h"
#include "token/error.h"
#include "token/token.h"
#include "vantrel/args.h"

namespace vantrel::flat {

struct DeriveContext {
  const DeriveInput* in = nullptr;
  // `Self` and `self` rewritten in the generics, the where clause, the
  // fields and the variants; print the user's tokens through `emit`.
  Edits edits;
  // The first token of each edit.
  std::vector<const Token*> edited;
  std::string lifetime;  // "'pin", lengthened past the item's lifetimes
  TokenStream lifetime_printed;
  Token mut_name{};      // returned by `project`
  Token ref_name{};      // returned by `project_ref`
  Token own_name{};      // returned by `project_replace`
  TokenStream proj_vis;  // the item's, with `pub` lowered to `pub(crate)`
  GenericsTokens item_printed;
  GenericsTokens proj_printed;
  // Type nodes of the `#[pin]` fields in visiting order (variant by
  // variant); filled by the struct or enum path.
  std::vector<NodeId> pinned_field_types;
  bool is_enum = false;
  std::optional<Span> pinned_drop;
  args::UnpinMode unpin_mode;
  bool project_named = false;
  bool project_ref_named = false;
  args::ProjReplace project_replace = args::ProjReplace::off();

  const Tree& tree() const { return in->tree; }
  // The methods the impl block holds: every one for a struct, the named
  // projections' for an enum. Fragments only a missing method would use
  // are not built.
  bool has_project() const { return !is_enum || project_named; }
  bool has_project_ref() const { return !is_enum || project_ref_named; }
  bool has_project_replace() const {
    return project_replace.span().has_value() && (!is_enum || project_replace.ident() != nullptr);
  }
  // The projection lifetime as tokens.
  const TokenStream& lifetime_tokens() const { return lifetime_printed; }
  // The user's tokens of `range` with the `Self` replacement applied.
  void emit(TokenRange range, TokenStream& out) const { edits.emit(range, out); }
  void emit(NodeId id, TokenStream& out) const { edits.emit(tree().tokens(id), out); }
  // Whether an edit starts inside `range`, which emit would apply.
  bool edited_in(TokenRange range) const;
  // The tokens of `id` as emit prints them: the input's own when no edit
  // is inside, else printed into `scratch` (which must be empty) and valid
  // while it is unchanged.
  TokenRange printed(NodeId id, TokenStream& scratch) const;
};

// The derive's output while it is being built.
struct GenerateTokens {
  TokenStream outer;  // item level, where user code can name them
  TokenStream inner;  // inside the anonymous constant block

  void extend(bool to_outer, TokenStream tokens) { stream(to_outer).append(std::move(tokens)); }
  TokenStream& stream(bool to_outer) { return to_outer ? outer : inner; }
};

// The projection types: of `project`, `project_ref`, `project_replace`.
enum class Projection : uint8_t { Mut, Ref, Owned };

// Appends the attributes of the projection type `which`.
void proj_allowed_lints(const DeriveContext& cx, Projection which, TokenStream& out);

// The generated names numbered by field or lifetime, at the call site:
// `_0` (a tuple field's binding), `__field0`, `__lifetime0`.
enum class Numbered : uint8_t { Binding, Field, Lifetime };
Token numbered_ident(Numbered kind, size_t i);

// The driver's preparation of a parsed input: `Self` replaced, the
// arguments read from the carrier ("same as the original type name" over
// a given name equal to the item's), the projection types described. A
// union or other item gets the driver's error over `input`, the whole
// input, which the lifetime name also differs from every lifetime in.
Result<DeriveContext> make_context(const DeriveInput& in, TokenRange input);
// The same, into `cx`, which is default-constructed.
Status make_context(const DeriveInput& in, TokenRange input, DeriveContext& cx);

}  // namespace vantrel::flat
