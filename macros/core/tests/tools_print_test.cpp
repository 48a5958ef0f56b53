/*
 * Checks the printer that turns tokens back into Rust source, in a layout over several lines and
 * in a form kept on one line. Sources are lexed first, so the printer gets tokens and must choose
 * the spacing itself. Fixed expected strings pin down the layout, and a second lexing of the
 * printed text shows that the layout did not change the tokens.
 */
#include "tools/print.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "lex/lexer.h"
#include "lex/source_map.h"

namespace vantrel {
namespace {

// A lexing failure is recorded with a non-fatal check, since gtest's fatal assertions need a
// function returning void. The empty stream returned then lets the calling test run on to its own
// comparison.
TokenStream lexed(std::string_view text) {
  lex::SourceMap map;
  Result<TokenStream> tokens = lex::lex(text, map);
  EXPECT_TRUE(tokens.ok()) << text;
  return tokens ? std::move(tokens).value() : TokenStream{};
}

TEST(PrintReadable, LaysOutItemsStatementsAndFieldsOnLines) {
  struct Case {
    const char* name;
    std::string_view source;
    const char* expected;
  };
  // The sources are spaced loosely or tightly on purpose, so correct output cannot come from
  // copying them. A semicolon inside a block opens it over several lines: `{ return y ; }` takes
  // three, while `{ y }` stays on its line.
  const Case cases[] = {
      {"short braces stay on the line", "struct S { a : u8 } impl S { }", "struct S { a: u8 }\nimpl S {}\n"},
      {"statements and blocks", "fn f ( x : & mut u8 ) -> u8 { let y = * x + 1 ; if y > 2 { return y ; } else { y } }",
       "fn f(x: &mut u8) -> u8 {\n    let y = *x + 1;\n    if y > 2 {\n        return y;\n    } else { y }\n}\n"},
      {"attributes and doc comments on their own lines",
       "//! Crate.\n/// Item \"x\".\n#[derive(Debug)] pub(crate) struct T<'a, U: ?Sized> { #[pin] a: &'a U, b: (u8,) }",
       "//! Crate.\n/// Item \"x\".\n#[derive(Debug)]\npub(crate) struct T<'a, U: ?Sized> {\n    #[pin]\n    a: &'a "
       "U,\n"
       "    b: (u8,)\n}\n"},
      {"paths, generics and calls",
       "impl < 'pin , T > X for :: a :: Pin < & 'pin mut T > where T : 'pin { fn g() { f :: < u8 > ( v [ 0 ] ) . h ( ) "
       "? ; } }",
       "impl<'pin, T> X for ::a::Pin<&'pin mut T>\nwhere T: 'pin {\n    fn g() {\n        f::<u8>(v[0]).h()?;\n"
       "    }\n}\n"},
      {"macros and match arms", "fn m ( ) { println ! ( \"{}\" , 1 ) ; match x { A => { a ( ) ; } B ( _ ) => b , } }",
       "fn m() {\n    println!(\"{}\", 1);\n    match x {\n        A => {\n            a();\n        }\n        B(_) "
       "=> b,\n"
       "    }\n}\n"},
      {"a struct pattern before `=` and a block before a method",
       "fn p ( ) { let S { a , b , c , d , e , f , g , h } = s ; { x ( ) ; } . y ( ) ; }",
       "fn p() {\n    let S { a, b, c, d, e, f, g, h } = s;\n    {\n        x();\n    }.y();\n}\n"},
      // A doc text that starts with `/` or holds a line break keeps its
      // attribute form: `////` would be a plain comment.
      {"doc attributes that cannot be comments", "#[doc = \"/x\"] #[doc = \"a\\nb\"] struct D;",
       "#[doc = \"/x\"]\n#[doc = \"a\\nb\"]\nstruct D;\n"},
      {"doc attributes inside a line stay attributes", "struct P(#[doc = \"x\"] u8);",
       "struct P(#[doc = \"x\"] u8);\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(tools::print_readable(lexed(c.source)), c.expected) << c.name;
}

// Each source is lexed, printed and lexed again, and both token lists must match, so no expected
// layout is needed. For example, `1. .max(2)` printed without its space would lex as `1`, `..` and
// `max`.
TEST(PrintReadable, LexesBackToTheSameTokens) {
  // Spacing the printer could get wrong: operators that would join with
  // their neighbours, lifetimes and labels, literals next to dots, raw
  // identifiers and strings, macro variables, invisible-free deep nesting.
  const std::string_view sources[] = {
      "fn f() { a < -1; b <= c; x & &y; a && b; p = &mut *q; r = - -1; !!t; u..=v; w.0.1; 1. .max(2); }",
      "fn g<'a>(x: &'a &'a u8) -> impl Fn() -> u8 + 'a { 'outer: loop { break 'outer; } move || **x }",
      "const C: [&'static str; 2] = [r#\"raw\"#, b'x'.to_string()]; type T = <A as B>::C<D<E>>;",
      "macro_rules! m { ($($x:expr),* $(,)?) => { $( let _ = $x; )* }; } m!(r#type, 1, 2,);",
      "#![allow(x)] mod m { #![doc = \"inner\"] pub(in crate::a) fn h(self: Box<Self>) {} }",
      "fn q() -> Option<()> { let v: Vec<Vec<u8>> = vec![vec![1]]; v?.x?; if a < b && c > d { e >> f << g } Some(()) }",
      "struct U where for<'b> F: Fn(&'b u8) -> &'b u8; enum E { A = 1, B { x: u8 }, C(u8) }",
  };
  for (std::string_view source : sources) {
    TokenStream tokens = lexed(source);
    std::string printed = tools::print_readable(tokens);
    lex::SourceMap map;
    Result<TokenStream> again = lex::lex(printed, map);
    // This check is fatal because the next lines read the value, which exists only when the
    // printed text lexed.
    ASSERT_TRUE(again.ok()) << printed;
    EXPECT_TRUE(same_tokens(tokens, again.value())) << source << "\nprinted as\n" << printed;
    // None of the sources has a line break inside a literal, so a line break found here could only
    // come from the printer.
    EXPECT_EQ(tools::print_inline(again.value()).find('\n'), std::string::npos) << source;
  }
}

// The statements in the second case would be opened over several lines by `print_readable`. Here
// they stay within the braces, and the result has no final line break, so it can be placed inside
// other text.
TEST(PrintInline, KeepsOneLine) {
  EXPECT_EQ(tools::print_inline(lexed("all ( unix , feature = \"a\" )")), "all(unix, feature = \"a\")");
  EXPECT_EQ(tools::print_inline(lexed("fn f ( ) { a ; b ; }")), "fn f() { a; b; }");
}

}  // namespace
}  // namespace vantrel
