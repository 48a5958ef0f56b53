// The #[vantrel] attribute stage on the flat tree against the value tree's:
// the same output token for token, or the same error over the same tokens.
#include <gtest/gtest.h>

#include <string>

#include "flat/attribute.h"
#include "support/test_support.h"
#include "vantrel/attribute.h"

namespace vantrel {
namespace {

// Runs two implementations of the attribute stage on the same lexed arguments and item and
// requires the same outcome. The cases mix accepted items with wrong item kinds, misplaced or
// duplicate attributes and malformed syntax, so both the output and the error path are compared.
// The value-tree result serves as the expected one, and no output is written out by hand.
TEST(FlatAttribute, AgreesWithTheValueTreeStage) {
  struct Case {
    const char* args;
    const char* item;
  };
  const Case cases[] = {
      {"", "struct S;"},
      {"", "pub(crate) struct S(u8);"},
      {"", "enum E { A }"},
      {"PinnedDrop, project = Proj", "struct S { #[pin] f: u8 }"},
      {"", "/// Docs.\n#[derive(Debug)]\npub struct S<T> where T: Copy { x: T }"},
      {"project =, !Send, 1 + [x]", "pub(in crate::a) enum E {}"},
      {"", "#[a::pin] #[::vantrel] #[vantrel::x] #[r#pin] struct S {}"},
      {"", "union U { a: u8 }"},
      {"", "fn f() {}"},
      {"", "#[doc = \"x\"] pub fn f() {}"},
      {"", "pub(crate) type T = u8;"},
      {"", ""},
      {"", "#[pin] struct S {}"},
      {"", "#[doc = \"x\"] #[pin(x)] #[pin] enum E {}"},
      {"", "#[vantrel] struct S {}"},
      {"", "#[vantrel(a)] #[vantrel] struct S {}"},
      {"", "#[pin] #[vantrel] struct S {}"},
      {"", "#[vantrel] #[pin] struct S {}"},
      {"", "#[pin] fn f() {}"},
      {"", "#[] struct S;"},
      {"", "#[a::] struct S;"},
      {"", "#[doc = ] struct S;"},
      {"", "pub(in) struct S;"},
      {"", "#[doc = \"x\"] pub(in 1) struct S;"},
      {"", "pub(self) struct S;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.args) + " | " + c.item);
    test::Lexed args = test::lex_ok(c.args);
    test::Lexed item = test::lex_ok(c.item);
    Result<TokenStream> want = attribute::parse_attribute(args.tokens, item.tokens);
    Result<TokenStream> got = flat::parse_vantrel_attribute(args.tokens, item.range());
    // Agreement on success or failure has to be settled first, since the code below reads either
    // both values or both errors.
    ASSERT_EQ(got.ok(), want.ok()) << (want.ok() ? got.error().message : want.error().message);
    if (!want.ok()) {
      EXPECT_EQ(got.error().message, want.error().message);
      // Error positions are compared through the source text they cover.
      EXPECT_EQ(test::error_covers(got.error(), item.map), test::error_covers(want.error(), item.map));
      continue;
    }
    const auto& g = got.value().tokens();
    const auto& w = want.value().tokens();
    // Equal sizes are asserted because the loop indexes both streams with one counter.
    ASSERT_EQ(g.size(), w.size()) << got.value().to_string();
    for (size_t i = 0; i < g.size(); ++i) {
      // All these fields are compared for each token whatever its kind, including the closing span
      // and extent that matter for groups.
      EXPECT_TRUE(g[i].kind == w[i].kind && g[i].text == w[i].text && g[i].span == w[i].span &&
                  g[i].span_close == w[i].span_close && g[i].extent == w[i].extent && g[i].spacing == w[i].spacing &&
                  g[i].raw == w[i].raw && g[i].delim == w[i].delim)
          << "token " << i << " of " << got.value().to_string();
    }
  }
}

}  // namespace
}  // namespace vantrel
