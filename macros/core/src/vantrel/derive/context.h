// What every generator of the derive reads: the parsed item, the shared
// description of the projection types and the parsed arguments; and the
// accumulator of generated items with the final assembly of the output.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "syntax/attr.h"
#include "syntax/generics.h"
#include "syntax/ty.h"
#include "syntax/vis.h"
#include "token/error.h"
#include "token/token.h"
#include "vantrel/args.h"
#include "vantrel/lints.h"

namespace vantrel::derive {

enum class TypeKind { Struct, Enum };

// Views into the parsed item; the item outlives the context.
struct ItemView {
  std::span<const syntax::Attribute> attrs;  // carrier and #[repr] included
  const syntax::Visibility* vis = nullptr;
  const syntax::Ident* ident = nullptr;
  // After `Self` replacement; always carries a where clause (maybe empty).
  syntax::Generics* generics = nullptr;
};

// What the projection types share.
struct ProjectedType {
  syntax::Visibility vis;  // the item's, with `pub` lowered to `pub(crate)`
  syntax::Ident mut_name;  // returned by `project`
  syntax::Ident ref_name;  // returned by `project_ref`
  syntax::Ident own_name;  // returned by `project_replace`
  syntax::Lifetime lifetime;
  // The item's generics with `lifetime` first; the item's where clause as
  // it was, the projection's own one is `where_clause`.
  syntax::Generics generics;
  // The item's predicates followed by `Item<Args>: 'lifetime`.
  syntax::WhereClause where_clause;
};

// Generics in the forms the generated items use, printed once and
// interpolated as tokens wherever they occur.
struct PrintedGenerics {
  TokenStream params;         // `<'a, T: Clone = u8>`, as a declaration has them
  TokenStream impl_generics;  // `<'a, T: Clone>`
  TokenStream ty_generics;    // `<'a, T>`
  TokenStream where_clause;   // `where ...`, or nothing

  PrintedGenerics() = default;
  PrintedGenerics(const syntax::Generics& generics, const syntax::WhereClause* where_clause);
};

struct Context {
  ItemView item;
  ProjectedType proj;
  // `*item.generics` with its where clause, and `proj.generics` with
  // `proj.where_clause`.
  PrintedGenerics item_printed;
  PrintedGenerics proj_printed;
  // Types of the `#[pin]` fields in visiting order (variant by variant).
  std::vector<const syntax::Type*> pinned_field_types;
  TypeKind kind = TypeKind::Struct;
  std::optional<Span> pinned_drop;
  args::UnpinMode unpin_mode;
  bool project_named = false;
  bool project_ref_named = false;
  args::ProjReplace project_replace = args::ProjReplace::off();

  // Reads the arguments from the carrier among `attrs` and describes the
  // projection types. `item_tokens` is the whole item as written: the
  // projection lifetime differs from every lifetime in it. Gives `generics`
  // an empty where clause when it has none. (`new` in the design; a keyword
  // in C++.)
  static Result<Context> make(std::span<const syntax::Attribute> attrs, const syntax::Visibility& vis,
                              const syntax::Ident& ident, syntax::Generics& generics, TypeKind kind,
                              TokenRange item_tokens);
};

// The derive's output while it is being built.
struct GenerateTokens {
  TokenStream outer;  // item level, where user code can name them
  TokenStream inner;  // inside the anonymous constant block

  void extend(bool to_outer, TokenStream tokens) { (to_outer ? outer : inner).append(std::move(tokens)); }
  // The whole output: `outer`, then the lint allowances and the constant
  // block holding the runtime alias, `inner` and the Unpin and Drop items.
  TokenStream into_tokens(const Context& cx) &&;
};

// The attributes of the `project`, `project_ref` and `project_replace`
// types, in that order.
std::array<TokenStream, 3> proj_allowed_lints(const Context& cx);

}  // namespace vantrel::derive
