// Quasi-quoting: token streams from readable Rust-like templates.
//
// A template is a string literal given as a template argument; it is
// compiled into an array of operations while the C++ program is compiled,
// so expanding it only copies tokens. Names in the template (`#name`) are
// bound to the call's arguments in the order of their first appearance; a
// name used twice takes the same argument, and the number of arguments must
// equal the number of distinct names (checked at compile time).
//
//   // impl<T: Clone> _vantrel::__private::Unpin for Foo<T> where T: Copy {}
//   TokenStream ts = quote<"impl #impl_generics _vantrel::__private::Unpin for #ident #ty_generics #where_clause {}">(
//       impl_generics, ident, ty_generics, where_clause);
//
//   // Attributes are plain text: `#` is an interpolation only before a
//   // letter or `_`, and a repetition only before `(`.
//   quote_into<"#[doc(hidden)] #![allow(dead_code)] fn #name() {}">(out, name);
//
//   // Repetition: `#(body)sep*` runs the body once per element of every list
//   // inside it, in step; plain values repeat; `sep` (optional punctuation
//   // between `)` and `*`) goes between iterations only. Repetitions nest,
//   // over lists of lists.
//   std::vector<Token> names = ...;  std::vector<TokenStream> types = ...;
//   quote<"struct S<#lt> { #(#names: &#lt #types),* }">(lt, names, types);
//
//   // Every template token gets the call-site span, or the given one; a
//   // token that must keep the call site is interpolated.
//   quote_spanned<"#unsafe_kw impl #g _vantrel::UnsafeUnpin for #ident #ty #wc {}">(
//       arg_span, make_ident("unsafe"), g, ident, ty, wc);
//
//   // Helpers: identifiers, identifiers from pieces, index literals.
//   Token name = format_ident(ident.span, "__", ident, "Projection");  // __FooProjection at Foo's span
//   quote<"let _ = &this.#i;">(index_literal(0));
//
// Interpolated values keep their own spans. A value may be a TokenStream, a
// TokenRange, a Token (not a non-empty group), anything with a
// `to_tokens(TokenStream&) const` member or a free `to_tokens(const T&,
// TokenStream&)` found by argument-dependent lookup (syntax nodes), a
// pointer, optional or owning pointer to such a value (nothing is written
// when it is empty), or a random-access list of values (std::vector,
// std::array, std::span, a separated list...), which only a repetition may
// hold. Broken templates, wrong argument counts and lists outside
// repetitions are compile errors (a broken template shows as a call to a
// `template_error_*` function naming the problem); misuse found only while
// expanding (an optional list outside a repetition, lists of different
// lengths in one repetition, a repetition with no list in it) throws
// InternalError.
//
// Template text: identifiers and keywords, `r#raw` identifiers, punctuation
// (characters written together are joint except the last: `::` is `:` joint,
// `:` alone; a character before `#name` or `'` is alone), lifetimes `'a`,
// literals (`0`, `1u8`, `2.5`, `"s"`, `r#"s"#`, `b"s"`, `'c'`), groups `()`,
// `[]`, `{}`, and `//` or `/* */` comments, which are skipped.
// A long template may be split into adjacent string literals; C++ joins
// them without a space, so `"impl" "Foo"` reads `implFoo`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "quote/template.h"
#include "token/token.h"

namespace vantrel {

// A template string usable as a template argument.
template <size_t N>
struct TemplateText {
  char chars[N] = {};
  consteval TemplateText(const char (&s)[N]) {  // NOLINT(google-explicit-constructor)
    for (size_t i = 0; i < N; ++i) chars[i] = s[i];
  }
  constexpr std::string_view view() const { return {chars, N - 1}; }
};

namespace quote_detail {

// One interpolated value, type-erased. Points into the caller's arguments,
// which outlive the expansion. Trivial, so that arrays of it cost nothing
// to declare; `Arg{}` is the empty value.
struct Arg {
  // Moved: a TokenStream the template uses once, whose tokens move into
  // the output.
  enum class Kind : uint8_t { Empty, Stream, Moved, Range, Tok, Custom, List };
  using EmitFn = void (*)(const void*, TokenStream&);
  using AtFn = Arg (*)(const void*, size_t);
  Kind kind;
  uint32_t len;  // Range: flat size; List: element count
  const void* obj;
  union {
    EmitFn emit;  // Custom
    AtFn at;      // List: the element at an index
  };
};

template <class T>
concept MemberToTokens = requires(const T& v, TokenStream& out) {
  v.to_tokens(out);
};
template <class T>
concept FreeToTokens = requires(const T& v, TokenStream& out) {
  to_tokens(v, out);
};
template <class T>
concept OptionalLike = requires(const T& v) {
  requires std::is_same_v<decltype(v.has_value()), bool>;
  *v;
};
template <class T>
concept SmartPointerLike = requires(const T& v) {
  requires std::is_pointer_v<decltype(v.get())>;
  *v;
};
template <class T>
concept ListLike = requires(const T& v, size_t i) {
  v.size();
  requires std::is_reference_v<decltype(v[i])>;
};

template <class T>
constexpr bool interpolatable() {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<U, TokenStream> || std::is_same_v<U, TokenRange> || std::is_same_v<U, Token>) {
    return true;
  } else if constexpr (MemberToTokens<U> || FreeToTokens<U>) {
    return true;
  } else if constexpr (std::is_pointer_v<U>) {
    return interpolatable<std::remove_pointer_t<U>>();
  } else if constexpr (OptionalLike<U> || SmartPointerLike<U>) {
    return interpolatable<decltype(*std::declval<const U&>())>();
  } else if constexpr (ListLike<U>) {
    return interpolatable<decltype(std::declval<const U&>()[0])>();
  } else {
    return false;
  }
}

// True when every value of type T interpolates as a list.
template <class T>
constexpr bool always_list() {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_convertible_v<const U&, const TokenStream&> || std::is_convertible_v<const U&, const Token&> ||
                std::is_same_v<U, TokenRange> || MemberToTokens<U> || FreeToTokens<U> || std::is_pointer_v<U> ||
                OptionalLike<U> || SmartPointerLike<U>) {
    return false;
  } else {
    return ListLike<U>;
  }
}

