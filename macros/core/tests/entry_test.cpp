// The entries behind the declaration table: what each returns, and the
// compile-error form that replaces a failed expansion.
#include "entry_points/entry_points.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "lex/lexer.h"
#include "support/test_support.h"
#include "syntax/syntax.h"
#include "vantrel/derive/derive.h"

namespace vantrel {
namespace {

// Calls the three entry points on lexed source and checks the token stream that each returns. An
// entry has no status to inspect, so a failure is recognised by its shape, a `compile_error!`
// invocation whose spans mark the offending source. Arguments and item are lexed into one source
// map, which lets a span from either be turned back into text. The attribute and pinned-drop
// entries take both streams, while the derive entry takes only the item and finds its arguments in
// the `#[pin(__private(...))]` attribute on it.
struct Use {
  lex::SourceMap map;
  TokenStream args;
  TokenStream item;
};

TokenStream lex_into(lex::SourceMap& map, std::string_view source) {
  // A lexing failure is recorded without stopping the test, and the caller then goes on with an
  // empty stream.
  auto r = lex::lex(source, map);
  EXPECT_TRUE(r.ok()) << source;
  return r.ok() ? std::move(r).value() : TokenStream();
}

Use lex_use(std::string_view args, std::string_view item) {
  Use u;
  // Both calls add to the same map, so `u.map` resolves the spans of arguments and item alike.
  u.args = lex_into(u.map, args);
  u.item = lex_into(u.map, item);
  return u;
}

// `out` is exactly the compile-error form of one error: `compile_error` and
// `!` at the start span, the message literal and its brace group at the end
// span; no path from the root, which a 2015 crate would resolve at its own
// root.
// Returns the covered source text ("<call site>" when both spans are the
// call site).
::testing::AssertionResult is_compile_error(const TokenStream& out, const lex::SourceMap& map, std::string_view message,
                                            std::string_view covers) {
  // This compares the tokens with the expected text. The checks after it look at spans.
  auto tokens_ok = test::tokens_equal(out, "compile_error! { " + string_literal(message) + " }");
  if (!tokens_ok) return tokens_ok;
  const auto& t = out.tokens();
  // The four are `compile_error`, `!`, the brace group and the literal, in that order, because a
  // group's token precedes its contents.
  if (t.size() != 4) return ::testing::AssertionFailure() << "expected 4 flat tokens, got " << t.size();
  if (!(t[1].span == t[0].span)) return ::testing::AssertionFailure() << "`!` not at the start span";
  if (!(t[3].span == t[2].span)) return ::testing::AssertionFailure() << "literal and group spans differ";
  // The error is rebuilt from the output itself, with the first token giving the start and the
  // group giving the end. For an item such as `pub fn f() { body() }` the two differ, and the
  // covered text runs from one to the other.
  const Error e{std::string(message), t[0].span, t[2].span};
  const std::string got = test::error_covers(e, map);
  if (got != covers) return ::testing::AssertionFailure() << "covers `" << got << "`, expected `" << covers << "`";
  return ::testing::AssertionSuccess();
}

TEST(VantrelEntry, ReturnsTheAttributeStageOutput) {
  Use u = lex_use("project = P", "#[derive(Debug)] struct S { a: u8 }");
  TokenStream out = entry_points::vantrel(u.args, u.item);
  // Existing attributes stay in front, the internal derive is added after them, and the arguments
  // travel to the derive inside the `#[pin(__private(...))]` attribute.
  EXPECT_TOKENS(out,
                "#[derive(Debug)] #[derive(::vantrel::__private::__VantrelInternalDerive)] "
                "#[pin(__private(project = P))] struct S { a: u8 }");
}

TEST(VantrelEntry, AFailureIsTheCompileErrorAndNothingElse) {
  const struct {
    const char* item;
    const char* message;
    const char* covers;
  } cases[] = {
      // Several tokens: from the first to the last.
      {"#[doc = \"x\"] pub fn f() { body() }", "#[vantrel] attribute may only be used on structs or enums",
       "pub fn f() { body() }"},
      // A single token.
      {"#[vantrel] struct S;", "duplicate #[vantrel] attribute", "#[vantrel]"},
      // No tokens: the call site.
      {"", "#[vantrel] attribute may only be used on structs or enums", "<call site>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    Use u = lex_use("", c.item);
    TokenStream out = entry_points::vantrel(u.args, u.item);
    EXPECT_TRUE(is_compile_error(out, u.map, c.message, c.covers));
  }
}

TEST(VantrelEntry, TheErrorLiteralEscapesTheMessage) {
  Use u = lex_use("", "#[pin] struct S;");
  TokenStream out = entry_points::vantrel(u.args, u.item);
  // The size is asserted first because the next line indexes the fourth token.
  ASSERT_EQ(out.flat_size(), 4u);
  // The text of a literal token includes its surrounding quotes.
  EXPECT_EQ(out.tokens()[3].text, "\"#[pin] attribute may only be used on fields of structs or variants\"");
}

TEST(PinnedDropEntry, InputThatIsNotAnImplBlockYieldsOnlyTheParseError) {
  struct Case {
    const char* item;
    const char* message;
    const char* covers;
  } cases[] = {
      {"struct S;", "expected `impl`", "struct"},
      {"fn drop(self: Pin<&mut Self>) {}", "expected `impl`", "fn"},
      {"impl PinnedDrop for S {} extra", "unexpected token", "extra"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    // The argument `foo` is an error in its own right, as the next test shows, yet only the parse
    // error is expected: an item that is not an impl block ends the expansion before arguments are
    // reported.
    Use u = lex_use("foo", c.item);
    TokenStream out = entry_points::pinned_drop(u.args, u.item);
    EXPECT_TRUE(is_compile_error(out, u.map, c.message, c.covers));
  }
}

TEST(PinnedDropEntry, AValidImplBlockReachesTheExpansionWithTheArguments) {
  Use u = lex_use("foo", "impl PinnedDrop for S { fn drop(self: Pin<&mut Self>) {} }");
  TokenStream out = entry_points::pinned_drop(u.args, u.item);
  ASSERT_GE(out.flat_size(), 4u);
  TokenStream error;
  // An argument error does not replace the expansion but stands in front of it. The first four
  // flat tokens are therefore cut out and checked as a complete compile-error form.
  error.append(TokenRange(out.tokens().data(), out.tokens().data() + 4));
  EXPECT_TRUE(is_compile_error(error, u.map, "unexpected argument: `foo`", "foo"));
  // The remaining tokens are the expanded block, with the trait and `Pin` given absolute paths and
  // `drop` turned into an `unsafe fn`.
  EXPECT_TOKENS(TokenRange(out.tokens().data() + 4, out.tokens().data() + out.flat_size()),
                "impl ::vantrel::__private::PinnedDrop for S {"
                "  unsafe fn drop(self: ::vantrel::__private::Pin<&mut Self>) {}"
                "}");
}

TEST(DeriveEntry, WithoutTheCarrierReportsTheRemovedAttributeAtTheCallSite) {
  Use u = lex_use("", "#[derive(Debug)] struct S { #[pin] a: u8 }");
  TokenStream out = entry_points::vantrel_internal_derive(u.item);
  // There is no carrier attribute on this item and so no token to blame, which is why the call
  // site is expected.
  EXPECT_TRUE(is_compile_error(out, u.map, "#[vantrel] attribute has been removed", "<call site>"));
}

TEST(DeriveEntry, AnArgumentErrorIsTheWholeOutput) {
  Use u = lex_use("", "#[pin(__private(project = P, project_ref = P))] struct S { #[pin] a: u8 }");
  TokenStream out = entry_points::vantrel_internal_derive(u.item);
  EXPECT_TRUE(is_compile_error(out, u.map, "name `P` is already specified by `project` argument", "P"));
}

TEST(DeriveEntry, ReturnsTheDriverOutputUnchanged) {
  Use u = lex_use("", "#[pin(__private(project = P))] pub struct S<T> { #[pin] a: T, b: u8 }");
  // The driver is run directly on the same item, so the expected stream is computed rather than
  // written out.
  auto want = derive::parse_derive(u.item);
  ASSERT_TRUE(want.ok()) << want.error().message;
  TokenStream out = entry_points::vantrel_internal_derive(u.item);
  EXPECT_TRUE(same_tokens(out, want.value()));
  std::vector<uint32_t> got_spans, want_spans;
  for (const Token& t : out.tokens()) got_spans.push_back(t.span.id);
  for (const Token& t : want->tokens()) want_spans.push_back(t.span.id);
  // Span ids are compared in a pass of their own, so a token with the right text but another
  // source position also fails.
  EXPECT_EQ(got_spans, want_spans);
}

}  // namespace
}  // namespace vantrel
