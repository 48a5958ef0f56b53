// The error value of every expansion: one message with a start and an end
// span. Errors are never combined; the first one ends an expansion.
#pragma once

#include <new>
#include <stdexcept>
#include <string>
#include <utility>

#include "token/token.h"

namespace vantrel {

struct Error {
  std::string message;
  Span start{};
  Span end{};
  // `end` is the opening span of a group whose closing span is not known
  // (a group the core built at one span) and stands for the whole group:
  // the error reaches the group's closing delimiter.
  bool end_spans_group = false;

  // An error at one span: start and end are both `span`.
  static Error at(Span span, std::string message) { return Error{std::move(message), span, span}; }
  // An error spanned over a token sequence: from its first tree's span to its
  // last tree's span (a group's first span is its opening delimiter's, its
  // last span its closing delimiter's); the call site when the sequence is
  // empty. An error `at` a group's span is on its opening delimiter.
  static Error spanned(TokenRange tokens, std::string message);
  // An error over a whole group, from its opening to its closing delimiter,
  // given the group's span.
  static Error over_group(Span group, std::string message) { return Error{std::move(message), group, group, true}; }

  // The compile-error form: `compile_error!{"message"}`, the name and `!` at
  // `start`, the literal and both delimiters of its brace group at `end` (the
  // group's closing span is the call site, which tells the bridge that the
  // delimiters are exactly at its opening span), or with `end_spans_group`
  // the brace group at the whole group `end` stands for. The name is not
  // written as a path from the root: the tokens carry the user's spans, so
  // the path would resolve in the user's edition, and in a 2015 crate
  // `::core` names the crate root. The prelude's `compile_error!` resolves in
  // every edition, also in `no_std` crates and `no_implicit_prelude` modules.
  TokenStream to_compile_error() const;
};

// A broken internal invariant (never a designed reaction to user input).
// The boundary turns it into a panic of the proc macro carrying the message.
class InternalError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

[[noreturn]] void internal_error(const std::string& message);

// Renders `text` as a Rust string literal (quotes and escapes included).
std::string string_literal(std::string_view text);

// Reports access to the wrong side of a Result (an internal error).
[[noreturn]] void result_misuse(bool wanted_value);

// A value or an Error. A tagged union rather than std::variant: every parse
// function returns one, and the variant machinery of a hundred Result types
// was a large share of the core's compile time.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : ok_(true) {
    ::new (static_cast<void*>(&value_)) T(std::move(value));
  }  // NOLINT(google-explicit-constructor)
  Result(Error error) : ok_(false) {
    ::new (static_cast<void*>(&error_)) Error(std::move(error));
  }  // NOLINT(google-explicit-constructor)
  // A failed Status: its error.
  Result(Result<void>&& failed);  // NOLINT(google-explicit-constructor)
  Result(const Result& o) : ok_(o.ok_) {
    if (ok_) {
      ::new (static_cast<void*>(&value_)) T(o.value_);
    } else {
      ::new (static_cast<void*>(&error_)) Error(o.error_);
    }
  }
  Result(Result&& o) noexcept : ok_(o.ok_) {
    if (ok_) {
      ::new (static_cast<void*>(&value_)) T(std::move(o.value_));
    } else {
      ::new (static_cast<void*>(&error_)) Error(std::move(o.error_));
    }
  }
  Result& operator=(const Result& o) {
    if (this != &o) {
      Result copy(o);
      destroy();
      ::new (static_cast<void*>(this)) Result(std::move(copy));
    }
    return *this;
  }
  Result& operator=(Result&& o) noexcept {
    if (this != &o) {
      destroy();
      ::new (static_cast<void*>(this)) Result(std::move(o));
    }
    return *this;
  }
  ~Result() { destroy(); }

  bool ok() const { return ok_; }
  explicit operator bool() const { return ok(); }
  T& value() & { return checked_value(); }
  const T& value() const& {
    if (!ok_) result_misuse(true);
    return value_;
  }
  T&& value() && { return std::move(checked_value()); }
  T& operator*() & { return checked_value(); }
  T* operator->() { return &checked_value(); }
  const Error& error() const& {
    if (ok_) result_misuse(false);
    return error_;
  }
  Error&& error() && {
    if (ok_) result_misuse(false);
    return std::move(error_);
  }

 private:
  T& checked_value() {
    if (!ok_) result_misuse(true);
    return value_;
  }
  void destroy() {
    if (ok_) {
      value_.~T();
    } else {
      error_.~Error();
    }
  }

  union {
    T value_;
    Error error_;
  };
  bool ok_;
};

// Success or an Error. Success is the common case of every parse step, so
// it is one null pointer: making, passing on and dropping it costs no
// string and no call; the error lives on the heap.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : err_(new Error(std::move(error))) {}  // NOLINT(google-explicit-constructor)
  Result(const Result& o) : err_(o.err_ ? new Error(*o.err_) : nullptr) {}
  Result(Result&& o) noexcept : err_(o.err_) { o.err_ = nullptr; }
  Result& operator=(const Result& o) {
    if (this != &o) *this = Result(o);
    return *this;
  }
  Result& operator=(Result&& o) noexcept {
    std::swap(err_, o.err_);
    return *this;
  }
  ~Result() {
    if (err_) drop(err_);
  }
  bool ok() const { return err_ == nullptr; }
  explicit operator bool() const { return ok(); }
  // The error; an empty one for a success.
  const Error& error() const& { return err_ ? *err_ : none(); }
  Error&& error() && {
    if (!err_) err_ = new Error();
    return std::move(*err_);
  }

 private:
  static void drop(Error* e);
  static const Error& none();
  Error* err_ = nullptr;
};

using Status = Result<void>;

template <class T>
Result<T>::Result(Result<void>&& failed) : ok_(false) {
  ::new (static_cast<void*>(&error_)) Error(std::move(failed).error());
}

// What VT_CHECK returns from a failed step: a Status as it is (no copy of
// its error), the error of any other Result.
inline Status&& failed_step(Status&& s) { return std::move(s); }
template <class T>
Error&& failed_step(Result<T>&& r) {
  return std::move(r).error();
}

}  // namespace vantrel

// Evaluates a Result-valued expression; on error returns the error from the
// enclosing function, otherwise declares `var` holding the value.
#define VT_CONCAT_INNER(a, b) a##b
#define VT_CONCAT(a, b) VT_CONCAT_INNER(a, b)
#define VT_TRY(var, expr)                                                                         \
  auto VT_CONCAT(vt_try_, __LINE__) = (expr);                                                     \
  if (!VT_CONCAT(vt_try_, __LINE__).ok()) return std::move(VT_CONCAT(vt_try_, __LINE__)).error(); \
  auto var = std::move(VT_CONCAT(vt_try_, __LINE__)).value()
// For Status-valued expressions.
#define VT_CHECK(expr)                                                        \
  do {                                                                        \
    auto vt_check_ = (expr);                                                  \
    if (!vt_check_.ok()) return ::vantrel::failed_step(std::move(vt_check_)); \
  } while (0)
