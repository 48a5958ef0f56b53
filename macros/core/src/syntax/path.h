// Paths with generic arguments: `a::b::<T>`, `Vec<T>`, `Fn(A) -> B`,
// `Iterator<Item = T>`, `Trait<Assoc: Bound>`, and the qualified self
// `<T as Trait>` before a path.
#pragma once

#include <optional>

#include "syntax/common.h"
#include "syntax/forward.h"
#include "syntax/grammar.h"
#include "syntax/parse_stream.h"

namespace vantrel::syntax {

struct GenericArgument;

// `<A, 'b, C = D>`; `colon2` is the turbofish `::` in expression paths.
struct AngleBracketedGenericArguments {
  std::optional<Punct> colon2;
  Punct lt;
  Punctuated<GenericArgument> args;  // `,`
  Punct gt;
};

// `-> T`, or nothing (`arrow` absent and `ty` empty).
struct ReturnType {
  std::optional<Punct> arrow;
  Box<Type> ty;
};

// `(A, B) -> C` as in `Fn(A, B) -> C`.
struct ParenthesizedGenericArguments {
  DelimSpan paren;
  Punctuated<Type> inputs;  // `,`
  ReturnType output;
};

// `Item = T` (and `Item<'a> = T`).
struct AssocType {
  Ident ident;
  std::optional<AngleBracketedGenericArguments> generics;
  Punct eq;
  Box<Type> ty;
};

// `N = 3`.
struct AssocConst {
  Ident ident;
  std::optional<AngleBracketedGenericArguments> generics;
  Punct eq;
  Box<Expr> value;
};

// `Item: Bound + 'a`.
struct Constraint {
  Ident ident;
  std::optional<AngleBracketedGenericArguments> generics;
  Punct colon;
  Punctuated<TypeParamBound> bounds;  // `+`
};

// A lifetime, a type, a const expression (a literal, `-1`, or a block
// `{ N + 1 }`), or an associated item binding / constraint.
struct GenericArgument {
  Sum<Lifetime, Box<Type>, Box<Expr>, AssocType, AssocConst, Constraint> kind;
  VT_SUM_NODE(GenericArgument)
};

struct PathArgumentsNone {};
struct PathArguments {
  Sum<PathArgumentsNone, AngleBracketedGenericArguments, ParenthesizedGenericArguments> kind;
  VT_SUM_NODE(PathArguments)
  bool is_none() const { return holds_alternative<PathArgumentsNone>(kind); }
  // True for no arguments and for an empty `<>` list.
  bool is_empty() const;
};

struct PathSegment {
  Ident ident;
  PathArguments arguments;
};

struct Path {
  std::optional<Punct> leading_colon;  // `::`
  Punctuated<PathSegment> segments;    // `::`
  // True when the path is exactly the identifier `name`: no leading `::`,
  // one segment, no arguments, not raw.
  bool is_ident(std::string_view name) const;
  // The single identifier of such a path, or null.
  const Ident* get_ident() const;
};

// The qualified self in `<T>::Assoc` or `<T as Trait>::Assoc`; the path
// after `>` follows in the owning node and starts with its leading `::`.
struct QSelf {
  Punct lt;
  Box<Type> ty;
  std::optional<Span> as_token;
  std::optional<Path> trait_path;  // present exactly when as_token is
  Punct gt;
};

Result<Path> parse_path(ParseStream& ps, PathStyle style);
// An attribute path: segments may be keywords (`unsafe`, `crate`), no arguments.
Result<Path> parse_meta_path(ParseStream& ps);
// A path that may start with a qualified self: `<T as Trait>::A`, `a::B`.
Result<std::pair<std::optional<QSelf>, Path>> parse_qpath(ParseStream& ps, PathStyle style);
Result<AngleBracketedGenericArguments> parse_angle_bracketed(ParseStream& ps, bool turbofish);
// `-> T` or nothing; allow_plus false for `Fn(A) -> B` and fn pointers.
Result<ReturnType> parse_return_type(ParseStream& ps, bool allow_plus = true);
Result<GenericArgument> parse_generic_argument(ParseStream& ps);
// A const generic argument or const parameter default: a literal, `-` and a
// literal, `true`/`false`, a block `{ ... }`, or (with allow_path) a path.
Result<Box<Expr>> parse_const_argument(ParseStream& ps, bool allow_path = false);
template <>
Result<Path> parse_node<Path>(ParseStream& ps);  // type style

void to_tokens(const Path& p, TokenStream& ts);
void to_tokens(const PathSegment& s, TokenStream& ts);
void to_tokens(const PathArguments& a, TokenStream& ts);
void to_tokens(const AngleBracketedGenericArguments& a, TokenStream& ts);
void to_tokens(const ParenthesizedGenericArguments& a, TokenStream& ts);
void to_tokens(const GenericArgument& a, TokenStream& ts);
void to_tokens(const ReturnType& r, TokenStream& ts);
// `<T as Trait>` (the qself part) then the path.
void qpath_to_tokens(const std::optional<QSelf>& qself, const Path& path, TokenStream& ts);

}  // namespace vantrel::syntax
