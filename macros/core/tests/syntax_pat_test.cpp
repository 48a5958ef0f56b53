// Patterns: every form, top-level alternatives, printing with spans,
// reparse stability, traversal and errors.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/test_support.h"
#include "syntax/syntax.h"

namespace vantrel {
namespace {

using namespace syntax;

// The pattern's kinds from the top down, e.g. "Or[Ident, TupleStruct[Ident]]".
std::string kinds(const Pat& p);

// Calls kinds() for each element and is called back by it, hence the declaration above. The
// separator goes before each element but the first, so an empty list gives "" and `()` comes out
// as "Tuple[]".
std::string kinds_list(const Punctuated<Pat>& list) {
  std::string s;
  for (size_t i = 0; i < list.size(); ++i) s += (i ? ", " : "") + kinds(list[i]);
  return s;
}

// Picks a branch at compile time by the node type held and recurses into child patterns. Names,
// literal values and paths are left out, so different sources can share one string; check()
// compares tokens to cover the rest. A form with no branch of its own falls through to "Verbatim"
// instead of failing to compile.
std::string kinds(const Pat& p) {
  return visit(
      [](const auto& n) -> std::string {
        using T = std::decay_t<decltype(n)>;
        if constexpr (std::is_same_v<T, PatIdent>) {
          std::string s = "Ident";
          if (n.by_ref) s += " ref";
          if (n.mutability) s += " mut";
          if (n.subpat) s += " @ " + kinds(*n.subpat);
          return s;
        } else if constexpr (std::is_same_v<T, PatWild>) {
          return "Wild";
        } else if constexpr (std::is_same_v<T, PatRest>) {
          return "Rest";
        } else if constexpr (std::is_same_v<T, PatLit>) {
          return n.minus ? "Lit -" : "Lit";
        } else if constexpr (std::is_same_v<T, ExprRange>) {
          // Shows which ends are present, not whether the range is `..` or `..=`: `0..` gives
          // "Range start", `..=9` gives "Range end", and both `-5..-1` and `1..=5` give "Range
          // start end".
          return std::string("Range") + (n.start ? " start" : "") + (n.end ? " end" : "");
        } else if constexpr (std::is_same_v<T, PatReference>) {
          return std::string(n.mutability ? "Ref mut " : "Ref ") + kinds(*n.pat);
        } else if constexpr (std::is_same_v<T, PatTuple>) {
          return "Tuple[" + kinds_list(n.elems) + "]";
        } else if constexpr (std::is_same_v<T, PatSlice>) {
          return "Slice[" + kinds_list(n.elems) + "]";
        } else if constexpr (std::is_same_v<T, PatStruct>) {
          std::string s = "Struct[";
          for (size_t i = 0; i < n.fields.size(); ++i) s += (i ? ", " : "") + kinds(*n.fields[i].pat);
          return s + (n.rest ? ", Rest]" : "]");
        } else if constexpr (std::is_same_v<T, PatTupleStruct>) {
          return "TupleStruct[" + kinds_list(n.elems) + "]";
        } else if constexpr (std::is_same_v<T, ExprPath>) {
          return n.qself ? "QPath" : "Path";
        } else if constexpr (std::is_same_v<T, PatOr>) {
          // The leading bar is recorded apart from the cases because it has to be printed back. `|
          // A` is an Or with a single case, shown as "Or| [Ident]".
          return std::string(n.leading_vert ? "Or| [" : "Or[") + [&] {
            std::string s;
            for (size_t i = 0; i < n.cases.size(); ++i) s += (i ? ", " : "") + kinds(n.cases[i]);
            return s;
          }() + "]";
        } else if constexpr (std::is_same_v<T, ExprMacro>) {
          return "Macro";
        } else if constexpr (std::is_same_v<T, PatParen>) {
          return "Paren[" + kinds(*n.pat) + "]";
        } else if constexpr (std::is_same_v<T, ExprConst>) {
          return "Const";
        } else if constexpr (std::is_same_v<T, PatType>) {
          return "Type[" + kinds(*n.pat) + "]";
        } else {
          return "Verbatim";
        }
      },
      p.kind);
}

struct Case {
  std::string_view source;
  std::string_view kinds;
};

// An ASSERT returns from this function only, so one failing case skips the rest of its table while
// the calling test goes on.
void check(const std::vector<Case>& cases, bool top_alt) {
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.source));
    test::Lexed src = test::lex_ok(c.source);
    auto r = top_alt ? parse_all<Pat>(src.range()) : parse_all_with(src.range(), parse_pat_no_top_alt);
    ASSERT_TRUE(r.ok()) << r.error().message << " at `" << test::error_covers(r.error(), src.map) << "`";
    EXPECT_EQ(kinds(r.value()), c.kinds);
    // Printed back token for token, each with its span; reparsed the same.
    TokenStream printed = to_token_stream(r.value());
    // Must be fatal: the loop below indexes src.tokens by the length of printed, which is valid
    // only once the two are known to match.
    ASSERT_TRUE(same_tokens(printed, src.tokens)) << printed.to_string();
    for (size_t i = 0; i < printed.flat_size(); ++i) {
      EXPECT_EQ(printed.tokens()[i].span, src.tokens.tokens()[i].span) << "token " << i;
    }
    // Uses the full parser even when the first parse used the narrower one, so a pattern without a
    // top-level bar must read the same in both.
    auto again = parse_all<Pat>(printed.range());
    ASSERT_TRUE(again.ok()) << again.error().message;
    EXPECT_EQ(kinds(again.value()), c.kinds);
  }
}

