// Lifetime naming and insertion, visibility lowering and respanning.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/test_support.h"
#include "syntax/syntax.h"
#include "utils/lifetimes.h"
#include "utils/respan.h"
#include "utils/tokens.h"
#include "utils/visibility.h"

namespace vantrel {
namespace {

// Tests the helpers that find an unused lifetime name, insert that lifetime into generics, lower a
// visibility and respan tokens. Inputs are lexed and mostly parsed into syntax nodes, passed to
// one helper, then printed back to tokens and compared with expected text. Spans are checked apart
// from text, since a helper can print the right tokens and still place them wrongly. This constant
// is the span handed to the helpers, so its presence on an output token shows which tokens were
// given the new position.
constexpr Span kNewSpan{987654};

// A parse failure is reported without ending the test, and a default-constructed T is returned, so
// T needs a default constructor.
template <class T>
T parse_ok(const test::Lexed& src) {
  auto r = syntax::parse_all<T>(src.range());
  // The message is read only after a failure, because a result that succeeded holds no error.
  EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message) << " in: " << src.tokens.to_string();
  return r.ok() ? std::move(r).value() : T{};
}

// Generics with their where clause, as the owner of a where clause prints them.
TokenStream print_generics(const syntax::Generics& g) {
  // Printing the generics leaves out their where clause, so it is added here. Without this step a
  // changed or lost where clause would go unnoticed by the tests below.
  TokenStream ts = syntax::to_token_stream(g);
  syntax::to_tokens(g.where_clause, ts);
  return ts;
}

bool same_spans(TokenRange a, TokenRange b) {
  // Comparing the sizes first keeps the index within both ranges. The flat index also reaches
  // tokens inside groups.
  if (a.flat_size() != b.flat_size()) return false;
  for (size_t i = 0; i < a.flat_size(); ++i) {
    if (!(a.begin()[i].span == b.begin()[i].span)) return false;
  }
  return true;
}

// An underscore is added for as long as a declared lifetime begins with the name. For `<'pin_a>`,
// `'pin` and then `'pin_` are both prefixes of `'pin_a`, while `'pin__` is not. For `<'pinned>`
// one underscore is enough, and `'pi` is no obstacle because it is shorter than the name.
TEST(DetermineLifetimeName, LengthensThePinNameUntilNoDeclaredLifetimeStartsWithIt) {
  struct Case {
    const char* generics;
    const char* expected;
  };
  const Case cases[] = {
      {"", "'pin"},
      {"<T>", "'pin"},
      {"<'a, 'p, T>", "'pin"},
      {"<'pin, T>", "'pin_"},
      {"<'pin, 'pin_>", "'pin__"},
      {"<'pinned>", "'pin_"},
      {"<'pin_a>", "'pin__"},
      {"<'pi>", "'pin"},
      // Declared in higher-ranked binders anywhere in the generics.
      {"<F> where F: for<'pin> Fn(&'pin ())", "'pin_"},
      {"<F: for<'pin_x> Fn(&'pin_x ())>", "'pin__"},
      {"<T = for<'pin> fn(&'pin ())>", "'pin_"},
      {"<const N: for<'pin> fn(&'pin u8)>", "'pin_"},
      {"<T> where for<'pin> &'pin T: Copy", "'pin_"},
      {"<T> where T: for<'a> Tr<'a, X = for<'pin> fn(&'pin ())>", "'pin_"},
      // Only used, never declared here: not collected.
      {"<'a, T: 'a> where T: 'pinned, &'static T: Copy", "'pin"},
  };
  for (const Case& c : cases) {
    test::Lexed src = test::lex_ok(c.generics);
    syntax::Generics g = parse_ok<syntax::Generics>(src);
    // Printed before the call, so that the check below can show that the generics were only read,
    // in tokens as well as in spans.
    TokenStream before = print_generics(g);
    // The name is both input and output, and carries its apostrophe.
    std::string name = "'pin";
    utils::determine_lifetime_name(name, g);
    EXPECT_EQ(name, c.expected) << c.generics;
    TokenStream after = print_generics(g);
    EXPECT_TRUE(same_tokens(before.range(), after.range()) && same_spans(before.range(), after.range()))
        << "generics changed: " << c.generics;
  }
}

// This overload reads raw tokens, so a lifetime counts wherever it is written, even as a mere
// macro argument in `m!(['pin])`. The generics overload above counts declarations only, which is
// why a bound on `'pinned` leaves `'pin` unchanged there.
TEST(DetermineLifetimeName, LengthensPastEveryLifetimeWrittenInTheItem) {
  struct Case {
    const char* item;
    const char* expected;
  };
  const Case cases[] = {
      {"struct S { a: u8 }", "'pin"},
      {"struct S<'a> { a: &'a u8, b: &'static str }", "'pin"},
      // Binders in a field type, a bound, a where clause, a variant.
      {"struct S { f: for<'pin> fn(&'pin u8) }", "'pin_"},
      {"struct S<F: for<'pin_x> Fn(&'pin_x u8)> { f: F }", "'pin__"},
      {"struct S<F> where F: for<'pinned> Fn(&'pinned u8) { f: F }", "'pin_"},
      {"enum E { A(Box<dyn for<'pin, 'pin_> Fn(&'pin u8, &'pin_ u8)>) }", "'pin__"},
      // Inside macro arguments and nested groups.
      {"struct S { f: m!(['pin]) }", "'pin_"},
      // Underscores already after the name, and lifetimes in either order.
      {"struct S<'pin__, 'pin> { a: &'pin u8 }", "'pin___"},
      {"struct S<'pin, 'pin_a, 'pinx> { a: &'pin_a u8 }", "'pin__"},
      // Character literals are not lifetimes.
      {"struct S { a: [u8; { let _ = 'p'; 1 }] }", "'pin"},
  };
  for (const Case& c : cases) {
    test::Lexed src = test::lex_ok(c.item);
    std::string name = "'pin";
    utils::determine_lifetime_name(name, src.range());
    EXPECT_EQ(name, c.expected) << c.item;
  }
}

// Lengthening past one lifetime at a time ends where lengthening past the
// whole list does, whatever the order.
TEST(LengthenPast, OneLifetimeAtATimeGivesTheListsName) {
  // Order cannot matter because the name only grows: once it is no prefix of some lifetime, adding
  // underscores cannot make it one. For the last list the single steps give `'pin__`, `'pin___`
  // and `'pin____`, and the final `pin` changes nothing.
  const std::vector<std::vector<std::string>> lists = {
      {},
      {"a", "static"},
      {"pin"},
      {"pin_", "pin"},
      {"pin", "pin_", "pin__x"},
      {"pin__x", "pin_", "pin"},
      {"pinned", "pi", "p"},
      {"pin_a", "pin__", "pin___b", "pin"},
  };
  for (const std::vector<std::string>& idents : lists) {
    std::vector<std::string> names;
    // The list form takes names with their apostrophe, while the form for one lifetime takes the
    // bare identifier.
    for (const std::string& id : idents) names.push_back("'" + id);
    std::string whole = "'pin";
    utils::lengthen_past(whole, names);
    std::string each = "'pin";
    for (const std::string& id : idents) utils::lengthen_past(each, std::string_view(id));
    EXPECT_EQ(each, whole) << testing::PrintToString(idents);
  }
  // One call has to go on until the name is clear: `'pin`, `'pin_`, `'pin__` and `'pin___` are all
  // prefixes of `'pin___`, so four underscores are needed.
  std::string name = "'pin";
  utils::lengthen_past(name, std::string_view("pin___"));
  EXPECT_EQ(name, "'pin____");
}

TEST(CollectLifetimes, ListsDeclaredLifetimesInVisitingOrder) {
  test::Lexed src = test::lex_ok("<'b, F: for<'c> Fn(&'c ()), 'a: 'b> where for<'d> F: Tr<'d>");
  syntax::Generics g = parse_ok<syntax::Generics>(src);
  utils::CollectLifetimes collect;
  collect.visit_generics(g);
  // `'c` comes before `'a` because the bounds of F are visited before the next parameter. `'b` is
  // listed once, since its later use as a bound on `'a` declares nothing.
  EXPECT_EQ(collect.lifetimes, (std::vector<std::string>{"'b", "'c", "'a", "'d"}));
}

TEST(InsertLifetime, AddsTheLifetimeAsFirstParameter) {
  struct Case {
    const char* generics;
    const char* expected;  // with the where clause
  };
  // The comma after the new lifetime appears only if another parameter follows, and a trailing
  // comma of the user's is kept.
  const Case cases[] = {
      {"", "<'pin>"},
      {"<>", "<'pin>"},
      {"<T: Clone>", "<'pin, T: Clone>"},
      {"<'a, T, const N: usize,>", "<'pin, 'a, T, const N: usize,>"},
      {"<T> where T: Copy", "<'pin, T> where T: Copy"},
  };
  for (const Case& c : cases) {
    test::Lexed src = test::lex_ok(c.generics);
    syntax::Generics g = parse_ok<syntax::Generics>(src);
    utils::insert_lifetime(g, syntax::make_lifetime("pin"));
    EXPECT_TOKENS(print_generics(g), c.expected) << c.generics;
  }
  // Created tokens carry the call site; the user's keep theirs.
  test::Lexed src = test::lex_ok("<T>");
  syntax::Generics g = parse_ok<syntax::Generics>(src);
  utils::insert_lifetime(g, syntax::make_lifetime("pin", kNewSpan));
  TokenStream out = syntax::to_token_stream(g);
  // A lifetime is two tokens, the apostrophe and the name, which makes six in all.
  ASSERT_EQ(out.flat_size(), 6u);  // < ' pin , T >
  EXPECT_EQ(src.text_of(out.tokens()[0]), "<");
  EXPECT_EQ(out.tokens()[1].span, kNewSpan);
  EXPECT_EQ(out.tokens()[2].span, kNewSpan);
  // The comma is created by the insertion and does not take over the span given to the lifetime.
  EXPECT_EQ(out.tokens()[3].span, Span::call_site());
  EXPECT_EQ(src.text_of(out.tokens()[4]), "T");
  // Generics without any source have no angle brackets to reuse, so both printed brackets are at
  // the call site.
  syntax::Generics empty;
  utils::insert_lifetime(empty, syntax::make_lifetime("pin"));
  TokenStream printed = syntax::to_token_stream(empty);
  EXPECT_EQ(printed.tokens().front().span, Span::call_site());
  EXPECT_EQ(printed.tokens().back().span, Span::call_site());
}

// The two generics arguments have separate roles: the first is changed in place, the second
// supplies the arguments of the type in the predicate. The new lifetime therefore appears in the
// item's list and as the bound, but not among the arguments: `Struct<'a, T>: 'pin`.
TEST(InsertLifetimeAndBound, InsertsTheLifetimeAndReturnsTheOutlivesPredicate) {
  struct Case {
    const char* item_generics;
    const char* type_generics;
    const char* expected_generics;
    const char* expected_predicate;
  };
  const Case cases[] = {
      {"<'a, T: Clone>", "<'a, T>", "<'pin, 'a, T: Clone>", "Struct<'a, T>: 'pin"},
      {"", "", "<'pin>", "Struct: 'pin"},
      {"<T, const N: usize> where T: Copy", "<T, N>", "<'pin, T, const N: usize> where T: Copy", "Struct<T, N>: 'pin"},
      // Lifetimes first, whatever the order of the third argument.
      {"<'a, T>", "<T, 'a>", "<'pin, 'a, T>", "Struct<'a, T>: 'pin"},
  };
  for (const Case& c : cases) {
    test::Lexed item_src = test::lex_ok(c.item_generics);
    test::Lexed ty_src = test::lex_ok(c.type_generics);
    test::Lexed name_src = test::lex_ok("Struct");
    syntax::Generics g = parse_ok<syntax::Generics>(item_src);
    syntax::Generics ty_generics = parse_ok<syntax::Generics>(ty_src);
    syntax::WherePredicate pred = utils::insert_lifetime_and_bound(g, syntax::make_lifetime("pin"), ty_generics,
                                                                   name_src.tokens.tokens().front());
    EXPECT_TOKENS(print_generics(g), c.expected_generics) << c.item_generics;
    TokenStream printed = syntax::to_token_stream(pred);
    EXPECT_TOKENS(printed, c.expected_predicate) << c.item_generics;
    const auto* ty = get_if<syntax::PredicateType>(&pred.kind);
    ASSERT_NE(ty, nullptr);
    // The predicate has no `for<...>` binder, and its single bound is the inserted lifetime.
    EXPECT_FALSE(ty->lifetimes.has_value());
    EXPECT_EQ(ty->bounds.size(), 1u);
    EXPECT_EQ(ty->colon.span(), Span::call_site());
    // The type name keeps the position of the token passed in, unlike the created colon.
    EXPECT_EQ(name_src.text_of(printed.tokens().front()), "Struct");
  }
}

TEST(DetermineVisibility, LowersPubToPubCrateSpannedAtTheUsersPub) {
  test::Lexed src = test::lex_ok("pub");
  syntax::Visibility lowered = utils::determine_visibility(parse_ok<syntax::Visibility>(src));
  TokenStream out = syntax::to_token_stream(lowered);
  EXPECT_TOKENS(out, "pub(crate)");
  const Span pub = src.tokens.tokens()[0].span;
  ASSERT_EQ(out.flat_size(), 3u);
  // The parenthesis and `crate` are not in the user's source, so they borrow the span of `pub`.
  // The group counts as one token followed by its contents, which gives three.
  for (const Token& t : out.tokens()) EXPECT_EQ(t.span, pub) << t.text;

  // Everything but a plain `pub` passes through with its tokens and spans intact, including the
  // empty visibility.
  for (const char* vis : {"", "pub(crate)", "pub(self)", "pub(super)", "pub(in crate::a)"}) {
    test::Lexed s = test::lex_ok(vis);
    syntax::Visibility v = parse_ok<syntax::Visibility>(s);
    TokenStream got = syntax::to_token_stream(utils::determine_visibility(v));
    EXPECT_TOKENS(got, vis);
    EXPECT_TRUE(same_spans(got.range(), s.range())) << vis;
  }
}

TEST(RespanTokens, RespansTopLevelTreesOnly) {
  test::Lexed path = test::lex_ok("a::B<C>");
  TokenStream out = utils::respan_tokens(path.tokens, kNewSpan);
  EXPECT_TOKENS(out, "a::B<C>");
  // Angle brackets form no group, so `C` is at the top level too and gets the new span.
  for (const Token& t : out.tokens()) EXPECT_EQ(t.span, kNewSpan) << t.text;

  test::Lexed group = test::lex_ok("(x, y) z");
  out = utils::respan_tokens(group.tokens, kNewSpan);
  EXPECT_TOKENS(out, "(x, y) z");
  const auto& toks = out.tokens();
  ASSERT_EQ(toks.size(), 5u);
  EXPECT_EQ(toks[0].span, kNewSpan);
  // Tokens 1 to 3 are `x`, `,` and `y` inside the parentheses, which keep their spans; the group
  // token at 0 and `z` at 4 are respanned.
  for (size_t i = 1; i < 4; ++i) EXPECT_EQ(toks[i].span, group.tokens.tokens()[i].span) << toks[i].text;
  EXPECT_EQ(toks[4].span, kNewSpan);
}

TEST(Respan, ReparsesTheNodeWithItsTopLevelTokensRespanned) {
  test::Lexed src = test::lex_ok("Struct<'a, [u8; 2]>");
  syntax::TypePath ty = parse_ok<syntax::TypePath>(src);
  TokenStream out = syntax::to_token_stream(utils::respan(ty, kNewSpan));
  EXPECT_TOKENS(out, "Struct<'a, [u8; 2]>");
  // Struct < ' a , [ u8 ; 2 ] >: the `<...>` list is no group, the brackets are.
  const auto& toks = out.tokens();
  ASSERT_EQ(toks.size(), 10u);
  // Index 5 is the bracket group itself, and 6 to 8 are its contents `u8`, `;` and `2`. The
  // closing bracket has no token of its own, so 9 is already the final `>`.
  for (size_t i : {0, 1, 2, 3, 4, 5, 9}) EXPECT_EQ(toks[i].span, kNewSpan) << i;
  for (size_t i : {6, 7, 8}) EXPECT_EQ(toks[i].span, src.tokens.tokens()[i].span) << i;
}

}  // namespace
}  // namespace vantrel
