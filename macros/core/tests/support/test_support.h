// Helpers shared by the C++ tests: lex Rust text into tokens, compare token
// trees against expected Rust text, and ask which source text an error covers.
//
//   auto in = lex_ok("struct S { x: u8 }");        // tokens + source map
//   EXPECT_TOKENS(out, "impl S { fn f() {} }");    // spacing ignored
//   EXPECT_EQ(error_covers(err, in.map), "x: u8");  // text under the error
//
// Header-only: only tests/*.cpp are compiled into the test binary.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "lex/lexer.h"
#include "lex/source_map.h"
#include "token/error.h"
#include "token/token.h"

namespace vantrel::test {

// A lexed input: its tokens and the map from their spans back to the text.
// Keep it alive while spans of `tokens` are looked up.
struct Lexed {
  TokenStream tokens;
  lex::SourceMap map;

  TokenRange range() const { return tokens.range(); }
  operator TokenRange() const { return tokens.range(); }  // NOLINT(google-explicit-constructor)
  // The source text one of our tokens was lexed from.
  std::string_view text_of(const Token& t) const { return map.text(t.span); }
};

// Lexes `source`; a lex error fails the current test (the stream is then empty).
inline Lexed lex_ok(std::string_view source) {
  Lexed out;
  auto r = lex::lex(source, out.map);
  if (r.ok()) {
    out.tokens = std::move(r).value();
  } else {
    ADD_FAILURE() << "unexpected lex error: " << r.error().message << "\n  at: `"
                  << out.map.text(r.error().start, r.error().end) << "`\n  in: " << source;
  }
  return out;
}

// Just the tokens of `source`, for building inputs when spans do not matter.
inline TokenStream tokens(std::string_view source) { return lex_ok(source).tokens; }

// The error of lexing `source`, with the map its spans belong to.
struct LexFailure {
  Error error;
  lex::SourceMap map;
};

// Lexes `source` expecting an error; success fails the current test.
inline LexFailure lex_err(std::string_view source) {
  LexFailure out;
  auto r = lex::lex(source, out.map);
  if (r.ok()) {
    ADD_FAILURE() << "expected a lex error, got: " << r.value().to_string() << "\n  in: " << source;
  } else {
    out.error = std::move(r).error();
  }
  return out;
}

// The source text an error covers, from the start of its start span to the
// end of its end span. Spans without text read "<call site>" (both spans at
// the call site) or "<unmapped spans N..M>".
inline std::string error_covers(const Error& error, const lex::SourceMap& map) {
  if (error.start.id == 0 && error.end.id == 0) return "<call site>";
  if (!map.contains(error.start) || !map.contains(error.end) ||
      map.range(error.end).end < map.range(error.start).begin || map.file(error.start) != map.file(error.end)) {
    return "<unmapped spans " + std::to_string(error.start.id) + ".." + std::to_string(error.end.id) + ">";
  }
  return std::string(map.text(error.start, error.end));
}

namespace detail {

inline const char* kind_name(const Token& t) {
  switch (t.kind) {
    case TokenKind::Ident: return "identifier";
    case TokenKind::Punct: return "punct";
    case TokenKind::Literal: return "literal";
    case TokenKind::Group: break;
  }
  switch (t.delim) {
    case Delimiter::Parenthesis: return "group ( )";
    case Delimiter::Brace: return "group { }";
    case Delimiter::Bracket: return "group [ ]";
    case Delimiter::None: return "invisible group";
  }
  return "group";
}

inline std::string describe(const Token* t, const Token* end) {
  if (t == end) return "end of stream";
  std::string s = kind_name(*t);
  if (!t->is_group()) s += " `" + t->ident_text() + "`";
  return s;
}

}  // namespace detail

// True when `actual` holds the same token trees as the Rust text `expected`
// (spacing and spans ignored); otherwise says where they first differ and
// prints both.
inline ::testing::AssertionResult tokens_equal(TokenRange actual, std::string_view expected_rust) {
  lex::SourceMap map;
  auto expected = lex::lex(expected_rust, map);
  if (!expected.ok()) {
    return ::testing::AssertionFailure() << "the expected text does not lex: " << expected.error().message << " at `"
                                         << map.text(expected.error().start, expected.error().end) << "`";
  }
  const TokenStream& want = expected.value();
  if (same_tokens(actual, want.range())) return ::testing::AssertionSuccess();
  // Walk the flat arrays to the first token that differs.
  const Token* a = actual.begin();
  const Token* b = want.range().begin();
  size_t i = 0;
  for (; a != actual.end() && b != want.range().end(); ++a, ++b, ++i) {
    bool same = a->kind == b->kind && a->text == b->text &&
                (!a->is_group() || (a->delim == b->delim && a->extent == b->extent)) &&
                (!a->is_ident() || a->raw == b->raw);
    if (!same) break;
  }
  return ::testing::AssertionFailure() << "token trees differ at flat token " << i << ": actual has "
                                       << detail::describe(a, actual.end()) << ", expected "
                                       << detail::describe(b, want.range().end())
                                       << "\n  actual:   " << to_string(actual) << "\n  expected: " << want.to_string();
}

// Expects `actual` to equal the Rust text `expected_rust`. Failures point at
// this header; use EXPECT_TOKENS to have them point at the caller's line.
inline void expect_tokens(TokenRange actual, std::string_view expected_rust) {
  EXPECT_TRUE(tokens_equal(actual, expected_rust));
}

}  // namespace vantrel::test

#define EXPECT_TOKENS(actual, expected_rust) EXPECT_TRUE(::vantrel::test::tokens_equal((actual), (expected_rust)))
#define ASSERT_TOKENS(actual, expected_rust) ASSERT_TRUE(::vantrel::test::tokens_equal((actual), (expected_rust)))