inline Arg make_arg(const TokenStream& s) {
  Arg a{};
  a.kind = Arg::Kind::Stream;
  a.obj = &s;
  return a;
}
inline Arg make_arg(const TokenRange& r) {
  Arg a{};
  a.kind = Arg::Kind::Range;
  a.obj = r.begin();
  a.len = static_cast<uint32_t>(r.flat_size());
  return a;
}
inline Arg make_arg(const Token& t) {
  Arg a{};
  a.kind = Arg::Kind::Tok;
  a.obj = &t;
  return a;
}

template <class T>
Arg make_arg(const T& v) {
  static_assert(interpolatable<T>(),
                "quote: this type cannot be interpolated (use a TokenStream, TokenRange, Token, a type with "
                "to_tokens, or make_ident for names)");
  Arg a{};
  if constexpr (std::is_convertible_v<const T&, const TokenStream&>) {
    return make_arg(static_cast<const TokenStream&>(v));
  } else if constexpr (std::is_convertible_v<const T&, const Token&>) {
    return make_arg(static_cast<const Token&>(v));
  } else if constexpr (MemberToTokens<T> || FreeToTokens<T>) {
    a.kind = Arg::Kind::Custom;
    a.obj = &v;
    a.emit = [](const void* p, TokenStream& out) {
      if constexpr (MemberToTokens<T>) {
        static_cast<const T*>(p)->to_tokens(out);
      } else {
        to_tokens(*static_cast<const T*>(p), out);
      }
    };
  } else if constexpr (std::is_pointer_v<T>) {
    if (v) return make_arg(*v);
  } else if constexpr (OptionalLike<T>) {
    if (v.has_value()) return make_arg(*v);
  } else if constexpr (SmartPointerLike<T>) {
    if (v.get()) return make_arg(*v);
  } else if constexpr (ListLike<T>) {
    a.kind = Arg::Kind::List;
    a.obj = &v;
    a.len = static_cast<uint32_t>(v.size());
    a.at = [](const void* p, size_t i) { return make_arg((*static_cast<const T*>(p))[i]); };
  }
  return a;
}

// `make_arg`, except that a temporary or moved TokenStream whose name
// occurs once in the template (`Move`) gives up its tokens.
template <bool Move, class V>
Arg bind_arg(V&& v) {
  if constexpr (Move && std::is_same_v<V, TokenStream>) {
    Arg a{};
    a.kind = Arg::Kind::Moved;
    a.obj = &v;
    return a;
  } else {
    return make_arg(static_cast<const std::remove_reference_t<V>&>(v));
  }
}

// The arguments whose type is always a list, as a bit set.
template <class... A>
constexpr uint64_t list_mask() {
  uint64_t mask = 0;
  uint64_t bit = 1;
  ((mask |= always_list<A>() ? bit : 0, bit <<= 1), ...);
  return mask;
}

// The token of every operation of a template that writes one (an unused
// entry for the others), at the call site; a group's extent is its body's
// when that holds only tokens. Built once per template and kept for the
// life of the process, like the texts it names.
const Token* make_token_table(const Op* ops, size_t count, const char* text);

// Runs compiled operations, appending to `out`; every template token gets
// `span`. `table` is the template's make_token_table. `tokens` is the
// template's own token count outside repetitions (TemplateInfo::tokens):
// with the sizes of the `nargs` arguments, room is made in `out` once.
// Throws InternalError on misuse found while expanding.
void expand(const Op* ops, const Token* table, size_t count, const char* text, const Arg* args, size_t nargs,
            size_t tokens, Span span, TokenStream& out);

[[noreturn]] void arity_error(size_t expected, size_t given);
void check_identifier(std::string_view name);

