// The attribute stage of #[vantrel]: its checks, in order, and its output.
#include "vantrel/attribute.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "lex/lexer.h"
#include "support/test_support.h"
#include "syntax/syntax.h"

namespace vantrel {
namespace {

// The attribute's arguments and the item, lexed into one source map so that
// every span of the output can be traced back.
struct Use {
  // Both streams must be lexed into this one map. Two separate maps could hand out the same span
  // id for an argument and an item token, and the span comparison could not tell them apart.
  lex::SourceMap map;
  TokenStream args;
  TokenStream item;
};

// On a lexing error the failure is recorded and an empty stream returned, so the caller continues
// with no tokens.
TokenStream lex_into(lex::SourceMap& map, std::string_view source) {
  auto r = lex::lex(source, map);
  EXPECT_TRUE(r.ok()) << source;
  return r.ok() ? std::move(r).value() : TokenStream();
}

Use lex_use(std::string_view args, std::string_view item) {
  Use u;
  u.args = lex_into(u.map, args);
  u.item = lex_into(u.map, item);
  return u;
}

// Walks the flat token sequence, in which the contents of a group follow the group's own token, so
// nested tokens are included.
std::vector<uint32_t> span_ids(TokenRange r) {
  std::vector<uint32_t> out;
  for (const Token* t = r.begin(); t != r.end(); ++t) out.push_back(t->span.id);
  return out;
}

struct OkCase {
  const char* args;
  const char* item;
  const char* attrs;  // the user's attributes, in front of the item
  const char* rest;   // from the visibility to the end
};

// The arguments are moved into `__private(...)` as they stand. Checking them is left to the
// derive, which is why even `project =, !Send, 1 + [x]` succeeds at this stage.
TEST(ParseAttribute, ReEmitsTheItemWithTheDeriveAndTheCarrier) {
  const OkCase cases[] = {
      {"", "struct S;", "", "struct S;"},
      {"", "pub(crate) struct S(u8);", "", "pub(crate) struct S(u8);"},
      {"", "enum E { A }", "", "enum E { A }"},
      {"PinnedDrop, project = Proj", "struct S { #[pin] f: u8 }", "", "struct S { #[pin] f: u8 }"},
      {"", "/// Docs.\n#[derive(Debug)]\npub struct S<T> where T: Copy { x: T }",
       "#[doc = \" Docs.\"] #[derive(Debug)]", "pub struct S<T> where T: Copy { x: T }"},
      // Arguments pass unparsed, however malformed.
      {"project =, !Send, 1 + [x]", "pub(in crate::a) enum E {}", "", "pub(in crate::a) enum E {}"},
      {"", "#[a::pin] #[::vantrel] #[vantrel::x] #[r#pin] struct S {}", "#[a::pin] #[::vantrel] #[vantrel::x] #[r#pin]",
       "struct S {}"},
  };
  for (const OkCase& c : cases) {
    SCOPED_TRACE(c.item);
    Use u = lex_use(c.args, c.item);
    auto r = attribute::parse_attribute(u.args, u.item);
    ASSERT_TRUE(r.ok()) << r.error().message << " at `" << test::error_covers(r.error(), u.map) << "`";
    const TokenStream& out = r.value();
    // Order matters: the user's attributes, the derive, the carrier, then the item from its
    // visibility on.
    const std::string expected = std::string(c.attrs) +
                                 " #[derive(::vantrel::__private::__VantrelInternalDerive)] #[pin(__private(" + c.args +
                                 "))] " + c.rest;
    EXPECT_TOKENS(out, expected);

    // The user's tokens keep their spans, in order; every template token
    // has the call-site span.
    const size_t attr_count = test::tokens(c.attrs).flat_size();
    std::vector<uint32_t> want = span_ids(u.item);
    std::vector<uint32_t> arg_spans = span_ids(u.args);
    // The carrier sits between the user's attributes and the rest of the item, so the argument
    // spans belong there. For `PinnedDrop, project = Proj` and an item without attributes,
    // attr_count is 0 and the five argument spans come first.
    want.insert(want.begin() + static_cast<std::ptrdiff_t>(attr_count), arg_spans.begin(), arg_spans.end());
    std::vector<uint32_t> got;
    for (uint32_t id : span_ids(out)) {
      // Id 0 is the call site, so this drops the template tokens. A user token that lost its span
      // would be dropped too and show up as a gap in `got`.
      if (id != 0) got.push_back(id);
    }
    EXPECT_EQ(got, want);
    // Every output token must be either a user token or part of the template. The carrier is
    // counted here with empty parentheses because the argument tokens are already in `want`.
    EXPECT_EQ(out.flat_size(), want.size() + test::tokens("#[derive(::vantrel::__private::__VantrelInternalDerive)] "
                                                          "#[pin(__private())]")
                                                 .flat_size());
  }
}

struct ErrCase {
  const char* item;
  const char* message;
  const char* covers;
};

// The kind of item is checked first, then `#[pin]`, then a second `#[vantrel]`, whatever order the
// attributes are written in. Errors about the kind of item cover it from its visibility on,
// without its attributes.
TEST(ParseAttribute, ChecksTheItemInOrder) {
  const ErrCase cases[] = {
      {"union U { a: u8 }", "#[vantrel] attribute may only be used on structs or enums", "union U { a: u8 }"},
      {"fn f() {}", "#[vantrel] attribute may only be used on structs or enums", "fn f() {}"},
      {"#[doc = \"x\"] pub fn f() {}", "#[vantrel] attribute may only be used on structs or enums", "pub fn f() {}"},
      {"impl S {}", "#[vantrel] attribute may only be used on structs or enums", "impl S {}"},
      {"pub(crate) type T = u8;", "#[vantrel] attribute may only be used on structs or enums",
       "pub(crate) type T = u8;"},
      {"", "#[vantrel] attribute may only be used on structs or enums", "<call site>"},
      {"#[pin] struct S {}", "#[pin] attribute may only be used on fields of structs or variants", "#[pin]"},
      {"#[doc = \"x\"] #[pin(x)] #[pin] enum E {}",
       "#[pin] attribute may only be used on fields of structs or variants", "#[pin(x)]"},
      {"#[vantrel] struct S {}", "duplicate #[vantrel] attribute", "#[vantrel]"},
      {"#[vantrel(a)] #[vantrel] struct S {}", "duplicate #[vantrel] attribute", "#[vantrel(a)]"},
      // The first failing check decides the message.
      {"#[pin] #[vantrel] struct S {}", "#[pin] attribute may only be used on fields of structs or variants", "#[pin]"},
      {"#[vantrel] #[pin] struct S {}", "#[pin] attribute may only be used on fields of structs or variants", "#[pin]"},
      {"#[pin] fn f() {}", "#[vantrel] attribute may only be used on structs or enums", "fn f() {}"},
      {"#[vantrel] union U { a: u8 }", "#[vantrel] attribute may only be used on structs or enums",
       "union U { a: u8 }"},
  };
  for (const ErrCase& c : cases) {
    SCOPED_TRACE(c.item);
    // The arguments are the same well-formed text for each row, so only the item decides the
    // outcome.
    Use u = lex_use("PinnedDrop", c.item);
    auto r = attribute::parse_attribute(u.args, u.item);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message, c.message);
    EXPECT_EQ(test::error_covers(r.error(), u.map), c.covers);
  }
}

// A malformed attribute or visibility is reported as the syntax library
// reports it.
TEST(ParseAttribute, PassesSyntaxErrorsOnUnchanged) {
  struct Case {
    const char* item;
    // Tells which parsing step has to fail, and so where the expected error is taken from.
    bool in_visibility;
  };
  const Case cases[] = {
      {"#[] struct S;", false},
      {"#[a::] struct S;", false},
      {"#[doc = ] struct S;", false},
      {"pub(in) struct S;", true},
      {"#[doc = \"x\"] pub(in 1) struct S;", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    Use u = lex_use("", c.item);
    // The expected error is obtained by running the syntax library over the same tokens. Spans can
    // then be compared directly, and the rows need not repeat the library's wording.
    syntax::ParseStream ps(u.item.range());
    Result<std::vector<syntax::Attribute>> attrs = syntax::parse_outer_attrs(ps);
    std::optional<Error> want;
    if (!c.in_visibility) {
      ASSERT_FALSE(attrs.ok());
      want = attrs.error();
    } else {
      // The attributes must parse first, because only then does the stream stand at the
      // visibility.
      ASSERT_TRUE(attrs.ok());
      auto vis = syntax::parse_visibility(ps);
      ASSERT_FALSE(vis.ok());
      want = vis.error();
    }
    auto r = attribute::parse_attribute(u.args, u.item);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message, want->message);
    EXPECT_EQ(r.error().start, want->start);
    EXPECT_EQ(r.error().end, want->end);
  }
}

}  // namespace
}  // namespace vantrel
