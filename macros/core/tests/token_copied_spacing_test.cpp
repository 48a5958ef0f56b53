// Joint spacing of copied punctuation: kept where the output goes on as the
// input did, dropped in front of anything else.
#include "token/copied_spacing.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "entry_points/entry_points.h"
#include "support/test_support.h"

namespace vantrel {
namespace {

// The input `a:&'a u8 , c: ::x , d: Vec<[u8]>,` by position.
struct Input {
  test::Lexed lexed = test::lex_ok("a:&'a u8, c: ::x, d: Vec<[u8]>, e: ()");
  const Token& at(size_t i) const { return lexed.tokens.tokens()[i]; }
};
// Flat positions in that input.
constexpr size_t kColonA = 1, kAmp = 2, kTick = 3, kColonC = 8, kPath1 = 9, kPath2 = 10, kX = 11, kGt = 19,
                 kColonE = 22, kUnit = 23;

TEST(CopiedSpacing, JointOnlyWhereTheInputContinues) {
  Input in;
  ASSERT_TRUE(in.at(kColonA).is_punct(':') && in.at(kGt).is_punct('>') && in.at(kUnit).is_group());
  ASSERT_EQ(in.at(kColonA).spacing, Spacing::Joint);
  ASSERT_EQ(in.at(kGt).spacing, Spacing::Joint);
  const CopiedSpacing spacing{in.lexed.range()};
  const struct {
    const char* name;
    TokenStream out;
    std::string printed;
  } cases[] = {
      {"copied `:` before a generated `::`", TokenStream().push(in.at(kColonA)).puncts("::").ident("v"), ": :: v"},
      {"copied `:` before what followed it", TokenStream().push(in.at(kColonA)).push(in.at(kAmp)).ident("x"), ":& x"},
      {"copied `>` before a generated `>`", TokenStream().push(in.at(kGt)).punct('>', Spacing::Alone), "> >"},
      {"copied `::` kept whole", TokenStream().push(in.at(kPath1)).push(in.at(kPath2)).push(in.at(kX)), ":: x"},
      {"copied `:` last in its stream", TokenStream().ident("a").push(in.at(kColonA)), "a :"},
      {"generated `::` respanned at a copied `:`",
       TokenStream().puncts("::", in.at(kColonC).span).ident("v", in.at(kColonC).span), ":: v"},
      {"a copied `'` stays joint", TokenStream().push(in.at(kTick)).ident("pin"), "'pin"},
      {"call-site punctuation is not a copy", TokenStream().punct(':', Spacing::Joint).punct(':', Spacing::Alone),
       "::"},
  };
  for (const auto& c : cases) {
    TokenStream out = c.out;
    spacing.apply(out);
    EXPECT_EQ(out.to_string(), c.printed) << c.name;
  }
  // Inside a group the next token of the same group counts, never the one
  // after the group.
  TokenStream grouped;
  size_t g = grouped.open_group(Delimiter::Parenthesis);
  grouped.push(in.at(kColonE));
  grouped.close_group(g);
  grouped.push(in.at(kUnit));
  spacing.apply(grouped);
  EXPECT_EQ(grouped.tokens()[1].spacing, Spacing::Alone);
}

// Groups closing together: the walk goes on in the enclosing stream, in the
// input and in the output.
TEST(CopiedSpacing, AfterGroupsThatCloseTogether) {
  // ( ( a [ b ] ) ) : : c, flat: the three groups all end before index 5.
  test::Lexed in = test::lex_ok("((a[b])):: c");
  const std::vector<Token>& toks = in.tokens.tokens();
  ASSERT_EQ(toks.size(), 8u);
  ASSERT_TRUE(toks[5].is_punct(':') && toks[6].is_punct(':'));
  ASSERT_EQ(toks[5].spacing, Spacing::Joint);
  const CopiedSpacing spacing{in.range()};
  // The whole input copied: the `:` still goes on as it did.
  TokenStream whole;
  whole.append(in.range());
  spacing.apply(whole);
  EXPECT_EQ(whole.tokens()[5].spacing, Spacing::Joint);
  // The `:` copied before a generated token, after groups that close together.
  TokenStream after;
  const size_t outer = after.open_group(Delimiter::Parenthesis);
  const size_t inner = after.open_group(Delimiter::Bracket);
  after.ident("z");
  after.close_group(inner);
  after.close_group(outer);
  after.push(toks[5]).punct('<', Spacing::Alone);
  spacing.apply(after);
  EXPECT_EQ(after.tokens()[3].spacing, Spacing::Alone);
  // The `:` last in groups that close together, its input successor after them.
  TokenStream last;
  const size_t g1 = last.open_group(Delimiter::Parenthesis);
  const size_t g2 = last.open_group(Delimiter::Brace);
  last.push(toks[5]);
  last.close_group(g2);
  last.close_group(g1);
  last.push(toks[6]);
  spacing.apply(last);
  EXPECT_EQ(last.tokens()[2].spacing, Spacing::Alone);
}

// A span the inputs hold twice, followed by different tokens: either one
// after it keeps it joint, anything else does not.
TEST(CopiedSpacing, SpanInTheInputsTwice) {
  Input in;
  TokenStream again;
  again.push(in.at(kColonA)).push(in.at(kX));
  const CopiedSpacing spacing{in.lexed.range(), again.range()};
  const struct {
    const Token* next;
    Spacing want;
  } cases[] = {{&in.at(kAmp), Spacing::Joint}, {&in.at(kX), Spacing::Joint}, {&in.at(kUnit), Spacing::Alone}};
  for (const auto& c : cases) {
    TokenStream out;
    out.push(in.at(kColonA));
    if (c.next->is_group()) {
      out.append(TokenRange(c.next, TokenRange::next_tree(c.next)));
    } else {
      out.push(*c.next);
    }
    spacing.apply(out);
    EXPECT_EQ(out.tokens()[0].spacing, c.want) << out.to_string();
  }
}

// Many joint tokens (the table of them fills and probes): copied whole,
// each keeps its spacing; each before a generated token loses it.
TEST(CopiedSpacing, ManyJointTokens) {
  std::string src;
  for (int i = 0; i < 3000; ++i) src += "a" + std::to_string(i) + "::b+=c ";
  test::Lexed in = test::lex_ok(src);
  const CopiedSpacing spacing{in.range()};
  TokenStream whole;
  whole.append(in.range());
  spacing.apply(whole);
  TokenStream cut;
  size_t joint = 0;
  for (const Token& t : in.tokens.tokens()) {
    cut.push(t);
    if (t.is_punct() && t.spacing == Spacing::Joint) {
      ++joint;
      cut.ident("g");
    }
  }
  spacing.apply(cut);
  ASSERT_EQ(joint, 6000u);
  size_t whole_joint = 0, cut_joint = 0;
  for (const Token& t : whole.tokens()) whole_joint += t.is_punct() && t.spacing == Spacing::Joint;
  for (const Token& t : cut.tokens()) cut_joint += t.is_punct() && t.spacing == Spacing::Joint;
  EXPECT_EQ(whole_joint, joint);
  EXPECT_EQ(cut_joint, 0u);
}

// The fields of the examples: written without a space after the
// colon, and a joint `>` before `,`. The derive's output never fuses them
// with generated punctuation.
TEST(CopiedSpacing, DeriveOutputOfTightFields) {
  const char* items[] = {
      "#[pin(__private(project_replace))] struct S<'a> { #[pin] a:&'a u8, #[pin] b:*const u8, "
      "#[pin] c:<u8 as Add>::Output, #[pin] d: Vec<[u8]>, e:&'a u8, f: Vec<[u8]>, }",
      "#[pin(__private(project_replace = O))] enum E<'a> { V { #[pin] a:&'a u8, #[pin] b:*const u8, "
      "#[pin] c:<u8 as Add>::Output, #[pin] d: Vec<[u8]>, }, W(#[pin] Vec<[u8]>, Vec<[u8]>,), }",
  };
  for (const char* item : items) {
    test::Lexed in = test::lex_ok(item);
    const std::string out = entry_points::vantrel_internal_derive(in.tokens).to_string();
    ASSERT_EQ(out.find("compile_error"), std::string::npos) << out;
    EXPECT_EQ(out.find(":::"), std::string::npos) << out;
    EXPECT_EQ(out.find("] >>"), std::string::npos) << out;
    EXPECT_NE(out.find("PhantomData < Vec < [ u8 ] > >"), std::string::npos) << out;
  }
}

}  // namespace
}  // namespace vantrel