// The table holds near neighbours that differ by a token or two. `(a)` is Paren but `(a,)` and
// `(..)` are tuples. A lone name such as `None` is Ident, because syntax cannot tell a constant
// from a binding, while `a::B`, `Self` and `V::<T>` are paths.
TEST(SyntaxPat, EveryForm) {
  check(
      {
          {"x", "Ident"},
          {"r#type", "Ident"},
          {"ref x", "Ident ref"},
          {"mut x", "Ident mut"},
          {"ref mut x", "Ident ref mut"},
          {"x @ Some(_)", "Ident @ TupleStruct[Wild]"},
          {"ref x @ 1..=5", "Ident ref @ Range start end"},
          {"_", "Wild"},
          {"..", "Rest"},
          {"1", "Lit"},
          {"-1", "Lit -"},
          {"\"s\"", "Lit"},
          {"b'a'", "Lit"},
          {"true", "Lit"},
          {"1..=5", "Range start end"},
          {"'a'..='z'", "Range start end"},
          {"-5..-1", "Range start end"},
          {"0..", "Range start"},
          {"..=9", "Range end"},
          {"1...5", "Range start end"},
          {"A..=B::MAX", "Range start end"},
          {"&x", "Ref Ident"},
          {"&mut x", "Ref mut Ident"},
          {"&&x", "Ref Ref Ident"},
          {"()", "Tuple[]"},
          {"(a,)", "Tuple[Ident]"},
          {"(..)", "Tuple[Rest]"},
          {"(a, .., b)", "Tuple[Ident, Rest, Ident]"},
          {"(a)", "Paren[Ident]"},
          {"(A | B)", "Paren[Or[Ident, Ident]]"},
          {"[]", "Slice[]"},
          {"[a, .., b]", "Slice[Ident, Rest, Ident]"},
          {"[first, rest @ ..]", "Slice[Ident, Ident @ Rest]"},
          {"S { a, ref mut b, c: 1, 0: d, .. }", "Struct[Ident, Ident ref mut, Lit, Ident, Rest]"},
          {"S { #[cfg(x)] a }", "Struct[Ident]"},
          {"S {}", "Struct[]"},
          {"Self { a }", "Struct[Ident]"},
          {"S(a, b)", "TupleStruct[Ident, Ident]"},
          {"a::S(..)", "TupleStruct[Rest]"},
          {"None", "Ident"},
          {"a::B", "Path"},
          {"::a::B", "Path"},
          {"Self", "Path"},
          {"Self::V", "Path"},
          {"<T as Tr>::C", "QPath"},
          {"<T>::C(x)", "TupleStruct[Ident]"},
          {"V::<T>", "Path"},
          {"m!(x)", "Macro"},
          {"a::m![x]", "Macro"},
          {"const { N }", "Const"},
          {"box x", "Verbatim"},
      },
      false);
}

TEST(SyntaxPat, TopLevelAlternatives) {
  check(
      {
          {"A | B", "Or[Ident, Ident]"},
          {"| A", "Or| [Ident]"},
          {"| A | B(x) | 1..=2", "Or| [Ident, TupleStruct[Ident], Range start end]"},
          {"Some(A | B) | None", "Or[TupleStruct[Or[Ident, Ident]], Ident]"},
          {"[a | b]", "Slice[Or[Ident, Ident]]"},
      },
      true);
  // A parameter pattern has no top-level `|`: it ends the pattern.
  test::Lexed src = test::lex_ok("a | b");
  ParseStream ps(src.range());
  auto r = parse_pat_no_top_alt(ps);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(kinds(r.value()), "Ident");
  // The bar must stay unread so that the caller can take it as its own token, like the closing bar
  // in `|a| b`.
  EXPECT_TRUE(ps.peek_punct("|"));
}

