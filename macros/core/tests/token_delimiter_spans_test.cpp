// Both delimiter spans of a group: errors at a group go on its opening
// delimiter, errors at the end of a group's contents on its closing one,
// errors spanned over a group reach its closing delimiter.
#include <gtest/gtest.h>

#include "support/test_support.h"
#include "syntax/syntax.h"
#include "token/error.h"
#include "token/token.h"

namespace vantrel {
namespace {

// `a ( b )` with the group's delimiters at spans 2 and 4.
TokenStream with_group(bool close_known) {
  TokenStream ts;
  ts.ident("a", Span{1});
  size_t g = close_known ? ts.open_group(Delimiter::Parenthesis, Span{2}, Span{4})
                         : ts.open_group(Delimiter::Parenthesis, Span{2});
  ts.ident("b", Span{3});
  ts.close_group(g);
  return ts;
}

TEST(DelimiterSpans, ErrorsSpannedOverAGroup) {
  const Error known = Error::spanned(with_group(true), "m");
  EXPECT_EQ(known.start.id, 1u);
  EXPECT_EQ(known.end.id, 4u);
  EXPECT_FALSE(known.end_spans_group);
  // Printed from a syntax node: one span for the group, standing for all of it.
  const Error printed = Error::spanned(with_group(false), "m");
  EXPECT_EQ(printed.end.id, 2u);
  EXPECT_TRUE(printed.end_spans_group);
}

TEST(DelimiterSpans, CompileErrorBraceGroupSaysWhereItsDelimitersAre) {
  const struct {
    const char* name;
    Error error;
    uint32_t open, close;
  } cases[] = {
      {"at a group: its opening delimiter only", Error::at(Span{2}, "m"), 2, 0},
      {"over a group: all of it", Error::over_group(Span{2}, "m"), 2, 2},
      {"spanned to a known closing delimiter", Error::spanned(with_group(true), "m"), 4, 0},
      {"spanned to a printed group", Error::spanned(with_group(false), "m"), 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TokenStream ts = c.error.to_compile_error();
    const Token& brace = ts.tokens()[2];  // after `compile_error !`
    ASSERT_TRUE(brace.is_group(Delimiter::Brace));
    EXPECT_EQ(brace.span.id, c.open);
    EXPECT_EQ(brace.span_close.id, c.close);
  }
}

TEST(DelimiterSpans, EndOfInputInAGroupIsOnItsClosingDelimiter) {
  const TokenStream ts = with_group(true);
  syntax::ParseStream ps(ts.range());
  ASSERT_TRUE(ps.parse_ident().ok());
  auto g = ps.parenthesized();
  ASSERT_TRUE(g.ok());
  EXPECT_EQ(g.value().span.open.id, 2u);
  EXPECT_EQ(g.value().span.close.id, 4u);
  ASSERT_TRUE(g.value().content.parse_ident().ok());
  const Error e = g.value().content.expected("identifier");
  EXPECT_EQ(e.message, "unexpected end of input, expected identifier");
  EXPECT_EQ(e.start.id, 4u);
  EXPECT_EQ(e.end.id, 4u);
  EXPECT_FALSE(e.end_spans_group);
  // A group the core built at one span: the error covers the whole group.
  const TokenStream printed = with_group(false);
  syntax::ParseStream in =
      syntax::ParseStream::in_group(TokenRange::group_contents(&printed.tokens()[1]),
                                    syntax::DelimSpan::of(printed.tokens()[1]), Delimiter::Parenthesis);
  ASSERT_TRUE(in.parse_ident().ok());
  const Error whole = in.expected("identifier");
  EXPECT_EQ(whole.end.id, 2u);
  EXPECT_TRUE(whole.end_spans_group);
}

// Both flat streams hold the same trees, and each group of `out` has the
// delimiter spans of the group at the same place in `in`.
void expect_same_delimiter_spans(const TokenStream& out, const TokenStream& in) {
  ASSERT_TRUE(same_tokens(out, in)) << out.to_string();
  for (size_t i = 0; i < in.flat_size(); ++i) {
    const Token& a = out.tokens()[i];
    const Token& b = in.tokens()[i];
    if (!b.is_group()) continue;
    EXPECT_EQ(a.span.id, b.span.id) << "group " << i << " of " << in.to_string();
    EXPECT_EQ(a.span_close.id, b.span_close.id) << "group " << i << " of " << in.to_string();
  }
}

TEST(DelimiterSpans, GroupsPrintedFromSyntaxNodesKeepBothDelimiterSpans) {
  // Every node family that keeps a group: attributes, visibilities, fields,
  // variants, generics and bounds, signatures, blocks, items with bodies,
  // use trees, types, patterns, expressions and macro invocations.
  const char* const files[] = {
      "#![inner(a)] #[outer(b)] pub(crate) struct S<T: ?Sized + (Copy)> where T: Fn(u8) -> u8 "
      "{ a: [u8; 2], b: (u8, [T]), c: (u8), d: fn(u8) }",
      "struct U(pub(in m) u8); enum E { A { x: u8 }, B(u8) } use a::{b, c::{d}};",
      "mod m { fn f(x: u8, (a, b): (u8, u8)) -> u8 { let [p, ..] = [1, 2]; let (q) = 1; m! { x } "
      "match x { S { a, .. } => {} T(c) => {} _ => {} } "
      "g(x)[0] + (1) + m!(x) + o.m(y) + (a,).0 + [0; 3][0] + S { a: 1 }.a + m![] } }",
      "trait Tr { fn f(&self); } impl Tr for S { fn f(&self) { unsafe {} loop {} } } extern \"C\" { fn g(); }",
  };
  for (const char* source : files) {
    SCOPED_TRACE(source);
    const test::Lexed in = test::lex_ok(source);
    Result<syntax::File> file = syntax::parse_all<syntax::File>(in.range());
    ASSERT_TRUE(file.ok()) << file.error().message;
    expect_same_delimiter_spans(syntax::to_token_stream(file.value()), in.tokens);
  }
  // Invisible groups of macro_rules fragments, around an expression and a type.
  for (const char* prefix : {"2 *", "x as"}) {
    SCOPED_TRACE(prefix);
    TokenStream in = test::tokens(prefix);
    const size_t g = in.open_group(Delimiter::None, Span{900}, Span{901});
    in.append(test::tokens("a + b"));
    in.close_group(g);
    Result<syntax::Expr> expr = syntax::parse_all<syntax::Expr>(in.range());
    ASSERT_TRUE(expr.ok()) << expr.error().message;
    expect_same_delimiter_spans(syntax::to_token_stream(expr.value()), in);
  }
}

// An error over a whole group printed from a node (a struct without fields)
// reaches from its opening to its closing delimiter.
TEST(DelimiterSpans, ErrorOverAGroupOfANodeSpansBothDelimiters) {
  const test::Lexed in = test::lex_ok("S { }");
  syntax::ParseStream ps(in.range());
  ASSERT_TRUE(ps.parse_ident().ok());
  auto g = ps.braced();
  ASSERT_TRUE(g.ok());
  const Error e = syntax::error_over_group(g.value().span, "m");
  EXPECT_EQ(test::error_covers(e, in.map), "{ }");
  EXPECT_EQ(e.end, in.tokens.tokens()[1].span_close);
  EXPECT_FALSE(e.end_spans_group);
}

}  // namespace
}  // namespace vantrel