template <TemplateText T>
struct Compiled {
  static constexpr TemplateInfo info = compile_template(T.view(), nullptr);
  struct Ops {
    Op ops[info.ops > 0 ? info.ops : 1];
  };
  static constexpr Ops ops = [] {
    Ops o{};
    compile_template(T.view(), o.ops);
    return o;
  }();
  static const Token* table() {
    static const Token* const tokens = make_token_table(ops.ops, info.ops, T.chars);
    return tokens;
  }
};

template <TemplateText T, size_t... I, class... A>
void quote_bound(TokenStream& out, Span span, std::index_sequence<I...>, A&&... args) {
  using C = Compiled<T>;
  constexpr uint64_t movable = C::info.plain & ~C::info.repeated;
  const Arg bound[] = {bind_arg<((movable >> I) & 1) != 0>(std::forward<A>(args))..., Arg{}};
  expand(C::ops.ops, C::table(), C::info.ops, T.chars, bound, sizeof...(A), C::info.tokens, span, out);
}

template <TemplateText T, class... A>
void quote_impl(TokenStream& out, Span span, A&&... args) {
  using C = Compiled<T>;
  static_assert(sizeof...(A) == C::info.vars,
                "quote: the number of arguments must equal the number of distinct #names in the template");
  static_assert((C::info.plain & list_mask<A...>()) == 0,
                "quote: a list argument is interpolated outside a repetition #(...)*");
  quote_bound<T>(out, span, std::index_sequence_for<A...>{}, std::forward<A>(args)...);
}

inline void append_piece(std::string& s, std::string_view piece) { s += piece; }
inline void append_piece(std::string& s, const Token& t) { s += t.text; }
template <class I>
requires std::is_integral_v<I> &&
    (!std::is_same_v<I, bool>)&&(!std::is_same_v<I, char>)void append_piece(std::string& s, I i) {
  s += std::to_string(i);
}

}  // namespace quote_detail

// Expands template T with the call-site span on its tokens.
// A TokenStream passed as a temporary or with std::move, whose name occurs
// once outside repetitions, is moved into the output rather than copied (so
// no other argument of the same call may be a range into it).
template <TemplateText T, class... A>
TokenStream quote(A&&... args) {
  TokenStream out;
  quote_detail::quote_impl<T>(out, Span::call_site(), std::forward<A>(args)...);
  return out;
}

// Expands template T with `span` on its tokens.
template <TemplateText T, class... A>
TokenStream quote_spanned(Span span, A&&... args) {
  TokenStream out;
  quote_detail::quote_impl<T>(out, span, std::forward<A>(args)...);
  return out;
}

// Appends the expansion of T (call-site span) to `out`.
template <TemplateText T, class... A>
void quote_into(TokenStream& out, A&&... args) {
  quote_detail::quote_impl<T>(out, Span::call_site(), std::forward<A>(args)...);
}

// Appends the expansion of T (with `span` on its tokens) to `out`.
template <TemplateText T, class... A>
void quote_spanned_into(TokenStream& out, Span span, A&&... args) {
  quote_detail::quote_impl<T>(out, span, std::forward<A>(args)...);
}

// A template compiled at run time, for tools and tests; the same syntax and
// binding rules, but a broken template or a wrong number of arguments
// throws InternalError.
class DynamicTemplate {
 public:
  explicit DynamicTemplate(std::string_view text);
  size_t arity() const { return info_.vars; }

  template <class... A>
  void expand_into(TokenStream& out, Span span, const A&... args) const {
    if (sizeof...(A) != info_.vars) quote_detail::arity_error(info_.vars, sizeof...(A));
    const quote_detail::Arg bound[] = {quote_detail::make_arg(args)..., quote_detail::Arg{}};
    quote_detail::expand(ops_.data(), table_.data(), ops_.size(), text_.data(), bound, sizeof...(A), info_.tokens, span,
                         out);
  }
  template <class... A>
  TokenStream expand(const A&... args) const {
    TokenStream out;
    expand_into(out, Span::call_site(), args...);
    return out;
  }

 private:
  std::string text_;
  std::vector<quote_detail::Op> ops_;
  std::vector<Token> table_;
  quote_detail::TemplateInfo info_;
};

// An identifier token; `r#name` makes a raw identifier. The name must be a
// valid identifier (InternalError otherwise).
Token make_ident(std::string_view name, Span span = Span::call_site());

// An identifier made of pieces (strings, identifier tokens without their
// `r#`, integers in decimal), e.g. format_ident(ident.span, "__", ident,
// "Projection") for `__FooProjection` with the span of `Foo`.
template <class... P>
Token format_ident(Span span, const P&... pieces) {
  std::string name;
  (quote_detail::append_piece(name, pieces), ...);
  return make_ident(name, span);
}

// An unsuffixed integer literal, e.g. the `0` of `self.0`.
Token index_literal(size_t index, Span span = Span::call_site());

}  // namespace vantrel
