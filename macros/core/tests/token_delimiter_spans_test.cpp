// Both delimiter spans of a group: errors at a group go on its opening
// delimiter, errors at the end of a group's contents on its closing one,
// errors spanned over a group reach its closing delimiter.
#include <gtest/gtest.h>

#include "syntax/parse_stream.h"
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
  EXPECT_EQ(g.value().span.id, 2u);
  ASSERT_TRUE(g.value().content.parse_ident().ok());
  const Error e = g.value().content.expected("identifier");
  EXPECT_EQ(e.message, "unexpected end of input, expected identifier");
  EXPECT_EQ(e.start.id, 4u);
  EXPECT_EQ(e.end.id, 4u);
  EXPECT_FALSE(e.end_spans_group);
  // A group printed from a syntax node: its closing span is not known, the
  // error covers the whole group.
  const TokenStream printed = with_group(false);
  syntax::ParseStream in = syntax::ParseStream::in_group(TokenRange::group_contents(&printed.tokens()[1]),
                                                         printed.tokens()[1].span, Delimiter::Parenthesis);
  ASSERT_TRUE(in.parse_ident().ok());
  const Error whole = in.expected("identifier");
  EXPECT_EQ(whole.end.id, 2u);
  EXPECT_TRUE(whole.end_spans_group);
}

}  // namespace
}  // namespace vantrel
