// The error value of every expansion: one message with a start and an end
// span. Errors are never combined; the first one ends an expansion.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <variant>

#include "token/token.h"

namespace vantrel {

struct Error {
  std::string message;
  Span start;
  Span end;
  // `end` is the opening span of a group whose closing span is not known
  // (syntax nodes keep one span per group) and stands for the whole group:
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

  // The compile-error form: `::core::compile_error!{"message"}`, the path and
  // `!` at `start`, the literal and both delimiters of its brace group at
  // `end` (the group's closing span is the call site, which tells the bridge
  // that the delimiters are exactly at its opening span), or with
  // `end_spans_group` the brace group at the whole group `end` stands for.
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

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}      // NOLINT(google-explicit-constructor)
  Result(Error error) : v_(std::in_place_index<1>, std::move(error)) {}  // NOLINT(google-explicit-constructor)

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  T& operator*() & { return value(); }
  T* operator->() { return &value(); }
  const Error& error() const& { return std::get<1>(v_); }
  Error&& error() && { return std::get<1>(std::move(v_)); }

 private:
  std::variant<T, Error> v_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : err_(std::move(error)), failed_(true) {}  // NOLINT(google-explicit-constructor)
  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const Error& error() const& { return err_; }
  Error&& error() && { return std::move(err_); }

 private:
  Error err_;
  bool failed_ = false;
};

using Status = Result<void>;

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
#define VT_CHECK(expr)                                        \
  do {                                                        \
    auto vt_check_ = (expr);                                  \
    if (!vt_check_.ok()) return std::move(vt_check_).error(); \
  } while (0)
