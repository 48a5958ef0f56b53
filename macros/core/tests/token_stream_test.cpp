// Tokens are trivial 16-byte values: the builders and makers must set every
// field themselves, and copying a range of tokens must keep every field.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "quote/quote.h"
#include "token/token.h"

namespace vantrel {
namespace {

static_assert(std::is_trivial_v<Token>);
static_assert(std::is_trivial_v<Span>);
static_assert(std::is_trivial_v<Text>);

// Byte equality: a field a maker forgot to set shows here even when the
// fields the code reads happen to agree.
bool same_bytes(const Token& a, const Token& b) { return std::memcmp(&a, &b, sizeof(Token)) == 0; }

std::string describe(const Token& t) {
  return "kind " + std::to_string(static_cast<int>(t.kind)) + " text `" + t.text + "` span " +
         std::to_string(t.span.id) + "/" + std::to_string(t.span_close.id) + " extent " + std::to_string(t.extent) +
         " delim " + std::to_string(static_cast<int>(t.delim)) + " spacing " +
         std::to_string(static_cast<int>(t.spacing)) + " raw " + std::to_string(t.raw);
}

// The token expected from a maker: all bits zero but the given fields.
Token expected(TokenKind kind, const char* text, uint32_t span, Spacing spacing = Spacing::Alone, bool raw = false) {
  Token t{};
  t.kind = kind;
  t.text = Text::intern(text);
  t.span = Span{span};
  t.spacing = spacing;
  t.raw = raw;
  return t;
}

TEST(TokenStream, ZeroedTokenIsAnEmptyIdentifierAtTheCallSite) {
  const Token t{};
  EXPECT_TRUE(t.is_ident());
  EXPECT_TRUE(t.text.empty());
  EXPECT_EQ(t.span, Span::call_site());
  EXPECT_EQ(t.span_close, Span::call_site());
  EXPECT_EQ(t.extent, 0u);
  EXPECT_EQ(t.spacing, Spacing::Alone);
  EXPECT_FALSE(t.raw);
  EXPECT_TRUE(Text{}.empty());
  EXPECT_EQ(Text{}.id(), 0u);
}

TEST(TokenStream, MakersSetEveryField) {
  TokenStream s;
  s.ident("a", Span{3}).ident(Text::intern("b"), Span{4}, true).punct('+', Spacing::Joint, Span{5});
  s.literal("1u8", Span{6}).literal(Text::intern("\"s\""), Span{7}).lifetime("x", Span{8});
  // The separator of a repetition and the template's own tokens.
  const std::vector<Token> names = {make_ident("p", Span{9}), index_literal(2, Span{10})};
  quote_spanned_into<"#(#names)::* q">(s, Span{11}, names);
  const Token made[] = {make_ident("r#m", Span{12})};
  const std::vector<Token> want = {
      expected(TokenKind::Ident, "a", 3),
      expected(TokenKind::Ident, "b", 4, Spacing::Alone, true),
      expected(TokenKind::Punct, "+", 5, Spacing::Joint),
      expected(TokenKind::Literal, "1u8", 6),
      expected(TokenKind::Literal, "\"s\"", 7),
      expected(TokenKind::Punct, "'", 8, Spacing::Joint),
      expected(TokenKind::Ident, "x", 8),
      expected(TokenKind::Ident, "p", 9),
      expected(TokenKind::Punct, ":", 11, Spacing::Joint),
      expected(TokenKind::Punct, ":", 11),
      expected(TokenKind::Literal, "2", 10),
      expected(TokenKind::Ident, "q", 11),
  };
  ASSERT_EQ(s.flat_size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_TRUE(same_bytes(s.tokens()[i], want[i])) << i << ": " << describe(s.tokens()[i]);
  }
  EXPECT_TRUE(same_bytes(made[0], expected(TokenKind::Ident, "m", 12, Spacing::Alone, true))) << describe(made[0]);
}

TEST(TokenStream, GroupsCarryTheirDelimiterExtentAndSpans) {
  struct Case {
    Delimiter delim;
    Span open{}, close{};
  };
  const Case cases[] = {
      {Delimiter::Parenthesis, Span{1}, Span{2}},
      {Delimiter::Brace, Span{3}, Span{3}},
      {Delimiter::Bracket, Span{4}, Span{5}},
      {Delimiter::None, Span{6}, Span{7}},
  };
  for (const Case& c : cases) {
    TokenStream s;
    const size_t g = s.open_group(c.delim, c.open, c.close);
    s.ident("a").punct(',', Spacing::Alone);
    s.close_group(g);
    Token want{};
    want.kind = TokenKind::Group;
    want.delim = c.delim;
    want.span = c.open;
    want.span_close = c.close;
    want.extent = 2;
    EXPECT_TRUE(same_bytes(s.tokens()[0], want)) << describe(s.tokens()[0]);
  }
  // A template group: both delimiters at the template's span.
  const TokenStream q = quote_spanned<"[x]">(Span{9});
  Token want{};
  want.kind = TokenKind::Group;
  want.delim = Delimiter::Bracket;
  want.span = Span{9};
  want.span_close = Span{9};
  want.extent = 1;
  ASSERT_EQ(q.flat_size(), 2u);
  EXPECT_TRUE(same_bytes(q.tokens()[0], want)) << describe(q.tokens()[0]);
}

// Fragments of an input buffer, appended by TokenStream::append and by the
// quote layer, arrive with every field of every token.
TEST(TokenStream, AppendedRangesKeepEveryField) {
  TokenStream input;
  input.ident("fn", Span{1}).ident(Text::intern("type"), Span{2}, true).punct('-', Spacing::Joint, Span{3});
  input.punct('>', Spacing::Alone, Span{4});
  const size_t g = input.open_group(Delimiter::Parenthesis, Span{5}, Span{6});
  input.literal("0x1F", Span{7});
  const size_t inner = input.open_group(Delimiter::None, Span{8}, Span{9});
  input.lifetime("a", Span{10});
  input.close_group(inner);
  input.close_group(g);
  input.ident("end", Span{11});
  const std::vector<Token>& in = input.tokens();
  ASSERT_EQ(in.size(), 10u);

  struct Case {
    size_t begin, end;
  };
  const Case cases[] = {{0, in.size()}, {1, 4}, {4, 10}, {6, 9}, {9, 10}, {3, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.begin) + ".." + std::to_string(c.end));
    const TokenRange r(in.data() + c.begin, in.data() + c.end);
    TokenStream appended;
    appended.ident("before");
    appended.append(r);
    appended.append(r);  // again, once the stream holds the first copy
    TokenStream quoted = quote<"before #r #r">(r);
    for (const TokenStream* out : {&appended, &quoted}) {
      ASSERT_EQ(out->flat_size(), 1 + 2 * r.flat_size());
      for (size_t k = 0; k < 2; ++k) {
        for (size_t i = 0; i < r.flat_size(); ++i) {
          const Token& got = out->tokens()[1 + k * r.flat_size() + i];
          EXPECT_TRUE(same_bytes(got, in[c.begin + i])) << i << ": " << describe(got);
        }
      }
    }
  }
  // A stream's own range appended to itself.
  TokenStream self = input;
  self.append(self.range());
  ASSERT_EQ(self.flat_size(), 2 * in.size());
  for (size_t i = 0; i < self.flat_size(); ++i) {
    EXPECT_TRUE(same_bytes(self.tokens()[i], in[i % in.size()])) << i;
  }
}

}  // namespace
}  // namespace vantrel
