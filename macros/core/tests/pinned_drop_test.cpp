// #[pinned_drop]: validation messages with their spans and placeholder
// implementation, and the rewritten implementation.
#include "pinned_drop/pinned_drop.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "lex/lexer.h"
#include "lex/source_map.h"
#include "support/test_support.h"
#include "syntax/syntax.h"

namespace vantrel {
namespace {

// Carries one run's inputs and result together. The source map stays with the streams so that a
// test can turn a span found in `out` back into the text it came from, and `impl` keeps the lexed
// block because the parsed item is handed over to the attribute. When lexing or parsing fails,
// `out` stays empty.
struct Expansion {
  lex::SourceMap map;
  TokenStream args;
  TokenStream impl;
  TokenStream out;
};

// Runs the attribute with `args` on the impl block `impl`, both lexed into
// one source map.
Expansion expand(std::string_view args, std::string_view impl) {
  Expansion e;
  auto a = lex::lex(args, e.map, "args");
  auto i = lex::lex(impl, e.map, "impl");
  // EXPECT_TRUE is used because a fatal ASSERT returns without a value and so cannot stand in a
  // function that returns one. The plain early return on the next line is what keeps value() from
  // being called on a failed lex.
  EXPECT_TRUE(a.ok() && i.ok()) << impl;
  if (!a.ok() || !i.ok()) return e;
  e.args = std::move(a).value();
  e.impl = std::move(i).value();
  auto parsed = syntax::parse_all<syntax::ItemImpl>(e.impl.range());
  EXPECT_TRUE(parsed.ok()) << impl << ": " << (parsed.ok() ? "" : parsed.error().message);
  // The item is moved into the attribute, so `parsed` must not be read after this. `e.args` goes
  // in unparsed, which leaves the check of the arguments to the attribute.
  if (parsed.ok()) e.out = pinned_drop::attribute(e.args, std::move(parsed).value());
  return e;
}

// Splits `compile_error! { "msg" }` off the front of an output.
struct ErrorOutput {
  // When this is false, `error` and `rest` keep their defaults, so callers look at it before they
  // read either.
  bool is_error = false;
  Error error;
  TokenStream rest;
};
// Works on the flat token list, where a group's token is followed directly by its content. The
// prefix is therefore four tokens: `compile_error` at 0, `!` at 1, the brace group at 2 and the
// message literal at 3. Output that does not begin this way is returned as not an error.
ErrorOutput split_error(const TokenStream& out) {
  ErrorOutput r;
  const auto& t = out.tokens();
  // The size test comes first, so the indices 0 to 3 used here and below are in range.
  if (t.size() < 4 || !t[0].is_ident("compile_error") || !t[1].is_punct('!') || !t[2].is_group(Delimiter::Brace)) {
    return r;
  }
  r.is_error = true;
  // The error's range is spread over the output: the `compile_error` identifier carries its start
  // and the brace group its end. Together they give the source text that the `covers` column
  // names.
  r.error.start = t[0].span;
  r.error.end = t[2].span;
  r.error.message = t[3].text;  // the message as a string literal
  // The literal is the group's whole content, so token 4 is the first one after the group and
  // everything from there on is the placeholder.
  r.rest.append(TokenRange(t.data() + 4, t.data() + t.size()));
  return r;
}

// As a placeholder it marks the rows whose self type gets no replacement impl: `&S`, `(A, B)` and
// `[S]`.
constexpr const char* kNone = "";
constexpr const char* kTakeSelf = "method `drop` must take an argument `self: Pin<&mut Self>`";
constexpr const char* kOnlyPinnedDrop = "#[pinned_drop] may only be used on implementation for the `PinnedDrop` trait";
// What follows the error when the self type is `S`. The method body is empty and the paths are
// absolute, so the text does not depend on what the user's block imports or contains.
constexpr const char* kPlaceholderS =
    "impl ::vantrel::__private::PinnedDrop for S { unsafe fn drop(self: ::vantrel::__private::Pin<&mut Self>) {} }";

// One row: `args` and `impl` are the input, the other three fields are compared with the output.
// Message, covered text and placeholder are checked separately, so a right message on the wrong
// tokens still fails.
struct ErrorCase {
  const char* args;
  const char* impl;
  const char* message;
  const char* covers;  // source text the error spans, "<call site>" for none
  const char* placeholder;
};

// Each row goes through expand() and split_error(), which yield the message, the span and the
// tokens after the error.
TEST(PinnedDropAttribute, ReportsTheFirstDeviationOnItsTokensWithAPlaceholder) {
  // Some rows deviate in two ways and thereby fix the order of the checks. `a = 1` on `impl S {}`
  // reports the argument, not the missing trait; `drop(&mut self, x: u8) -> Option<()>` reports
  // the return type, not the parameters; `unsafe fn drop(&mut self)` reports the receiver, not
  // `unsafe`. Moving a check changes which message such a row gets.
  const ErrorCase cases[] = {
      // Arguments are checked before anything else.
      {"x", "impl PinnedDrop for S { fn drop(self: Pin<&mut Self>) {} }", "unexpected argument: `x`", "x",
       kPlaceholderS},
      {"a = 1", "impl S {}", "unexpected argument: `a = 1`", "a = 1", kPlaceholderS},
      // The arguments as the compiler prints them.
      {"x, y", "impl S {}", "unexpected argument: `x, y`", "x, y", kPlaceholderS},
      {"a::b", "impl S {}", "unexpected argument: `a::b`", "a::b", kPlaceholderS},
      {"<T as U>::V", "impl S {}", "unexpected argument: `<T as U>::V`", "<T as U>::V", kPlaceholderS},
      {"/// d", "impl S {}", "unexpected argument: `#[doc = \" d\"]`", "/// d", kPlaceholderS},
      // The impl block.
      {"", "#[pinned_drop] impl PinnedDrop for S { fn drop(self: Pin<&mut Self>) {} }",
       "duplicate #[pinned_drop] attribute", "#[pinned_drop]", kPlaceholderS},
      {"", "#[inline] #[pinned_drop(x)] impl S {}", "duplicate #[pinned_drop] attribute", "#[pinned_drop(x)]",
       kPlaceholderS},
      {"", "impl S { fn drop(self: Pin<&mut Self>) {} }", kOnlyPinnedDrop, "S", kPlaceholderS},
      {"", "impl vantrel::PinnedDrop for S { fn drop(self: Pin<&mut Self>) {} }", kOnlyPinnedDrop,
       "vantrel::PinnedDrop", kPlaceholderS},
      {"", "impl Drop for S { fn drop(&mut self) {} }", kOnlyPinnedDrop, "Drop", kPlaceholderS},
      {"", "impl ::PinnedDrop for S {}", kOnlyPinnedDrop, "::PinnedDrop", kPlaceholderS},
      {"", "impl PinnedDrop<T> for S {}", kOnlyPinnedDrop, "PinnedDrop<T>", kPlaceholderS},
      {"", "unsafe impl PinnedDrop for S {}", "implementing the trait `PinnedDrop` is not unsafe", "unsafe",
       kPlaceholderS},
      {"", "impl PinnedDrop for S {}", "not all trait items implemented, missing: `drop`", "impl PinnedDrop for S {}",
       kPlaceholderS},
      {"", "#[doc = \"d\"] impl !PinnedDrop for S {}", "not all trait items implemented, missing: `drop`",
       "#[doc = \"d\"] impl !PinnedDrop for S {}", kPlaceholderS},
      {"", "impl PinnedDrop for &S { fn drop(self: Pin<&mut Self>) {} }",
       "implementing the trait `PinnedDrop` on this type is unsupported", "&S", kNone},
      {"", "impl PinnedDrop for (A, B) { fn drop(self: Pin<&mut Self>) {} }",
       "implementing the trait `PinnedDrop` on this type is unsupported", "(A, B)", kNone},
      {"", "impl S {}", kOnlyPinnedDrop, "S", kPlaceholderS},
      {"", "impl [S] {}", kOnlyPinnedDrop, "[S]", kNone},
      // Items of the block.
      {"", "impl PinnedDrop for S { const A: u8 = 0; fn drop(self: Pin<&mut Self>) {} }",
       "const `A` is not a member of trait `PinnedDrop`", "const A: u8 = 0;", kPlaceholderS},
      {"", "impl PinnedDrop for S { type A = u8; }", "type `A` is not a member of trait `PinnedDrop`", "type A = u8;",
       kPlaceholderS},
      {"", "impl PinnedDrop for S { fn drop(self: Pin<&mut Self>) {} const A: u8 = 0; }",
       "const `A` is not a member of trait `PinnedDrop`", "const A: u8 = 0;", kPlaceholderS},
      {"", "impl PinnedDrop for S { fn drop(self: Pin<&mut Self>) {} fn drop(self: Pin<&mut Self>) { x } }",
       "duplicate definitions with name `drop`", "fn drop(self: Pin<&mut Self>) { x }", kPlaceholderS},
      {"", "impl PinnedDrop for S { fn drop(self: Pin<&mut Self>) {} fn f() {} }",
       "method `f` is not a member of trait `PinnedDrop`", "f", kPlaceholderS},
      {"", "impl PinnedDrop for S { fn dropp(self: Pin<&mut Self>) {} }",
       "method `dropp` is not a member of trait `PinnedDrop`", "dropp", kPlaceholderS},
      {"", "impl PinnedDrop for S { m!(); fn drop(self: Pin<&mut Self>) {} }",
       "internal error: entered unreachable code: unexpected ImplItem", "m!();", kPlaceholderS},
      {"", "impl PinnedDrop for S { fn drop(self: Pin<&mut Self>) {} m! {} }",
       "internal error: entered unreachable code: unexpected ImplItem", "m! {}", kPlaceholderS},
      // The signature.
      {"", "impl PinnedDrop for S { fn drop(self: Pin<&mut Self>) -> u8 {} }",
       "method `drop` must return the unit type", "u8", kPlaceholderS},
      {"", "impl PinnedDrop for S { fn drop(&mut self, x: u8) -> Option<()> {} }",
       "method `drop` must return the unit type", "Option<()>", kPlaceholderS},
      {"", "impl PinnedDrop for S { fn drop() {} }", kTakeSelf, "()", kPlaceholderS},
      {"", "impl PinnedDrop for S { fn drop(self: Pin<&mut Self>, x: u8) {} }", kTakeSelf,
       "self: Pin<&mut Self>, x: u8", kPlaceholderS},
      {"", "impl PinnedDrop for S { fn drop(&mut self) {} }", kTakeSelf, "&mut self", kPlaceholderS},
      {"", "impl PinnedDrop for S { fn drop(self) {} }", kTakeSelf, "self", kPlaceholderS},
      {"", "impl PinnedDrop for S { fn drop(mut self) {} }", kTakeSelf, "mut self", kPlaceholderS},
      {"", "impl PinnedDrop for S { fn drop(self: Pin<&Self>) {} }", kTakeSelf, "self: Pin<&Self>", kPlaceholderS},
      {"", "impl PinnedDrop for S { fn drop(self: Box<Self>) {} }", kTakeSelf, "self: Box<Self>", kPlaceholderS},
      {"", "impl PinnedDrop for S { fn drop(this: Pin<&mut Self>) {} }", kTakeSelf, "this: Pin<&mut Self>",
       kPlaceholderS},
      {"", "impl PinnedDrop for S { fn drop(self: Pin<&mut S>) {} }", kTakeSelf, "self: Pin<&mut S>", kPlaceholderS},
      {"", "impl PinnedDrop for S { fn drop(self: Pin<&mut Self, X>) {} }", kTakeSelf, "self: Pin<&mut Self, X>",
       kPlaceholderS},
      {"", "impl PinnedDrop for S { fn drop(self: Pin<*mut Self>) {} }", kTakeSelf, "self: Pin<*mut Self>",
       kPlaceholderS},
      {"", "impl PinnedDrop for S { fn drop(self: <X as Y>::Pin<&mut Self>) {} }", kTakeSelf,
       "self: <X as Y>::Pin<&mut Self>", kPlaceholderS},
      {"", "impl PinnedDrop for S { fn drop(self: Pin<&mut <Self as D>::T>) {} }", kTakeSelf,
       "self: Pin<&mut <Self as D>::T>", kPlaceholderS},
      {"", "impl PinnedDrop for S { fn drop(self: Pin(&mut Self)) {} }", kTakeSelf, "self: Pin(&mut Self)",
       kPlaceholderS},
      {"", "impl PinnedDrop for S { unsafe fn drop(self: Pin<&mut Self>) {} }",
       "implementing the method `drop` is not unsafe", "unsafe", kPlaceholderS},
      {"", "impl PinnedDrop for S { unsafe fn drop(&mut self) {} }", kTakeSelf, "&mut self", kPlaceholderS},
      // The placeholder copies the block's generics, self type and where clause.
      {"", "impl<T: Unpin> PinnedDrop for Struct<T> where T: Send { fn drop(self: Pin<&Self>) {} }", kTakeSelf,
       "self: Pin<&Self>",
       "impl<T: Unpin> ::vantrel::__private::PinnedDrop for Struct<T> where T: Send {"
       " unsafe fn drop(self: ::vantrel::__private::Pin<&mut Self>) {} }"},
      {"", "impl<'a, T = u8> PinnedDrop for a::S<'a, T> {}", "not all trait items implemented, missing: `drop`",
       "impl<'a, T = u8> PinnedDrop for a::S<'a, T> {}",
       "impl<'a, T> ::vantrel::__private::PinnedDrop for a::S<'a, T> {"
       " unsafe fn drop(self: ::vantrel::__private::Pin<&mut Self>) {} }"},
  };
  for (const ErrorCase& c : cases) {
    // All rows share the assertions below, so a failure's line number does not tell them apart;
    // the trace prints the row as it would be written in source.
    SCOPED_TRACE(std::string("#[pinned_drop(") + c.args + ")] " + c.impl);
    Expansion e = expand(c.args, c.impl);
    ErrorOutput r = split_error(e.out);
    // Message and rest mean nothing without an error, so the test stops here. That also skips the
    // rows after this one.
    ASSERT_TRUE(r.is_error) << e.out.to_string();
    // The output holds the message as literal token text, quotes and escapes included, so the
    // plain text from the table has to be turned into the same form first.
    EXPECT_EQ(r.error.message, string_literal(c.message));
    EXPECT_EQ(test::error_covers(r.error, e.map), c.covers);
    EXPECT_TOKENS(r.rest, c.placeholder);
  }
}

// The placeholder mixes tokens copied from the user's block with tokens of a fixed template, and
// the two are told apart by span. The block has no `drop`, which is what makes the attribute emit
// a placeholder.
TEST(PinnedDropAttribute, PlaceholderTemplateTokensCarryTheCallSite) {
  Expansion e = expand("", "impl<T> PinnedDrop for S<T> where T: Copy {}");
  ErrorOutput r = split_error(e.out);
  ASSERT_TRUE(r.is_error);
  // An empty remainder would let the loop below pass without checking a single token.
  ASSERT_FALSE(r.rest.empty());
  // Iterating over the flat list also reaches tokens inside groups. Punctuation falls through both
  // branches unchecked, since a `<` or `:` may come from either the block or the template and its
  // text does not say which.
  for (const Token& t : r.rest.tokens()) {
    if (t.is_ident("T") || t.is_ident("S") || t.is_ident("where") || t.is_ident("Copy")) {
      EXPECT_TRUE(e.map.contains(t.span)) << t.text;  // interpolated from the block
    } else if (t.is_ident() || t.is_group()) {
      EXPECT_EQ(t.span, Span::call_site()) << t.text;  // from the template
    }
  }
}

// The forms cover a written-out `()` return type, a `mut` receiver with a lifetime, a path with a
// leading `::` plus a trailing comma, and a method with its own generics and where clause. Only
// acceptance is checked here; the rewritten text is compared in the ExpandImpl tests.
TEST(PinnedDropAttribute, AcceptsTheDocumentedReceiverForms) {
  for (const char* impl : {
           "impl PinnedDrop for S { fn drop(self: Pin<&mut Self>) -> () {} }",
           "impl<'a> PinnedDrop for S<'a> { fn drop(mut self: core::pin::Pin<&'a mut Self>) {} }",
           "impl PinnedDrop for S { fn drop(self: ::core::pin::Pin<&mut Self>,) {} }",
           "impl PinnedDrop for S { #[inline] fn drop<U>(self: Pin<&mut Self>) where U: Copy {} }",
       }) {
    Expansion e = expand("", impl);
    // An empty output would also count as no error, but expand() has then already recorded the
    // lexing or parsing failure.
    EXPECT_FALSE(split_error(e.out).is_error) << impl << "\n  gives: " << e.out.to_string();
  }
}

// `text` in an invisible group, as macro_rules hands over a `$t:ty` or
// `$p:path` fragment.
TokenStream invisible(std::string_view text) {
  TokenStream ts;
  // The returned index has to go back to close_group() once the content has been appended.
  const size_t g = ts.open_group(Delimiter::None);
  ts.append(test::tokens(text));
  ts.close_group(g);
  return ts;
}

// The same trees with every invisible group replaced by its content.
void append_without_invisible_groups(TokenRange in, TokenStream& out) {
  // next_tree() steps over a whole group, so the loop stays on one level. In `a (b c) d` the flat
  // tokens are `a`, the group, `b`, `c`, `d`: from the group at index 1 it moves to index 4, and
  // indices 2 and 3 are the content handled by the recursion.
  for (const Token* t = in.begin(); t != in.end(); t = TokenRange::next_tree(t)) {
    if (!t->is_group()) {
      out.push(*t);
      continue;
    }
    const TokenRange content(t + 1, TokenRange::next_tree(t));
    // The content goes straight into the enclosing level, and the recursion also dissolves
    // invisible groups nested in invisible groups.
    if (t->delim == Delimiter::None) {
      append_without_invisible_groups(content, out);
      continue;
    }
    // A visible group is opened anew instead of being copied, because its extent counts the tokens
    // inside it and shrinks when an invisible group below disappears. Parentheses around an
    // invisible group of two tokens have extent 3 before and 2 after.
    const size_t g = out.open_group(t->delim, t->span);
    append_without_invisible_groups(content, out);
    out.close_group(g);
  }
}

// The input is assembled from token streams and passed to the attribute directly, since expand()
// starts from source text and an invisible group has no written delimiters.
TEST(PinnedDropAttribute, ReadsTraitPathAndSelfTypeThroughInvisibleGroups) {
  struct Case {
    const char* trait_path;  // in an invisible group when `grouped_trait`
    bool grouped_trait;
    const char* self_ty;  // in an invisible group when `grouped_self`
    bool grouped_self;
    const char* body;
    const char* error;     // the message, kNone for none
    const char* expected;  // after the error; invisible groups left out
  };
  // Uses `Self` once as a type and once as the start of a path, because the two are rewritten
  // differently: `S<T>` in the first place and `<S<T>>::V` in the second.
  constexpr const char* kDrop = "{ fn drop(self: Pin<&mut Self>) { let _: Self = Self::V; } }";
  // Shared by the three successful rows: whether the trait path, the self type or both arrive
  // grouped must make no difference to the flattened result.
  constexpr const char* kExpanded =
      "#[doc(hidden)] impl<T> ::vantrel::__private::PinnedDrop for S<T> {"
      "  unsafe fn drop(self: Pin<&mut Self>) {"
      "    #[allow(clippy::needless_pass_by_value)]"
      "    fn __drop_inner<T>(__self: Pin<&mut S<T>>) { fn __drop_inner() {} let _: S<T> = <S<T>>::V; }"
      "    __drop_inner(self);"
      "  }"
      "}";
  const Case cases[] = {
      {"PinnedDrop", false, "S<T>", true, kDrop, kNone, kExpanded},
      {"PinnedDrop", true, "S<T>", false, kDrop, kNone, kExpanded},
      {"PinnedDrop", true, "S<T>", true, kDrop, kNone, kExpanded},
      // An error still comes with the placeholder for a grouped type path.
      {"PinnedDrop", false, "S<T>", true, "{}", "not all trait items implemented, missing: `drop`",
       "impl<T> ::vantrel::__private::PinnedDrop for S<T> {"
       "  unsafe fn drop(self: ::vantrel::__private::Pin<&mut Self>) {} }"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.trait_path) + (c.grouped_trait ? " grouped, " : ", ") + c.self_ty +
                 (c.grouped_self ? " grouped, " : ", ") + c.body);
    TokenStream impl = test::tokens("impl<T>");
    impl.append(c.grouped_trait ? invisible(c.trait_path) : test::tokens(c.trait_path));
    impl.append(test::tokens("for"));
    impl.append(c.grouped_self ? invisible(c.self_ty) : test::tokens(c.self_ty));
    impl.append(test::tokens(c.body));
    auto parsed = syntax::parse_all<syntax::ItemImpl>(impl.range());
    ASSERT_TRUE(parsed.ok()) << parsed.error().message;
    // The empty stream stands for an attribute without arguments, so the argument check has
    // nothing to report.
    const TokenStream out = pinned_drop::attribute(TokenStream{}, std::move(parsed).value());
    ErrorOutput r = split_error(out);
    EXPECT_EQ(r.is_error, *c.error != '\0') << out.to_string();
    if (r.is_error) {
      EXPECT_EQ(r.error.message, string_literal(c.error));
    }
    TokenStream flat;
    // With an error only the placeholder after it is compared, otherwise the whole output.
    // Flattening comes first because the expected text cannot spell an invisible group, which the
    // output may still hold around the user's fragments.
    append_without_invisible_groups((r.is_error ? r.rest : out).range(), flat);
    EXPECT_TOKENS(flat, c.expected);
  }
}

// Index of the first top-level-or-nested token with text `text` after `from`.
size_t find_token(const TokenStream& ts, std::string_view text, size_t from = 0) {
  // The search includes `from` itself, so finding the next occurrence of the same text needs the
  // previous index plus one.
  for (size_t i = from; i < ts.flat_size(); ++i) {
    if (!ts.tokens()[i].is_group() && ts.tokens()[i].text == text) return i;
  }
  ADD_FAILURE() << "no token `" << text << "` in " << ts.to_string();
  // The failure is recorded but not fatal, so the caller goes on with index 0 and its later span
  // checks may fail as a consequence.
  return 0;
}

// Checks the rewriting twice, first by token text and then by the span of each kind of token. The
// input gathers the delicate spots: an outer and an inner attribute, a `mut` receiver, `self` and
// `Self` in the body, a nested function whose own `self` and `Self` must stay, and a user call to
// `__drop_inner`. The empty local function of that name shadows the generated one, so the user's
// call cannot recurse into it.
TEST(ExpandImpl, RewritesTheDocumentedExample) {
  Expansion e = expand("",
                       "#[cfg(all())] impl<T: Unpin> PinnedDrop for Struct<T> where T: Send {"
                       "  #[inline] fn drop(mut self: Pin<&mut Self>) {"
                       "    #![allow(unused)]"
                       "    let _ = self.a;"
                       "    let _ = Self::CONST;"
                       "    self.method();"
                       "    __drop_inner();"
                       "    fn nested(&self) -> Self { Self }"
                       "  }"
                       "}");
  // The lookups below index into the rewritten impl and would only produce misleading failures on
  // an error output.
  ASSERT_FALSE(split_error(e.out).is_error) << e.out.to_string();
  EXPECT_TOKENS(e.out,
                "#[cfg(all())] #[doc(hidden)]"
                "impl<T: Unpin> ::vantrel::__private::PinnedDrop for Struct<T> where T: Send {"
                "  #[inline] unsafe fn drop(self: Pin<&mut Self>) {"
                "    #![allow(unused)]"
                "    #[allow(clippy::needless_pass_by_value)]"
                "    #[inline]"
                "    fn __drop_inner<T: Unpin>(mut __self: Pin<&mut Struct<T>>) where T: Send {"
                "      #![allow(unused)]"
                "      fn __drop_inner() {}"
                "      let _ = __self.a;"
                "      let _ = <Struct<T>>::CONST;"
                "      __self.method();"
                "      __drop_inner();"
                "      fn nested(&self) -> Self { Self }"
                "    }"
                "    __drop_inner(self);"
                "  }"
                "}");

  const auto& out = e.out.tokens();
  // These four take the first occurrence in the input, which is the intended one: `mut` is the
  // receiver's rather than the one in `&mut Self`, and `Self` is the one inside `Pin<...>`, ahead
  // of those in the body.
  const Span user_trait = e.impl.tokens()[find_token(e.impl, "PinnedDrop")].span;
  const Span user_self = e.impl.tokens()[find_token(e.impl, "self")].span;
  const Span user_mut = e.impl.tokens()[find_token(e.impl, "mut")].span;
  const Span user_big_self = e.impl.tokens()[find_token(e.impl, "Self")].span;

  // `#[doc(hidden)]` is the call site's.
  const size_t doc = find_token(e.out, "doc");
  // In flat order `#` comes first, then the bracket group, then `doc`, which puts the `#` two
  // places before it.
  EXPECT_EQ(out[doc].span, Span::call_site());
  EXPECT_EQ(out[doc - 2].span, Span::call_site());  // `#`
  // `::vantrel::__private::PinnedDrop`, every token at the user's trait path.
  const size_t path = find_token(e.out, "vantrel") - 2;
  // Nine tokens, because each `::` is two: 2 for the leading one, `vantrel`, 2, `__private`, 2 and
  // `PinnedDrop`. The start is therefore two before `vantrel`.
  for (size_t i = path; i < path + 9; ++i) EXPECT_EQ(out[i].span, user_trait) << out[i].text;
  // `unsafe` at the call site; the method's receiver lost its `mut`.
  const size_t unsafe_kw = find_token(e.out, "unsafe");
  EXPECT_EQ(out[unsafe_kw].span, Span::call_site());
  EXPECT_TRUE(out[unsafe_kw + 4].is_ident("self"));  // unsafe fn drop ( self
  EXPECT_EQ(out[unsafe_kw + 4].span, user_self);
  // The inner parameter: `mut` and `__self` from the user's receiver, the
  // colon at the call site, `Struct<T>` at the user's `Self`.
  const size_t inner_self = find_token(e.out, "__self");
  EXPECT_EQ(out[inner_self - 1].span, user_mut);
  EXPECT_EQ(out[inner_self].span, user_self);
  EXPECT_EQ(out[inner_self + 1].span, Span::call_site());
  // The search starts at `__self` because an earlier `Struct` stands in the impl header. The
  // replacement is the four tokens `Struct`, `<`, `T` and `>`, and all of them take the span of
  // the one `Self` they replace.
  const size_t replaced = find_token(e.out, "Struct", inner_self);
  for (size_t i = replaced; i < replaced + 4; ++i) EXPECT_EQ(out[i].span, user_big_self) << out[i].text;
  // `fn __drop_inner` and the empty local function are the call site's.
  const size_t inner_name = find_token(e.out, "__drop_inner");
  // The first `__drop_inner` in the output is the generated function's name, the second the empty
  // function inside it, with its `fn` one token before.
  EXPECT_EQ(out[inner_name].span, Span::call_site());
  const size_t local_fn = find_token(e.out, "__drop_inner", inner_name + 1);
  EXPECT_EQ(out[local_fn - 1].span, Span::call_site());
  EXPECT_EQ(out[local_fn].span, Span::call_site());
  // The closing call `__drop_inner(self);`: `self` is the receiver's own.
  size_t call = local_fn;
  // Each hit overwrites the previous one, so the loop ends on the last occurrence. The user's own
  // `__drop_inner();` lies between the local function and the closing call and must be passed
  // over.
  for (size_t i = local_fn + 1; i < out.size(); ++i) {
    if (out[i].is_ident("__drop_inner")) call = i;
  }
  EXPECT_EQ(out[call].span, Span::call_site());
  // The parenthesis group is one token after the name, its content two after.
  EXPECT_TRUE(out[call + 2].is_ident("self"));
  EXPECT_EQ(out[call + 2].span, user_self);
}

// Compares token text only. The trait method keeps its signature as written apart from `unsafe`,
// while the inner function has `Self` replaced by the type named in the impl header.
TEST(ExpandImpl, KeepsTheUsersPinPathAndNamesTheConcreteType) {
  struct Case {
    const char* impl;
    const char* expected;
  };
  // The second row shows how the place of a `Self` path decides its replacement. In the struct
  // pattern `Self::A { x }` becomes `E::A` without generics, while `Self::B` among the macro
  // arguments becomes `E::<'a, T>::B`. `self` is renamed inside the macro arguments as well.
  const Case cases[] = {
      {"impl PinnedDrop for Struct { fn drop(self: core::pin::Pin<&mut Self>) {} }",
       "#[doc(hidden)] impl ::vantrel::__private::PinnedDrop for Struct {"
       "  unsafe fn drop(self: core::pin::Pin<&mut Self>) {"
       "    #[allow(clippy::needless_pass_by_value)]"
       "    fn __drop_inner(__self: core::pin::Pin<&mut Struct>) { fn __drop_inner() {} }"
       "    __drop_inner(self);"
       "  }"
       "}"},
      {"impl<'a, T> PinnedDrop for E<'a, T> { fn drop(self: Pin<&'a mut Self>) -> () {"
       "  if let Self::A { x } = &*self { m!(self, Self::B) } } }",
       "#[doc(hidden)] impl<'a, T> ::vantrel::__private::PinnedDrop for E<'a, T> {"
       "  unsafe fn drop(self: Pin<&'a mut Self>) -> () {"
       "    #[allow(clippy::needless_pass_by_value)]"
       "    fn __drop_inner<'a, T>(__self: Pin<&'a mut E<'a, T>>) -> () {"
       "      fn __drop_inner() {}"
       "      if let E::A { x } = &*__self { m!(__self, E::<'a, T>::B) }"
       "    }"
       "    __drop_inner(self);"
       "  }"
       "}"},
      // `default` (specialization) stays on the trait method only.
      {"impl PinnedDrop for S { default fn drop(self: Pin<&mut Self>) {} }",
       "#[doc(hidden)] impl ::vantrel::__private::PinnedDrop for S {"
       "  default unsafe fn drop(self: Pin<&mut Self>) {"
       "    #[allow(clippy::needless_pass_by_value)]"
       "    fn __drop_inner(__self: Pin<&mut S>) { fn __drop_inner() {} }"
       "    __drop_inner(self);"
       "  }"
       "}"},
  };
  for (const Case& c : cases) {
    Expansion e = expand("", c.impl);
    EXPECT_TOKENS(e.out, c.expected) << c.impl;
  }
}

}  // namespace
}  // namespace vantrel
