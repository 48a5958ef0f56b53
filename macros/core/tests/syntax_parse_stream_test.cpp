// The parse cursor: look-ahead with jointness, identifiers and keywords,
// groups, end-of-input and leftover messages with their placement,
// alternatives, forks, invisible groups and the nesting limit.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "support/test_support.h"
#include "syntax/syntax.h"

namespace vantrel {
namespace {

using namespace syntax;

// Drives ParseStream directly, mostly without the node parsers, on lexed sources and on token
// streams built by hand. The error tests share one route: a table of ErrorCase rows goes to
// check_errors, which runs each step on a fresh stream and compares the message and the source
// text that the error covers. Hand-built streams give chosen span numbers to their tokens, so a
// check can tell exactly which token or group was meant. The later tests compare two ways of
// entering a group and measure how deep groups may nest.
TEST(SyntaxParseStream, PunctuationLookAheadHonoursJointness) {
  struct Case {
    std::string_view source;
    std::string_view op;
    bool matches;
  };
  // A shorter operator matches the front of a longer one: `=` is found in `==`. A longer one needs
  // its characters joined, so `: :` is not `::`, and a lone `<` is not `<=`.
  const Case cases[] = {
      {"::a", "::", true},  {": :a", "::", false},  {"->", "->", true}, {"- >", "->", false}, {"==", "=", true},
      {"..=", "..=", true}, {".. =", "..=", false}, {"<", "<=", false}, {"a", ",", false},    {"", ",", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.source) + " / " + std::string(c.op));
    test::Lexed src = test::lex_ok(c.source);
    ParseStream ps(src.range());
    EXPECT_EQ(ps.peek_punct(c.op), c.matches);
    // Rows that do not match end here; the errors of a failed parse_punct are checked in
    // ExpectedTokensAndGroups.
    if (!c.matches) continue;
    auto p = ps.parse_punct(c.op);
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p.value().spans[0], src.tokens.tokens()[0].span);
    // Printing gives back the characters with their spans.
    TokenStream out;
    print_punct(out, c.op, p.value());
    // Every character of an operator is a token of its own with its own span, so `..=` is compared
    // at indexes 0, 1 and 2.
    for (size_t i = 0; i < c.op.size(); ++i) EXPECT_EQ(out.tokens()[i].span, src.tokens.tokens()[i].span);
  }
}

// Runs one parse step on the lexed source and checks the error it gives.
struct ErrorCase {
  std::string_view source;
  std::function<Status(ParseStream&)> step;
  // This is a string and not a view because some messages are put together at run time, such as
  // those that name a keyword.
  std::string message;
  // The source text under the error's span, or `<call site>` when the error points at no token of
  // the source.
  std::string_view covers;
};

// Each row is lexed and parsed afresh, so a step that moves its stream cannot affect the next row.
// The ASSERT returns from this function, so a step that wrongly succeeds also ends the rows after
// it.
void check_errors(const std::vector<ErrorCase>& cases) {
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(std::string(c.source) + " -> " + std::string(c.message));
    test::Lexed src = test::lex_ok(c.source);
    ParseStream ps(src.range());
    Status s = c.step(ps);
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error().message, c.message);
    EXPECT_EQ(test::error_covers(s.error(), src.map), c.covers);
  }
}

// Turns a step that returns a Result of some type into one that returns a Status. The parsed value
// is dropped, which lets steps with different results share the ErrorCase table.
template <class F>
std::function<Status(ParseStream&)> status_of(F f) {
  // `f` is captured by copy, so the returned function can be kept after the argument is gone.
  return [f](ParseStream& ps) -> Status {
    auto r = f(ps);
    if (!r.ok()) return r.error();
    return {};
  };
}

const auto ident = status_of([](ParseStream& ps) { return ps.parse_ident(); });

