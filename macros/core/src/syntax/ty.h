// Types: paths (with qualified self), references, raw pointers, slices,
// arrays, tuples, parenthesised types, fn pointers, `!`, `_`, `impl Trait`,
// `dyn Trait` (and bare trait objects), macros and invisible groups.
#pragma once

#include <optional>
#include <vector>

#include "syntax/attr.h"
#include "syntax/common.h"
#include "syntax/forward.h"
#include "syntax/generics.h"
#include "syntax/mac.h"
#include "syntax/parse_stream.h"
#include "syntax/path.h"

namespace vantrel::syntax {

// `extern "C"` (name absent for a bare `extern`).
struct Abi {
  Span extern_token{};
  std::optional<Token> name;  // a string literal
};

// `[T; N]`
struct TypeArray {
  DelimSpan bracket;
  Box<Type> elem;
  Punct semi;
  Box<Expr> len;
};

// `x: T` or `T` in a fn pointer's parameter list.
struct BareFnArg {
  std::vector<Attribute> attrs;
  std::optional<Ident> name;  // `x` or `_`
  std::optional<Punct> colon;
  Box<Type> ty;
};

// `...` (optionally `args: ...`) at the end of a fn pointer's parameters.
struct BareVariadic {
  std::vector<Attribute> attrs;
  std::optional<Ident> name;
  std::optional<Punct> colon;
  Punct dots;
  std::optional<Punct> comma;
};

// `for<'a> unsafe extern "C" fn(A, B) -> C`
struct TypeBareFn {
  std::optional<BoundLifetimes> lifetimes;
  std::optional<Span> unsafety;
  std::optional<Abi> abi;
  Span fn_token{};
  DelimSpan paren;
  Punctuated<BareFnArg> inputs;  // `,`
  std::optional<BareVariadic> variadic;
  ReturnType output;
};

// A type in an invisible group (from a macro_rules `$t:ty`).
struct TypeGroup {
  DelimSpan group;
  Box<Type> elem;
};

struct TypeImplTrait {
  Span impl_token{};
  Punctuated<TypeParamBound> bounds;  // `+`
};

struct TypeInfer {
  Span underscore{};
};

struct TypeMacro {
  Macro mac;
};

struct TypeNever {
  Punct bang;
};

struct TypeParen {
  DelimSpan paren;
  Box<Type> elem;
};

struct TypePath {
  std::optional<QSelf> qself;
  Path path;
};

// `*const T` / `*mut T`
struct TypePtr {
  Punct star;
  std::optional<Span> const_token;
  std::optional<Span> mutability;
  Box<Type> elem;
};

// `&'a mut T`
struct TypeReference {
  Punct and_token;
  std::optional<Lifetime> lifetime;
  std::optional<Span> mutability;
  Box<Type> elem;
};

struct TypeSlice {
  DelimSpan bracket;
  Box<Type> elem;
};

// `dyn A + B` (dyn_token absent for a bare trait object such as `Trait + Send`).
struct TypeTraitObject {
  std::optional<Span> dyn_token;
  Punctuated<TypeParamBound> bounds;  // `+`
};

// `(A, B)`, `(A,)`, `()`
struct TypeTuple {
  DelimSpan paren;
  Punctuated<Type> elems;  // `,`
};

struct Type {
  Sum<TypePath, TypeReference, TypePtr, TypeSlice, TypeArray, TypeTuple, TypeParen, TypeBareFn, TypeNever, TypeInfer,
      TypeImplTrait, TypeTraitObject, TypeMacro, TypeGroup, Verbatim>
      kind;
  VT_SUM_NODE(Type)
};

// A type, `+` bounds allowed where Rust allows them (`dyn A + B`, `impl A + B`).
Result<Type> parse_type(ParseStream& ps);
// A type without a top-level `+` (after `&`, `as`, in `impl Trait for` ...).
Result<Type> parse_type_no_plus(ParseStream& ps);
Result<TypePath> parse_type_path(ParseStream& ps);
Result<Abi> parse_abi(ParseStream& ps);
Result<std::optional<Abi>> parse_opt_abi(ParseStream& ps);
template <>
Result<Type> parse_node<Type>(ParseStream& ps);
template <>
Result<TypePath> parse_node<TypePath>(ParseStream& ps);

void to_tokens(const Type& t, TokenStream& ts);
void to_tokens(const TypePath& t, TokenStream& ts);
void to_tokens(const BareFnArg& a, TokenStream& ts);
void to_tokens(const Abi& a, TokenStream& ts);

}  // namespace vantrel::syntax