// Records a node, then calls the matching visit_*_mut function to go on to its children, so
// parents come before children. Without that call the walk ends at the node, as in visit_macro.
struct Counter : VisitMut {
  std::vector<std::string> seen;
  void visit_pat(Pat& p) override {
    // Keeps the first word of the kind: "TupleStruct[Ident, Rest]" is cut to "TupleStruct". For
    // "Rest" nothing is found, so find_first_of gives npos and substr keeps the whole string.
    seen.push_back(kinds(p).substr(0, kinds(p).find_first_of("[ ")));
    visit_pat_mut(*this, p);
  }
  void visit_expr_path(ExprPath& p) override {
    seen.push_back("expr_path");
    visit_expr_path_mut(*this, p);
  }
  void visit_pat_struct(PatStruct& p) override {
    seen.push_back("pat_struct");
    visit_pat_struct_mut(*this, p);
  }
  void visit_pat_tuple_struct(PatTupleStruct& p) override {
    seen.push_back("pat_tuple_struct");
    visit_pat_tuple_struct_mut(*this, p);
  }
  void visit_macro(Macro&) override { seen.push_back("macro"); }
  void visit_type(Type& t) override {
    seen.push_back("type");
    visit_type_mut(*this, t);
  }
};

TEST(SyntaxPat, TraversalReachesPathsAndSubpatternsInOrder) {
  // Field `a` yields TupleStruct, pat_tuple_struct, Ident and Rest. Field `b` holds its own Or,
  // where `<U>::C` gives QPath, expr_path and then type for `U`. In the slice, `N` gives expr_path
  // but the literal `0` leaves no entry. Neither do the names `S` and `T`, which are not visited
  // as expression paths.
  test::Lexed src = test::lex_ok("S { a: T(x, ..), b: <U>::C | m!() } | [y @ 0..=N, ..]");
  auto r = parse_all<Pat>(src.range());
  ASSERT_TRUE(r.ok()) << r.error().message;
  Counter c;
  c.visit_pat(r.value());
  const std::vector<std::string> want = {"Or",    "Struct",    "pat_struct", "TupleStruct", "pat_tuple_struct",
                                         "Ident", "Rest",      "Or",         "QPath",       "expr_path",
                                         "type",  "Macro",     "macro",      "Slice",       "Ident",
                                         "Range", "expr_path", "Rest"};
  EXPECT_EQ(c.seen, want);
}

TEST(SyntaxPat, ErrorsAndTheirPlacement) {
  struct ErrorCase {
    std::string_view source;
    std::string_view message;
    std::string_view covers;
  };
  // With no token left to point at, the expected place is "<call site>". `1..=` fails where `0..`
  // parses, because an inclusive range needs its end. In `S { .., a }` the error sits on the
  // comma, since `..` has to come last.
  const ErrorCase cases[] = {
      {"", "unexpected end of input, expected pattern", "<call site>"},
      {"fn", "expected pattern", "fn"},
      {"+", "expected pattern", "+"},
      {"(a b)", "expected `,`", "b"},
      {"S { 0 }", "expected `:`", "}"},
      {"S { .., a }", "unexpected token, expected `}`", ","},
      {"ref 1", "expected identifier", "1"},
      {"x @", "unexpected end of input, expected pattern", "<call site>"},
      {"1..=", "unexpected end of input, expected literal or path", "<call site>"},
      {"1..=+", "expected literal or path", "+"},
      {"- x", "expected literal", "x"},
      {"A || B", "unexpected token", "|"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(std::string(c.source));
    test::Lexed src = test::lex_ok(c.source);
    auto r = parse_all<Pat>(src.range());
    // The streamed text is evaluated only when the assertion fails, so value() is read only from a
    // result that holds one.
    ASSERT_FALSE(r.ok()) << kinds(r.value());
    EXPECT_EQ(r.error().message, c.message);
    EXPECT_EQ(test::error_covers(r.error(), src.map), c.covers);
  }
}

// Covers two ways to recurse: a flat run of 100000 prefix tokens, and 100000 nested groups. The
// parser has to give up with an error before the depth exhausts the stack.
TEST(SyntaxPat, DeepPatternsAreRefused) {
  TokenStream refs;
  for (int i = 0; i < 100000; ++i) refs.punct('&', Spacing::Alone);
  refs.ident("x");
  TokenStream tuples;
  std::vector<size_t> open;
  for (int i = 0; i < 100000; ++i) open.push_back(tuples.open_group(Delimiter::Parenthesis));
  while (!open.empty()) {
    tuples.close_group(open.back());
    open.pop_back();
  }
  for (const TokenStream* ts : {&refs, &tuples}) {
    auto r = parse_all<Pat>(ts->range());
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message, "nesting too deep");
  }
}

}  // namespace
}  // namespace vantrel
