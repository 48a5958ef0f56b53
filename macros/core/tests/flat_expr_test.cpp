// The flat expression parser against the value-tree parser: every form,
// every error and its tokens, and each entry point of the family.
#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "flat/parse.h"
#include "support/flat_agree.h"
#include "syntax/expr_internal.h"

namespace vantrel {
namespace {

using flat::Tree;
using syntax::ParseStream;

// Selects which pair of functions agree_via runs on a source: a value-tree parser and its flat
// counterpart. Some entries start in the middle of an expression (after attributes, after a macro
// invocation), others at a smaller rule such as a block or a member, so a case can hold just the
// tokens that rule reads. A new enumerator needs its own case in agree_via, or its inputs end in
// the failure at the foot of that function.
enum class Via { Expr, NoStruct, Early, Continue, Block, Member, MacroPath, BlockStmts };

::testing::AssertionResult agree_via(Via via, std::string_view source) {
  switch (via) {
    // Parsers that take nothing beyond the stream, and the tree on the flat side, are handed over
    // as they are. Entries that also need attributes, a Cx or an earlier node wrap the calls in
    // lambdas of the same two shapes: one returns the value in a Result, the other returns a
    // Status and leaves its nodes in the tree.
    case Via::Expr: return test::agree(source, syntax::parse_expr, flat::parse_expr);
    case Via::NoStruct: return test::agree(source, syntax::parse_expr_no_struct, flat::parse_expr_no_struct);
    case Via::Early:
      // Statement position, after the statement's outer attributes.
      return test::agree(
          source,
          [](ParseStream& ps) -> Result<syntax::Expr> {
            VT_TRY(attrs, syntax::parse_outer_attrs(ps));
            syntax::detail::Cx cx;
            return syntax::detail::parse_expr_early(ps, std::move(attrs), cx);
          },
          [](ParseStream& ps, Tree& t) -> Status {
            // Taken before the attributes are read, because the expression is recorded from this
            // Open. For `#[a] x + 1` it marks the `#`; opened one line later it would mark `x`,
            // with the attribute left in front of the node. The value parser needs no such mark,
            // as it passes the attributes on as a value.
            const flat::Open o = t.open(ps);
            VT_CHECK(flat::parse_outer_attrs(ps, t));
            flat::Cx cx;
            return flat::parse_expr_early(ps, t, o, cx);
          });
    case Via::Continue:
      // A macro invocation continued by postfix and binary operators.
      return test::agree(
          source,
          [](ParseStream& ps) -> Result<syntax::Expr> {
            // Reads just the invocation: for `m!(x).f() + 1` this takes `m!(x)` and leaves `.f() +
            // 1` to continue_expr, which starts from a finished expression. The number passed to
            // continue_expr has to be the same in both lambdas, or the results could not be
            // compared.
            VT_TRY(mac, syntax::parse_macro(ps));
            syntax::detail::Cx cx;
            return syntax::detail::continue_expr(ps, syntax::Expr{syntax::ExprMacro{{}, std::move(mac)}}, 1, cx);
          },
          [](ParseStream& ps, Tree& t) -> Status {
            const flat::Open o = t.open(ps);
            VT_CHECK(flat::parse_macro(ps, t));
            // The flat counterpart of building the ExprMacro value. It has to run before t.last()
            // is read, because the node completed here is the left operand that continue_expr goes
            // on from.
            t.close(o, flat::Kind::ExprMacro, ps);
            flat::Cx cx;
            return flat::continue_expr(ps, t, t.last(), 1, cx);
          });
    case Via::Block:
      return test::agree(source, syntax::parse_block, [](ParseStream& ps, Tree& t) {
        flat::Cx cx;
        return flat::parse_block_cx(ps, t, cx);
      });
    case Via::Member: return test::agree(source, syntax::parse_member, flat::parse_member);
    case Via::MacroPath: return test::agree(source, syntax::detail::parse_macro_path, flat::parse_macro_path);
    case Via::BlockStmts: return test::agree(source, syntax::parse_block_stmts, flat::parse_block_stmts);
  }
  return ::testing::AssertionFailure() << "unknown entry";
}

struct Case {
  Via via;
  std::string_view source;
};

// No case says whether it should parse. The value-tree parser's outcome is the reference, so `a +`
// is checked in the same way as `a - b - c`, and a new case needs no expected tree. Near twins
// such as `a == b..c` and `a..b == c` test an operator pair in both orders.
const Case kCases[] = {
    // Precedence, associativity, chaining rules.
    {Via::Expr, "a + b * c - d / e % f"},
    {Via::Expr, "a - b - c"},
    {Via::Expr, "a || b && c | d ^ e & f << g >> h"},
    {Via::Expr, "a < b && c >= d || e == f && g != h && i <= j"},
    {Via::Expr, "a = b = c"},
    {Via::Expr, "a += b -= c"},
    {Via::Expr, "a >> b >>= c"},
    {Via::Expr, "a <<= b | c"},
    // Every operator, and those that share a first character.
    {Via::Expr, "a *= b /= c %= d ^= e &= f |= g"},
    {Via::Expr, "a & b && c & d | e || f | g ^ h"},
    {Via::Expr, "a << b <= c >> d"},
    {Via::Expr, "a >> b > c << d"},
    {Via::Expr, "a != b - c"},
    {Via::Expr, "a = b || c"},
    {Via::Expr, "x = y == z"},
    {Via::Expr, "a == b..c"},
    {Via::Expr, "a..b == c"},
    {Via::Expr, "a..b = c"},
    {Via::Expr, "x = a..b"},
    {Via::Expr, "a + 1..b * 2"},
    {Via::Expr, "a.."},
    {Via::Expr, "a..=b"},
    {Via::Expr, "a...b"},
    {Via::Expr, ".."},
    {Via::Expr, "..b"},
    {Via::Expr, "..=b"},
    {Via::Expr, "f(..)"},
    {Via::Expr, "|| .."},
    {Via::Expr, "a || return"},
    {Via::Expr, "a as u8 + b"},
    {Via::Expr, "a as u8 == b"},
    {Via::Expr, "&a as *const u8 as usize"},
    {Via::Expr, "(b as [u8; (c as [u8; a]).f]).g"},
    {Via::Expr, "a + b as u8"},
    {Via::Expr, "-a as u8"},
    // Prefix and postfix forms.
    {Via::Expr, "!a == b"},
    {Via::Expr, "&&x"},
    {Via::Expr, "&mut x[0]"},
    {Via::Expr, "&raw const x"},
    {Via::Expr, "&raw mut x.f"},
    {Via::Expr, "&raw"},
    {Via::Expr, "a & &b"},
    {Via::Expr, "a && &b"},
    {Via::Expr, "a - -b"},
    {Via::Expr, "*a.b"},
    {Via::Expr, "-x.y()"},
    {Via::Expr, "box x.f()"},
    {Via::Expr, "#[a] box x"},
    {Via::Expr, "a.b.c()"},
    {Via::Expr, "a[b][c]"},
    {Via::Expr, "f(a)(b)"},
    {Via::Expr, "f(a, b,)"},
    {Via::Expr, "x?.y.await?"},
    {Via::Expr, "x.0"},
    {Via::Expr, "x.0.1"},
    {Via::Expr, "x.0.1.2"},
    {Via::Expr, "a.0.f(x.1)"},
    {Via::Expr, "x.f::<T>(a, b)"},
    {Via::Expr, "x.f::<Vec<u8>, { N }>()"},
    {Via::Expr, "x.try.dyn"},
    // Attributes belong to the outermost node of their operand.
    {Via::Expr, "#[a] x + y"},
    {Via::Expr, "#[a] #[b] -x"},
    {Via::Expr, "#[a] x.f().g"},
    {Via::Expr, "#[a] ..b"},
    {Via::Expr, "f(#[a] x, #[b = 1] y?)"},
    {Via::Expr, "#[a] if x {} else {}.f()"},
    // Every primary form.
    {Via::Expr, "1"},
    {Via::Expr, "\"s\""},
    {Via::Expr, "true"},
    {Via::Expr, "b'a'"},
    {Via::Expr, "1.5e3f64"},
    {Via::Expr, "-1"},
    {Via::Expr, "()"},
    {Via::Expr, "(a,)"},
    {Via::Expr, "(a, b)"},
    {Via::Expr, "((a))"},
    {Via::Expr, "[]"},
    {Via::Expr, "[a]"},
    {Via::Expr, "[a, b,]"},
    {Via::Expr, "[0; 4]"},
    {Via::Expr, "a::b::<T>::c"},
    {Via::Expr, "<T as Tr>::f()"},
    {Via::Expr, "<T>::f"},
    {Via::Expr, "::std::x"},
    {Via::Expr, "Self::new()"},
    {Via::Expr, "self.a"},
    {Via::Expr, "r#match"},
    {Via::Expr, "a::b::c::d::e::f::g::h::i::j::k::l::m::n::<Vec<Option<u8>>>"},
    {Via::Expr, "self::a::b"},
    {Via::Expr, "crate::a::m!()"},
    {Via::Expr, "super::S { a }"},
    {Via::Expr, "r#fn::r#struct"},
    {Via::Expr, "a::b::<u8>::c"},
    {Via::Expr, "async::try::dyn"},
    {Via::Expr, "a::"},
    {Via::Expr, "::"},
    {Via::Expr, "a::fn"},
    {Via::Expr, "a::b::<"},
    {Via::Expr, "m!(a)"},
    {Via::Expr, "m![a]"},
    {Via::Expr, "m! { a }"},
    {Via::Expr, "a::m!(x).f()"},
    {Via::Expr, "try!(x)"},
    {Via::Expr, "a::<u8>!()"},
    {Via::Expr, "m!"},
    {Via::Expr, "m! x"},
    {Via::Expr, "{ a; b }"},
    {Via::Expr, "{ #![inner] let a = 1; let b = 2; a }"},
    {Via::Expr, "unsafe { x }"},
    {Via::Expr, "const { 1 }"},
    {Via::Expr, "async { 1 }"},
    {Via::Expr, "async move { 1 }"},
    {Via::Expr, "async |x| x"},
    {Via::Expr, "async move || 1"},
    {Via::Expr, "async"},
    {Via::Expr, "try"},
    {Via::Expr, "await"},
    {Via::Expr, "async + try * await"},
    {Via::Expr, "dyn(await)"},
    {Via::Expr, "try::f(async)"},
    {Via::Expr, "try { x? }"},
    {Via::Expr, "'a: { break 'a 1 }"},
    {Via::Expr, "'a: loop { continue 'a }"},
    {Via::Expr, "'b: while c {}"},
    {Via::Expr, "'c: for x in y {}"},
    {Via::Expr, "loop {}"},
    {Via::Expr, "continue"},
    {Via::Expr, "break"},
    {Via::Expr, "break 'a x = y"},
    {Via::Expr, "return"},
    {Via::Expr, "return a + b"},
    {Via::Expr, "yield x"},
    {Via::Expr, "become f(x)"},
    {Via::Expr, "_"},
    {Via::Expr, "_ = f()"},
    {Via::Expr, "S { a, b: 1, ..base }"},
    {Via::Expr, "S { #[c] a, #[d] b: 1 }"},
    {Via::Expr, "S { 0: x, 1: y }"},
    {Via::Expr, "S { a, .. }"},
    {Via::Expr, "<S as T>::A { x }"},
    {Via::Expr, "x == S {}"},
    // Control flow and closures.
    {Via::Expr, "if a { b } else if c { d } else { e }"},
    {Via::Expr, "if S {} else {}"},
    {Via::Expr, "if let Some(x) = y && z {}"},
    {Via::Expr, "if (S {}) == x {}"},
    {Via::Expr, "if f(S {}) {}"},
    {Via::Expr, "if x.any(|y| y == S {}) {}"},
    {Via::Expr, "let Some(x) = y && z"},
    {Via::Expr, "let a = b == c && let d = e"},
    {Via::Expr, "while let Some(x) = it.next() { f(x) }"},
    {Via::Expr, "while x {}"},
    {Via::Expr, "for a in b {}"},
    {Via::Expr, "for i in 0.. {}"},
    {Via::Expr, "match s {}"},
    {Via::Expr, "match x { #![attr] #[a] A => m! {}, }"},
    {Via::Expr, "match x { A => 1, B => 2 }"},
    {Via::Expr, "match x { A => if a {} else {} B => loop {} }"},
    {Via::Expr, "match x { A => {} -1 => 2 }"},
    {Via::Expr, "match x { A => {} B => 1, }"},
    {Via::Expr, "match x { A => {}.f(), B => 2 }"},
    {Via::Expr, "match x { A | B if c => {}, | C => () }"},
    {Via::Expr, "match x { S { a, .. } => a, _ => 0 }"},
    {Via::Expr, "|x| x + 1"},
    {Via::Expr, "|x| a = x"},
    {Via::Expr, "|&(a, b)| a"},
    {Via::Expr, "move |a, b: u8,| a"},
    {Via::Expr, "|#[a] x, #[b] y: u8| x"},
    {Via::Expr, "|#[a] box x, #[b] box y: u8| x"},
    {Via::Expr, "for<'a> async move |x: &'a u8| -> &'a u8 { x }"},
    {Via::Expr, "static || 1"},
    {Via::Expr, "const async || 1"},
    // Errors and their tokens.
    {Via::Expr, ""},
    {Via::Expr, "a +"},
    {Via::Expr, "fn"},
    {Via::Expr, "f(a,, b)"},
    {Via::Expr, "(a b)"},
    {Via::Expr, "a < b > c"},
    {Via::Expr, "a == b != c"},
    {Via::Expr, "a..b..c"},
    {Via::Expr, "x."},
    {Via::Expr, "(x.)"},
    {Via::Expr, "x.fn"},
    {Via::Expr, "x.1e3"},
    {Via::Expr, "x.1234567890"},
    {Via::Expr, "x as usize < y"},
    {Via::Expr, "x as u8 << 2"},
    {Via::Expr, "x as a::b < c"},
    {Via::Expr, "x as u8.f()"},
    {Via::Expr, "x as u8.await"},
    {Via::Expr, "x as u8.0"},
    {Via::Expr, "x as u8[0]"},
    {Via::Expr, "x as T?"},
    {Via::Expr, "x as (u8)(1)"},
    {Via::Expr, "if x {} else y"},
    {Via::Expr, "if x y"},
    {Via::Expr, "'a: x"},
    {Via::Expr, "match x { A => 1 B => 2 }"},
    {Via::Expr, "match x { A 1 }"},
    {Via::Expr, "S { 0 }"},
    {Via::Expr, "S { a b }"},
    {Via::Expr, "S { ..a, b }"},
    {Via::Expr, "|x| -> u8 x"},
    {Via::Expr, "[a; b c]"},
    {Via::Expr, "x[a b]"},
    {Via::Expr, "x.f::<T>"},
    {Via::Expr, "&raw const"},
    {Via::Expr, "for x y {}"},
    {Via::Expr, "|a b| a"},
    {Via::Expr, "a = b c"},
    {Via::Expr, "unsafe x"},
    {Via::Expr, "box"},
    {Via::Expr, "become"},
    {Via::Expr, "#[a] #"},
    // Conditions: no struct literal at the top level.
    {Via::NoStruct, "x == S"},
    {Via::NoStruct, "S { a }"},
    {Via::NoStruct, "a..{}"},
    {Via::NoStruct, "return {}"},
    {Via::NoStruct, "(S { a })"},
    // Statement position: a block-like expression ends unless `.` or `?`
    // continues it.
    {Via::Early, "#[a] match x {}.f() + 1"},
    {Via::Early, "#[a] if x {} else {}"},
    {Via::Early, "#[a] x + 1"},
    {Via::Early, "{ 1 }?"},
    {Via::Early, "'a: loop {}"},
    {Via::Early, "unsafe {}.f"},
    {Via::Early, "for x in y {}"},
    // A macro invocation continued.
    {Via::Continue, "m!(x).f() + 1"},
    {Via::Continue, "m![a][0] * b"},
    {Via::Continue, "m!{}?"},
    {Via::Continue, "m!() as u8 < 1"},
    // Blocks, members, macro paths.
    {Via::Block, "{ #![a] x; y }"},
    {Via::Block, "{}"},
    {Via::Block, "x"},
    {Via::Member, "a"},
    {Via::Member, "0"},
    {Via::Member, "1e3"},
    {Via::Member, "fn"},
    {Via::Member, "+"},
    {Via::MacroPath, "try"},
    {Via::MacroPath, "::a::b"},
    // Statements recorded one by one keep their own descendants.
    {Via::BlockStmts, "let q = 1; let r = 2;"},
};

TEST(FlatExpr, AgreesWithTheValueParser) {
  // EXPECT rather than ASSERT: a case that disagrees is reported with its source and the loop goes
  // on, so one run covers the whole table.
  for (const Case& c : kCases) EXPECT_TRUE(agree_via(c.via, c.source)) << c.source;
}

// Expressions handed over by macro_rules in invisible groups: `$e * 2` is
// a group operand, `$t::new()` is read through, `$e.f` and `$e + 1` after
// the group go on as usual.
TEST(FlatExpr, InvisibleGroupsAgree) {
  // Wraps whatever `inner` appends in a group without visible delimiters. Such a group has no
  // spelling in source text, so these streams are built token by token instead of being lexed. The
  // index from open_group is needed again by close_group, and `inner` must run between the two for
  // its tokens to become the contents.
  auto grouped = [](TokenStream& ts, auto&& inner) {
    const size_t g = ts.open_group(Delimiter::None, Span{900});
    inner(ts);
    ts.close_group(g);
  };
  TokenStream operand, type, field;
  grouped(operand,
          [](TokenStream& ts) { ts.ident("a", Span{1}).punct('+', Spacing::Alone, Span{2}).ident("b", Span{3}); });
  // The stream is now `⟦a + b⟧ * 2`. The group must stay one operand: with a = 1 and b = 2 it
  // means 3 * 2 = 6, whereas the same tokens without the group would parse as a + (b * 2), which
  // is 5.
  operand.punct('*', Spacing::Alone, Span{4}).literal("2", Span{5});
  grouped(type, [](TokenStream& ts) { ts.ident("Vec", Span{1}); });
  // Gives `⟦Vec⟧::new()`. The group holds only the first segment of a path that goes on outside
  // it, so a parser that took it for a complete operand would be left with a stray `::new()`.
  type.puncts("::", Span{2}).ident("new", Span{3}).group(Delimiter::Parenthesis, TokenRange(), Span{4});
  grouped(field, [](TokenStream& ts) { ts.ident("x", Span{1}); });
  field.punct('.', Spacing::Alone, Span{2})
      .ident("f", Span{3})
      .punct('+', Spacing::Alone, Span{4})
      .literal("1", Span{5});
  for (const TokenStream* ts : {&operand, &type, &field}) {
    // Each parser gets a stream of its own over the same tokens, because parsing moves a stream
    // forward.
    ParseStream vps(ts->range());
    auto v = syntax::parse_expr(vps);
    // These inputs are valid, so equal outcomes are not enough: both parsers must succeed. ASSERT
    // ends the test here because value() is read further down.
    ASSERT_TRUE(v.ok()) << v.error().message;
    Tree tree(ts->range());
    ParseStream fps(ts->range());
    const Status f = flat::parse_expr(fps, tree);
    ASSERT_TRUE(f.ok()) << f.error().message;
    EXPECT_TRUE(fps.is_empty());
    // record turns the value tree into the flat form, so that like is compared with like. One
    // string comes back for each mismatch, and none means the trees agree.
    for (const std::string& d : flat::differences(flat::record(v.value()), tree)) ADD_FAILURE() << d;
  }
}

// Runs `f` on a thread with an 8 MiB stack, as rustc gives a proc macro
// (scaled as the frames are under sanitizers).
void on_small_stack(const std::function<void()>& f) {
  // pthreads are used directly because std::thread offers no way to choose a stack size. The
  // callable is passed by address, not copied, so pthread_join must come before the return: it
  // keeps the caller's object alive until the thread is done.
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, (size_t{8} << 20) * syntax::kFrameScale);
  pthread_t th;
  auto run = [](void* p) -> void* {
    (*static_cast<const std::function<void()>*>(p))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&th, &attr, run, const_cast<std::function<void()>*>(&f)), 0);
  pthread_join(th, nullptr);
  pthread_attr_destroy(&attr);
}