TEST(SyntaxParseStream, IdentifiersRefuseKeywordsButTakeRawIdentifiers) {
  // `async`, `await`, `dyn` and `try` are identifiers in 2015 code.
  for (std::string_view ok :
       {"foo", "r#fn", "r#struct", "union", "auto", "default", "macro_rules", "_x", "async", "await", "dyn", "try"}) {
    SCOPED_TRACE(std::string(ok));
    test::Lexed src = test::lex_ok(ok);
    ParseStream ps(src.range());
    auto r = ps.parse_ident();
    ASSERT_TRUE(r.ok()) << r.error().message;
    // The text includes the raw prefix, so `r#fn` comes back as written and not as `fn`.
    EXPECT_EQ(r.value().ident_text(), ok);
    EXPECT_TRUE(ps.is_empty());
  }
  std::vector<ErrorCase> cases;
  // These are refused, among them `_` and reserved words such as `abstract`, while `union`, `auto`
  // and `default` above pass because they are keywords just in certain places.
  for (std::string_view kw : {"fn", "self", "Self", "super", "crate", "_", "struct", "abstract", "yield", "macro"}) {
    cases.push_back({kw, ident, "expected identifier, found keyword `" + std::string(kw) + "`", kw});
  }
  cases.push_back({"1", ident, "expected identifier", "1"});
  cases.push_back({"+", ident, "expected identifier", "+"});
  cases.push_back({"", ident, "unexpected end of input, expected identifier", "<call site>"});
  check_errors(cases);
  // parse_any_ident takes keywords.
  test::Lexed src = test::lex_ok("fn");
  ParseStream ps(src.range());
  EXPECT_TRUE(ps.parse_any_ident().ok());
}

TEST(SyntaxParseStream, ExpectedTokensAndGroups) {
  auto punct = [](std::string_view op) { return status_of([op](ParseStream& ps) { return ps.parse_punct(op); }); };
  auto keyword = [](std::string_view kw) { return status_of([kw](ParseStream& ps) { return ps.parse_keyword(kw); }); };
  const auto paren = status_of([](ParseStream& ps) { return ps.parenthesized(); });
  const auto brace = status_of([](ParseStream& ps) { return ps.braced(); });
  const auto bracket = status_of([](ParseStream& ps) { return ps.bracketed(); });
  const auto lifetime = status_of([](ParseStream& ps) { return ps.parse_lifetime(); });
  const auto literal = status_of([](ParseStream& ps) { return ps.parse_literal(); });
  // An operator that does not match is reported at its first character, so `- >` covers `-`. A
  // group of the wrong kind is covered whole, from its opening to its closing delimiter.
  check_errors({
      {"a", punct(","), "expected `,`", "a"},
      {"- >", punct("->"), "expected `->`", "-"},
      {"", punct(","), "expected `,`", "<call site>"},  // punctuation keeps its plain form at the end
      {"struct", keyword("enum"), "expected `enum`", "struct"},
      {"", keyword("enum"), "unexpected end of input, expected `enum`", "<call site>"},
      {"[a]", paren, "expected parentheses", "[a]"},
      {"(a)", brace, "expected curly braces", "(a)"},
      {"{a}", bracket, "expected square brackets", "{a}"},
      {"", paren, "unexpected end of input, expected parentheses", "<call site>"},
      {"a", lifetime, "expected lifetime", "a"},
      {"a", literal, "expected literal", "a"},
  });
}

TEST(SyntaxParseStream, EndOfAGroupAndLeftoverTokens) {
  // Inside a group, the end of input is the group's closing delimiter.
  auto in_group = [](std::function<Status(ParseStream&)> inner) {
    return [inner](ParseStream& ps) -> Status {
      auto g = ps.parse_any_group();
      if (!g.ok()) return g.error();
      // `inner` advances the group's own content stream, and expect_end then looks at that same
      // stream. Running `inner` on a copy would make expect_end complain about the first token and
      // not about what was left over.
      Status s = inner(g.value().content);
      if (!s.ok()) return s;
      return g.value().content.expect_end();
    };
  };
  // VT_TRY returns from the lambda when a step fails, which is why the return type is spelled out
  // as Status.
  auto ident_then = [](std::string_view op) {
    return [op](ParseStream& ps) -> Status {
      VT_TRY(id, ps.parse_ident());
      (void)id;
      VT_TRY(p, ps.parse_punct(op));
      (void)p;
      return {};
    };
  };
  auto ident_then_ident = [](ParseStream& ps) -> Status {
    VT_TRY(a, ps.parse_ident());
    VT_TRY(comma, ps.parse_punct(","));
    VT_TRY(b, ps.parse_ident());
    (void)a, (void)comma, (void)b;
    return {};
  };
  auto one_ident = [](ParseStream& ps) -> Status {
    VT_TRY(id, ps.parse_ident());
    (void)id;
    return {};
  };
  auto top_ident = [](ParseStream& ps) -> Status {
    VT_TRY(id, ps.parse_ident());
    (void)id;
    // Outside a group there is no closing delimiter to name, so a leftover token gives the plain
    // `unexpected token`.
    return ps.expect_end();
  };
  // In `(a b)` one_ident takes `a`, and expect_end finds `b` where `)` should be. In `(a)` the
  // identifier is read and the comma is missing, so the error falls on `)`.
  check_errors({
      {"(a,)", in_group(ident_then_ident), "unexpected end of input, expected identifier", ")"},
      {"(a)", in_group(ident_then(",")), "expected `,`", ")"},
      {"(a b)", in_group(one_ident), "unexpected token, expected `)`", "b"},
      {"[a b]", in_group(one_ident), "unexpected token, expected `]`", "b"},
      {"{a b}", in_group(one_ident), "unexpected token, expected `}`", "b"},
      {"a b", top_ident, "unexpected token", "b"},
  });
}

