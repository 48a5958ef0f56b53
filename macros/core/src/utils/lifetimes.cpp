/*
 * Gathers the declared lifetime names with a visitor to lengthen a candidate past them, and
 * separately inserts a lifetime into generics. The variant with a bound also prints the type as
 * tokens and parses them back, so that the predicate it returns holds an ordinary syntax node.
 */
#include "utils/lifetimes.h"

#include <utility>

#include "syntax/ty.h"

namespace vantrel::utils {

void CollectLifetimes::visit_lifetime_param(syntax::LifetimeParam& param) {
  // Only the declaration counts; its bounds merely use lifetimes.
  lifetimes.push_back(param.lifetime.name());
}

void determine_lifetime_name(std::string& lifetime_name, syntax::Generics& generics) {
  CollectLifetimes collect;
  collect.visit_generics(generics);
  // With `'pin` and `'pin_x` declared, `'pin` grows to `'pin_` and then to `'pin__`, which neither
  // name starts with.
  lengthen_past(lifetime_name, collect.lifetimes);
}

void insert_lifetime(syntax::Generics& generics, syntax::Lifetime lifetime) {
  if (!generics.lt) generics.lt = syntax::Punct{};
  if (!generics.gt) generics.gt = syntax::Punct{};
  syntax::LifetimeParam param;
  param.lifetime = std::move(lifetime);
  // Index 0, because Rust requires lifetime parameters before types and constants.
  generics.params.insert(0, syntax::GenericParam{std::move(param)});
}

syntax::WherePredicate insert_lifetime_and_bound(syntax::Generics& generics, syntax::Lifetime lifetime,
                                                 const syntax::Generics& type_generics, const syntax::Ident& ident) {
  // Passed as a copy, since the bound below still needs `lifetime`.
  insert_lifetime(generics, lifetime);

  TokenStream ty_tokens;
  ty_tokens.push(ident);
  if (!type_generics.params.empty()) {
    ty_tokens.punct('<', Spacing::Alone);
    // Shared by both passes, so a comma also separates the last lifetime from the first type: `T,
    // 'a` prints as `<'a, T>`.
    bool first = true;
    auto print_params = [&](bool lifetimes) {
      for (const syntax::GenericParam& param : type_generics.params) {
        if (holds_alternative<syntax::LifetimeParam>(param.kind) != lifetimes) continue;
        if (!first) ty_tokens.punct(',', Spacing::Alone);
        first = false;
        syntax::to_tokens(param, ty_tokens);
      }
    };
    print_params(true);
    print_params(false);
    ty_tokens.punct('>', Spacing::Alone);
  }
  Result<syntax::Type> bounded = syntax::parse_all<syntax::Type>(ty_tokens.range());
  if (!bounded.ok()) internal_error(bounded.error().message);

  syntax::PredicateType predicate;
  predicate.bounded_ty = syntax::box(std::move(bounded).value());
  predicate.bounds.push(syntax::TypeParamBound{std::move(lifetime)});
  return syntax::WherePredicate{std::move(predicate)};
}

}  // namespace vantrel::utils
