// The lifetime of projection types: a name that cannot clash with the
// item's own lifetimes, and its insertion into generics.
#pragma once

#include <string>

#include "syntax/generics.h"
#include "syntax/visit_mut.h"
#include "token/token.h"
#include "utils/tokens.h"

namespace vantrel::utils {

// Collects the printed names ("'a") of every lifetime parameter declared in
// the nodes it visits, `for<...>` binders included, in visiting order.
class CollectLifetimes : public syntax::VisitMut {
 public:
  std::vector<std::string> lifetimes;

  void visit_lifetime_param(syntax::LifetimeParam& param) override;
};

// Lengthens `lifetime_name` (which starts with an apostrophe, e.g. "'pin")
// with underscores until no lifetime declared anywhere in `generics` starts
// with it. `generics` is walked with a mutable visitor but left unchanged.
void determine_lifetime_name(std::string& lifetime_name, syntax::Generics& generics);

// Lengthens `lifetime_name` in the same way until no lifetime written
// anywhere in `tokens` starts with it: declared or used, in field types,
// bounds, where clauses, `for<...>` binders and macro arguments alike.
// Inserts `lifetime` as the first parameter of `generics` (no bounds),
// creating the `<` `>` when absent. The where clause is not touched.
void insert_lifetime(syntax::Generics& generics, syntax::Lifetime lifetime);

// Inserts `lifetime` into `generics` as insert_lifetime does and returns the
// predicate "{ident}{params}: {lifetime}", where {params} is the `<...>`
// list of `type_generics` (the item's own generic arguments: lifetimes
// first, then types and constants, each as printed; nothing when empty).
// The predicate is not inserted anywhere.
syntax::WherePredicate insert_lifetime_and_bound(syntax::Generics& generics, syntax::Lifetime lifetime,
                                                 const syntax::Generics& type_generics, const syntax::Ident& ident);

}  // namespace vantrel::utils
