// Edits applied while tokens are copied out: the result is the input with
// each change in place, groups rebuilt around changed contents with both
// delimiter spans, unchanged trees copied whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flat/edit.h"
#include "support/test_support.h"

namespace vantrel {
namespace {

using flat::Edits;

// The flat index of the n-th token whose text is `text` (groups: "(", "{", "[").
const Token* find(const TokenStream& ts, const std::string& text, int n = 0) {
  for (const Token& t : ts.tokens()) {
    const std::string got = t.is_group() ? std::string(1, delimiter_chars(t.delim).open) : std::string(t.text.view());
    if (got == text && n-- == 0) return &t;
  }
  ADD_FAILURE() << "no token `" << text << "`";
  return ts.tokens().data();
}

TEST(FlatEdits, AppliesEveryEditInOnePass) {
  struct Case {
    const char* input;
    // Each edit: the token at `from` (its `n`-th occurrence) up to but not
    // including `to` ("" : the end of the input, "=" : insert at `from`),
    // replaced by `with`.
    std::vector<std::tuple<const char*, int, const char*, const char*>> edits;
    const char* want;
  };
  const Case cases[] = {
      {"a + b", {}, "a + b"},
      {"a + b", {{"a", 0, "+", "x y"}}, "x y + b"},
      {"f(a, g[b], c)", {{"b", 0, "", "__self"}}, "f(a, g[__self], c)"},
      {"f(a, g[b], c)", {{"b", 0, "", "__self"}, {"c", 0, "", "d"}, {"f", 0, "=", "#[x]"}}, "#[x] f(a, g[__self], d)"},
      {"{ x } y", {{"{", 0, "y", "()"}}, "() y"},
      {"{ { x } }", {{"x", 0, "", ""}}, "{ { } }"},
      {"a b", {{"b", 0, "=", "1"}, {"b", 0, "", "2"}, {"b", 0, "=", "3"}}, "a 1 3 2"},
  };
  // Each replacement given as a stream of its own, appended to the shared
  // one (replace_with), or the two in turn.
  enum Mode { kOwn, kShared, kAlternate };
  for (const Mode mode : {kOwn, kShared, kAlternate}) {
    for (const Case& c : cases) {
      test::Lexed src = test::lex_ok(c.input);
      Edits edits;
      size_t i = 0;
      for (const auto& [from, n, to, with] : c.edits) {
        const Token* b = find(src.tokens, from, n);
        const std::string to_s = to;
        const Token* e = to_s == "=" ? b : to_s.empty() ? b + 1 : find(src.tokens, to_s);
        if (to_s.empty() && b->is_group()) e = TokenRange::next_tree(b);
        if (mode == kOwn || (mode == kAlternate && i % 2 == 0)) {
          edits.replace(b, e, test::tokens(with));
        } else {
          edits.replace_with(b, e).append(test::tokens(with));
        }
        ++i;
      }
      // Edits inside a group may be given before or after an edit outside.
      TokenStream out;
      edits.emit(src.range(), out);
      EXPECT_TRUE(same_tokens(out.range(), test::tokens(c.want).range()))
          << c.input << " (mode " << mode << "): got `" << out.to_string() << "`, want `" << c.want << "`";
    }
  }
}

TEST(FlatEdits, RebuiltGroupsKeepTheirSpansAndUnchangedTokensTheirs) {
  test::Lexed src = test::lex_ok("f(a, [b])");
  Edits edits;
  edits.replace(find(src.tokens, "b"), find(src.tokens, "b") + 1, test::tokens("c"));
  TokenStream out;
  edits.emit(src.range(), out);
  ASSERT_EQ(out.flat_size(), src.tokens.flat_size());
  for (size_t i = 0; i < out.flat_size(); ++i) {
    const Token& got = out.tokens()[i];
    const Token& in = src.tokens.tokens()[i];
    EXPECT_EQ(got.extent, in.extent) << i;
    if (got.is_group()) {
      EXPECT_EQ(got.span, in.span) << i;
      EXPECT_EQ(got.span_close, in.span_close) << i;
    } else if (got.text.view() != "c") {
      EXPECT_EQ(got.span, in.span) << i;
    }
  }
  // Emitting a part applies only the edits inside it.
  TokenStream part;
  edits.emit(TokenRange(src.tokens.tokens().data(), src.tokens.tokens().data() + 1), part);
  EXPECT_EQ(part.to_string(), "f");
}

TEST(FlatEdits, GroupsTakeAnotherDelimiterOrGoAwayWithTheirContentsEdited) {
  // `x ⟦a b⟧ [c [e]] y`, the first group invisible.
  test::Lexed src = test::lex_ok("x (a b) [c [e]] y");
  const Token* g = find(src.tokens, "(");
  src.tokens.tokens_mut()[static_cast<size_t>(g - src.tokens.tokens().data())].delim = Delimiter::None;
  const Token* square = find(src.tokens, "[");
  Edits edits;
  edits.redelimit(g, Delimiter::Parenthesis);
  edits.replace(find(src.tokens, "b"), find(src.tokens, "b") + 1, test::tokens("d"));
  edits.unwrap(square);
  edits.unwrap(find(src.tokens, "[", 1));
  edits.replace(find(src.tokens, "e"), find(src.tokens, "e") + 1, test::tokens("f"));
  TokenStream out;
  edits.emit(src.range(), out);
  EXPECT_TRUE(same_tokens(out.range(), test::tokens("x (a d) c f y").range())) << out.to_string();
  ASSERT_TRUE(out.tokens()[1].is_group(Delimiter::Parenthesis));
  EXPECT_EQ(out.tokens()[1].span, g->span);
  EXPECT_EQ(out.tokens()[1].span_close, g->span_close);
  EXPECT_EQ(out.tokens()[1].extent, 2u);
  EXPECT_EQ(out.tokens()[4].span, square[1].span);  // `c` keeps its own span
  // A group edit on a token that is not a group is an internal error.
  Edits wrong;
  EXPECT_THROW(wrong.unwrap(find(src.tokens, "x")), InternalError);
  EXPECT_THROW(wrong.redelimit(find(src.tokens, "y"), Delimiter::Brace), InternalError);
}

TEST(FlatEdits, OverlapsAreInternalErrors) {
  test::Lexed src = test::lex_ok("a (b c) d");
  const Token* a = find(src.tokens, "a");
  const Token* b = find(src.tokens, "b");
  Edits overlap;
  overlap.replace(a, a + 2, TokenStream());
  overlap.replace(a + 1, a + 2, TokenStream());
  TokenStream out;
  EXPECT_THROW(overlap.emit(src.range(), out), InternalError);
  Edits crossing;
  crossing.replace(b, find(src.tokens, "d") + 1, TokenStream());
  EXPECT_THROW(crossing.emit(src.range(), out), InternalError);
}

}  // namespace
}  // namespace vantrel