// Input nested 20,000 deep is refused by both parsers on the same token;
// chains of 20,000 links (loops, not nesting) parse in both, the flat
// tree's root covering every token.
TEST(FlatExpr, DeepInputIsRefusedAlikeAndLongChainsParse) {
  constexpr unsigned kDeep = 20000;
  std::vector<TokenStream> inputs;
  TokenStream parens;
  std::vector<size_t> open;
  // Keeps the index of each open group for close_group. The loop below takes them from the back,
  // so the innermost group is closed first.
  for (unsigned i = 0; i < kDeep; ++i) open.push_back(parens.open_group(Delimiter::Parenthesis));
  parens.ident("a");
  for (; !open.empty(); open.pop_back()) parens.close_group(open.back());
  inputs.push_back(std::move(parens));
  // Prefix forms and right-associative operators nest; the rest chain.
  using Add = void (*)(TokenStream&);
  const Add none = [](TokenStream&) {};
  // A shape becomes `before` 20,000 times, the atom once, then `after` 20,000 times. The `-` row
  // gives 20,000 minus signs and an `a`, each sign nesting in the one before; the `+` row gives
  // `a` and then 20,000 times `+ a`, 40,001 tokens on one level.
  const struct {
    Add before;
    const char* atom;
    Add after;
  } shapes[] = {
      {[](TokenStream& ts) { ts.punct('-', Spacing::Alone); }, "a", none},
      {[](TokenStream& ts) { ts.punct('&', Spacing::Alone).ident("mut"); }, "a", none},
      {[](TokenStream& ts) { ts.ident("box"); }, "a", none},
      {[](TokenStream& ts) { ts.puncts("||"); }, "a", none},
      {[](TokenStream& ts) { ts.ident("return"); }, "a", none},
      {[](TokenStream& ts) { ts.ident("a").punct('=', Spacing::Alone); }, "a", none},
      {[](TokenStream& ts) { ts.ident("a").puncts("+="); }, "a", none},
      {none, "a", [](TokenStream& ts) { ts.punct('+', Spacing::Alone).ident("a"); }},
      {none, "a", [](TokenStream& ts) { ts.punct('.', Spacing::Alone).ident("f"); }},
      {none, "a", [](TokenStream& ts) { ts.ident("as").ident("u8"); }},
      {none, "f", [](TokenStream& ts) { ts.group(Delimiter::Parenthesis, TokenRange()); }},
      {none, "x", [](TokenStream& ts) { ts.punct('?', Spacing::Alone); }},
  };
  for (const auto& shape : shapes) {
    TokenStream ts;
    for (unsigned i = 0; i < kDeep; ++i) shape.before(ts);
    ts.ident(shape.atom);
    for (unsigned i = 0; i < kDeep; ++i) shape.after(ts);
    inputs.push_back(std::move(ts));
  }
  TokenStream ifs;
  ifs.ident("if").ident("a").group(Delimiter::Brace, TokenRange());
  // Adds 20,000 `else if` links and no final `else`. As with the shapes, no verdict is written
  // down for this input; the two parsers must reach the same one.
  for (unsigned i = 0; i < kDeep; ++i) ifs.ident("else").ident("if").ident("a").group(Delimiter::Brace, TokenRange());
  inputs.push_back(std::move(ifs));
  for (const TokenStream& in : inputs) {
    // Parsing and checking run on the limited stack, and so does the destruction of the results,
    // as `v` and `tree` are locals of this lambda. A failed ASSERT or a return leaves the lambda
    // alone, so the loop goes on with the next input.
    on_small_stack([&] {
      ParseStream vps(in.range());
      auto v = syntax::parse_expr(vps);
      Tree tree(in.range());
      ParseStream fps(in.range());
      const Status f = flat::parse_expr(fps, tree);
      // The printed message has to come from the parser that failed, as the other holds no error.
      // Past this line the verdicts are equal, so testing `v` answers for both.
      ASSERT_EQ(v.ok(), f.ok()) << (f.ok() ? v.error().message : f.error().message);
      if (!v.ok()) {
        // The literal fixes the reason: without it both could stop at the same ordinary syntax
        // error and still agree.
        EXPECT_EQ(f.error().message, "nesting too deep");
        EXPECT_EQ(f.error().message, v.error().message);
        EXPECT_EQ(f.error().start.id, v.error().start.id);
        return;
      }
      EXPECT_TRUE(fps.is_empty());
      ASSERT_EQ(tree.roots().size(), 1u);
      EXPECT_EQ(tree.tokens(tree.last()).flat_size(), in.flat_size());
      // A chain needs a node for each of its 20,000 links and one for the atom, 20,001 at least.
      // Links folded together would fall short of that even though the root still covered all the
      // tokens.
      EXPECT_GT(tree.size(), kDeep);
    });
  }
}

}  // namespace
}  // namespace vantrel
