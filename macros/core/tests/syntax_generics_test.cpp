// Generics: parameters with bounds and defaults, binders, where clauses,
// the split for impls, and the traversal that finds declared lifetimes.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "syntax_test_helpers.h"

namespace vantrel {
namespace {

using namespace syntax;

// Feeds short Rust sources through the generics parser and compares the printed tokens, the parsed
// tree or the error with what is expected. Most tests lex or parse a source through the shared
// helpers. Where the parameter list and the where clause are parsed by hand, both calls read from
// one ParseStream, list first, and the caller stores the clause in the Generics. Splitting,
// printing and visiting then work on that joined node.
TEST(SyntaxGenerics, ParametersBoundsAndWhereClauses) {
  for (std::string_view source : {
           "",
           "<>",
           "<T,>",
           "<'a, 'b: 'a + 'static, T: Clone + ?Sized + 'a, U = u8, const N: usize = 3>",
           "<#[cfg(x)] T, #[a] 'a>",
           "<T: for<'a> Fn(&'a u8) -> u8 + Send>",
           "<T: (Tr) + ~const Tr2 + const Tr3 + async Fn()>",
           "<T:, U: 'a +>",
           "<const N: usize = { 1 + 2 }, const B: bool = true, const M: i32 = -1, const P: usize = M>",
           "<T: Iterator<Item: Clone>>",
       }) {
    SCOPED_TRACE(std::string(source));
    EXPECT_TRUE(test::round_trips<Generics>(source));
  }
  for (std::string_view source : {"where T: 'a, for<'c> &'c T: Tr<'c>, 'b: 'a + 'static, Vec<T>: Clone,",
                                  "where <T as Tr>::A: Copy, [T; 2]: Sized"}) {
    SCOPED_TRACE(std::string(source));
    EXPECT_TRUE(test::round_trips<WhereClause>(source));
  }
  // One stream serves both parsers: parse_generics stops after the closing `>`, and
  // parse_where_clause goes on from there. Swapping the calls would put the where parser in front
  // of `<`.
  test::Lexed src = test::lex_ok("<'a, T: Clone = u8, const N: usize> where T: 'a");
  ParseStream ps(src.range());
  auto parsed = parse_generics(ps);
  ASSERT_TRUE(parsed.ok());
  Generics g = std::move(parsed).value();
  auto w = parse_where_clause(ps);
  ASSERT_TRUE(w.ok());
  g.where_clause = std::move(w).value();
  ASSERT_EQ(g.params.size(), 3u);
  EXPECT_TRUE(holds_alternative<LifetimeParam>(g.params[0].kind));
  const auto& t = get<TypeParam>(g.params[1].kind);
  EXPECT_EQ(t.ident.text, "T");
  EXPECT_EQ(t.bounds.size(), 1u);
  EXPECT_TRUE(t.default_type);
  EXPECT_TRUE(holds_alternative<ConstParam>(g.params[2].kind));
  ASSERT_TRUE(g.where_clause);
  EXPECT_EQ(g.where_clause->predicates.size(), 1u);
  EXPECT_TRUE(holds_alternative<PredicateType>(g.where_clause->predicates[0].kind));
}

TEST(SyntaxGenerics, SplitForImpl) {
  struct Case {
    std::string_view source, impl_generics, type_generics, where_clause;
  };
  // In the fourth row the impl form moves `'b` ahead of `T`, keeps the bounds and drops `= u8` and
  // `= 3`. The type form keeps just the names, giving `<'a, 'b, T, N>`. The last row shows that an
  // attribute stays in the impl form but not in the type form, and that the trailing comma goes.
  const Case cases[] = {
      {"", "", "", ""},
      {"<>", "", "", ""},
      {"<T>", "<T>", "<T>", ""},
      {"<'a, T: Clone + 'a = u8, 'b: 'a, const N: usize = 3> where T: 'b",
       "<'a, 'b: 'a, T: Clone + 'a, const N: usize>", "<'a, 'b, T, N>", "where T: 'b"},
      {"<#[cfg(x)] T: ?Sized,>", "<#[cfg(x)] T: ?Sized>", "<T>", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.source));
    test::Lexed src = test::lex_ok(c.source);
    ParseStream ps(src.range());
    auto r = parse_generics(ps);
    ASSERT_TRUE(r.ok());
    auto wc = parse_where_clause(ps);
    ASSERT_TRUE(wc.ok());
    // The third part of the split comes from this field, so the clause must be attached before
    // split_for_impl runs.
    r.value().where_clause = std::move(wc).value();
    auto [impl_g, ty_g, where_c] = split_for_impl(r.value());
    TokenStream a, b, w;
    to_tokens(impl_g, a);
    to_tokens(ty_g, b);
    to_tokens(where_c, w);
    EXPECT_TOKENS(a, c.impl_generics);
    EXPECT_TOKENS(b, c.type_generics);
    EXPECT_TOKENS(w, c.where_clause);
    // Every printed identifier keeps the span of the one the user wrote.
    for (const Token& t : b.tokens()) {
      if (t.is_ident()) {
        // The source map turns the span back into source text, so an identifier printed with some
        // other span would show up as different text.
        EXPECT_EQ(src.map.text(t.span), t.text);
      }
    }
  }
}

TEST(SyntaxGenerics, AddedWhereClausesAndParameters) {
  Generics g;
  g.make_where_clause();
  EXPECT_TRUE(to_token_stream(g.where_clause).empty());  // an empty where clause prints nothing
  // Asking again gives the clause that already exists, so the two pushes end up in one list and
  // print as `where T: Copy, 'a: 'b`.
  g.make_where_clause().predicates.push(test::parse_ok<WherePredicate>("T: Copy"));
  g.make_where_clause().predicates.push(test::parse_ok<WherePredicate>("'a: 'b"));
  EXPECT_TOKENS(to_token_stream(g.where_clause), "where T: Copy, 'a: 'b");
  // A bare `where` that was parsed prints its keyword, unlike the empty clause made above.
  EXPECT_TOKENS(to_token_stream(test::parse_ok<WhereClause>("where")), "where");
  // Positions count from zero at the time of the call: `T` goes in first, `'a` pushes it to
  // position 1, and position 2 is then the end of the list.
  g.params.insert(0, test::parse_ok<GenericParam>("T"));
  g.params.insert(0, test::parse_ok<GenericParam>("'a"));
  g.params.insert(2, test::parse_ok<GenericParam>("const N: u8"));
  EXPECT_TOKENS(to_token_stream(g), "<'a, T, const N: u8>");
}

TEST(SyntaxGenerics, TraversalFindsEveryDeclaredLifetime) {
  struct Declared : VisitMut {
    std::vector<std::string> names;
    // This override does not go on into the parameter's own bounds. It sees declarations, so a use
    // such as `&'b u8` adds no name.
    void visit_lifetime_param(LifetimeParam& p) override { names.push_back(p.lifetime.name()); }
  };
  Generics g = test::parse_ok<Generics>(
      "<'a, T: for<'b> Fn(&'b u8) + Tr<for<'f> fn(&'f ())>, F = for<'c> fn(&'c u8), const N: [u8; 2] = X>");
  g.where_clause = test::parse_ok<WhereClause>("where for<'d> &'d T: Tr<dyn for<'e> Fn(&'e ())>, 'static: 'a");
  Declared v;
  v.visit_generics(g);
  // A vector keeps order and repeats: parameter bounds and defaults come first (`'a` to `'c`),
  // then the where clause (`'d`, `'e`).
  EXPECT_EQ(v.names, (std::vector<std::string>{"'a", "'b", "'f", "'c", "'d", "'e"}));
}

TEST(SyntaxGenerics, ErrorsAndTheirPlacement) {
  struct Case {
    std::string_view source, message, covers;
  };
  const Case cases[] = {
      {"<1>", "expected one of: lifetime, identifier, `const`", "1"},
      {"<fn>", "expected one of: lifetime, identifier, `const`", "fn"},
      {"<T", "expected `,`", "<call site>"},
      {"<T U>", "expected `,`", "U"},
      {"<const N>", "expected `:`", ">"},
      {"<'a: T>", "expected `,`", "T"},
      {"<T = >", "expected type", ">"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.source));
    EXPECT_TRUE(test::fails_with<Generics>(c.source, c.message, c.covers));
  }
  // The last row needs the keyword because a WhereClause is asked for by itself;
  // parse_where_clause, used above, also succeeds when there is no clause.
  const Case where_cases[] = {
      {"where T", "expected `:`", "<call site>"},
      {"where T: 1", "unexpected token", "1"},
      {"where for<'a T: X", "expected `,`", "T"},
      {"T: X", "expected `where`", "T"},
  };
  for (const Case& c : where_cases) {
    SCOPED_TRACE(std::string(c.source));
    EXPECT_TRUE(test::fails_with<WhereClause>(c.source, c.message, c.covers));
  }
}

}  // namespace
}  // namespace vantrel
