// Visibilities, and the `pub (A, B)` tuple-field case.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "syntax_test_helpers.h"

namespace vantrel {
namespace {

using namespace syntax;

TEST(SyntaxVis, EveryForm) {
  struct Case {
    std::string_view source;
    size_t kind;  // 0 inherited, 1 pub, 2 restricted
    std::string_view path;
    // Whether `in` was written: `pub(crate)` has a path but no `in`, `pub(in crate::a)` has both.
    bool in;
  };
  const Case cases[] = {
      {"", 0, "", false},
      {"pub", 1, "", false},
      {"pub(crate)", 2, "crate", false},
      {"pub(self)", 2, "self", false},
      {"pub(super)", 2, "super", false},
      {"pub(in crate::a)", 2, "crate :: a", true},
      {"pub(in super::super)", 2, "super :: super", true},
      {"pub(in ::a::b)", 2, ":: a :: b", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.source));
    // For the empty source this means parsing nothing succeeds and prints no tokens.
    EXPECT_TRUE(test::round_trips<Visibility>(c.source));
    Visibility v = test::parse_ok<Visibility>(c.source);
    ASSERT_EQ(v.kind.index(), c.kind);
    // Null for the inherited and plain `pub` rows, whose `path` and `in` columns are therefore not
    // compared.
    if (auto* r = get_if<VisRestricted>(&v.kind)) {
      EXPECT_TOKENS(to_token_stream(r->path), c.path);
      EXPECT_EQ(r->in_token.has_value(), c.in);
    }
  }
}

// The group opens with `crate`, just as `pub(crate)` does, so its first token alone can't settle
// the case; here `::A, B` follows.
TEST(SyntaxVis, ParenthesesThatAreNotARestrictionStay) {
  // In a tuple struct, `pub (A, B)` is a public field of a tuple type.
  test::Lexed src = test::lex_ok("pub (crate::A, B)");
  ParseStream ps(src.range());
  auto v = parse_visibility(ps);
  ASSERT_TRUE(v.ok());
  EXPECT_TRUE(holds_alternative<VisPublic>(v.value().kind));
  // The group must still be unread, because it is the field's type and the type parser needs it
  // next.
  EXPECT_TRUE(ps.peek_group(Delimiter::Parenthesis));
  EXPECT_TRUE(test::round_trips<Field>("pub a: u8"));
  EXPECT_TRUE(test::round_trips<Item>("struct S(pub (crate::A, B), pub(crate) u8);"));
}

TEST(SyntaxVis, ErrorsAndTheirPlacement) {
  // The input runs out inside the group, so the error falls on the closing `)` and not on the call
  // site.
  EXPECT_TRUE(test::fails_with<Visibility>("pub(in)", "unexpected end of input, expected identifier", ")"));
  // After `in` the parentheses are committed to being a restriction: `a` is taken as the path and
  // the leftover `b` is an error, with no retreat to a plain `pub`.
  EXPECT_TRUE(test::fails_with<Visibility>("pub(in a b)", "unexpected token, expected `)`", "b"));
  EXPECT_TRUE(test::fails_with<Visibility>("pub(in fn)", "expected identifier, found keyword `fn`", "fn"));
}

}  // namespace
}  // namespace vantrel