TEST(SyntaxParseStream, AlternativesNameWhatWasTried) {
  auto items = [](std::vector<std::string_view> kws) {
    return [kws](ParseStream& ps) -> Status {
      // The Lookahead remembers what was asked of it, and its error lists those questions in
      // order: one is named alone, two are joined with `or`, and three follow `one of:`.
      Lookahead la(ps);
      for (auto kw : kws)
        if (la.peek_keyword(kw)) return {};
      return la.error();
    };
  };
  auto param = [](ParseStream& ps) -> Status {
    Lookahead la(ps);
    // `||` stops at the first match. For `1` nothing matches, so all three questions are asked and
    // the message names all three.
    if (la.peek_lifetime() || la.peek_ident() || la.peek_keyword("const")) return {};
    return la.error();
  };
  check_errors({
      {"fn", items({"struct"}), "expected `struct`", "fn"},
      {"fn", items({"struct", "enum"}), "expected `struct` or `enum`", "fn"},
      {"fn", items({"struct", "enum", "union"}), "expected one of: `struct`, `enum`, `union`", "fn"},
      {"", items({"struct", "enum"}), "unexpected end of input, expected `struct` or `enum`", "<call site>"},
      {"1", param, "expected one of: lifetime, identifier, `const`", "1"},
  });
}

TEST(SyntaxParseStream, ForksAdvanceOnlyWhenAsked) {
  test::Lexed src = test::lex_ok("a :: b");
  ParseStream ps(src.range());
  // This fork is not advanced. It marks the starting place from which since() measures.
  const ParseStream start = ps.fork();
  ParseStream ahead = ps.fork();
  ASSERT_TRUE(ahead.parse_ident().ok());
  ASSERT_TRUE(ahead.parse_punct("::").ok());
  EXPECT_TRUE(ps.peek_ident());  // the original has not moved
  EXPECT_EQ(ps.since(start).flat_size(), 0u);
  ps.advance_to(ahead);
  // The flat size counts tokens one by one: `a` and the two characters of `::` make 3.
  EXPECT_EQ(ps.since(start).flat_size(), 3u);
  auto b = ps.parse_ident();
  ASSERT_TRUE(b.ok());
  EXPECT_EQ(b.value().text, "b");
  EXPECT_TRUE(ps.is_empty());
  EXPECT_TRUE(ps.expect_end().ok());
}

TEST(SyntaxParseStream, StepsOverTreesForCustomGrammars) {
  test::Lexed src = test::lex_ok("a (b c) , d e");
  ParseStream ps(src.range());
  EXPECT_EQ(ps.peek_token(1)->delim, Delimiter::Parenthesis);
  // Offsets count whole trees: `a` is 0, the group 1, the comma 2 and `d` 3. The two tokens inside
  // the parentheses are not counted.
  EXPECT_TRUE(ps.peek_keyword_at(3, "d"));
  EXPECT_EQ(ps.next_tree()->text, "a");
  // next_tree gives the group's token and moves past its contents, so the next call returns the
  // comma and not `b`.
  const Token* group = ps.next_tree();
  ASSERT_TRUE(group->is_group(Delimiter::Parenthesis));
  EXPECT_EQ(ps.next_tree()->text, ",");
  TokenStream rest = ps.parse_rest();
  EXPECT_TOKENS(rest, "d e");
  EXPECT_TRUE(ps.is_empty());
  EXPECT_EQ(ps.next_tree(), nullptr);
  // A lookahead that tried nothing names the token or the end.
  ParseStream end(TokenRange{});
  EXPECT_EQ(Lookahead(end).error().message, "unexpected end of input");
  EXPECT_EQ(Lookahead(ParseStream(src.range())).error().message, "unexpected token");
}

