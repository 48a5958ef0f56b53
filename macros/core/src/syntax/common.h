// Building blocks shared by every syntax node family: the owning pointer for
// recursive children, token pieces kept by nodes (spans of punctuation and
// keywords), separated lists, lifetimes, and printing helpers.
//
// Nodes keep every token the user wrote. A keyword is kept as its `Span`
// (its text is implied by the field), punctuation as a `Punct` holding the
// span of each of its characters, a delimited group as the `DelimSpan` of
// its delimiters, identifiers and literals as `Token` copies.
#pragma once

#include <array>
#include <cstddef>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "syntax/forward.h"
#include "syntax/sum.h"
#include "token/error.h"
#include "token/token.h"

namespace vantrel::syntax {

// A deep-copying owning pointer for recursive children. Works with
// incomplete types until it is copied or destroyed. An empty Box stands for
// an absent optional child; fields say where that is allowed.
template <class T>
class Box {
 public:
  Box() = default;
  explicit Box(T value);
  Box(const Box& o);
  Box(Box&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  Box& operator=(const Box& o);
  Box& operator=(Box&& o) noexcept;
  ~Box();

  explicit operator bool() const { return p_ != nullptr; }
  T& operator*() { return *p_; }
  const T& operator*() const { return *p_; }
  T* operator->() { return p_; }
  const T* operator->() const { return p_; }
  T* get() { return p_; }
  const T* get() const { return p_; }
  void reset();

 private:
  T* p_ = nullptr;
};

// Out of line so that code holding a Box of a node type does not compile
// the node's copy and destruction; the node types are instantiated once in
// the *_nodes.cpp files (see the extern declarations below).
template <class T>
Box<T>::Box(T value) : p_(new T(std::move(value))) {}
template <class T>
Box<T>::Box(const Box& o) : p_(o.p_ ? new T(*o.p_) : nullptr) {}
template <class T>
Box<T>& Box<T>::operator=(const Box& o) {
  if (this != &o) {
    T* copy = o.p_ ? new T(*o.p_) : nullptr;
    delete p_;
    p_ = copy;
  }
  return *this;
}
template <class T>
Box<T>& Box<T>::operator=(Box&& o) noexcept {
  if (this != &o) {
    delete p_;
    p_ = o.p_;
    o.p_ = nullptr;
  }
  return *this;
}
template <class T>
Box<T>::~Box() {
  delete p_;
}
template <class T>
void Box<T>::reset() {
  delete p_;
  p_ = nullptr;
}

extern template class Box<Type>;
extern template class Box<Expr>;
extern template class Box<Pat>;
extern template class Box<Item>;
extern template class Box<UseTree>;

// A sum node (a struct whose `kind` is a Sum of its forms) declares its
// special members out of line (defined in the *_nodes.cpp files, where the
// copy, move and destruction of every form are compiled once) and converts
// from any of its forms: `Type{TypePath{...}}`, `Type t = TypeNever{bang};`.
#define VT_SUM_NODE(X)                                                                                 \
  X();                                                                                                 \
  X(const X&);                                                                                         \
  X(X&&) noexcept;                                                                                     \
  X& operator=(const X&);                                                                              \
  X& operator=(X&&) noexcept;                                                                          \
  ~X();                                                                                                \
  template <class K_, class = std::enable_if_t<decltype(kind)::template holds_form<std::decay_t<K_>>>> \
  X(K_&& k)                                                                                            \
      : kind(std::in_place_type<std::decay_t<K_>>, std::forward<K_>(k)) {}  // NOLINT(google-explicit-constructor)

// Defines the special members VT_SUM_NODE declares (in the *_nodes.cpp
// files). The assignments are a copy or move construction in place of the
// old value.
#define VT_SUM_NODE_DEFINE(X)                           \
  X::X() = default;                                     \
  X::X(const X&) = default;                             \
  X::X(X&&) noexcept = default;                         \
  X& X::operator=(const X& o) {                         \
    if (this != &o) *this = X(o);                       \
    return *this;                                       \
  }                                                     \
  X& X::operator=(X&& o) noexcept {                     \
    if (this != &o) {                                   \
      this->~X();                                       \
      ::new (static_cast<void*>(this)) X(std::move(o)); \
    }                                                   \
    return *this;                                       \
  }                                                     \
  X::~X() = default;

template <class T>
Box<T> box(T value) {
  return Box<T>(std::move(value));
}

// An identifier token (kind Ident; `raw` set for `r#name`).
using Ident = Token;
Ident make_ident(std::string_view name, Span span = Span::call_site(), bool raw = false);

// Punctuation of one to three characters whose text the owning field
// implies (`::`, `->`, `..=`, `,` ...): the span of each character.
struct Punct {
  std::array<Span, 3> spans{};
  // The spacing of the last character as written (the others are joint),
  // so that `::<` or `>::` print back exactly.
  Spacing spacing = Spacing::Alone;
  Span span() const { return spans[0]; }
  static Punct at(Span s) { return Punct{{s, s, s}}; }
};

// A lifetime `'a`: the apostrophe's span and the identifier after it.
struct Lifetime {
  Span apostrophe{};
  Ident ident;
  // "'a"
  std::string name() const { return "'" + ident.text; }
};
Lifetime make_lifetime(std::string_view name_without_apostrophe, Span span = Span::call_site());

// A list of T separated by punctuation (`,`, `+`, `::`, `|`): seps[i]
// follows items[i]; there is one separator fewer than items, or as many
// when the list ends with a trailing separator.
template <class T>
struct Punctuated {
  std::vector<T> items;
  std::vector<Punct> seps;

