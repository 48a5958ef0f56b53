// Generics: parameter lists `<'a, T: Bound = D, const N: usize>`, bounds
// (`?Sized`, `for<'a> Fn(&'a T) -> U`, `(Trait)`, `~const Trait`,
// `use<'a, T>`), `for<...>` binders and where clauses, and the split into
// impl generics, type generics and where clause.
#pragma once

#include <optional>
#include <vector>

#include "syntax/attr.h"
#include "syntax/common.h"
#include "syntax/forward.h"
#include "syntax/parse_stream.h"
#include "syntax/path.h"

namespace vantrel::syntax {

// `'a: 'b + 'c`
struct LifetimeParam {
  std::vector<Attribute> attrs;
  Lifetime lifetime;
  std::optional<Punct> colon;
  Punctuated<Lifetime> bounds;  // `+`
};

// `T: Bound = Default`
struct TypeParam {
  std::vector<Attribute> attrs;
  Ident ident;
  std::optional<Punct> colon;
  Punctuated<TypeParamBound> bounds;  // `+`
  std::optional<Punct> eq;
  Box<Type> default_type;  // present exactly when eq is
};

// `const N: usize = 3`
struct ConstParam {
  std::vector<Attribute> attrs;
  Span const_token{};
  Ident ident;
  Punct colon;
  Box<Type> ty;
  std::optional<Punct> eq;
  Box<Expr> default_value;  // present exactly when eq is
};

struct GenericParam {
  Sum<LifetimeParam, TypeParam, ConstParam> kind;
  VT_SUM_NODE(GenericParam)
};

// `for<'a, 'b>`
struct BoundLifetimes {
  Span for_token{};
  Punct lt;
  Punctuated<GenericParam> lifetimes;  // `,`
  Punct gt;
};

// `?Trait` / `~const Trait` / `const Trait` / `async Trait` / `!Trait`.
struct TraitBoundModifiers {
  std::optional<Punct> tilde;
  std::optional<Span> const_token;
  std::optional<Span> async_token;
  std::optional<Punct> question;
  std::optional<Punct> bang;
};

// `for<'a> ?Sized`, `(Trait)`, `Fn(A) -> B`.
struct TraitBound {
  std::optional<DelimSpan> paren;  // the bound was written in parentheses
  std::optional<BoundLifetimes> lifetimes;
  TraitBoundModifiers modifiers;
  Path path;
};

// `use<'a, T>`: a lifetime or a type/const name.
struct CapturedParam {
  Sum<Lifetime, Ident> kind;
  VT_SUM_NODE(CapturedParam)
};
struct PreciseCapture {
  Span use_token{};
  Punct lt;
  Punctuated<CapturedParam> params;  // `,`
  Punct gt;
};

struct TypeParamBound {
  Sum<TraitBound, Lifetime, PreciseCapture> kind;
  VT_SUM_NODE(TypeParamBound)
};

// `'a: 'b + 'c`
struct PredicateLifetime {
  Lifetime lifetime;
  Punct colon;
  Punctuated<Lifetime> bounds;  // `+`
};

// `for<'a> T: Bound + 'a`
struct PredicateType {
  std::optional<BoundLifetimes> lifetimes;
  Box<Type> bounded_ty;
  Punct colon;
  Punctuated<TypeParamBound> bounds;  // `+`
};

struct WherePredicate {
  Sum<PredicateLifetime, PredicateType> kind;
  VT_SUM_NODE(WherePredicate)
};

// `where A: B, C: D`. Without predicates it prints nothing, unless the
// user wrote a bare `where` (then `written` keeps it).
struct WhereClause {
  Span where_token{};
  Punctuated<WherePredicate> predicates;  // `,`
  bool written = false;
};

struct Generics {
  std::optional<Punct> lt;
  Punctuated<GenericParam> params;  // `,`
  std::optional<Punct> gt;
  std::optional<WhereClause> where_clause;

  // Makes sure a where clause exists (an empty one prints as nothing) and
  // returns it.
  WhereClause& make_where_clause();
  // Forgets a written `<>` without parameters and a bare `where` without
  // predicates, so that copies of these generics print nothing for them.
  void forget_empty_delimiters();
};

// Views for `impl<...> Trait for Type<...> where ...`:
// impl generics print the parameters with their bounds and without
// defaults; type generics print the parameter names only. Both print
// lifetimes first, then types and constants, each group in declared order,
// and nothing for an empty list.
struct ImplGenerics {
  const Generics* generics;
};
struct TypeGenerics {
  const Generics* generics;
};
struct SplitGenerics {
  ImplGenerics impl_generics;
  TypeGenerics type_generics;
  const std::optional<WhereClause>& where_clause;
};
SplitGenerics split_for_impl(const Generics& g);

// `<...>` only (the where clause is parsed by the owner, where it sits);
// no `<` gives empty generics.
Result<Generics> parse_generics(ParseStream& ps);
// `where ...` if present; stops before `{`, `;` and `=`.
Result<std::optional<WhereClause>> parse_where_clause(ParseStream& ps);
Result<GenericParam> parse_generic_param(ParseStream& ps);
Result<TypeParamBound> parse_type_param_bound(ParseStream& ps);
// Bounds separated by `+`, stopping before anything that cannot start a
// bound; with allow_plus false, one bound only.
Result<Punctuated<TypeParamBound>> parse_bounds(ParseStream& ps, bool allow_plus = true);
Result<BoundLifetimes> parse_bound_lifetimes(ParseStream& ps);
Result<std::optional<BoundLifetimes>> parse_opt_bound_lifetimes(ParseStream& ps);
Result<WherePredicate> parse_where_predicate(ParseStream& ps);
// Lifetimes separated by `+` (`'a + 'b`).
Result<Punctuated<Lifetime>> parse_lifetime_bounds(ParseStream& ps);
template <>
// `<...>` then an optional where clause (printing gives only `<...>`; print
// where_clause yourself).
Result<Generics> parse_node<Generics>(ParseStream& ps);
template <>
Result<WhereClause> parse_node<WhereClause>(ParseStream& ps);
template <>
Result<WherePredicate> parse_node<WherePredicate>(ParseStream& ps);
template <>
Result<GenericParam> parse_node<GenericParam>(ParseStream& ps);
template <>
Result<TypeParamBound> parse_node<TypeParamBound>(ParseStream& ps);

// `<...>` only, never the where clause (the owner prints that where it sits).
void to_tokens(const Generics& g, TokenStream& ts);
void to_tokens(const GenericParam& p, TokenStream& ts);
void to_tokens(const LifetimeParam& p, TokenStream& ts);
void to_tokens(const TypeParam& p, TokenStream& ts);
void to_tokens(const ConstParam& p, TokenStream& ts);
void to_tokens(const BoundLifetimes& b, TokenStream& ts);
void to_tokens(const TypeParamBound& b, TokenStream& ts);
void to_tokens(const TraitBound& b, TokenStream& ts);
void to_tokens(const PreciseCapture& c, TokenStream& ts);
void to_tokens(const WhereClause& w, TokenStream& ts);
void to_tokens(const std::optional<WhereClause>& w, TokenStream& ts);
void to_tokens(const WherePredicate& p, TokenStream& ts);
void to_tokens(const ImplGenerics& g, TokenStream& ts);
void to_tokens(const TypeGenerics& g, TokenStream& ts);

}  // namespace vantrel::syntax
