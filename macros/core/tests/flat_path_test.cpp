// The flat parser's paths and generics against the value-tree parser: every
// form, the errors and where they are reported, and the places where one
// form hands over to another (bindings, constraints, const arguments).
#include <gtest/gtest.h>

#include <string>

#include "support/flat_agree.h"

namespace vantrel {
namespace {

using flat::Tree;
using syntax::ParseStream;
using syntax::PathStyle;

// The entry points of the two families.
enum class Fn {
  Path,       // type style
  ExprPath,   // expression style
  ModPath,    // no arguments
  MetaPath,   // attribute paths
  QPath,      // type style
  QPathExpr,  // expression style
  Angle,      // `<...>`
  Turbofish,  // `::<...>`
  Return,     // `-> T`, `+` allowed
  ReturnOne,  // `-> T`, one bound
  Argument,   // one generic argument
  Const,      // a const argument
  ConstPath,  // a const argument or parameter default, paths allowed
  // The where clause may also stand alone: `where T: Tr,,` and the empty text go through this
  // entry just as `<T,>` does.
  Generics,   // `<...>` then a where clause
  Param,      // one generic parameter
  Bound,      // one bound
  Bounds,     // `+`-separated bounds
  BoundOne,   // parse_bounds with one bound only
  Binder,     // `for<...>`
  OptBinder,  // `for<...>` or nothing
  Predicate,  // one where predicate
  Lifetimes,  // `'a + 'b`
  Lifetime,   // `'a`
};

::testing::AssertionResult agree_fn(Fn f, std::string_view src) {
  namespace s = syntax;
  // Each case gives the same text to a value-tree parser and to its flat counterpart, with the
  // same style or flag on both sides. The value parser takes only a stream and returns its result,
  // while the flat one also takes a Tree to build into, hence the pairs of callables. If the two
  // halves of a pair were given different settings, the test would compare two grammars and report
  // differences that are not in the parsers.
  switch (f) {
    case Fn::Path: return test::agree_as(test::Entry::Path, src);
    case Fn::ExprPath:
      // The lambdas fix the path style, because the callables are given just the stream, or the
      // stream and the tree.
      return test::agree(
          src, [](ParseStream& ps) { return s::parse_path(ps, PathStyle::Expr); },
          [](ParseStream& ps, Tree& t) { return flat::parse_path(ps, t, PathStyle::Expr); });
    case Fn::ModPath:
      return test::agree(
          src, [](ParseStream& ps) { return s::parse_path(ps, PathStyle::Mod); },
          [](ParseStream& ps, Tree& t) { return flat::parse_path(ps, t, PathStyle::Mod); });
    // These two functions need no further argument, so they are passed as they are. A parser that
    // gains a style or flag has to move to the lambda form used by its neighbours.
    case Fn::MetaPath: return test::agree(src, s::parse_meta_path, flat::parse_meta_path);
    case Fn::QPath:
      return test::agree(
          src, [](ParseStream& ps) { return s::parse_qpath(ps, PathStyle::Type); },
          [](ParseStream& ps, Tree& t) { return flat::parse_qpath(ps, t, PathStyle::Type); });
    case Fn::QPathExpr:
      return test::agree(
          src, [](ParseStream& ps) { return s::parse_qpath(ps, PathStyle::Expr); },
          [](ParseStream& ps, Tree& t) { return flat::parse_qpath(ps, t, PathStyle::Expr); });
    case Fn::Angle:
    case Fn::Turbofish: {
      // One flag drives both lambdas, so the two sides cannot drift apart: false for Angle, true
      // for Turbofish. It is captured by reference, which holds only while this case is still
      // running, so the lambdas must not be kept beyond the call.
      const bool tf = f == Fn::Turbofish;
      return test::agree(
          src, [&](ParseStream& ps) { return s::parse_angle_bracketed(ps, tf); },
          [&](ParseStream& ps, Tree& t) { return flat::parse_angle_bracketed(ps, t, tf); });
    }
    case Fn::Return:
    case Fn::ReturnOne: {
      // The same text `-> A + B` is listed under Return and ReturnOne, so this flag is the only
      // thing that differs between those two cases.
      const bool plus = f == Fn::Return;
      return test::agree(
          src, [&](ParseStream& ps) { return s::parse_return_type(ps, plus); },
          [&](ParseStream& ps, Tree& t) { return flat::parse_return_type(ps, t, plus); });
    }
    case Fn::Argument: return test::agree(src, s::parse_generic_argument, flat::parse_generic_argument);
    case Fn::Const:
    case Fn::ConstPath: {
      // True for ConstPath only. The text `N` is listed under both entries, which tests a bare
      // name with paths allowed and without.
      const bool path = f == Fn::ConstPath;
      return test::agree(
          src, [&](ParseStream& ps) { return s::parse_const_argument(ps, path); },
          [&](ParseStream& ps, Tree& t) { return flat::parse_const_argument(ps, t, path); });
    }
    case Fn::Generics: return test::agree_as(test::Entry::Generics, src);
    case Fn::Param: return test::agree(src, s::parse_generic_param, flat::parse_generic_param);
    case Fn::Bound: return test::agree(src, s::parse_type_param_bound, flat::parse_type_param_bound);
    case Fn::Bounds:
    case Fn::BoundOne: {
      // True for Bounds and false for BoundOne, where `A + B` tests what both parsers do at a `+`
      // that they may not follow.
      const bool plus = f == Fn::Bounds;
      return test::agree(
          src, [&](ParseStream& ps) { return s::parse_bounds(ps, plus); },
          [&](ParseStream& ps, Tree& t) { return flat::parse_bounds(ps, t, plus); });
    }
    case Fn::Binder: return test::agree(src, s::parse_bound_lifetimes, flat::parse_bound_lifetimes);
    case Fn::OptBinder: return test::agree(src, s::parse_opt_bound_lifetimes, flat::parse_opt_bound_lifetimes);
    case Fn::Predicate: return test::agree(src, s::parse_where_predicate, flat::parse_where_predicate);
    case Fn::Lifetimes: return test::agree(src, s::parse_lifetime_bounds, flat::parse_lifetime_bounds);
    case Fn::Lifetime:
      // On the value side a lifetime is read by a method of the stream rather than by a free
      // function, so only that half needs a lambda.
      return test::agree(
          src, [](ParseStream& ps) { return ps.parse_lifetime(); }, flat::parse_lifetime);
  }
  // The switch names each enumerator and has no default, so compilers that warn about unhandled
  // enumerators can point out a new one. If one still gets here, it fails the test instead of
  // counting as agreement.
  return ::testing::AssertionFailure() << "unknown entry point";
}

// A text means nothing without its entry point: `N` is listed under Argument, Const and ConstPath,
// and the empty text under six entries, among them Generics and OptBinder. The expected outcome is
// not stored, because the value parser supplies it at run time.
struct Case {
  Fn f;
  const char* source;
};

// Accepted and refused inputs alike: both parsers must build the same nodes
// or give the same error over the same tokens.
const Case kCases[] = {
    // Paths: segments, keywords, arguments of each style.
    {Fn::Path, "a"},
    {Fn::Path, "::std::vec::Vec<T>"},
    {Fn::Path, "Vec<Vec<u8>>"},
    {Fn::Path, "Vec::<u8>"},
    {Fn::Path, "Vec::<u8>::new"},
    {Fn::Path, "self::a::super::b"},
    {Fn::Path, "crate::a::B<'a, T, 3, true, false, -1, { N + 1 }, \"s\">"},
    {Fn::Path, "Self<>"},
    {Fn::Path, "r#Self2::r#fn"},
    {Fn::Path, "Fn(u8, &str) -> Vec<u8>"},
    {Fn::Path, "FnOnce()"},
    {Fn::Path, "Fn(u8,) -> impl Tr + Send"},
    {Fn::Path, "a::Fn(u8)::Output"},
    {Fn::Path, "Tr<Item = u8, Assoc<'a> = T, N = 3, M = { 1 }, K = -2, Bound: Clone + 'a, Gat<T>: Copy>"},
    {Fn::Path, "Tr<Item: Iterator<Item: Clone>, 'a + 'b>"},
    {Fn::Path, "Tr<A::B = u8>"},
    {Fn::Path, "Tr<A::<u8> = u8>"},
    {Fn::Path, "Tr<A<u8>::B: Copy>"},
    {Fn::Path, "Tr<<T as U>::A = u8>"},
    {Fn::Path, "Tr<&T = u8>"},
    {Fn::Path, "Tr<A() = u8>"},
    {Fn::Path, "Tr<A == u8>"},
    {Fn::Path, "Tr<A => u8>"},
    {Fn::Path, "Tr<A::B>"},
    {Fn::Path, "A<B<=C>"},
    {Fn::Path, "a <= b"},
    {Fn::Path, "a::"},
    {Fn::Path, "a::fn"},
    {Fn::Path, "::"},
    {Fn::Path, "fn"},
    {Fn::Path, "Vec<u8"},
    {Fn::Path, "Vec<u8 u16>"},
    {Fn::Path, "Fn(u8 u16)"},
    {Fn::Path, "Fn(u8) ->"},
    {Fn::Path, "Fn(u8) -> A + B"},
    {Fn::Path, "Tr<A = >"},
    {Fn::Path, "Tr<A: >"},
    {Fn::Path, "Tr<A: 1>"},
    {Fn::Path, "Tr<-x>"},
    {Fn::ExprPath, "a::<T>::b"},
    {Fn::ExprPath, "a::b<T>"},
    {Fn::ExprPath, "Vec::<Vec<u8>>::with_capacity"},
    {Fn::ExprPath, "a::<>"},
    {Fn::ExprPath, "a::<u8 u16>"},
    {Fn::ModPath, "a::b::c"},
    {Fn::ModPath, "a::<T>"},
    {Fn::ModPath, "a::b<T>"},
    {Fn::ModPath, "crate::a::self"},
    {Fn::MetaPath, "unsafe::crate::fn"},
    {Fn::MetaPath, "::a::b"},
    {Fn::MetaPath, "a::"},
    {Fn::MetaPath, "1"},
    // Qualified self.
    {Fn::QPath, "<T as Iterator>::Item"},
    {Fn::QPath, "<T>::Assoc"},
    {Fn::QPath, "<Vec<T> as a::B<C>>::D::E<F>"},
    {Fn::QPath, "<<T as A>::B as C>::D"},
    {Fn::QPath, "a::B"},
    {Fn::QPath, "<T as>::A"},
    {Fn::QPath, "<T>"},
    {Fn::QPath, "<T> A"},
    {Fn::QPath, "<T as A"},
    {Fn::QPathExpr, "<T as Default>::default::<u8>"},
    {Fn::QPathExpr, "<[u8]>::len"},
    // Argument lists on their own.
    {Fn::Angle, "<>"},
    {Fn::Angle, "<'a, T,>"},
    {Fn::Angle, "<,>"},
    {Fn::Angle, "<T"},
    {Fn::Angle, "T>"},
    {Fn::Turbofish, "::<u8, 'a>"},
    {Fn::Turbofish, "<u8>"},
    {Fn::Argument, "'a"},
    {Fn::Argument, "'a + Send"},
    {Fn::Argument, "u8"},
    {Fn::Argument, "N"},
    {Fn::Argument, "{ N }"},
    {Fn::Argument, "-1"},
    {Fn::Argument, "Item = u8"},
    {Fn::Argument, "Item<'a, T> = &'a T"},
    {Fn::Argument, "N = { 1 }"},
    {Fn::Argument, "N = true"},
    {Fn::Argument, "Item: 'static + ?Sized"},
    {Fn::Argument, "Item:"},
    {Fn::Argument, ""},
    {Fn::Argument, "="},
    // Return types.
    {Fn::Return, "-> A + B"},
    {Fn::Return, "-> !"},
    {Fn::Return, ""},
    {Fn::Return, "->"},
    {Fn::ReturnOne, "-> A + B"},
    {Fn::ReturnOne, "-> dyn A"},
    // Const arguments.
    {Fn::Const, "1"},
    {Fn::Const, "-1"},
    {Fn::Const, "- 1.5"},
    {Fn::Const, "true"},
    {Fn::Const, "false"},
    {Fn::Const, "'c'"},
    {Fn::Const, "{ N * 2 }"},
    {Fn::Const, "{ let x = 1; x }"},
    {Fn::Const, "N"},
    {Fn::Const, "-N"},
    {Fn::Const, "-"},
    {Fn::Const, ""},
    {Fn::ConstPath, "N"},
    {Fn::ConstPath, "a::N"},
    {Fn::ConstPath, "a::<u8>::N"},
    {Fn::ConstPath, "3"},
    {Fn::ConstPath, "fn"},
    // Generics and where clauses (the value parser's own table).
    {Fn::Generics, ""},
    {Fn::Generics, "<>"},
    {Fn::Generics, "<T,>"},
    {Fn::Generics, "<'a, 'b: 'a + 'static, T: Clone + ?Sized + 'a, U = u8, const N: usize = 3>"},
    {Fn::Generics, "<#[cfg(x)] T, #[a] 'a, #[b] const N: u8>"},
    {Fn::Generics, "<T: for<'a> Fn(&'a u8) -> u8 + Send>"},
    {Fn::Generics, "<T: (Tr) + ~const Tr2 + const Tr3 + async Fn() + !Send + ?Sized>"},
    {Fn::Generics, "<T: (for<'a> Tr<'a>) + (?Sized)>"},
    {Fn::Generics, "<T:, U: 'a +>"},
    {Fn::Generics, "<'a:, 'b: 'a +>"},
    {Fn::Generics, "<const N: usize = { 1 + 2 }, const B: bool = true, const M: i32 = -1, const P: usize = M>"},
    {Fn::Generics, "<const P: usize = a::M, const Q: u8 = <T as Tr>::N>"},
    {Fn::Generics, "<T: Iterator<Item: Clone>>"},
    {Fn::Generics, "<T: ::a::Tr + self::Tr + Self + super::Tr + crate::Tr>"},
    {Fn::Generics, "<T: use<'a, T, Self>>"},
    {Fn::Generics, "<T = dyn Fn() -> u8>"},
    {Fn::Generics, "<T == u8>"},
    {Fn::Generics, "<T::A>"},
    {Fn::Generics, "<'a, T> where T: 'a, for<'c> &'c T: Tr<'c>, 'b: 'a + 'static, Vec<T>: Clone,"},
    {Fn::Generics, "where <T as Tr>::A: Copy, [T; 2]: Sized"},
    {Fn::Generics, "where"},
    {Fn::Generics, "where T: Tr,,"},
    {Fn::Generics, "where 'a: 'b + 'c, 'a"},
    {Fn::Generics, "<1>"},
    {Fn::Generics, "<fn>"},
    {Fn::Generics, "<T"},
    {Fn::Generics, "<T U>"},
    {Fn::Generics, "<const N>"},
    {Fn::Generics, "<const N: u8 = >"},
    {Fn::Generics, "<const fn>"},
    {Fn::Generics, "<'a: T>"},
    {Fn::Generics, "<T = >"},
    {Fn::Generics, "<#[a]>"},
    {Fn::Generics, "<T: (Tr U)>"},
    {Fn::Generics, "<T: ~Tr>"},
    {Fn::Generics, "<T: use<'a, fn>>"},
    {Fn::Generics, "<T: use<'a U>>"},
    {Fn::Generics, "<T: for<'a Tr>"},
    {Fn::Generics, "where T"},
    {Fn::Generics, "where T: 1"},
    {Fn::Generics, "where for<'a T: X"},
    {Fn::Generics, "where 'a"},
    // The other entry points on their own.
    {Fn::Param, "#[a] #[b] T: Tr = u8"},
    {Fn::Param, "'a: 'b"},
    {Fn::Param, "#[a]"},
    {Fn::Param, "r#type"},
    {Fn::Bound, "'a"},
    {Fn::Bound, "use<>"},
    {Fn::Bound, "use"},
    {Fn::Bound, "(Tr)"},
    {Fn::Bound, "()"},
    {Fn::Bound, "for<'a, 'b: 'a> const async ?Tr<'a>"},
    {Fn::Bound, "!Tr"},
    {Fn::Bound, "~Tr"},
    {Fn::Bounds, "A + B + 'a + use<T> + (C) +"},
    {Fn::Bounds, "!"},
    {Fn::Bounds, "1"},
    {Fn::BoundOne, "A + B"},
    {Fn::Binder, "for<'a, 'b>"},
    {Fn::Binder, "for<>"},
    {Fn::Binder, "for"},
    {Fn::Binder, "<'a>"},
    {Fn::OptBinder, "for<'a,>"},
    {Fn::OptBinder, ""},
    {Fn::Predicate, "for<'a> T: 'a"},
    {Fn::Predicate, "'a: 'b + 'c"},
    {Fn::Predicate, "'a: T"},
    {Fn::Predicate, "T"},
    {Fn::Lifetimes, "'a + 'b +"},
    {Fn::Lifetimes, ""},
    {Fn::Lifetime, "'a"},
    {Fn::Lifetime, "'static"},
    {Fn::Lifetime, "a"},
};

TEST(FlatPath, AgreesWithTheValueParser) {
  // EXPECT rather than ASSERT lets the rest of the table run after a mismatch, so one run shows
  // all the forms that differ.
  for (const Case& c : kCases) EXPECT_TRUE(agree_fn(c.f, c.source)) << c.source;
}

// Nesting deeper than the stack allows is refused by both as too deep (the
// token it is refused on follows from the stack left at the first check,
// which differs between the two).
TEST(FlatPath, RefusesTooDeepNestingAsTheValueParserDoes) {
  // Far more levels than the stack allows for, so that the parsers' depth check has to stop them.
  // Lowering it could let a parser finish, and the checks below would then fail.
  const int n = 20000;
  std::string generic, bounds = "T: ";
  // Nests through type arguments. With n = 2 the finished text is `V<V<u8>>`. Angle brackets are
  // plain punctuation to the lexer, not groups, so the depth arises in the parsers alone.
  for (int i = 0; i < n; ++i) generic += "V<";
  generic += "u8" + std::string(n, '>');
  // Nests through constraints instead: with n = 2 the text is `T: A<B: A<B: C>>`. Each level goes
  // from a bound to a path, to its arguments and back to bounds, a different recursion from the
  // one above.
  for (int i = 0; i < n; ++i) bounds += "A<B: ";
  bounds += "C" + std::string(n, '>');
  // The streams and trees below work on ranges over these tokens, so both lexed sources have to
  // stay alive until the parsing is done.
  test::Lexed a = test::lex_ok(generic), b = test::lex_ok(bounds);
  // Parsing moves a stream forward, so each of the four runs needs its own, even where two read
  // the same tokens.
  ParseStream vpath(a.range()), fpath(a.range()), vpred(b.range()), fpred(b.range());
  Tree tpath(a.range()), tpred(b.range());
  auto value_path = syntax::parse_path(vpath, PathStyle::Type);
  Status flat_path = flat::parse_path(fpath, tpath, PathStyle::Type);
  auto value_pred = syntax::parse_where_predicate(vpred);
  Status flat_pred = flat::parse_where_predicate(fpred, tpred);
  // The value parsers return results that hold a node and the flat ones a plain Status. Turning
  // the former into Status, with a default one for success, lets one loop check all four outcomes.
  for (const Status& s : {Status(value_path.ok() ? Status() : Status(value_path.error())), flat_path,
                          Status(value_pred.ok() ? Status() : Status(value_pred.error())), flat_pred}) {
    // This has to stop the test, since the next line reads an error that exists only when the
    // parse failed.
    ASSERT_FALSE(s.ok());
    // Only the message is compared, not the token it is reported on.
    EXPECT_EQ(s.error().message, syntax::kTooDeepMessage);
  }
}

}  // namespace
}  // namespace vantrel