  size_t size() const { return items.size(); }
  bool empty() const { return items.empty(); }
  bool trailing() const { return !items.empty() && seps.size() == items.size(); }
  T& operator[](size_t i) { return items[i]; }
  const T& operator[](size_t i) const { return items[i]; }
  T& front() { return items.front(); }
  const T& front() const { return items.front(); }
  T& back() { return items.back(); }
  const T& back() const { return items.back(); }
  auto begin() { return items.begin(); }
  auto end() { return items.end(); }
  auto begin() const { return items.begin(); }
  auto end() const { return items.end(); }

  // Appends a value, adding a call-site separator before it when needed.
  void push(T value) {
    if (!items.empty() && seps.size() < items.size()) seps.push_back(Punct{});
    items.push_back(std::move(value));
  }
  // Appends a value right after a separator (or as the first value).
  void push_value(T value) { items.push_back(std::move(value)); }
  void push_punct(Punct p) { seps.push_back(p); }
  // Makes sure the list ends with a separator (call-site span).
  void push_trailing() {
    if (!items.empty() && seps.size() < items.size()) seps.push_back(Punct{});
  }
  // Inserts a value at position i; a call-site separator goes after it when
  // another value follows, or before it when it becomes the last one.
  void insert(size_t i, T value) {
    const bool at_end = i == items.size();
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(i), std::move(value));
    if (items.size() == 1) return;
    if (!at_end) {
      seps.insert(seps.begin() + static_cast<std::ptrdiff_t>(i), Punct{});
    } else if (seps.size() < items.size() - 1) {
      seps.push_back(Punct{});
    }
  }
  void clear() {
    items.clear();
    seps.clear();
  }
};

// The spans of a group's opening and closing delimiters. A group the core
// builds at one span has both delimiters there.
struct DelimSpan {
  Span open{};
  Span close{};

  DelimSpan() = default;
  DelimSpan(Span span) : open(span), close(span) {}  // NOLINT(google-explicit-constructor)
  DelimSpan(Span open_span, Span close_span) : open(open_span), close(close_span) {}
  // The delimiter spans of a group token.
  static DelimSpan of(const Token& group) { return {group.span, group.span_close}; }
};

// An error over a whole group, from its opening to its closing delimiter.
inline Error error_over_group(const DelimSpan& group, std::string message) {
  if (group.open == group.close) return Error::over_group(group.open, std::move(message));
  return Error{std::move(message), group.open, group.close};
}

// The delimiter of a macro invocation or attribute list and its spans.
struct MacroDelimiter {
  Delimiter delim = Delimiter::Parenthesis;
  DelimSpan span;
};

// Syntax kept as its tokens, unparsed (see each family for where it occurs).
struct Verbatim {
  TokenStream tokens;
};

// ---- printing helpers --------------------------------------------------

// A non-group token as it is (identifier, literal, single punctuation).
void print_token(TokenStream& ts, const Token& t);
// Opens a group with the given delimiter spans (see TokenStream::open_group).
inline size_t open_group(TokenStream& ts, Delimiter delim, const DelimSpan& span) {
  return ts.open_group(delim, span.open, span.close);
}
// A keyword with the given span.
void print_keyword(TokenStream& ts, std::string_view kw, Span span);
inline void print_keyword(TokenStream& ts, std::string_view kw, const std::optional<Span>& span) {
  if (span) print_keyword(ts, kw, *span);
}
// Punctuation text `op` (1-3 chars) with the spans of `p`; all characters
// but the last are joint, the last has `p.spacing`.
void print_punct(TokenStream& ts, std::string_view op, const Punct& p);
inline void print_punct(TokenStream& ts, std::string_view op, const std::optional<Punct>& p) {
  if (p) print_punct(ts, op, *p);
}
void to_tokens(const Lifetime& lt, TokenStream& ts);
void to_tokens(const Verbatim& v, TokenStream& ts);

// A separated list; each item printed with `print(item, ts)`.
template <class T, class F>
void print_punctuated(TokenStream& ts, const Punctuated<T>& list, std::string_view sep, F&& print) {
  for (size_t i = 0; i < list.items.size(); ++i) {
    print(list.items[i], ts);
    if (i < list.seps.size()) print_punct(ts, sep, list.seps[i]);
  }
}
template <class T>
void print_punctuated(TokenStream& ts, const Punctuated<T>& list, std::string_view sep) {
  print_punctuated(ts, list, sep, [](const T& item, TokenStream& out) { to_tokens(item, out); });
}

// Any printable node as a fresh token stream.
template <class T>
TokenStream to_token_stream(const T& node) {
  TokenStream ts;
  to_tokens(node, ts);
  return ts;
}

}  // namespace vantrel::syntax
