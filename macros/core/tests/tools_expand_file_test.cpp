#include "tools/expand_file.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "lex/lexer.h"
#include "lex/source_map.h"

namespace vantrel {
namespace {

// An error over the bytes [begin, end) of `source`, rendered.
std::string render(std::string_view source, uint32_t begin, uint32_t end, std::string message = "bad") {
  lex::SourceMap map;
  lex::FileId file = map.add_file("f.rs", source);
  Span s = map.add_span(file, {begin, end});
  return tools::render_error(map, file, Error{std::move(message), s, s}, Error{});
}

TEST(RenderError, UnderlinesTheSpanOnItsLine) {
  struct Case {
    const char* name;
    std::string_view source;
    uint32_t begin, end;
    const char* expected;
  };
  const Case cases[] = {
      {"one token", "struct S {}\n", 7, 8, "error: bad\n --> f.rs:1:8\n  |\n1 | struct S {}\n  |        ^\n"},
      // The caret line keeps the tab, so the carets sit under the span.
      {"tab indent", "mod m {\n\tfn x() {}\n}\n", 12, 13,
       "error: bad\n --> f.rs:2:5\n  |\n2 | \tfn x() {}\n  | \t   ^\n"},
      // Columns count characters, not bytes; so do the carets.
      {"non-ascii", "const \xc3\xa9: u8 = 1;\n", 6, 8,
       "error: bad\n --> f.rs:1:7\n  |\n1 | const \xc3\xa9: u8 = 1;\n  |       ^\n"},
      {"empty span shows one caret", "ab\n", 1, 1, "error: bad\n --> f.rs:1:2\n  |\n1 | ab\n  |  ^\n"},
      {"crlf line", "ab cd\r\nx\r\n", 3, 5, "error: bad\n --> f.rs:1:4\n  |\n1 | ab cd\n  |    ^^\n"},
      {"wide line numbers", "\n\n\n\n\n\n\n\n\nab\n", 9, 11, "error: bad\n  --> f.rs:10:1\n   |\n10 | ab\n   | ^^\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(render(c.source, c.begin, c.end), c.expected) << c.name;
}

TEST(RenderError, DrawsSpansOverSeveralLinesDownTheMargin) {
  // From the start of a line: a slash opens the span.
  EXPECT_EQ(render("fn f() {\n    x;\n}\n", 0, 17),
            "error: bad\n --> f.rs:1:1\n  |\n1 | / fn f() {\n2 | |     x;\n3 | | }\n  | |_^\n");
  // From the middle of a line: an underline runs to the start.
  EXPECT_EQ(render("let a = (\n  1,\n);\n", 8, 16),
            "error: bad\n --> f.rs:1:9\n  |\n1 |   let a = (\n  |  _________^\n2 | |   1,\n3 | | );\n  | |_^\n");
  // Long spans show their first four and last two lines.
  std::string long_src = "a\nb\nc\nd\ne\nf\ng\nh\n";
  EXPECT_EQ(render(long_src, 0, 15),
            "error: bad\n --> f.rs:1:1\n  |\n1 | / a\n2 | | b\n3 | | c\n4 | | d\n...\n7 | "
            "| g\n8 | | h\n  | |_^\n");
}

TEST(RenderError, PlacesCallSiteErrorsAtTheFallbackOrTheEndOfTheFile) {
  lex::SourceMap map;
  std::string_view source = "#[vantrel]\nstruct S;\n";
  lex::FileId file = map.add_file("f.rs", source);
  Span pound = map.add_span(file, {0, 1});
  Span bracket = map.add_span(file, {1, 10});
  Error at_call_site = Error::at(Span::call_site(), "removed");
  EXPECT_EQ(tools::render_error(map, file, at_call_site, Error{"", pound, bracket}),
            "error: removed\n --> f.rs:1:1\n  |\n1 | #[vantrel]\n  | ^^^^^^^^^^\n");
  EXPECT_EQ(tools::render_error(map, file, at_call_site, Error{}),
            "error: removed\n --> f.rs:2:10\n  |\n2 | struct S;\n  |          ^\n");
}

// Token texts of `text`, lexed, joined by spaces (to compare expansions
// without caring about spacing).
std::string tokens_of(std::string_view text) {
  lex::SourceMap map;
  Result<TokenStream> lexed = lex::lex(text, map);
  EXPECT_TRUE(lexed.ok()) << text;
  if (!lexed) return "";
  std::string out;
  for (const Token& t : lexed.value().tokens()) {
    if (t.is_group()) continue;
    if (!out.empty()) out.push_back(' ');
    out += t.text;
  }
  return out;
}

TEST(ExpandFile, LeavesFilesWithoutMacrosAsTheyAre) {
  std::string_view source = "//! Docs.\nmod m { fn f() -> u8 { #[derive(Debug)] struct A; 1 } }\nimpl T for U {}\n";
  tools::ExpandedFile out = tools::expand_file("f.rs", source);
  ASSERT_TRUE(out.ok) << out.text;
  EXPECT_EQ(tokens_of(out.text), tokens_of(source));
}

TEST(ExpandFile, ExpandsMarkedItemsAtEveryDepth) {
  std::string_view source =
      "mod a { trait T { fn f() { #[vantrel] struct InTrait { #[pin] x: u8 } } } }\n"
      "impl H { fn g() { #[vantrel::vantrel(project = P)] enum InImpl { A(#[pin] u8) } } }\n"
      "#[vantrel(PinnedDrop)] struct D { #[pin] x: u8 }\n"
      "#[pinned_drop] impl PinnedDrop for D { fn drop(self: Pin<&mut Self>) {} }\n";
  tools::ExpandedFile out = tools::expand_file("f.rs", source);
  ASSERT_TRUE(out.ok) << out.text;
  std::string t = tokens_of(out.text);
  for (const char* generated : {"__InTraitProjection", "enum P", "__D", "__drop_inner"})
    EXPECT_NE(t.find(generated), std::string::npos) << generated << "\n" << out.text;
  // The derive's output follows its item inside the same trait method body.
  EXPECT_LT(t.find("struct InTrait"), t.find("__InTraitProjection"));
  EXPECT_LT(t.find("__InTraitProjection"), t.find("impl H"));
  // Nothing of the macros' own syntax is left.
  for (const char* gone : {"# vantrel", "# pinned_drop", "# pin", "__VantrelInternalDerive"})
    EXPECT_EQ(t.find(gone), std::string::npos) << gone << "\n" << out.text;
}

TEST(ExpandFile, ReportsTheFirstErrorOnly) {
  tools::ExpandedFile out =
      tools::expand_file("f.rs", "#[vantrel(Replace)]\nstruct A { a: u8 }\n#[vantrel(Nope)]\nstruct B { b: u8 }\n");
  ASSERT_FALSE(out.ok);
  EXPECT_EQ(out.text,
            "error: `Replace` argument was removed, use `project_replace` argument instead\n --> f.rs:1:11\n  |\n1 | "
            "#[vantrel(Replace)]\n  |           ^^^^^^^\n");
  out = tools::expand_file("f.rs", "#[vantrel = 1]\nstruct A { a: u8 }\n");
  ASSERT_FALSE(out.ok);
  EXPECT_EQ(out.text,
            "error: key-value macro attributes are not supported\n --> f.rs:1:1\n  |\n1 | #[vantrel = 1]\n  | "
            "^^^^^^^^^^^^^^\n");
}

TEST(ExpandFile, PrintsLintAttributesForCurrentCompilers) {
  tools::ExpandedFile out = tools::expand_file(
      "f.rs", "#[vantrel(project = P, project_ref = R)] struct S<T> { #[pin] a: T, b: (u8,), c: Box<dyn A + Send> }\n");
  ASSERT_TRUE(out.ok) << out.text;
  const std::string& t = out.text;
  // Removed lints are gone, renamed ones carry their current name.
  for (const char* gone : {"box_pointers", "unaligned_references", "safe_packed_borrows", "unused_tuple_struct_fields",
                           "clippy::unknown_clippy_lints", "clippy::drop_bounds", "#[forbid"})
    EXPECT_EQ(t.find(gone), std::string::npos) << gone << "\n" << t;
  EXPECT_NE(t.find("#[allow(drop_bounds)]"), std::string::npos) << t;
  EXPECT_NE(t.find("#[allow(unknown_lints)]"), std::string::npos) << t;
  // Each lint once in a run of attributes: the named projection type had
  // `dead_code` twice, once under its old name.
  size_t named = t.find("enum P") == std::string::npos ? t.find("struct P<") : t.find("enum P");
  ASSERT_NE(named, std::string::npos) << t;
  size_t run = t.rfind("#[allow(deprecated)]", named);
  ASSERT_NE(run, std::string::npos) << t;
  std::string attrs = t.substr(run, named - run);
  EXPECT_EQ(attrs.find("dead_code"), attrs.rfind("dead_code")) << attrs;
  EXPECT_NE(attrs.find("dead_code"), std::string::npos) << attrs;
  // Field types lose the parentheses of `&'pin (T)` unless they are needed.
  EXPECT_NE(t.find("Pin<&'pin mut T>"), std::string::npos) << t;
  EXPECT_NE(t.find("b: &'pin mut (u8,)"), std::string::npos) << t;
  EXPECT_NE(t.find("c: &'pin mut Box<dyn A + Send>"), std::string::npos) << t;
  EXPECT_EQ(t.find("&'pin mut (T)"), std::string::npos) << t;
  EXPECT_NE(t.find("AlwaysUnpin<'pin, _vantrel::__private::PhantomData<T>>"), std::string::npos) << t;
  // Printed in lines, not as one.
  EXPECT_GT(std::count(t.begin(), t.end(), '\n'), 40) << t;
}

TEST(ExpandFile, KeepsParenthesesThatBoundListsNeed) {
  tools::ExpandedFile out = tools::expand_file("f.rs", "#[vantrel] struct S { b: u8, #[pin] a: dyn A + Send }\n");
  ASSERT_TRUE(out.ok) << out.text;
  EXPECT_NE(out.text.find("Pin<&'pin mut (dyn A + Send)>"), std::string::npos) << out.text;
  EXPECT_NE(out.text.find("b: &'pin mut u8"), std::string::npos) << out.text;
}

TEST(ExpandFile, PrintsClosureBarsApart) {
  // `||` of a closure without parameters is printed as its two bars, in the
  // file and in the items handed to the macros alike; `||` as an operator
  // stays one.
  tools::ExpandedFile out = tools::expand_file(
      "f.rs", "fn f() {\n    let a = || 1;\n    let b = |x| x;\n    let c = move ||-1;\n    let d = x || y;\n}\n");
  ASSERT_TRUE(out.ok) << out.text;
  EXPECT_EQ(out.text,
            "fn f() {\n    let a = | | 1;\n    let b = | x | x;\n    let c = move | | -1;\n    let d = x || y;\n}\n");
  out =
      tools::expand_file("f.rs",
                         "#[vantrel(PinnedDrop)] struct S { #[pin] a: [u8; { let g = || 2; 2 }] }\n"
                         "#[pinned_drop] impl PinnedDrop for S { fn drop(self: Pin<&mut Self>) { let f = || 1; } }\n");
  ASSERT_TRUE(out.ok) << out.text;
  EXPECT_NE(out.text.find("let f = | | 1;"), std::string::npos) << out.text;
  EXPECT_NE(out.text.find("let g = | | 2;"), std::string::npos) << out.text;
  EXPECT_EQ(out.text.find("||"), std::string::npos) << out.text;
}

TEST(ExpandFile, RecognisesTheMacrosByTheirPaths) {
  struct Case {
    const char* attr;
    bool expanded;
  };
  const Case cases[] = {
      {"#[vantrel]", true},
      {"#[vantrel::vantrel]", true},
      {"#[::vantrel::vantrel]", true},
      {"#[r#vantrel]", false},
      {"#[::vantrel]", false},
      {"#[other::vantrel]", false},
      {"#[vantrel::vantrel::x]", false},
  };
  for (const Case& c : cases) {
    std::string source = std::string(c.attr) + " struct S { #[pin] a: u8 }\n";
    tools::ExpandedFile out = tools::expand_file("f.rs", source);
    ASSERT_TRUE(out.ok) << c.attr << "\n" << out.text;
    std::string t = tokens_of(out.text);
    EXPECT_EQ(t.find("__SProjection") != std::string::npos, c.expanded) << c.attr << "\n" << out.text;
    // The helper attribute goes with the expansion; unexpanded items keep
    // their tokens.
    EXPECT_EQ(t.find("# pin a") == std::string::npos, c.expanded) << c.attr << "\n" << out.text;
  }
}

TEST(ExpandFile, ExpandsItemsInsideExpandedItemsFirst) {
  // The inner struct sits in the array length of the outer one's field:
  // the outer expansion takes the inner one's output as part of its input,
  // and every copy of the field type carries it.
  tools::ExpandedFile out = tools::expand_file(
      "f.rs", "#[vantrel] struct Outer { #[pin] a: [u8; { #[vantrel] struct In { #[pin] z: u8 } 4 }] }\n");
  ASSERT_TRUE(out.ok) << out.text;
  std::string t = tokens_of(out.text);
  EXPECT_NE(t.find("__OuterProjection"), std::string::npos) << out.text;
  size_t copies = 0;
  for (size_t at = t.find("struct In z"); at != std::string::npos; at = t.find("struct In z", at + 1)) ++copies;
  EXPECT_GE(copies, 2u) << out.text;
  for (const char* gone : {"# vantrel", "# pin", "__VantrelInternalDerive"})
    EXPECT_EQ(t.find(gone), std::string::npos) << gone << "\n" << out.text;
}

TEST(ExpandFile, FindsItemsUnderDeepNesting) {
  // Blocks and modules nested far deeper than any real file: the walk keeps
  // no frame per level.
  const int depth = 400;
  std::string source = "fn f() ";
  for (int i = 0; i < depth; ++i) source += "{ ";
  source += "#[vantrel] struct Deep { #[pin] a: u8 } ";
  for (int i = 0; i < depth; ++i) source += "} ";
  source += "\n";
  for (int i = 0; i < depth; ++i) source += "mod m" + std::to_string(i) + " { ";
  source += "#[vantrel] struct Down { #[pin] a: u8 } ";
  for (int i = 0; i < depth; ++i) source += "} ";
  tools::ExpandedFile out = tools::expand_file("f.rs", source);
  ASSERT_TRUE(out.ok) << out.text.substr(0, 400);
  std::string t = tokens_of(out.text);
  EXPECT_NE(t.find("__DeepProjection"), std::string::npos);
  EXPECT_NE(t.find("__DownProjection"), std::string::npos);
  EXPECT_LT(t.find("__DeepProjection"), t.find("mod m0"));
}

TEST(ExpandFile, ExpandsItemsUnderCfgAttrWithANote) {
  std::string_view source =
      "#[cfg_attr(feature = \"x\", vantrel(project = P))]\n"
      "#[cfg_attr(test, derive(Debug))]\n"
      "enum E {\n    A(#[cfg_attr(feature = \"x\", pin)] u8),\n}\n"
      "#[cfg_attr(unix, cfg_attr(feature = \"y\", vantrel::vantrel(PinnedDrop)))]\n"
      "struct D { #[cfg_attr(feature = \"y\", pin)] x: u8 }\n"
      "#[cfg_attr(feature = \"y\", pinned_drop)]\n"
      "impl PinnedDrop for D { fn drop(self: Pin<&mut Self>) {} }\n";
  tools::ExpandedFile out = tools::expand_file("f.rs", source);
  ASSERT_TRUE(out.ok) << out.text;
  std::string t = tokens_of(out.text);
  // Expanded, with the field pinned through its cfg_attr of the same
  // predicate; a cfg_attr of another predicate, and one without a macro,
  // stay as they are.
  EXPECT_NE(t.find("enum P"), std::string::npos) << out.text;
  EXPECT_NE(t.find("Pin < & ' pin mut u8 >"), std::string::npos) << t;
  EXPECT_NE(t.find("# cfg_attr test , derive Debug enum E"), std::string::npos) << t;
  EXPECT_NE(t.find("__drop_inner"), std::string::npos) << t;
  for (const char* gone : {"cfg_attr feature", "cfg_attr unix", "# pin", "# pinned_drop", "# vantrel"})
    EXPECT_EQ(t.find(gone), std::string::npos) << gone << "\n" << out.text;
  // One note per cfg_attr resolved, each under the attribute as written.
  auto note = [](const char* macro, const char* pred, int line, std::string_view attr) {
    return std::string("note: #[") + macro + "] expanded as if `" + pred +
           "` held: the compiler applies it only under that cfg\n --> f.rs:" + std::to_string(line) + ":1\n  |\n" +
           std::to_string(line) + " | " + std::string(attr) + "\n  | " + std::string(attr.size(), '^') + "\n\n";
  };
  std::string_view first = "#[cfg_attr(feature = \"x\", vantrel(project = P))]";
  std::string_view nested = "#[cfg_attr(unix, cfg_attr(feature = \"y\", vantrel::vantrel(PinnedDrop)))]";
  EXPECT_EQ(out.notes, note("vantrel", "feature = \"x\"", 1, first) + note("vantrel", "unix", 6, nested) +
                           note("vantrel", "feature = \"y\"", 6, nested) +
                           note("pinned_drop", "feature = \"y\"", 8, "#[cfg_attr(feature = \"y\", pinned_drop)]"));
}

}  // namespace
}  // namespace vantrel
