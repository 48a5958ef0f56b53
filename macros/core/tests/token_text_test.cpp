// Interned token texts: equal texts share one id, every id reads back its
// characters, and the fixed texts have their fixed ids.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "syntax/keywords.h"
#include "token/text.h"
#include "token/token.h"

namespace vantrel {
namespace {

// The sixteen texts differ from one another, and the id set collected in the loop must end at the
// same size, so two texts sharing an id fail at the end even when each one reads back correctly. A
// duplicate added to the list would fail there too.
TEST(TokenText, InternedTextsReadBackAndShareIds) {
  const std::string long_text(100 * 1024, 'x');
  // The texts mix lengths and byte values: empty, one character, the last ASCII code, a two-byte
  // UTF-8 character and 100 KiB. The text with a zero byte is built with its length of 3, because
  // a plain C string would end after `a`.
  const std::vector<std::string> texts = {
      "",        "a",        "+",
      "\x7f",    "\xC3\xA9", std::string("a\0b", 3),
      "self",    "Self",     "self_",
      "selfish", "r#fn",     "\"s\"",
      "0x1Fu8",  "__self",   "an_identifier_longer_than_sixteen_bytes",
      long_text,
  };
  std::set<uint32_t> ids;
  for (const std::string& s : texts) {
    SCOPED_TRACE(s.substr(0, 40));
    const Text t = Text::intern(s);
    EXPECT_EQ(t.view(), s);
    EXPECT_EQ(t.size(), s.size());
    EXPECT_EQ(t.empty(), s.empty());
    EXPECT_EQ(Text::intern(std::string(s)).id(), t.id());  // a copy of the characters finds the same entry
    EXPECT_TRUE(t == Text::intern(s));
    EXPECT_TRUE(t == std::string_view(s));
    EXPECT_TRUE(t == s);
    // The longer text has `s` as its prefix, so a comparison that stopped at the shorter length
    // would wrongly report a match.
    EXPECT_FALSE(t == std::string_view(s + "!"));
    ids.insert(t.id());
  }
  EXPECT_EQ(ids.size(), texts.size());
  EXPECT_EQ(Text().id(), 0u);
  EXPECT_TRUE(Text().empty());
}

TEST(TokenText, ReadApiFollowsStringView) {
  const Text t = Text::intern("project_ref");
  const std::string_view v = t;
  EXPECT_EQ(v, "project_ref");
  EXPECT_EQ(t[0], 'p');
  EXPECT_EQ(t.front(), 'p');
  EXPECT_EQ(t.back(), 'f');
  // The underscore is at index 7, so index 8 starts `ref` and the first seven characters are
  // `project`.
  EXPECT_EQ(t.substr(8), "ref");
  EXPECT_EQ(t.substr(0, 7), "project");
  EXPECT_EQ(t.find('_'), 7u);
  EXPECT_TRUE(t.starts_with("proj"));
  EXPECT_TRUE(t.ends_with('f'));
  EXPECT_EQ(std::string(t.begin(), t.end()), "project_ref");
  EXPECT_EQ("'" + t, "'project_ref");
  EXPECT_EQ(t + "()", "project_ref()");
  std::string s = "x";
  s += t;
  EXPECT_EQ(s, "xproject_ref");
  EXPECT_TRUE(Text::intern("a") < Text::intern("b"));
  EXPECT_TRUE(Text::intern("ab") > std::string_view("aa"));
}

// The entry count is taken before any lookup here and compared after all of them. Reading back
// correct characters would not reveal a second entry for a fixed text, but a higher count does.
TEST(TokenText, FixedTextsHaveFixedIds) {
  const size_t before = interned_text_count();
  for (uint32_t id = known::kBeforeFirst + 1; id < known::kEnd; ++id) {
    // Both bounds are exclusive markers, so the first fixed id, `kBeforeFirst + 1`, maps to index
    // 0 of the table.
    const std::string_view s = text_detail::kKnown[id - known::kBeforeFirst - 1];
    EXPECT_EQ(Text::intern(s).id(), id) << s;
    EXPECT_EQ(known_text(id).view(), s);
  }
  // A one-character ASCII text has its character code as id, so `+` is 43. The loop starts at 1
  // because id 0 is the empty text.
  for (int c = 1; c < 128; ++c) {
    const char ch = static_cast<char>(c);
    EXPECT_EQ(Text::of_char(ch).id(), static_cast<uint32_t>(c));
    EXPECT_EQ(Text::intern(std::string(1, ch)).view(), std::string(1, ch));
  }
  EXPECT_EQ(interned_text_count(), before) << "interning a fixed text added an entry";
  EXPECT_EQ(Text::intern("self").id(), known::kSelfValue);
  EXPECT_EQ(Text::intern("Self").id(), known::kSelfType);
}

TEST(TokenText, LiteralsCompareByFixedIdOrByText) {
  // These ids must be constant expressions. A literal outside the fixed texts gets `kNoId` instead
  // of an entry, since interning happens at run time.
  static_assert(TextRef("self").id() == known::kSelfValue);
  static_assert(TextRef("yield").id() == known::kLastKeyword);
  static_assert(TextRef("+").id() == '+');
  static_assert(TextRef("").id() == 0);
  static_assert(TextRef("not_a_fixed_text").id() == text_detail::kNoId);
  const Text self = Text::intern("self");
  const Text other = Text::intern("not_a_fixed_text");
  EXPECT_TRUE(self == "self");
  EXPECT_FALSE(self == "Self");
  EXPECT_FALSE(self == "not_a_fixed_text");
  // The literal carries only `kNoId`, so this match has to come from the characters and not from
  // equal ids.
  EXPECT_TRUE(other == "not_a_fixed_text");
  EXPECT_FALSE(other == "self");
  EXPECT_TRUE("self" == self);
  const std::string runtime = "self";
  // A pointer to characters built at run time has no id known at compile time, yet must compare
  // like the literal of the same text.
  const char* runtime_ptr = runtime.c_str();
  EXPECT_TRUE(self == runtime_ptr);
  EXPECT_FALSE(other == runtime_ptr);
}

// The id tests of keywords agree with the tests of their characters.
TEST(TokenText, KeywordTestsByIdAgreeWithTheCharacters) {
  // Near misses such as `selfx` and `Yield` sit beside real keywords. No expected answer is
  // listed: the test asks only that the id overload and the character overload agree.
  const std::vector<std::string> words = {"_",      "Self", "self",  "abstract",    "yield", "as",  "async", "await",
                                          "dyn",    "try",  "union", "auto",        "safe",  "raw", "selfx", "Yield",
                                          "__self", "a",    "",      "macro_rules", "doc",   "fn"};
  for (const std::string& w : words) {
    const Text t = Text::intern(w);
    EXPECT_EQ(syntax::is_keyword(t), syntax::is_keyword(std::string_view(w))) << w;
    EXPECT_EQ(syntax::is_edition_keyword(t), syntax::is_edition_keyword(std::string_view(w))) << w;
  }
  // Walking the whole fixed range checks a newly added fixed text without a change to the word
  // list above.
  for (uint32_t id = known::kBeforeFirst + 1; id < known::kEnd; ++id) {
    const std::string_view w = known_text(id).view();
    EXPECT_EQ(syntax::is_keyword(known_text(id)), syntax::is_keyword(w)) << w;
  }
}

TEST(TokenText, ManyTextsKeepTheirIds) {
  // Enough to fill several chunks of the table and grow its index.
  constexpr int kCount = 150000;
  std::vector<Text> texts;
  texts.reserve(kCount);
  for (int i = 0; i < kCount; ++i) texts.push_back(Text::intern("many_" + std::to_string(i)));
  // Reading starts only after the last text is interned, so the earliest ids are checked after all
  // the growth. The assertions stop at the first failure, which avoids up to 300000 messages.
  for (int i = 0; i < kCount; ++i) {
    const std::string s = "many_" + std::to_string(i);
    ASSERT_EQ(texts[i].view(), s);
    ASSERT_EQ(Text::intern(s).id(), texts[i].id());
  }
}

TEST(TokenText, TokensAreSmallPlainValues) {
  static_assert(sizeof(Token) == 16);
  static_assert(std::is_trivially_copyable_v<Token>);
  TokenStream ts;
  ts.ident("fn", Span{1}, true).punct('+', Spacing::Joint, Span{2}).literal("\"s\"", Span{3});
  size_t g = ts.open_group(Delimiter::Bracket, Span{4}, Span{5});
  ts.ident("self");
  ts.close_group(g);
  const std::vector<Token>& t = ts.tokens();
  // The raw flag is kept apart from the text, which is `fn` without its prefix. `is_ident("fn")`
  // therefore rejects the raw identifier although the text matches, and `ident_text` puts `r#`
  // back.
  EXPECT_TRUE(t[0].is_ident() && t[0].raw && t[0].text == "fn" && !t[0].is_ident("fn"));
  EXPECT_TRUE(t[1].is_punct('+') && !t[1].is_punct('-') && t[1].punct_char() == '+' && t[1].spacing == Spacing::Joint);
  EXPECT_TRUE(t[2].is_literal() && t[2].text == "\"s\"");
  // A group stands before its contents in the flat list: index 3 is the bracket, and its extent of
  // 1 counts the `self` at index 4.
  EXPECT_TRUE(t[3].is_group(Delimiter::Bracket) && t[3].extent == 1 && t[3].span_close == Span{5});
  EXPECT_TRUE(t[3].text.empty());
  EXPECT_TRUE(t[4].is_ident("self") && !t[4].is_ident("Self"));
  EXPECT_EQ(t[0].ident_text(), "r#fn");
  // The joint `+` is printed with no space after it, while the other neighbours are separated by
  // one.
  EXPECT_EQ(ts.to_string(), "r#fn +\"s\" [ self ]");
}

}  // namespace
}  // namespace vantrel
