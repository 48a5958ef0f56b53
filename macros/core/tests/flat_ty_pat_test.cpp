// The flat parser's types and patterns against the value parser: every
// form, the errors, the forks where the grammar is subtle, and nesting too
// deep for the stack.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/flat_agree.h"
#include "support/test_support.h"
#include "syntax/expr_internal.h"

namespace vantrel {
namespace {

using syntax::ParseStream;

// The entry points of the two families, beyond test::Entry's.
enum class At { Type, TypeNoPlus, TypePath, Abi, Pat, PatNoTopAlt };

::testing::AssertionResult agree_at(At at, std::string_view source) {
  switch (at) {
    case At::Type: return test::agree_as(test::Entry::Type, source);
    case At::TypeNoPlus: return test::agree(source, syntax::parse_type_no_plus, flat::parse_type_no_plus);
    case At::TypePath: return test::agree(source, syntax::parse_type_path, flat::parse_type_path);
    case At::Abi: return test::agree(source, syntax::parse_abi, flat::parse_abi);
    case At::Pat: return test::agree_as(test::Entry::Pat, source);
    case At::PatNoTopAlt: return test::agree(source, syntax::parse_pat_no_top_alt, flat::parse_pat_no_top_alt);
  }
  return ::testing::AssertionFailure() << "unknown entry";
}

struct Case {
  At at;
  const char* source;
};

const Case kCases[] = {
    // Paths, qualified paths, macros.
    {At::Type, "u8"},
    {At::Type, "::std::vec::Vec<T>"},
    {At::Type, "Vec<Vec<u8>>"},
    {At::Type, "Vec::<u8>"},
    {At::Type, "Self::Assoc"},
    {At::Type, "crate::a::B<'a, T, 3, true, -1, { N + 1 }>"},
    {At::Type, "<T as Iterator>::Item"},
    {At::Type, "<T>::Assoc"},
    {At::Type, "<Vec<T> as a::B<C>>::D::E<F>"},
    {At::Type, "Tr<Item = u8, Assoc<'a> = T, N = 3, M = { 1 }, Bound: Clone + 'a, Gat<T>: Copy>"},
    {At::Type, "Fn(u8, &str) -> Vec<u8>"},
    {At::Type, "FnOnce()"},
    {At::Type, "m!(x)"},
    {At::Type, "a::m![x y]"},
    {At::Type, "r#Self2"},
    {At::Type, "Self<>"},
    // References, pointers, slices, arrays.
    {At::Type, "&'a mut T"},
    {At::Type, "&&T"},
    {At::Type, "&dyn Tr"},
    {At::Type, "&'a dyn Tr + Send"},
    {At::Type, "*const T"},
    {At::Type, "*mut [u8]"},
    {At::Type, "[u8]"},
    {At::Type, "[u8; 4]"},
    {At::Type, "[[u8; N * 2]; Self::LEN]"},
    // Tuples and parentheses, `(Trait) + Send`.
    {At::Type, "()"},
    {At::Type, "(u8,)"},
    {At::Type, "(u8, (u16, u32),)"},
    {At::Type, "(u8)"},
    {At::Type, "(Tr) + Send"},
    {At::Type, "(a::Tr<u8>) + Send + 'a"},
    {At::Type, "(<T>::Tr) + Send"},
    {At::Type, "(&T) + Send"},
    {At::TypeNoPlus, "(Tr) + Send"},
    {At::Type, "((Tr)) + Send"},
    // Fn pointers.
    {At::Type, "fn()"},
    {At::Type, "unsafe extern \"C\" fn(a: u8, b: ::c_int, ...) -> !"},
    {At::Type, "extern fn(_: u8, #[attr] u16)"},
    {At::Type, "extern \"C\" fn(#[a] args: ...,)"},
    {At::Type, "extern \"C\" fn(u8, #[a] ...)"},
    {At::Type, "for<'a> fn(&'a u8) -> &'a u8"},
    {At::Type, "for<'a> unsafe fn(x::y)"},
    {At::Type, "for<'a, F: Fn() -> u8> fn(F)"},
    {At::Type, "fn(x: u8) -> u8 + Send"},
    // `!`, `_`, impl and dyn, bare trait objects.
    {At::Type, "!"},
    {At::Type, "_"},
    {At::Type, "impl Iterator<Item = u8> + Send + 'a"},
    {At::Type, "impl Fn(u8) -> u8"},
    {At::Type, "impl Tr + use<'a, T>"},
    {At::Type, "impl ?Sized + ~const Tr + for<'a> Tr2<'a>"},
    {At::TypeNoPlus, "impl A + B"},
    {At::Type, "dyn Fn(u8) -> u8 + Send"},
    {At::Type, "dyn for<'a> Tr<'a> + 'static"},
    {At::Type, "dyn (Tr) + Send"},
    {At::Type, "dyn ::a::Tr"},
    {At::Type, "dyn 'a"},
    {At::Type, "dyn"},
    {At::Type, "dyn<T>"},
    {At::Type, "Vec<dyn>"},
    {At::Type, "Tr + Send"},
    {At::TypeNoPlus, "Tr + Send"},
    {At::Type, "for<'a> Tr<'a> + Send"},
    {At::Type, "?Sized"},
    {At::Type, "'a + Tr"},
    // The other entry points.
    {At::TypePath, "<Vec<T> as a::Tr<U>>::Assoc::More"},
    {At::TypePath, "a::<T>::b"},
    {At::TypePath, "Self"},
    {At::Abi, "extern"},
    {At::Abi, "extern \"C\""},
    {At::Abi, "extern C"},
    {At::Abi, "\"C\""},
    // Bindings, wildcards, rests, literals.
    {At::Pat, "x"},
    {At::Pat, "r#type"},
    {At::Pat, "ref x"},
    {At::Pat, "mut x"},
    {At::Pat, "ref mut x"},
    {At::Pat, "x @ Some(_)"},
    {At::Pat, "ref x @ 1..=5"},
    {At::Pat, "self"},
    {At::Pat, "mut self"},
    {At::Pat, "_"},
    {At::Pat, ".."},
    {At::Pat, "1"},
    {At::Pat, "-1"},
    {At::Pat, "\"s\""},
    {At::Pat, "b'a'"},
    {At::Pat, "true"},
    {At::Pat, "-true"},
    // Ranges.
    {At::Pat, "1..=5"},
    {At::Pat, "'a'..='z'"},
    {At::Pat, "-5..-1"},
    {At::Pat, "0.."},
    {At::Pat, "..=9"},
    {At::Pat, "..9"},
    {At::Pat, "..-9"},
    {At::Pat, "1...5"},
    {At::Pat, "A..=B::MAX"},
    {At::Pat, "x..y"},
    {At::Pat, "<T>::MIN..=<T>::MAX"},
    {At::Pat, "const { 1 }..=const { 2 }"},
    {At::Pat, "true..false"},
    {At::Pat, "(0.., ..)"},
    // References, tuples, slices, parentheses.
    {At::Pat, "&x"},
    {At::Pat, "&mut x"},
    {At::Pat, "&&x"},
    {At::Pat, "()"},
    {At::Pat, "(a,)"},
    {At::Pat, "(..)"},
    {At::Pat, "(a, .., b)"},
    {At::Pat, "(a)"},
    {At::Pat, "(A | B)"},
    {At::Pat, "(| A)"},
    {At::Pat, "[]"},
    {At::Pat, "[a, .., b]"},
    {At::Pat, "[first, rest @ ..]"},
    {At::Pat, "[a | b]"},
    // Structs, tuple structs, paths, macros, const blocks, box.
    {At::Pat, "S { a, ref mut b, c: 1, 0: d, .. }"},
    {At::Pat, "S { #[cfg(x)] a, #[a] ref b @ 1, #[b] .. }"},
    {At::Pat, "S {}"},
    {At::Pat, "S { a, }"},
    {At::Pat, "Self { a }"},
    {At::Pat, "<T>::S { r#a, self: x }"},
    {At::Pat, "S(a, b)"},
    {At::Pat, "a::S(..)"},
    {At::Pat, "<T>::C(x)"},
    {At::Pat, "None"},
    {At::Pat, "a::B"},
    {At::Pat, "::a::B"},
    {At::Pat, "Self"},
    {At::Pat, "Self::V"},
    {At::Pat, "crate"},
    {At::Pat, "<T as Tr>::C"},
    {At::Pat, "V::<T>"},
    {At::Pat, "a::<Vec<Vec<Vec<Vec<Vec<Vec<u8>>>>>>, [u8; 4], dyn Fn(u8) -> u8>::B"},
    {At::Pat, "m!(x)"},
    {At::Pat, "a::m![x]"},
    {At::Pat, "const { N }"},
    {At::Pat, "box x"},
    {At::Pat, "box (a, b)"},
    {At::Pat, "async"},
    // Alternatives.
    {At::Pat, "A | B"},
    {At::Pat, "| A"},
    {At::Pat, "| A | B(x) | 1..=2"},
    {At::Pat, "Some(A | B) | None"},
    {At::PatNoTopAlt, "a | b"},
    {At::PatNoTopAlt, "| a"},
    {At::Pat, "S { a: T(x, ..), b: <U>::C | m!() } | [y @ 0..=N, ..]"},
    {At::Pat, "Some(ref mut x @ 1..=5) | S { a, b: [c, .., d], .. } | (&y, _)"},
    // Refused patterns.
    {At::Pat, ""},
    {At::Pat, "fn"},
    {At::Pat, "+"},
    {At::Pat, "{}"},
    {At::Pat, "(a b)"},
    {At::Pat, "[a b]"},
    {At::Pat, "S { 0 }"},
    {At::Pat, "S { .., a }"},
    {At::Pat, "S { a b }"},
    {At::Pat, "S { ref 1 }"},
    {At::Pat, "S { a: }"},
    {At::Pat, "ref 1"},
    {At::Pat, "ref self"},
    {At::Pat, "x @"},
    {At::Pat, "1..="},
    {At::Pat, "1..=+"},
    {At::Pat, "..=x::"},
    {At::Pat, "- x"},
    {At::Pat, "A || B"},
    {At::Pat, "A |"},
    {At::Pat, "m!"},
    {At::Pat, "const"},
    {At::Pat, "const { 1 }..=const"},
    {At::Pat, "box"},
    {At::Pat, "<T>::C!()"},
    // Refused types.
    {At::Type, ""},
    {At::Type, "<"},
    {At::Type, "1"},
    {At::Type, "fn"},
    {At::Type, "*u8"},
    {At::Type, "&'a"},
    {At::Type, "Vec<u8"},
    {At::Type, "Vec<u8 u16>"},
    {At::Type, "(u8 u16)"},
    {At::Type, "[u8 u16]"},
    {At::Type, "[u8; 1 2]"},
    {At::Type, "<T as>::A"},
    {At::Type, "<T>"},
    {At::Type, "a::"},
    {At::Type, "a::fn"},
    {At::Type, "dyn ?"},
    {At::Type, "impl 1"},
    {At::Type, "impl"},
    {At::Type, "fn(a: u8 b)"},
    {At::Type, "fn(..., u8)"},
    {At::Type, "Fn(u8) ->"},
    {At::Type, "(Tr) +"},
    {At::Type, "for<'a>"},
    {At::Type, "m!"},
};

TEST(FlatTyPat, AgreesWithTheValueParser) {
  for (const Case& c : kCases) EXPECT_TRUE(agree_at(c.at, c.source)) << c.source;
}

// Nesting far deeper than the stack allows: both refuse it as too deep,
// without crashing. (Where exactly depends on the stack each one has used
// when it first measures the room left, so the tokens may differ.)
::testing::AssertionResult both_too_deep(bool type, const std::string& source) {
  test::Lexed src = test::lex_ok(source);
  ParseStream vps(src.range());
  Status vs;
  if (type) {
    auto v = syntax::parse_type(vps);
    if (!v.ok()) vs = std::move(v).error();
  } else {
    auto v = syntax::parse_pat(vps);
    if (!v.ok()) vs = std::move(v).error();
  }
  flat::Tree tree(src.range());
  ParseStream fps(src.range());
  Status fs = type ? flat::parse_type(fps, tree) : flat::parse_pat(fps, tree);
  for (const Status* s : {&vs, &fs}) {
    if (s->ok() || s->error().message != syntax::kTooDeepMessage) {
      return ::testing::AssertionFailure()
             << (s == &vs ? "value" : "flat") << " parser: " << (s->ok() ? "accepted" : s->error().message);
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(FlatTyPat, DeepNestingIsRefusedByBoth) {
  const int n = 100000;
  std::string generic, refs, parens, slices;
  for (int i = 0; i < n; ++i) generic += "V<";
  generic += "u8" + std::string(n, '>');
  for (int i = 0; i < n; ++i) refs += "& ";
  refs += "u8";
  parens = std::string(n, '(') + std::string(n, ')');
  slices = std::string(n, '[') + "u8" + std::string(n, ']');
  for (const std::string* src : {&generic, &refs, &parens, &slices}) {
    EXPECT_TRUE(both_too_deep(true, *src)) << src->substr(0, 8);
  }
  for (const std::string* src : {&refs, &parens, &slices}) {
    EXPECT_TRUE(both_too_deep(false, *src)) << src->substr(0, 8);
  }
}

// The depth each pattern leaves in `Cx` (what later checks of the
// expression parser add to): the same in both parsers, for small nodes
// and for paths long enough to be measured.
TEST(FlatTyPat, PatternDepthsMatch) {
  const char* const kPats[] = {
      "x",
      "ref x @ Some(_)",
      "&&(a, [b, ..])",
      "S { a, b: (c, d), ref e, .. }",
      "A | B(C(D(E)))",
      "1..=5",
      "-1..",
      "..=x::y",
      "const { 1 }..=2",
      "m!(a b c)",
      "box &x",
      "a::b::<Vec<Vec<Vec<Vec<Vec<Vec<Vec<u8>>>>>>>, [u8; 4]>::C",
      "a::b::<Vec<Vec<Vec<Vec<Vec<Vec<Vec<u8>>>>>>>, [u8; 4]>::C(x)",
      "a::b::<Vec<Vec<Vec<Vec<Vec<Vec<Vec<u8>>>>>>>, [u8; 4]>::C { x }",
      "0..=a::b::<Vec<Vec<Vec<Vec<Vec<Vec<Vec<u8>>>>>>>, [u8; 4]>::C",
      "a::b::c::d::e::f::g::h::i::j::k::l::m!()",
      "a::B::<'a, 'b, 'c, 'd, 'e, 'f, 'g, 'h, 'i>::C",
      "a::B::<X = u8, Y = u8, Z: Clone + 'a, W = u8, V = u8, U = u8>::C",
      "a::B::<dyn Tr + 'a + 'b + 'c + 'd + 'e + 'f + 'g + 'h>::C",
      "a::B::<impl Tr + 'a + 'b + 'c + 'd + 'e + 'f + 'g + 'h>::C",
      "a::B::<&'a u8, &'b u8, &'c u8, &'d u8, &'e u8, &'f u8>::C",
      "a::B::<fn(u8) -> u8, [u8; { 1 + 2 }], (u8, (u8, u8)), { N }>::C(x)",
      "a::B::<Fn(u8, u16) -> u8, dyn for<'a> Tr<'a> + use<'b, T>, <T as Tr>::X>::C { x }",
      "<a::B<C<D<E<F<G<H>>>>>> as Tr>::C..",
  };
  for (const char* source : kPats) {
    for (bool top_alt : {true, false}) {
      test::Lexed src = test::lex_ok(source);
      ParseStream vps(src.range());
      syntax::detail::Cx vcx;
      auto v = syntax::detail::parse_pat_cx(vps, top_alt, vcx);
      ASSERT_TRUE(v.ok()) << source;
      flat::Tree tree(src.range());
      ParseStream fps(src.range());
      flat::Cx fcx;
      ASSERT_TRUE(flat::parse_pat_cx(fps, tree, top_alt, fcx).ok()) << source;
      EXPECT_EQ(fcx.depth, vcx.depth) << source;
    }
  }
}

// Types and patterns handed over by macro_rules arrive in invisible
// groups: a type group is a node, other look-ups read through them; the
// nodes start at the token read, not at the group. `wrap` copies the
// trees [p, end) into `ts`, the flat token indices [from, to) (sibling
// trees) of the lexed source put into one.
void wrap(TokenStream& ts, const Token* p, const Token* end, const Token* from, const Token* to, size_t& group) {
  while (p < end) {
    if (p == from) group = ts.open_group(Delimiter::None, Span{900000});
    if (p->is_group()) {
      const size_t g = ts.open_group(p->delim, p->span, p->span_close);
      wrap(ts, p + 1, p + 1 + p->extent, from, to, group);
      ts.close_group(g);
      p += 1 + p->extent;
    } else {
      ts.append(TokenRange(p, p + 1));
      ++p;
    }
    if (p == to) ts.close_group(group);
  }
}

::testing::AssertionResult agree_wrapped(bool type, const char* source, size_t from, size_t to) {
  test::Lexed src = test::lex_ok(source);
  TokenStream ts;
  size_t group = 0;
  const Token* b = src.range().begin();
  wrap(ts, b, src.range().end(), b + from, b + to, group);
  ParseStream vps(ts.range());
  std::vector<flat::Entry> entries;
  Status vs;
  if (type) {
    auto v = syntax::parse_type(vps);
    if (!v.ok()) vs = std::move(v).error();
    if (v.ok()) entries = flat::record(v.value());
  } else {
    auto v = syntax::parse_pat(vps);
    if (!v.ok()) vs = std::move(v).error();
    if (v.ok()) entries = flat::record(v.value());
  }
  if (vs.ok()) vs = vps.expect_end();
  flat::Tree tree(ts.range());
  ParseStream fps(ts.range());
  Status fs = type ? flat::parse_type(fps, tree) : flat::parse_pat(fps, tree);
  if (fs.ok()) fs = fps.expect_end();
  if (vs.ok() != fs.ok())
    return ::testing::AssertionFailure() << (vs.ok() ? "only flat refuses" : "only value refuses");
  if (!vs.ok()) {
    if (vs.error().message != fs.error().message || vs.error().start.id != fs.error().start.id ||
        vs.error().end.id != fs.error().end.id) {
      return ::testing::AssertionFailure() << vs.error().message << " / " << fs.error().message;
    }
    return ::testing::AssertionSuccess();
  }
  auto failure = ::testing::AssertionFailure();
  const auto diffs = flat::differences(entries, tree);
  for (const std::string& d : diffs) failure << "\n  " << d;
  return diffs.empty() ? ::testing::AssertionSuccess() : failure;
}

TEST(FlatTyPat, InvisibleGroupsAgree) {
  struct Wrapped {
    bool type;
    const char* source;
    size_t from, to;  // flat token indices
  };
  const Wrapped kWrapped[] = {
      {true, "u8", 0, 1},            // a type group
      {true, "(u8, u16)", 0, 5},     // around a group
      {true, "& u8", 0, 1},          // a group holding no whole type
      {true, "Vec<u8>", 2, 3},       // a generic argument
      {true, "&'a mut u8", 1, 3},    // a lifetime read through
      {true, "&'a mut u8", 3, 4},    // a keyword read through
      {true, "[u8; 4]", 1, 2},       // inside brackets
      {true, "fn(x: u8)", 2, 3},     // a parameter name
      {true, "*const u8", 1, 2},     // the pointer's keyword
      {false, "x", 0, 1},            // a binding
      {false, "& x", 0, 2},          // a reference pattern
      {false, "Some(x)", 0, 3},      // a tuple struct
      {false, "Some(x)", 2, 3},      // a tuple struct's field
      {false, "1 ..= 5", 0, 1},      // a range's start
      {false, "- 1", 0, 2},          // a negative literal
      {false, "S { a }", 2, 3},      // a shorthand field
      {false, "S { ref a }", 2, 4},  // a shorthand field with `ref`
      {false, "ref mut x", 0, 2},    // a binding's modes
      {false, "[a, ..]", 3, 5},      // the end of a slice
      {false, "_", 0, 1},            // a wildcard
      {false, "box x", 0, 2},        // a box pattern
  };
  for (const Wrapped& w : kWrapped) {
    EXPECT_TRUE(agree_wrapped(w.type, w.source, w.from, w.to)) << w.source << " [" << w.from << ", " << w.to << ")";
  }
}

}  // namespace
}  // namespace vantrel
