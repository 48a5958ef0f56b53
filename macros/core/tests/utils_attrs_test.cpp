// Attribute lookup: position_exact, find and the parenthesised-group reader.
#include "utils/attrs.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/test_support.h"
#include "syntax/syntax.h"

namespace vantrel {
namespace {

// Tests the attribute lookups and the reader that steps into a parenthesised group, using source
// strings that are lexed and parsed on the spot. A table row names either the index it expects or
// the message and source text of the expected error. outer_attrs turns the string into attributes,
// the lookup runs on them, and error_is checks a failure by message, covered text and offset. The
// lexed source is kept beside the attributes because error positions are resolved through its map.
struct ParsedAttrs {
  test::Lexed src;
  std::vector<syntax::Attribute> attrs;
};

// The source is lexed into `out` first, because the stream reads a range of those tokens. The
// checks are non-fatal: a source that does not parse is reported and gives an empty attribute
// list, so the caller still runs.
ParsedAttrs outer_attrs(std::string_view source) {
  ParsedAttrs out{test::lex_ok(source), {}};
  syntax::ParseStream ps(out.src.range());
  auto attrs = syntax::parse_outer_attrs(ps);
  EXPECT_TRUE(attrs.ok()) << source;
  // Nothing may be left over, so that an index in a table counts the attributes exactly as they
  // are written in the source.
  EXPECT_TRUE(ps.is_empty()) << source;
  if (attrs.ok()) out.attrs = std::move(attrs).value();
  return out;
}

// The error carries `message` and covers exactly the `nth` occurrence of
// `covers` in `source` ("<call site>" for an error at the call site).
::testing::AssertionResult error_is(const Error& error, const lex::SourceMap& map, std::string_view source,
                                    std::string_view message, std::string_view covers, int nth = 0) {
  if (error.message != message) return ::testing::AssertionFailure() << "message: " << error.message;
  const std::string got = test::error_covers(error, map);
  if (got != covers) return ::testing::AssertionFailure() << "covers `" << got << "`, expected `" << covers << "`";
  // An error at the call site has no place in `source` to search for, so the offset check below is
  // skipped.
  if (covers == "<call site>") return ::testing::AssertionSuccess();
  size_t at = source.find(covers);
  // `nth` counts from 0, and each step restarts one character after the last hit. In `#[pin] #[doc
  // = "a"] #[pin] #[pin(y)]` with `nth` 1, the first hit is at 0 and the next at 20.
  for (int i = 0; i < nth && at != std::string_view::npos; ++i) at = source.find(covers, at + 1);
  // Equal text is not enough when the same attribute is written twice; the offset tells the two
  // apart. If the occurrence does not exist, `at` is npos and the comparison fails.
  if (map.range(error.start).begin != at) {
    return ::testing::AssertionFailure() << "covers `" << got << "` at offset " << map.range(error.start).begin
                                         << ", expected occurrence " << nth << " at " << at;
  }
  return ::testing::AssertionSuccess();
}

// A null `message` marks a row that must succeed. An empty `index` in such a row means that
// nothing matched, which is a success and not an error.
struct PositionCase {
  const char* source;
  std::optional<size_t> index;  // when it succeeds
  const char* message;          // when it fails
  const char* covers;
  int nth = 0;
};

TEST(SliceExtPositionExact, FindsTheSingleBarePinOrReportsTheFirstProblem) {
  const PositionCase cases[] = {
      {"", std::nullopt, nullptr, nullptr},
      {"#[doc = \"x\"] #[derive(Debug)]", std::nullopt, nullptr, nullptr},
      {"#[pin]", 0, nullptr, nullptr},
      {"#[doc = \"x\"] #[pin]", 1, nullptr, nullptr},
      // Only a one-segment, non-raw path matches.
      {"#[::pin] #[a::pin] #[pin::a] #[r#pin]", std::nullopt, nullptr, nullptr},
      {"#[a::pin] #[pin] #[::pin]", 1, nullptr, nullptr},
      {"#[pin] #[pin /* 2nd */]", std::nullopt, "duplicate #[pin] attribute", "#[pin /* 2nd */]"},
      {"#[pin(x)]", std::nullopt, "unexpected token in attribute", "(x)"},
      {"#[pin[x]]", std::nullopt, "unexpected token in attribute", "[x]"},
      {"#[pin{x}]", std::nullopt, "unexpected token in attribute", "{x}"},
      {"#[pin()]", std::nullopt, "unexpected token in attribute", "()"},
      {"#[pin = 1]", std::nullopt, "unexpected token in attribute", "="},
      // The duplicate check comes before the form check of the second...
      {"#[pin] #[pin(x)]", std::nullopt, "duplicate #[pin] attribute", "#[pin(x)]"},
      {"#[pin] #[pin = 1]", std::nullopt, "duplicate #[pin] attribute", "#[pin = 1]"},
      // ... and the first one's form is checked before any duplicate.
      {"#[pin(x)] #[pin]", std::nullopt, "unexpected token in attribute", "(x)"},
      {"#[pin] #[doc = \"a\"] #[pin] #[pin(y)]", std::nullopt, "duplicate #[pin] attribute", "#[pin]", 1},
  };
  for (const PositionCase& c : cases) {
    SCOPED_TRACE(c.source);
    ParsedAttrs in = outer_attrs(c.source);
    auto r = utils::SliceExt::position_exact(in.attrs, "pin");
    if (c.message) {
      // The fatal check stops the test before `error()` is read from a result that succeeded.
      ASSERT_FALSE(r.ok());
      EXPECT_TRUE(error_is(r.error(), in.src.map, c.source, c.message, c.covers, c.nth));
    } else {
      ASSERT_TRUE(r.ok()) << r.error().message;
      EXPECT_EQ(r.value(), c.index);
    }
  }
}

// Both attributes have the same text, so only the offset shows that the error is on the second
// one, at 15 and not at 0.
TEST(SliceExtPositionExact, NamesTheIdentifierInTheDuplicateMessage) {
  ParsedAttrs in = outer_attrs("#[pinned_drop] #[pinned_drop]");
  auto r = utils::SliceExt::position_exact(in.attrs, "pinned_drop");
  ASSERT_FALSE(r.ok());
  EXPECT_TRUE(error_is(r.error(), in.src.map, "#[pinned_drop] #[pinned_drop]", "duplicate #[pinned_drop] attribute",
                       "#[pinned_drop]", 1));
}

struct FindCase {
  const char* source;
  const char* ident;
  std::optional<size_t> index;
};

// Unlike position_exact, find has no error to return: `#[pin(x)] #[pin]` gives index 0, although
// the first has arguments and the second repeats the name.
TEST(SliceExtFind, ReturnsTheFirstExactMatchWhateverItsForm) {
  const FindCase cases[] = {
      {"", "pin", std::nullopt},
      {"#[pin(x)] #[pin]", "pin", 0},
      {"#[a::pin] #[pin = 1]", "pin", 1},
      {"#[doc = \"x\"] #[vantrel(PinnedDrop)] #[vantrel]", "vantrel", 1},
      {"#[::vantrel] #[vantrel::x] #[r#vantrel] #[pin]", "vantrel", std::nullopt},
      {"#[pinned_drop] #[pin]", "pin", 1},
  };
  for (const FindCase& c : cases) {
    SCOPED_TRACE(c.source);
    ParsedAttrs in = outer_attrs(c.source);
    const syntax::Attribute* found = utils::SliceExt::find(in.attrs, c.ident);
    if (!c.index) {
      EXPECT_EQ(found, nullptr);
    } else {
      // Addresses are compared, so find has to return a pointer into the vector it was given; an
      // equal copy would fail.
      EXPECT_EQ(found, &in.attrs[*c.index]);
    }
  }
}

TEST(ParseBufferExtParenthesized, StepsIntoTheGroupAndLeavesTheRest) {
  test::Lexed in = test::lex_ok("(a, b) rest");
  syntax::ParseStream ps(in.range());
  auto content = utils::ParseBufferExt::parenthesized(ps);
  ASSERT_TRUE(content.ok()) << content.error().message;
  // On success the two streams split the input: `content` holds the inside of the group, and `ps`
  // has moved past the closing parenthesis.
  EXPECT_TOKENS(content->rest(), "a, b");
  EXPECT_TOKENS(ps.rest(), "rest");
}

TEST(ParseBufferExtParenthesized, FailsOnAnythingElseWithoutConsuming) {
  struct Case {
    const char* source;
    const char* message;
    const char* covers;
  };
  const Case cases[] = {
      {"[a]", "expected parentheses", "[a]"},
      {"{a} (b)", "expected parentheses", "{a}"},
      {"a (b)", "expected parentheses", "a"},
      {"", "unexpected end of input, expected parentheses", "<call site>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    test::Lexed in = test::lex_ok(c.source);
    syntax::ParseStream ps(in.range());
    auto content = utils::ParseBufferExt::parenthesized(ps);
    ASSERT_FALSE(content.ok());
    EXPECT_TRUE(error_is(content.error(), in.map, c.source, c.message, c.covers));
    // The count of remaining tokens still equals that of the whole input, so a caller can try
    // another form after the failure.
    EXPECT_EQ(ps.rest().flat_size(), in.tokens.flat_size());
  }
}

TEST(ParseBufferExtParenthesized, AtTheEndOfAGroupReportsOnItsClosingDelimiter) {
  const std::string_view source = "{ x }";
  test::Lexed in = test::lex_ok(source);
  syntax::ParseStream outer(in.range());
  auto braced = outer.braced();
  ASSERT_TRUE(braced.ok());
  syntax::ParseStream inner = braced->content;
  // Consuming `x` brings the inner stream to the end of the braces. The error then has a closing
  // `}` to point at, while the empty source in the test above only has the call site.
  ASSERT_TRUE(inner.parse_ident().ok());
  auto content = utils::ParseBufferExt::parenthesized(inner);
  ASSERT_FALSE(content.ok());
  EXPECT_TRUE(error_is(content.error(), in.map, source, "unexpected end of input, expected parentheses", "}"));
}

}  // namespace
}  // namespace vantrel
