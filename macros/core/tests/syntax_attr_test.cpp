// Attributes: outer and inner, the three meta forms, list tokens kept with
// their delimiter, and errors.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "syntax_test_helpers.h"

namespace vantrel {
namespace {

using namespace syntax;

// Parses attributes from source text and checks the tree, the tokens printed back, and the message
// and place of each failure. A parsed attribute gives its path, its meta form and, for a list, a
// new stream over the list's tokens that a caller can parse further. The sequence test reads inner
// and then outer attributes from one stream, so those calls must keep the source order. The last
// test checks that the default visitor reaches the paths inside an attribute.
TEST(SyntaxAttr, MetaForms) {
  struct Case {
    std::string_view source;
    int form;  // 0 path, 1 list, 2 name-value
    std::string_view path;
  };
  const Case cases[] = {
      {"#[test]", 0, "test"},
      {"#[::a::b]", 0, ":: a :: b"},
      {"#[derive(Clone, Copy)]", 1, "derive"},
      {"#[pin]", 0, "pin"},
      {"#[pin(__private(PinnedDrop))]", 1, "pin"},
      {"#[rustfmt::skip]", 0, "rustfmt :: skip"},
      {"#[unsafe(no_mangle)]", 1, "unsafe"},  // keywords are fine in attribute paths
      {"#[doc = \"text\"]", 2, "doc"},
      {"#[doc = concat!(\"a\", \"b\")]", 2, "doc"},
      {"#[cfg_attr(feature = \"x\", derive(Debug))]", 1, "cfg_attr"},
      {"#[a[1 2 3]]", 1, "a"},
      {"#[a{ any tokens ; }]", 1, "a"},
      {"#[crate::a = 1]", 2, "crate :: a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.source));
    EXPECT_TRUE(test::round_trips<Attribute>(c.source));
    Attribute a = test::parse_ok<Attribute>(c.source);
    EXPECT_EQ(a.style(), AttrStyle::Outer);
    // `form` is the variant index of `meta.kind`, so reordering its alternatives changes the
    // numbers in the table.
    EXPECT_EQ(static_cast<int>(a.meta.kind.index()), c.form);
    EXPECT_TOKENS(to_token_stream(a.path()), c.path);
  }
}

TEST(SyntaxAttr, ListKeepsItsDelimiterAndTokens) {
  test::Lexed src = test::lex_ok("#[pin(a, (b) c)]");
  auto r = parse_all<Attribute>(src.range());
  ASSERT_TRUE(r.ok());
  const auto& list = get<MetaList>(r.value().meta.kind);
  EXPECT_EQ(list.delimiter.delim, Delimiter::Parenthesis);
  // The opening span covers the whole group, while the closing span covers `)` alone.
  EXPECT_EQ(src.map.text(list.delimiter.span.open), "(a, (b) c)");
  EXPECT_EQ(src.map.text(list.delimiter.span.close), ")");
  EXPECT_TOKENS(list.tokens, "a, (b) c");
  // The tokens parse as a custom grammar; the end of input is the delimiter.
  ParseStream ps = list.stream();
  ASSERT_TRUE(ps.parse_ident().ok());
  ASSERT_TRUE(ps.parse_punct(",").ok());
  // This moves `ps` past the whole nested group, so the next identifier it yields is `c`, not `b`.
  auto g = ps.parenthesized();
  ASSERT_TRUE(g.ok());
  ASSERT_TRUE(ps.parse_ident().ok());
  // At the end of the list a missing `,` is reported without the end-of-input wording that a
  // missing identifier gets.
  auto more = ps.parse_punct(",");
  ASSERT_FALSE(more.ok());
  EXPECT_EQ(more.error().message, "expected `,`");
  EXPECT_EQ(test::error_covers(more.error(), src.map), ")");
  const Error end = ps.parse_ident().error();
  EXPECT_EQ(end.message, "unexpected end of input, expected identifier");
  EXPECT_EQ(test::error_covers(end, src.map), ")");
}

TEST(SyntaxAttr, OuterAndInnerSequences) {
  test::Lexed src = test::lex_ok("#![inner] #![doc = \"x\"] #[outer] #[a(b)] fn");
  ParseStream ps(src.range());
  auto inner = parse_inner_attrs(ps);
  ASSERT_TRUE(inner.ok());
  ASSERT_EQ(inner.value().size(), 2u);
  EXPECT_EQ(inner.value()[0].style(), AttrStyle::Inner);
  // Reading goes on in the same stream, which works because the inner parser stopped before
  // `#[outer]`.
  auto outer = parse_outer_attrs(ps);
  ASSERT_TRUE(outer.ok());
  ASSERT_EQ(outer.value().size(), 2u);
  EXPECT_TRUE(ps.peek_keyword("fn"));
  // Doc comments are attributes.
  EXPECT_TRUE(test::round_trips<Attribute>("/// docs"));
  TokenStream ts;
  // One list now mixes both styles, so each printer has to pick out its own two of the four.
  std::vector<Attribute> all = inner.value();
  all.insert(all.end(), outer.value().begin(), outer.value().end());
  outer_attrs_to_tokens(all, ts);
  EXPECT_TOKENS(ts, "#[outer] #[a(b)]");
  // Without this the outer attributes would still be in front of the inner ones.
  ts.clear();
  inner_attrs_to_tokens(all, ts);
  EXPECT_TOKENS(ts, "#![inner] #![doc = \"x\"]");
}

TEST(SyntaxAttr, ErrorsAndTheirPlacement) {
  // A lone `#` has no enclosing group to point at, so the error falls back to the call site; `#[]`
  // can point at its `]`.
  EXPECT_TRUE(test::fails_with<Attribute>("#", "unexpected end of input, expected square brackets", "<call site>"));
  EXPECT_TRUE(test::fails_with<Attribute>("#(a)", "expected square brackets", "(a)"));
  EXPECT_TRUE(test::fails_with<Attribute>("[a]", "expected `#`", "[a]"));
  EXPECT_TRUE(test::fails_with<Attribute>("#[]", "unexpected end of input, expected identifier", "]"));
  EXPECT_TRUE(test::fails_with<Attribute>("#[a b]", "unexpected token, expected `]`", "b"));
  EXPECT_TRUE(test::fails_with<Attribute>("#[a(b) c]", "unexpected token, expected `]`", "c"));
  EXPECT_TRUE(test::fails_with<Attribute>("#[1]", "expected identifier", "1"));
  EXPECT_TRUE(test::fails_with<Attribute>("#[a::]", "unexpected end of input, expected identifier", "]"));
}

TEST(SyntaxAttr, DefaultTraversalVisitsPathAndValue) {
  struct Paths : VisitMut {
    std::string seen;
    void visit_path(Path& p) override {
      seen += to_token_stream(p).to_string() + ";";
      // The override replaces the default step, so it must call it to go on into the path's
      // children.
      visit_path_mut(*this, p);
    }
  } v;
  Attribute a = test::parse_ok<Attribute>("#[doc = a::b]");
  v.visit_attribute(a);
  EXPECT_EQ(v.seen, "doc;a :: b;");
}

}  // namespace
}  // namespace vantrel