TEST(SyntaxParseStream, InvisibleGroupsAreTransparentToTokenLookUps) {
  // «a ::» b, where «» is an invisible group.
  TokenStream ts;
  // open_group returns a handle that close_group needs later. What is added between the two calls
  // becomes the group's contents.
  size_t g = ts.open_group(Delimiter::None, Span{7});
  ts.ident("a", Span{1}).puncts("::", Span{2});
  ts.close_group(g);
  ts.ident("b", Span{3});
  {
    ParseStream ps(ts.range());
    EXPECT_TRUE(ps.peek_invisible_group());
    EXPECT_TRUE(ps.peek_ident());
    // Offset 1 is counted inside the group: `a` is 0 and `::` comes next, as if the group were not
    // there.
    EXPECT_TRUE(ps.peek_punct_at(1, "::"));
    ASSERT_TRUE(ps.parse_ident().ok());
    ASSERT_TRUE(ps.parse_punct("::").ok());
    auto b = ps.parse_ident();
    ASSERT_TRUE(b.ok());
    // After `::` the contents of the group are used up, and the stream goes on to the `b` outside
    // it without being told to leave.
    EXPECT_EQ(b.value().span, Span{3});
    EXPECT_TRUE(ps.is_empty());
  }
  {
    ParseStream ps(ts.range());
    auto inner = ps.parse_invisible_group();
    ASSERT_TRUE(inner.ok());
    EXPECT_EQ(inner.value().span.open, Span{7});
    EXPECT_TRUE(inner.value().content.peek_ident());
    // Taking the group explicitly moves the outer stream past it, to `b`, while the inner stream
    // stands at `a`.
    EXPECT_TRUE(ps.peek_ident());
  }
}

TEST(SyntaxParseStream, GroupsNestedBeyondTheLimitAreRefused) {
  // Entering groups one after another takes no stack: the counted limit,
  // the room over kStackPerLevel, answers (taken a few frames further down).
  const uint32_t limit = stack_budget_here().limit;
  // Guards against a limit so small that the test would show little.
  ASSERT_GT(limit, 256u);
  TokenStream ts;
  std::vector<size_t> open;
  // The first group has span 1, the second span 2 and so on, so the span of an error tells which
  // group was refused. Ten groups more than the limit make sure it is reached.
  for (uint32_t i = 0; i < limit + 10; ++i) open.push_back(ts.open_group(Delimiter::Parenthesis, Span{i + 1}));
  // Groups are closed from the innermost outwards. The test comes before the decrement, so the
  // unsigned index runs down to 0 without wrapping.
  for (size_t i = open.size(); i-- > 0;) ts.close_group(open[i]);
  ParseStream ps(ts.range());
  uint32_t entered = 0;
  Error err;
  for (;;) {
    auto g = ps.parenthesized();
    if (!g.ok()) {
      err = g.error();
      break;
    }
    // The contents become the current stream, which goes one level deeper in a loop and not by
    // recursion.
    ps = g.value().content;
    ++entered;
  }
  EXPECT_LE(entered, limit);
  // With the check above, this allows `limit` or one less, since the stack is measured from a
  // slightly different place.
  EXPECT_GE(entered + 1, limit);
  EXPECT_EQ(err.message, kTooDeepMessage);
  EXPECT_EQ(err.start, Span{entered + 1});  // on the first group beyond the limit
  // enter_group stops at the same group with the same error.
  ParseStream outer(ts.range());
  uint32_t entered_too = 0;
  for (;;) {
    // enter_group writes its result into an existing stream, so one has to be made first. It
    // becomes the outer stream once the call succeeds.
    ParseStream in = outer;
    Status s = outer.enter_group(Delimiter::Parenthesis, in);
    if (!s.ok()) {
      EXPECT_EQ(s.error().message, kTooDeepMessage);
      EXPECT_EQ(s.error().start, Span{entered_too + 1});
      break;
    }
    outer = in;
    ++entered_too;
  }
  EXPECT_LE(entered_too, limit);
  EXPECT_GE(entered_too + 1, limit);
}

