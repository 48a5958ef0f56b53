// Checks shared by the syntax family tests: a source parses as a node,
// prints back to the same tokens with the same spans, and the printed tokens
// parse to a tree that prints the same again; an error has its message and
// covers the expected source text.
#pragma once

#include <cstddef>
#include <type_traits>

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/test_support.h"
#include "syntax/syntax.h"

namespace vantrel::test {

inline ::testing::AssertionResult same_tokens_and_spans(const TokenStream& got, const TokenStream& want) {
  if (!same_tokens(got, want)) {
    return ::testing::AssertionFailure() << "printed `" << got.to_string() << "`, expected `" << want.to_string()
                                         << "`";
  }
  for (size_t i = 0; i < got.tokens().size(); ++i) {
    if (!(got.tokens()[i].span == want.tokens()[i].span)) {
      return ::testing::AssertionFailure() << "token " << i << " (`" << got.tokens()[i].text << "`) lost its span";
    }
  }
  return ::testing::AssertionSuccess();
}

template <class T>
::testing::AssertionResult round_trips(std::string_view source) {
  Lexed src = lex_ok(source);
  auto r = syntax::parse_all<T>(src.range());
  if (!r.ok()) {
    return ::testing::AssertionFailure() << "parse failed: " << r.error().message << " at `"
                                         << error_covers(r.error(), src.map) << "`";
  }
  TokenStream printed = syntax::to_token_stream(r.value());
  if (auto same = same_tokens_and_spans(printed, src.tokens); !same) return same;
  auto again = syntax::parse_all<T>(printed.range());
  if (!again.ok()) return ::testing::AssertionFailure() << "reparse failed: " << again.error().message;
  TokenStream printed2 = syntax::to_token_stream(again.value());
  if (auto same = same_tokens_and_spans(printed2, printed); !same) return same << " (second print)";
  return ::testing::AssertionSuccess();
}

// Parses `source` as T, expecting the error `message` over the text `covers`
// ("<call site>" for the end of the input).
template <class T>
::testing::AssertionResult fails_with(std::string_view source, std::string_view message, std::string_view covers) {
  Lexed src = lex_ok(source);
  auto r = syntax::parse_all<T>(src.range());
  if (r.ok()) {
    return ::testing::AssertionFailure() << "parsed as `" << syntax::to_token_stream(r.value()).to_string() << "`";
  }
  std::string got_covers = error_covers(r.error(), src.map);
  if (r.error().message != message || got_covers != covers) {
    return ::testing::AssertionFailure() << "got \"" << r.error().message << "\" over `" << got_covers << "`";
  }
  return ::testing::AssertionSuccess();
}

// Parses `source` as T (failing the test on an error).
template <class T>
T parse_ok(std::string_view source) {
  auto r = syntax::parse_all<T>(tokens(source).range());
  if (!r.ok()) {
    ADD_FAILURE() << "parse failed: " << r.error().message << "\n  in: " << source;
    return T{};
  }
  return std::move(r).value();
}

}  // namespace vantrel::test
