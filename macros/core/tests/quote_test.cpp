/*
 * Checks the `#name` token templates from their text to the finished stream. A text is compiled
 * into a list of operations, either with the program through quote<> or at run time through
 * DynamicTemplate, and running the operations with the arguments appends tokens to an output.
 * Several tests feed one text to both forms and require equal results. Streams are compared
 * through shape(), spans() and fields(), which expose spacing, origin and the full token. Span ids
 * are small numbers picked to trace tokens to their source, with 0 for the call site.
 */
#include "quote/quote.h"

#include "token/error.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vantrel {
namespace {

// Compact rendering that shows what to_string() hides: joint punctuation
// carries a trailing '+', raw identifiers their `r#`, literals a `lit:`
// prefix, and group nesting the delimiters.
std::string shape(TokenRange r) {
  std::string out;
  // trees() stays on one level, and the Group case below recurses for the content.
  for (const Token& t : r.trees()) {
    if (!out.empty()) out += ' ';
    switch (t.kind) {
      case TokenKind::Ident: out += t.ident_text(); break;
      case TokenKind::Literal: out += "lit:" + t.text; break;
      case TokenKind::Punct:
        out += t.text;
        if (t.spacing == Spacing::Joint) out += '+';
        break;
      case TokenKind::Group: {
        // Indexed by the delimiter's enumerator value, so the order of the pairs has to follow the
        // enumeration. Reordering either one makes groups print with the wrong brackets.
        const char* d[] = {"()", "{}", "[]", "<>"};
        std::string inner = shape(TokenRange::group_contents(&t));
        out += d[static_cast<int>(t.delim)][0];
        // Only a group with content gets inner spaces, so an empty one reads `()` and one with
        // content `( a )`.
        if (!inner.empty()) out += " " + inner + " ";
        out += d[static_cast<int>(t.delim)][1];
        break;
      }
    }
  }
  return out;
}

// One id per flat token in source order. A group contributes its opening span only, ahead of its
// content; the closing span has to be checked separately.
std::vector<uint32_t> spans(const TokenStream& s) {
  std::vector<uint32_t> v;
  for (const Token& t : s.tokens()) v.push_back(t.span.id);
  return v;
}

// A stream of the given identifiers, each with the given span.
TokenStream idents(std::initializer_list<const char*> names, Span span) {
  TokenStream s;
  for (const char* n : names) s.ident(n, span);
  return s;
}

TEST(QuoteTemplate, TokensAndSpacing) {
  struct Case {
    const char* text;
    const char* shape;
  };
  // Some rows pin down where one token ends and the next begins: `0..n` must not read `0.` as a
  // float, and `1.max` leaves the dot to the method call. A lifetime is a joint `'` followed by an
  // identifier. A comment leaves no token, but it does separate, so the `+` in `a+// c` is not
  // joint.
  const Case cases[] = {
      {"a::b", "a :+ : b"},
      {"a : : b", "a : : b"},
      {"x => y -> z", "x =+ > y -+ > z"},
      {"&'a mut T", "& '+ a mut T"},
      {"<'static, '_>", "< '+ static , '+ _ >"},
      {"#[doc(hidden)]", "# [ doc ( hidden ) ]"},
      {"#![allow(dead_code)]", "#+ ! [ allow ( dead_code ) ]"},
      {"r#type r#x", "r#type r#x"},
      {"0 1u8 0x1F 1_000 2.5 1e-3 3.0f32", "lit:0 lit:1u8 lit:0x1F lit:1_000 lit:2.5 lit:1e-3 lit:3.0f32"},
      {"0..n self.0 1.max", "lit:0 .+ . n self . lit:0 lit:1 . max"},
      {R"("s" "q\"x" r"raw" r#"h"q"# b"b" br"r" c"c")",
       R"(lit:"s" lit:"q\"x" lit:r"raw" lit:r#"h"q"# lit:b"b" lit:br"r" lit:c"c")"},
      {R"('c' '\n' '\'' b'x' 'é')", R"(lit:'c' lit:'\n' lit:'\'' lit:b'x' lit:'é')"},
      {"a // line comment\n /* block */ b", "a b"},
      {"a+// c\n b -/* c */c", "a + b - c"},
      {"", ""},
      {"&&x || !y", "&+ & x |+ | ! y"},
  };
  for (const Case& c : cases) {
    DynamicTemplate t(c.text);
    EXPECT_EQ(shape(t.expand()), c.shape) << c.text;
  }
}

// The same text goes through both ways of compiling, and shape and spans must agree. It is written
// out twice because one use is a template argument and the other a constructor argument.
TEST(QuoteTemplate, CompiledAndDynamicAgree) {
  TokenStream x = idents({"X"}, Span{3});
  TokenStream got = quote<"pub(crate) fn f<'a>(&'a self) -> #x { #![inner] #[a] match 1 { _ => () } }">(x);
  TokenStream dyn =
      DynamicTemplate("pub(crate) fn f<'a>(&'a self) -> #x { #![inner] #[a] match 1 { _ => () } }").expand(x);
  EXPECT_EQ(shape(got), shape(dyn));
  EXPECT_EQ(spans(got), spans(dyn));
  // to_string() writes joint punctuation without a space, hence `#!` and `->`, while `# [` stays
  // apart because that `#` stands alone.
  EXPECT_EQ(got.to_string(),
            "pub ( crate ) fn f < 'a > ( & 'a self ) -> X { #! [ inner ] # [ a ] match 1 { _ => () } }");
}

// Texts with a fixed id are resolved when the template is compiled; the
// others are left to the runner. Either way each token gets the interned
// text of its characters, from a compiled and a run-time template alike.
TEST(QuoteTemplate, TemplateTextsResolvedWhenCompiled) {
  constexpr TemplateText kText = "r#fn self Self not_a_known_text 'a 7 \"s\" += #v (#(#w),*)";
  using C = quote_detail::Compiled<kText>;
  // Marks an operation without a fixed text id: an interpolation, a group, a repetition, or a text
  // whose characters are only interned when the template runs.
  constexpr uint32_t kNone = text_detail::kNoId;
  struct Case {
    quote_detail::OpCode code;
    uint32_t text;
  };
  // Single characters use their own character code as id, so `'a` gives a Punct with '\'' and an
  // Ident with 'a'. `+=` takes two operations. The tail `(#(#w),*)` gives Group, Rep and Var; its
  // separator and closing delimiters have no entry of their own, which makes 14 in all.
  const Case want[] = {
      {quote_detail::OpCode::RawIdent, known::kFn},
      {quote_detail::OpCode::Ident, known::kSelfValue},
      {quote_detail::OpCode::Ident, known::kSelfType},
      {quote_detail::OpCode::Ident, kNone},
      {quote_detail::OpCode::Punct, '\''},
      {quote_detail::OpCode::Ident, 'a'},
      {quote_detail::OpCode::Literal, '7'},
      {quote_detail::OpCode::Literal, kNone},
      {quote_detail::OpCode::Punct, '+'},
      {quote_detail::OpCode::Punct, '='},
      {quote_detail::OpCode::Var, kNone},
      {quote_detail::OpCode::Group, kNone},
      {quote_detail::OpCode::Rep, kNone},
      {quote_detail::OpCode::Var, kNone},
  };
  // Fatal, because the loop indexes both lists by the same counter.
  ASSERT_EQ(C::info.ops, std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    const quote_detail::Op& op = C::ops.ops[i];
    EXPECT_EQ(op.code, want[i].code) << i;
    EXPECT_EQ(op.text, want[i].text) << i;
    if (op.text != kNone) {
      // Ties the id back to the characters at the operation's position. For `r#fn` this means that
      // position and length cover `fn` without the prefix, since the fixed text is just `fn`.
      EXPECT_EQ(Text::fixed(op.text).view(), kText.view().substr(op.pos, op.len)) << i;
    }
  }

  TokenStream v = idents({"V"}, Span{1});
  std::vector<Token> w = idents({"W1", "W2"}, Span{2}).tokens();
  TokenStream got = quote<kText>(v, w);
  TokenStream dyn = DynamicTemplate(kText.view()).expand(v, w);
  // Leaf texts in output order with the groups left out. `#w` has two elements, so the separator
  // appears once, between `W1` and `W2`.
  const std::vector<std::string_view> texts = {
      "fn", "self", "Self", "not_a_known_text", "'", "a", "7", "\"s\"", "+", "=", "V", "W1", ",", "W2"};
  for (const TokenStream* s : {&got, &dyn}) {
    std::vector<Text> leaves;
    for (const Token& t : s->tokens())
      if (!t.is_group()) leaves.push_back(t.text);
    ASSERT_EQ(leaves.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
      EXPECT_EQ(leaves[i], Text::intern(texts[i])) << i;
      EXPECT_EQ(leaves[i].view(), texts[i]) << i;
    }
  }
}

TEST(QuoteTemplate, KindsOfTemplateTokens) {
  TokenStream s = quote<"r#fn 'a 7 \"s\"">();
  // Four written tokens give five, as the lifetime splits into its quote and its name.
  ASSERT_EQ(s.flat_size(), 5u);
  const auto& t = s.tokens();
  EXPECT_TRUE(t[0].is_ident() && t[0].raw && t[0].text == "fn");
  EXPECT_TRUE(t[1].is_punct('\'') && t[1].spacing == Spacing::Joint);
  EXPECT_TRUE(t[2].is_ident("a"));
  EXPECT_TRUE(t[3].is_literal() && t[3].text == "7");
  EXPECT_TRUE(t[4].is_literal() && t[4].text == "\"s\"");
}

TEST(QuoteTemplate, NestedGroupsHaveExtents) {
  TokenStream inner = idents({"p", "q", "r"}, Span{5});
  TokenStream s = quote<"a ( b [ c { #inner } ] ) d {}">(inner);
  EXPECT_EQ(shape(s), "a ( b [ c { p q r } ] ) d {}");
  const auto& t = s.tokens();
  ASSERT_EQ(t.size(), 11u);
  EXPECT_TRUE(t[1].is_group(Delimiter::Parenthesis));
  // The extent counts all flat tokens inside a group, nested groups and their content included,
  // but not the group itself. The parentheses at index 1 cover indices 2 to 8, hence 7; the
  // brackets at 3 cover 4 to 8, hence 5; the braces at 5 hold just the three interpolated
  // identifiers.
  EXPECT_EQ(t[1].extent, 7u);
  EXPECT_TRUE(t[3].is_group(Delimiter::Bracket));
  EXPECT_EQ(t[3].extent, 5u);
  EXPECT_TRUE(t[5].is_group(Delimiter::Brace));
  EXPECT_EQ(t[5].extent, 3u);
  EXPECT_TRUE(t[10].is_group(Delimiter::Brace));
  EXPECT_EQ(t[10].extent, 0u);
}

TEST(QuoteTemplate, SpansOfTemplateTokens) {
  TokenStream v = idents({"v"}, Span{9});
  TokenStream call = quote<"#[x] f(#v);">(v);
  // Seven flat tokens: `#`, the bracket group, `x`, `f`, the parenthesis group, `v` and `;`. Only
  // the interpolated `v` keeps an id of its own.
  EXPECT_EQ(spans(call), (std::vector<uint32_t>{0, 0, 0, 0, 0, 9, 0}));
  TokenStream given = quote_spanned<"#[x] f(#v);">(Span{4}, v);
  EXPECT_EQ(spans(given), (std::vector<uint32_t>{4, 4, 4, 4, 4, 9, 4}));
  EXPECT_EQ(shape(call), shape(given));

  // The `_into` forms append, so `pre` has to survive both calls with its text and span intact.
  TokenStream out = idents({"pre"}, Span{1});
  quote_into<"a #v">(out, v);
  quote_spanned_into<"b">(out, Span{2});
  EXPECT_EQ(shape(out), "pre a v b");
  EXPECT_EQ(spans(out), (std::vector<uint32_t>{1, 0, 9, 2}));
}

// Runs of operations that write one token each, whatever the arguments,
// are copied from the template's token table; a group is in a run only when
// its body is, and a run stops at an interpolation, a repetition and the end
// of its level.
TEST(QuoteTemplate, RunsOfFixedTokens) {
  struct Case {
    const char* text;
    std::vector<uint32_t> runs;  // per operation
  };
  // A run is the number of fixed tokens that can be copied starting at that operation. In the
  // first row `a` has 5, for `a`, the parentheses, `b`, the brackets and `c`; `#x` has 0; the
  // braces after it have 2. `c` has only 1 because its level ends there. In `(#x a) b` the group
  // itself has 0, since its body is not all fixed.
  const Case cases[] = {
      // a ( b [ c ] ) #x { d } #( e #y ),* f
      {"a (b [c]) #x {d} #(e #y),* f", {5, 4, 3, 2, 1, 0, 2, 1, 0, 1, 0, 1}},
      {"(#x a) b", {0, 0, 1, 1}},
      {"() [] {x}", {4, 3, 2, 1}},
      {"#x", {0}},
      {"#(#x)*", {0, 0}},
      {"((a #x))", {0, 0, 1, 0}},
  };
  for (const Case& c : cases) {
    // Compilation takes two passes: without a buffer it only reports how many operations there
    // are, and the second call fills a vector of exactly that size.
    const quote_detail::TemplateInfo info = quote_detail::compile_template(c.text, nullptr);
    std::vector<quote_detail::Op> ops(info.ops);
    quote_detail::compile_template(c.text, ops.data());
    std::vector<uint32_t> runs;
    for (const quote_detail::Op& op : ops) runs.push_back(op.run);
    EXPECT_EQ(runs, c.runs) << c.text;
  }
  // The same for a template compiled with the program.
  using C = quote_detail::Compiled<"a (b [c]) #x {d} #(e #y),* f">;
  // Being static assertions, these also prove that the runs can be computed in a constant
  // expression; a wrong value stops the build.
  static_assert(C::info.ops == 12);
  static_assert(C::ops.ops[0].run == 5 && C::ops.ops[1].run == 4 && C::ops.ops[5].run == 0 && C::ops.ops[6].run == 2);
}

// Tokens copied from the table get the template's span, a group on both
// delimiters, and the table itself keeps the call site for the next use.
TEST(QuoteTemplate, SpansOfCopiedRuns) {
  const TokenStream v = idents({"v"}, Span{9});
  const std::vector<TokenStream> items = {idents({"i"}, Span{7}), idents({"j"}, Span{8})};
  // Interpolated tokens are recognised by name and must keep 9, 7 or 8; every other token has to
  // carry the span passed in.
  auto check = [&](const TokenStream& out, uint32_t span) {
    // # [a] struct S { f : ( u8 , [ v ; 2 ] ) } i j
    ASSERT_EQ(out.flat_size(), 17u);
    for (size_t i = 0; i < out.flat_size(); ++i) {
      const Token& t = out.tokens()[i];
      const uint32_t want = t.is_ident("v") ? 9 : t.is_ident("i") ? 7 : t.is_ident("j") ? 8 : span;
      EXPECT_EQ(t.span.id, want) << i;
      // For a token that is not a group the closing span stays at its default, so 0 is expected
      // there whatever the template's span is.
      EXPECT_EQ(t.span_close.id, t.is_group() ? span : 0) << i;
    }
    EXPECT_EQ(out.tokens()[1].extent, 1u);
    // The struct's braces at index 5 cover indices 6 to 14, which is 9 tokens, the interpolated
    // `v` included. An extent taken from the template unchanged would be wrong whenever a value
    // does not add exactly the counted tokens.
    EXPECT_EQ(out.tokens()[5].extent, 9u);
    EXPECT_EQ(out.tokens()[8].extent, 6u);
    EXPECT_EQ(out.tokens()[11].extent, 3u);
  };
  constexpr TemplateText kText("#[a] struct S { f: (u8, [#v; 2]) } #(#items)*");
  const TokenStream spanned = quote_spanned<kText>(Span{3}, v, items);
  // The order of these calls matters. The spanned expansion comes first, so had it altered the
  // shared token table, the call-site expansion after it would show 3 instead of 0.
  check(spanned, 3);
  check(quote<kText>(v, items), 0);
  TokenStream dynamic;
  DynamicTemplate(kText.view()).expand_into(dynamic, Span{5}, v, items);
  check(dynamic, 5);
  EXPECT_EQ(shape(spanned), "# [ a ] struct S { f : ( u8 , [ v ; lit:2 ] ) } i j");
  EXPECT_EQ(shape(dynamic), shape(spanned));
}

// Syntax-node stand-ins: one prints through a member, one through a free
// function found by argument-dependent lookup.
struct Path {
  std::vector<std::string> segments;
  Span span{};
  // The separators are written with the path's own span too, so `a::b` yields four tokens that all
  // carry it: `a`, two colons and `b`.
  void to_tokens(TokenStream& out) const {
    for (size_t i = 0; i < segments.size(); ++i) {
      if (i) out.puncts("::", span);
      out.ident(segments[i], span);
    }
  }
};
struct Lifetime {
  std::string name;
  Span span{};
};
void to_tokens(const Lifetime& l, TokenStream& out) { out.lifetime(l.name, l.span); }
// An owning pointer with only get() and operator*, like the syntax tree's.
template <class T>
struct Box {
  // May be null, as in the default-constructed box below; get() shows that, and operator* must not
  // be used on it.
  std::unique_ptr<T> p;
  const T* get() const { return p.get(); }
  const T& operator*() const { return *p; }
};

TEST(QuoteInterpolation, EveryValueKindKeepsItsSpans) {
  TokenStream stream = idents({"s1", "s2"}, Span{11});
  TokenStream source = idents({"skip", "r1", "r2", "skip"}, Span{12});
  // Points into `source` and leaves out its first and last token, so the outer `skip` identifiers
  // must not appear. `source` has to stay alive and unchanged while the range is in use.
  TokenRange range(source.tokens().data() + 1, source.tokens().data() + 3);
  Token tok = make_ident("t", Span{13});
  Path path{{"a", "b"}, Span{14}};
  Lifetime lt{"x", Span{15}};
  const Path* ptr = &path;
  const Path* null = nullptr;
  std::optional<Lifetime> some = lt;
  std::optional<Lifetime> none;
  auto owned = std::make_unique<TokenStream>(idents({"u"}, Span{16}));
  std::unique_ptr<TokenStream> empty_owned;
  Box<Path> boxed{std::make_unique<Path>(Path{{"c"}, Span{17}})};
  Box<Path> empty_box;

  // Each bracket pair isolates one kind of value. Null pointers, empty optionals and empty owners
  // share a pair with a filled one and must add nothing, so `[#ptr #null]` prints just `[ a :: b
  // ]`.
  TokenStream s = quote<
      "[#stream] [#range] [#tok] [#path] [#lt] [#ptr #null] [#some #none] [#owned #empty_owned] [#boxed #empty_box]">(
      stream, range, tok, path, lt, ptr, null, some, none, owned, empty_owned, boxed, empty_box);
  EXPECT_EQ(s.to_string(), "[ s1 s2 ] [ r1 r2 ] [ t ] [ a :: b ] [ 'x ] [ a :: b ] [ 'x ] [ u ] [ c ]");
  // Each 0 is the bracket group that starts the next pair. A path takes four entries and a
  // lifetime two, all with the value's own id, also when reached through a pointer or an optional.
  std::vector<uint32_t> want = {0,  11, 11, 0,  12, 12, 0,  13, 0,  14, 14, 14, 14, 0,
                                15, 15, 0,  14, 14, 14, 14, 0,  15, 15, 0,  16, 0,  17};
  EXPECT_EQ(spans(s), want);
}

TEST(QuoteInterpolation, NameUsedTwiceTakesOneArgument) {
  Token a = make_ident("A", Span{2});
  Token b = make_ident("B", Span{3});
  EXPECT_EQ(quote<"#a #b #a">(a, b).to_string(), "A B A");
  // Arguments are matched to names in the order of first use, so the second `#a` asks for no third
  // argument.
  EXPECT_EQ(DynamicTemplate("#a #b #a").arity(), 2u);
}

// Every field of every token, for comparisons that must see them all.
std::vector<std::string> fields(const TokenStream& s) {
  std::vector<std::string> out;
  for (const Token& t : s.tokens()) {
    std::string f = std::to_string(static_cast<int>(t.kind)) + " `" + t.text + "` " + std::to_string(t.span.id);
    if (t.is_group()) {
      f += " close " + std::to_string(t.span_close.id) + " extent " + std::to_string(t.extent) + " delim " +
           std::to_string(static_cast<int>(t.delim));
    }
    // Spacing is printed for punctuation only, as the closing span and extent are for groups only,
    // so a difference in a field that does not apply to a token's kind is not reported.
    if (t.is_punct()) f += t.spacing == Spacing::Joint ? " joint" : " alone";
    if (t.raw) f += " raw";
    out.push_back(f);
  }
  return out;
}

// Expansions small and large, with a name used twice, interpolations inside
// groups and a given span, appended to a stream that already holds tokens:
// each must equal the stream built token by token, whatever the sizes of
// its values.
TEST(QuoteInterpolation, ExpansionsOfEverySizeKeepEveryToken) {
  const Token name = make_ident("N", Span{3});
  // The sizes run from an empty value over neighbours such as 8 and 9, 31 to 33 and 63 to 65 up to
  // 200, so an error at one of those lengths shows up next to a length that works.
  for (size_t n : {0, 1, 2, 8, 9, 30, 31, 32, 33, 63, 64, 65, 200}) {
    TokenStream values;
    for (size_t i = 0; i < n; ++i) {
      // Every fifth element is a parenthesised literal and takes two flat tokens. With `n` of 9,
      // element 4 is such a group and the stream holds 10 tokens, so the appended extents are
      // tested along with plain identifiers.
      if (i % 5 == 4) {
        const size_t g = values.open_group(Delimiter::Parenthesis, Span{20});
        values.literal(std::to_string(i), Span{21});
        values.close_group(g);
      } else {
        values.ident("v" + std::to_string(i), Span{static_cast<uint32_t>(30 + i)});
      }
    }
    TokenStream more;
    // Mixes both characters with both spacings: even positions are `=`, odd ones `+`, and every
    // third, starting at 0, stands alone. A copy that resets spacing would show up in fields().
    for (size_t i = 0; i < n; ++i) more.punct(i % 2 ? '+' : '=', i % 3 ? Spacing::Joint : Spacing::Alone, Span{9});
    const TokenRange range = more.range();
    for (Span span : {Span::call_site(), Span{7}}) {
      // Built by hand in the reading order of the template below. Only the tokens the template
      // writes get `span`; `name`, `values` and `range` keep theirs. Groups are closed innermost
      // first, since each extent has to include what was opened inside it.
      TokenStream want;
      want.ident("before", Span{1});
      want.ident("struct", span).ident("S", span).push(name);
      const size_t body = want.open_group(Delimiter::Brace, span);
      want.ident("f", span).punct(':', Spacing::Alone, span);
      const size_t paren = want.open_group(Delimiter::Parenthesis, span);
      want.append(values);
      want.close_group(paren);
      want.punct(',', Spacing::Alone, span).ident("g", span).punct(':', Spacing::Alone, span);
      const size_t bracket = want.open_group(Delimiter::Bracket, span);
      want.append(range);
      want.close_group(bracket);
      want.close_group(body);
      want.push(name).punct(':', Spacing::Joint, span).punct(':', Spacing::Alone, span).ident("x", span);
      const size_t empty = want.open_group(Delimiter::Parenthesis, span);
      want.close_group(empty);

      TokenStream got;
      // The same leading token as in `want`, so the comparison also shows that existing content is
      // kept and that extents are unaffected by a start other than index 0.
      got.ident("before", Span{1});
      quote_spanned_into<"struct S #name { f: (#values), g: [#range] } #name::x()">(got, span, name, values, range);
      EXPECT_EQ(fields(got), fields(want)) << n << " tokens, span " << span.id;
    }
  }
}

// A stream given up by the caller moves into the output only where its name
// occurs once outside repetitions; every other use copies, so each
// occurrence still sees every token.
TEST(QuoteInterpolation, GivenUpStreamsMoveOnlyWhenUsedOnce) {
  // Both masks have one bit per name, numbered by first appearance. `plain` marks names used
  // outside a repetition, `repeated` those used more than once or inside a repetition.
  struct Info {
    const char* text;
    uint64_t plain;
    uint64_t repeated;
  };
  // In `#a #(#xs)* #b` the names take bits 0, 1 and 2, so `plain` is 0b101 and `repeated` 0b010.
  // In `#a #b #a` the second use of `#a` sets its bit in `repeated` although it already has one in
  // `plain`. A stream can be moved only when its bit is set in the first mask and clear in the
  // second.
  const Info infos[] = {
      {"#a #b", 0b11, 0b00},         {"#a #b #a", 0b11, 0b01},        {"#(#xs #a)*", 0b00, 0b11},
      {"#a #(#xs #a)*", 0b01, 0b11}, {"#a #(#xs)* #b", 0b101, 0b010},
  };
  for (const Info& c : infos) {
    const quote_detail::TemplateInfo info = quote_detail::compile_template(c.text, nullptr);
    EXPECT_EQ(info.plain, c.plain) << c.text;
    EXPECT_EQ(info.repeated, c.repeated) << c.text;
  }

  TokenStream once = idents({"x", "y"}, Span{5});
  TokenStream kept = idents({"k"}, Span{6});
  TokenStream out = idents({"head"}, Span{7});
  quote_into<"[#once] #kept">(out, std::move(once), kept);
  EXPECT_EQ(shape(out), "head [ x y ] k");
  EXPECT_EQ(spans(out), (std::vector<uint32_t>{7, 0, 5, 5, 6}));
  EXPECT_TRUE(once.empty());        // moved
  EXPECT_EQ(kept.flat_size(), 1u);  // an lvalue is copied

  TokenStream twice = idents({"x", "y"}, Span{5});
  // Given up by the caller, yet copied: moving at the first `#twice` would leave nothing for the
  // second. The stream still has both tokens afterwards.
  EXPECT_EQ(shape(quote<"#twice; #twice">(std::move(twice))), "x y ; x y");
  EXPECT_EQ(twice.flat_size(), 2u);

  TokenStream plain = idents({"p"}, Span{5});
  std::vector<Token> xs = {make_ident("a"), make_ident("b")};
  // One occurrence in the text, but it runs once per element, so the repetition needs `plain` for
  // `a` and again for `b`.
  EXPECT_EQ(shape(quote<"#(#xs #plain),*">(xs, std::move(plain))), "a p , b p");
  EXPECT_EQ(plain.flat_size(), 1u);

  // A temporary is given up too.
  EXPECT_EQ(shape(quote<"{ #t }">(idents({"tmp"}, Span{5}))), "{ tmp }");
}

TEST(QuoteInterpolation, PunctuationBeforeInterpolationIsAlone) {
  TokenStream lt;
  lt.lifetime("pin");
  Token id = make_ident("x");
  // The `#` that starts an interpolation does not count as following punctuation. In `::#id` the
  // first colon is joint and the second stands alone, and `&` stays alone even though the lifetime
  // put after it begins with a quote.
  EXPECT_EQ(shape(quote<"&#lt ::#id ,#id">(lt, id)), "& '+ pin :+ : x , x");
}

TEST(QuoteRepetition, SeparatorsLockstepAndPlainValues) {
  // `names` and `types` advance together, one element per round, while the plain `lt` is written
  // again in each round.
  std::vector<Token> names = {make_ident("a", Span{1}), make_ident("b", Span{2}), make_ident("c", Span{3})};
  std::vector<TokenStream> types = {idents({"A"}, Span{4}), idents({"B"}, Span{5}), idents({"C"}, Span{6})};
  TokenStream lt;
  lt.lifetime("pin", Span{7});
  TokenStream s = quote<"struct S { #(#names: &#lt #types),* }">(names, lt, types);
  EXPECT_EQ(s.to_string(), "struct S { a : & 'pin A , b : & 'pin B , c : & 'pin C }");
  // The separator carries the template's span; the values keep theirs.
  const auto& t = s.tokens();
  // Flat positions: `struct`, `S` and the braces take 0 to 2, then `a` 3, `:` 4, `&` 5, the
  // lifetime 6 and 7, `A` 8 and the separator 9.
  EXPECT_EQ(t[3].span.id, 1u);
  EXPECT_EQ(t[6].span.id, 7u);
  EXPECT_EQ(t[8].span.id, 4u);
  EXPECT_TRUE(t[9].is_punct(',') && t[9].span.id == 0u);

  struct Case {
    size_t count;
    const char* shape;
  };
  // The separator `=>` is two tokens and goes between elements only: none for zero or one element,
  // once for two. The group around an empty list is still written.
  const Case cases[] = {{0, "f ()"}, {1, "f ( a )"}, {2, "f ( a =+ > a )"}};
  for (const Case& c : cases) {
    std::vector<Token> xs(c.count, make_ident("a"));
    EXPECT_EQ(shape(quote<"f(#(#xs)=>*)">(xs)), c.shape) << c.count;
  }
  std::array<Token, 2> arr = {make_ident("p"), make_ident("q")};
  // Here `;` belongs to the body and follows each element, the last one included. In the span case
  // below the comma is a separator and does not, and spaces around it are allowed.
  EXPECT_EQ(shape(quote<"#(#arr;)*">(arr)), "p ; q ;");
  std::span<const Token> view(arr);
  EXPECT_EQ(shape(quote<"#( #view ) , *">(view)), "p , q");
}

TEST(QuoteRepetition, NestedRepetitionsAndGroupsInside) {
  std::vector<Token> variants = {make_ident("A"), make_ident("B")};
  // The outer repetition pairs `A` with the first inner list and `B` with the second; the inner
  // repetition then walks only the list of the current round. `#e` is a single value and is
  // repeated for both variants.
  std::vector<std::vector<Token>> fields = {{make_ident("x"), make_ident("y")}, {make_ident("z")}};
  Token e = make_ident("E");
  TokenStream s = quote<"#(#e::#variants { #(#fields: ()),* })*">(e, variants, fields);
  EXPECT_EQ(s.to_string(), "E :: A { x : () , y : () } E :: B { z : () }");
  // Extents of groups written inside repetitions cover every iteration.
  EXPECT_TRUE(same_tokens(s, DynamicTemplate("E::A { x: (), y: () } E::B { z: () }").expand()));
}

TEST(QuoteRepetition, GeneratorFragment) {
  // A field-borrowing guard: plain values (`this` is template text, #ident a
  // value) around a repetition over index literals.
  TokenStream impl_generics = DynamicTemplate("<T>").expand();
  Token ident = make_ident("S", Span{3});
  // The elements are integer literals, so `this.#refs` turns into the tuple accesses `this.0` and
  // `this.1`.
  std::vector<Token> refs = {index_literal(0), index_literal(1)};
  TokenStream s = quote<
      "#[forbid(unaligned_references, safe_packed_borrows)] "
      "fn __assert_not_repr_packed #impl_generics(this: &#ident #impl_generics) { #(let _ = &this.#refs;)* }">(
      impl_generics, ident, refs);
  // The expected stream comes from a template without interpolations, so the comparison covers
  // whole tokens and not just printed text; the string is produced for the failure message.
  EXPECT_TRUE(same_tokens(s, DynamicTemplate("#[forbid(unaligned_references, safe_packed_borrows)] "
                                             "fn __assert_not_repr_packed<T>(this: &S<T>) "
                                             "{ let _ = &this.0; let _ = &this.1; }")
                                 .expand()))
      << s.to_string();
}

TEST(QuoteRepetition, MisuseIsInternalError) {
  std::vector<Token> two = {make_ident("a"), make_ident("b")};
  std::vector<Token> three = {make_ident("a"), make_ident("b"), make_ident("c")};
  Token plain = make_ident("p");
  // Lists in one repetition must have equal lengths, as there is no element of `#x` to go with the
  // third of `#y`.
  EXPECT_THROW((void)quote<"#(#x #y)*">(two, three), InternalError);
  // A repetition needs at least one list to tell it how many rounds to make; a single value gives
  // no count.
  EXPECT_THROW((void)quote<"#(#p)*">(plain), InternalError);
  // A list outside a repetition: a compile error through quote<>, an
  // InternalError when the list is behind an optional or in a dynamic template.
  std::optional<std::vector<Token>> maybe = two;
  EXPECT_THROW((void)quote<"#x">(maybe), InternalError);
  EXPECT_THROW((void)DynamicTemplate("#x").expand(two), InternalError);
  TokenStream grouped = quote<"(a)">();
  // Token 0 is the group alone, without the `a` it counts in its extent. Written by itself it
  // would claim a token that does not follow, so a lone group token is refused.
  EXPECT_THROW((void)quote<"#g">(grouped.tokens()[0]), InternalError);
  // EXPECT_THROW cannot look at the exception, so the message is checked by hand: it has to name
  // both lists with their lengths.
  try {
    (void)quote<"#(#x #y),*">(two, three);
    FAIL();
  } catch (const InternalError& e) {
    EXPECT_NE(std::string(e.what()).find("`#x` has 2 elements, `#y` has 3"), std::string::npos) << e.what();
  }
}

TEST(QuoteErrors, BrokenTemplatesAreInternalErrors) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Offsets count from 0 in the template text. A stray or mismatched closer is reported where it
  // stands, as in `( a ]` at 4, whereas anything left open is reported where it began, as in `{ a`
  // at 0.
  const Case cases[] = {
      {"a ) b", "unbalanced closing delimiter at offset 2"},
      {"( a ]", "unbalanced closing delimiter at offset 4"},
      {"{ a", "unclosed delimiter at offset 0"},
      {"\"abc", "unterminated literal or comment at offset 0"},
      {"r#\"abc\"", "unterminated literal or comment at offset 0"},
      {"/* x", "unterminated literal or comment at offset 0"},
      {"' x", "`'` starts neither a lifetime nor a character literal at offset 0"},
      {"#(#x)", "must end with an optional separator and `*` at offset 0"},
      {"#(#x),", "must end with an optional separator and `*`"},
      {"#(a b)*", "repetition without any interpolation at offset 0"},
      {"a \\ b", "unexpected character at offset 2"},
      {"a ` b", "unexpected character at offset 2"},
  };
  for (const Case& c : cases) {
    try {
      // Construction alone has to throw, before any arguments are given. If it does not, the next
      // line records a failure that is not fatal, so the remaining rows still run.
      DynamicTemplate t(c.text);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const InternalError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.text << ": " << e.what();
    }
  }
  DynamicTemplate two("#a #b");
  Token a = make_ident("a");
  // The template itself is valid but has two names, so one argument is refused when it is
  // expanded.
  EXPECT_THROW((void)two.expand(a), InternalError);
}

TEST(QuoteHelpers, IdentifiersAndIndexLiterals) {
  Token id = make_ident("Foo", Span{8});
  EXPECT_TRUE(id.is_ident("Foo") && id.span.id == 8u);
  Token raw = make_ident("r#type", Span{2});
  EXPECT_TRUE(raw.is_ident() && raw.raw && raw.text == "type");
  // Besides characters that cannot occur in a name, this covers the raw prefix: `r#` needs a name
  // after it, `r#1` still begins with a digit, and `r##a` has one mark too many.
  for (const char* bad : {"", "1x", "a-b", "r#", "a b", "9", "r#1", "a.b", "x`", "[a]", "a@", "r##a", "#a"}) {
    EXPECT_THROW((void)make_ident(bad), InternalError) << bad;
  }
  // The escaped bytes are UTF-8 for an accented letter, first and last as well as last only. `r#r`
  // shows that just the leading two characters are the prefix and the name may itself be `r`.
  for (const char* good : {"_", "a1", "_0", "Z", "zA_9", "r#_x", "r#r", "\xc3\xa9t\xc3\xa9", "a\xc3\xa9"}) {
    const Token t = make_ident(good);
    const std::string_view text(good);
    const bool raw = text.starts_with("r#");
    // A raw identifier stores its name without the prefix and sets `raw`, so `r#type` has the text
    // `type`.
    EXPECT_TRUE(t.is_ident() && t.raw == raw && t.text == (raw ? text.substr(2) : text)) << good;
  }

  Token proj = format_ident(id.span, "__", id, "Projection");
  EXPECT_TRUE(proj.is_ident("__FooProjection") && proj.span.id == 8u);
  // A raw identifier contributes its bare name: `r#type` becomes `type` in the middle, without a
  // stray `r#` inside the joined text. The span comes from the first argument, not from the
  // pieces.
  Token from_raw = format_ident(raw.span, "__", raw, "ProjectionRef");
  EXPECT_TRUE(from_raw.is_ident("__typeProjectionRef") && from_raw.span.id == 2u);
  // Integers are accepted as pieces and written in decimal, which gives numbered names such as
  // `__field3`.
  EXPECT_TRUE(format_ident(Span{}, "__field", 3u).is_ident("__field3"));
  EXPECT_TRUE(format_ident(Span{}, std::string("_"), 0).is_ident("_0"));
  // The joined text is checked like any other name, so `a-b` is refused.
  EXPECT_THROW((void)format_ident(Span{}, "a", "-", "b"), InternalError);

  Token lit = index_literal(12, Span{6});
  EXPECT_TRUE(lit.is_literal() && lit.text == "12" && lit.span.id == 6u);
  EXPECT_EQ(shape(quote<"&this.#i">(index_literal(0))), "& this . lit:0");
}

}  // namespace
}  // namespace vantrel