// enter_group, which builds only the contents' stream, agrees with
// delimited on every outcome: errors, where the outer stream moves to, and
// the inner stream's range, depth, delimiter and end-of-input errors.
TEST(SyntaxParseStream, EnteringAGroupAgreesWithDelimited) {
  auto same_error = [](const Error& a, const Error& b) {
    EXPECT_EQ(a.message, b.message);
    EXPECT_EQ(a.start, b.start);
    EXPECT_EQ(a.end, b.end);
    EXPECT_EQ(a.end_spans_group, b.end_spans_group);
  };
  auto compare = [&](const TokenStream& ts, Delimiter d, bool opens) {
    // The starting stream has its own span, delimiter and depth 3, all unlike those of the groups
    // tested. A value wrongly carried over into the contents would then be noticed, and the depth
    // must come out as 4.
    const ParseStream start(ts.range(), Span{90}, Delimiter::Bracket, 3);
    ParseStream a = start, b = start;
    auto g = a.delimited(d);
    ParseStream in = start;
    Status s = b.enter_group(d, in);
    ASSERT_EQ(g.ok(), opens);
    ASSERT_EQ(s.ok(), opens);
    // Checked before the early return, so the two calls must also leave their streams at the same
    // place when they fail.
    EXPECT_EQ(a.position(), b.position());
    if (!opens) {
      same_error(g.error(), s.error());
      return;
    }
    // The group itself: the first token, or the first after the invisible
    // groups around it.
    const Token* group = ts.range().begin();
    while (d != Delimiter::None && group->is_group(Delimiter::None)) ++group;
    EXPECT_EQ(b.position(), TokenRange::next_tree(group));
    EXPECT_EQ(in.position(), group + 1);
    // The contents end exactly where the next tree begins: the closing delimiter is no token of
    // its own, and its span is kept on the group's token as `span_close`.
    EXPECT_EQ(in.end_ptr(), TokenRange::next_tree(group));
    EXPECT_EQ(in.scope_span(), group->span_close);
    EXPECT_EQ(in.scope_delimiter(), d);
    const ParseStream& c = g.value().content;
    EXPECT_EQ(c.position(), in.position());
    EXPECT_EQ(c.end_ptr(), in.end_ptr());
    EXPECT_EQ(c.depth(), in.depth());
    EXPECT_EQ(in.depth(), 4u);
    EXPECT_EQ(c.scope_delimiter(), in.scope_delimiter());
    EXPECT_EQ(c.scope_span(), in.scope_span());
    // Both streams are moved to the end of the contents, so the errors compared next are the ones
    // for running out of input inside a group.
    ParseStream end_a = c.at(c.end_ptr()), end_b = in.at(in.end_ptr());
    same_error(end_a.expected("identifier"), end_b.expected("identifier"));
    same_error(end_a.error_plain("x"), end_b.error_plain("x"));
    // The flag is set when both delimiters share one span, as with the brace group built with
    // Span{5}. The parentheses with spans 7 and 8 leave it unset.
    EXPECT_EQ(end_b.error_plain("x").end_spans_group, group->span == group->span_close);
  };
  struct Case {
    std::string_view source;
    Delimiter d;
    bool opens;
  };
  const Case lexed[] = {
      {"(a b) c", Delimiter::Parenthesis, true}, {"{a}", Delimiter::Brace, true},      {"[]", Delimiter::Bracket, true},
      {"(a)", Delimiter::Brace, false},          {"a", Delimiter::Parenthesis, false}, {"", Delimiter::Bracket, false},
  };
  for (const Case& c : lexed) {
    SCOPED_TRACE(c.source);
    test::Lexed src = test::lex_ok(c.source);
    compare(src.tokens, c.d, c.opens);
  }
  // Groups the core built: one span for both delimiters (errors then cover
  // the whole group), an invisible group around a parenthesized one, and an
  // invisible group itself.
  TokenStream built;
  built.close_group(built.open_group(Delimiter::Brace, Span{5}));
  compare(built, Delimiter::Brace, true);
  TokenStream wrapped;
  const size_t outer = wrapped.open_group(Delimiter::None, Span{6});
  wrapped.close_group(wrapped.open_group(Delimiter::Parenthesis, Span{7}, Span{8}));
  wrapped.close_group(outer);
  // The same tokens give three outcomes: parentheses are found through the invisible group, None
  // takes the invisible group itself, and braces are not found at all.
  compare(wrapped, Delimiter::Parenthesis, true);
  compare(wrapped, Delimiter::None, true);
  compare(wrapped, Delimiter::Brace, false);
}

TEST(SyntaxParseStream, ParseAllRequiresEveryToken) {
  test::Lexed src = test::lex_ok("u8 u8");
  auto r = parse_all<Type>(src.range());
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message, "unexpected token");
  EXPECT_EQ(test::error_covers(r.error(), src.map), "u8");
  // Both tokens read `u8`, so the covered text cannot tell them apart. The span shows that the
  // second one is reported.
  EXPECT_EQ(r.error().start, src.tokens.tokens()[1].span);
}

}  // namespace
}  // namespace vantrel
