// Expressions: precedence and associativity, the struct-literal restriction
// of conditions, every expression form, printing back with spans, reparse
// stability, the default traversal, error messages and depth limits.
#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "support/test_support.h"
#include "syntax/syntax.h"

namespace vantrel {
namespace {

using namespace syntax;

// Parses source text and hand-built token streams as expressions, and checks the tree, the printed
// tokens, their spans and the errors. Trees are compared as strings: `shape` and its helpers
// recurse through the nodes and put parentheses around operator applications, so a table row
// states the grouping it expects. `check_shapes` lexes and parses a row, compares its shape, then
// has `round_trips` print the tree and parse it again. Visitor subclasses record what the default
// traversal reaches, and the depth tests parse, print, visit and copy on a thread with a limited
// stack.
template <class T>
std::string text(const T& node) {
  return to_token_stream(node).to_string();
}

// Declared ahead because `shape` and the two helpers below call one another.
std::string shape(const Expr& e);

// A child may be absent, as in `..` or a bare `return`. It then adds nothing, which is why
// `return` has the shape `(return )` with a space left before the parenthesis.
std::string shape_opt(const Box<Expr>& e) { return e ? shape(*e) : ""; }

// Separators are written between elements and a trailing one is dropped, so `[a, b,]` and `[a, b]`
// have the same shape. The round trip is what checks the trailing comma.
std::string shape_list(const Punctuated<Expr>& list) {
  std::string s;
  for (size_t i = 0; i < list.size(); ++i) s += (i ? ", " : "") + shape(list[i]);
  return s;
}

// The expression with every operator application in parentheses, so that
// a test states the tree: `a + b * c` has the shape `(a + (b * c))`.
// Leaves (paths, literals, blocks, ...) are their printed tokens.
std::string shape(const Expr& e) {
  // Attributes of compound nodes come first; leaves print their own.
  std::string attrs;
  // The cast is needed to call `attrs()` on a const expression; the list is only read here. A null
  // pointer and an empty list both leave the prefix empty.
  if (const auto* a = const_cast<Expr&>(e).attrs(); a && !a->empty()) {
    TokenStream ts;
    outer_attrs_to_tokens(*a, ts);
    attrs = ts.to_string() + " ";
  }
  // One generic lambda serves every alternative and picks its branch at compile time from the type
  // held. The attribute prefix is put in front of the result after the visit, so no branch has to
  // add it.
  return visit(
             [&](const auto& n) -> std::string {
               using T = std::decay_t<decltype(n)>;
               if constexpr (std::is_same_v<T, ExprBinary>) {
                 return "(" + shape_opt(n.left) + " " + std::string(binop_text(n.op.kind)) + " " + shape_opt(n.right) +
                        ")";
               } else if constexpr (std::is_same_v<T, ExprAssign>) {
                 return "(" + shape_opt(n.left) + " = " + shape_opt(n.right) + ")";
               } else if constexpr (std::is_same_v<T, ExprRange>) {
                 const char* op = n.limits.kind == RangeLimitsKind::HalfOpen ? ".." : "..=";
                 return "(" + shape_opt(n.start) + op + shape_opt(n.end) + ")";
               } else if constexpr (std::is_same_v<T, ExprCast>) {
                 return "(" + shape_opt(n.expr) + " as " + text(*n.ty) + ")";
               } else if constexpr (std::is_same_v<T, ExprUnary>) {
                 // Any operator other than negation and `!` is shown as `*`, so a further operator
                 // kind would need its own case here.
                 const char* op = n.op.kind == UnOpKind::Neg ? "-" : n.op.kind == UnOpKind::Not ? "!" : "*";
                 return "(" + std::string(op) + shape_opt(n.expr) + ")";
               } else if constexpr (std::is_same_v<T, ExprReference>) {
                 return std::string("(&") + (n.mutability ? "mut " : "") + shape_opt(n.expr) + ")";
               } else if constexpr (std::is_same_v<T, ExprRawAddr>) {
                 return std::string("(&raw ") + (n.is_mut ? "mut " : "const ") + shape_opt(n.expr) + ")";
               } else if constexpr (std::is_same_v<T, ExprField>) {
                 return "(" + shape_opt(n.base) + "." + text(n.member) + ")";
               } else if constexpr (std::is_same_v<T, ExprMethodCall>) {
                 // The turbofish is part of the shape, so `x.f::<T>(a, b)` and `x.f(a, b)` compare
                 // as different.
                 return "(" + shape_opt(n.receiver) + "." + n.method.text + (n.turbofish ? text(*n.turbofish) : "") +
                        "(" + shape_list(n.args) + "))";
               } else if constexpr (std::is_same_v<T, ExprCall>) {
                 return "(" + shape_opt(n.func) + "(" + shape_list(n.args) + "))";
               } else if constexpr (std::is_same_v<T, ExprIndex>) {
                 return "(" + shape_opt(n.expr) + "[" + shape_opt(n.index) + "])";
               } else if constexpr (std::is_same_v<T, ExprTry>) {
                 return "(" + shape_opt(n.expr) + "?)";
               } else if constexpr (std::is_same_v<T, ExprAwait>) {
                 return "(" + shape_opt(n.base) + ".await)";
               } else if constexpr (std::is_same_v<T, ExprLet>) {
                 return "(let " + text(*n.pat) + " = " + shape_opt(n.expr) + ")";
               } else if constexpr (std::is_same_v<T, ExprParen>) {
                 // Parentheses from the source add their own pair to that of the operator inside:
                 // `(a + b)` becomes `((a + b))`, while `(a)` stays `(a)`.
                 return "(" + shape_opt(n.expr) + ")";
               } else if constexpr (std::is_same_v<T, ExprTuple>) {
                 // The comma of a one-element tuple is kept, since `(a,)` without it would look
                 // like the parenthesized `(a)`.
                 return "(" + shape_list(n.elems) + (n.elems.size() == 1 ? ",)" : ")");
               } else if constexpr (std::is_same_v<T, ExprArray>) {
                 return "[" + shape_list(n.elems) + "]";
               } else if constexpr (std::is_same_v<T, ExprClosure>) {
                 // Parameters, return type and body make up the shape. `move`, `async` and
                 // `for<'a>` are left out, so `move |a, b: u8,| a` gives `(|a, b: u8| a)` and
                 // those words are checked by the round trip.
                 std::string params;
                 for (size_t i = 0; i < n.inputs.size(); ++i) params += (i ? ", " : "") + text(n.inputs[i]);
                 return "(|" + params + "| " + (n.output.arrow ? "-> " + text(*n.output.ty) + " " : "") +
                        shape_opt(n.body) + ")";
               } else if constexpr (std::is_same_v<T, ExprReturn>) {
                 return "(return " + shape_opt(n.expr) + ")";
               } else if constexpr (std::is_same_v<T, ExprBreak>) {
                 return "(break " + (n.label ? n.label->name() + " " : "") + shape_opt(n.expr) + ")";
               } else if constexpr (std::is_same_v<T, ExprIf>) {
                 // The branches' blocks are printed as tokens, so grouping inside them is not
                 // shown. An `else if` is an expression of its own and appears in its own
                 // parentheses.
                 return "(if " + shape_opt(n.cond) + " " + text(n.then_branch) +
                        (n.else_branch ? " else " + shape_opt(n.else_branch) : "") + ")";
               } else if constexpr (std::is_same_v<T, ExprWhile>) {
                 // A label on the loop is not shown: `'b: while c {}` has the shape `(while c
                 // {})`.
                 return "(while " + shape_opt(n.cond) + " " + text(n.body) + ")";
               } else if constexpr (std::is_same_v<T, ExprForLoop>) {
                 return "(for " + text(*n.pat) + " in " + shape_opt(n.expr) + " " + text(n.body) + ")";
               } else if constexpr (std::is_same_v<T, ExprMatch>) {
                 // Each arm gets its own parentheses, with its comma kept inside, so a row states
                 // where one arm ends and whether a comma followed it. Attributes of the match and
                 // of its arms are left out.
                 std::string arms;
                 for (const Arm& a : n.arms) {
                   arms += "(" + text(*a.pat) + (a.guard ? " if " + shape(*a.guard) : "") + " => " + shape(*a.body) +
                           (a.comma ? ",)" : ")");
                 }
                 return "(match " + shape_opt(n.expr) + " " + arms + ")";
               } else {
                 // `text(e)` already prints a leaf's attributes. The prefix is captured by
                 // reference and read only after the visit, so emptying it here keeps `#[a] x`
                 // from showing `#[a]` twice.
                 attrs.clear();
                 return text(e);
               }
             },
             e.kind)
      .insert(0, attrs);
}

// The source text lexes, parses as one expression, prints back to the same
// tokens with the same spans, and the printed tokens parse to the same tree.
::testing::AssertionResult round_trips(const test::Lexed& src, const Expr& e) {
  TokenStream printed = to_token_stream(e);
  const auto& a = printed.tokens();
  const auto& b = src.tokens.tokens();
  // This comes first because the loop below walks both token lists with one index and relies on
  // them matching.
  if (!same_tokens(printed, src.tokens)) {
    return ::testing::AssertionFailure() << "printed `" << printed.to_string() << "`";
  }
  for (size_t i = 0; i < a.size(); ++i) {
    // Matching token text does not show that the source positions survived printing, so the spans
    // are compared one by one.
    if (!(a[i].span == b[i].span)) return ::testing::AssertionFailure() << "token " << i << " lost its span";
  }
  auto again = parse_all<Expr>(printed.range());
  if (!again.ok()) return ::testing::AssertionFailure() << "reparse failed: " << again.error().message;
  // Trees with different grouping can print the same tokens, so the shapes are compared, which do
  // show the grouping.
  if (shape(again.value()) != shape(e)) {
    return ::testing::AssertionFailure() << "reparse changed the tree: " << shape(again.value());
  }
  TokenStream printed2 = to_token_stream(again.value());
  if (!same_tokens(printed2, printed)) return ::testing::AssertionFailure() << "second print differs";
  return ::testing::AssertionSuccess();
}

struct ShapeCase {
  std::string_view source;
  std::string_view shape;
};

void check_shapes(const std::vector<ShapeCase>& cases) {
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(std::string(c.source));
    test::Lexed src = test::lex_ok(c.source);
    auto r = parse_all<Expr>(src.range());
    // A failed parse leaves this function at once and the remaining rows are not run, since there
    // is no value to take a shape of. Mismatches further down let the loop go on.
    ASSERT_TRUE(r.ok()) << r.error().message << " at `" << test::error_covers(r.error(), src.map) << "`";
    // The shape is lexed again and compared token by token, so spacing in the expected strings
    // does not matter: `a::b` matches a printed `a :: b`.
    TokenStream got = test::tokens(shape(r.value()));
    EXPECT_TOKENS(got, c.shape);
    EXPECT_TRUE(round_trips(src, r.value()));
  }
}

// Chains of equal rank show associativity: `a - b - c` groups to the left, while `a = b = c` and
// `a += b -= c` group to the right. Mixed rows show rank, and `a & b == c` groups as `((a & b) ==
// c)`, the reverse of C.
TEST(SyntaxExpr, BinaryPrecedenceAndAssociativity) {
  check_shapes({
      {"a + b * c", "(a + (b * c))"},
      {"a * b + c", "((a * b) + c)"},
      {"a - b - c", "((a - b) - c)"},
      {"a / b % c * d", "(((a / b) % c) * d)"},
      {"a << b + c", "(a << (b + c))"},
      {"a | b ^ c & d", "(a | (b ^ (c & d)))"},
      {"a & b == c", "((a & b) == c)"},
      {"a == b && c != d", "((a == b) && (c != d))"},
      {"a || b && c", "(a || (b && c))"},
      {"a && b || c", "((a && b) || c)"},
      {"a < b && c >= d", "((a < b) && (c >= d))"},
      {"a >> b >>= c", "((a >> b) >>= c)"},
      {"a = b = c", "(a = (b = c))"},
      {"a += b -= c", "(a += (b -= c))"},
      {"a = b || c", "(a = (b || c))"},
      {"x = y == z", "(x = (y == z))"},
      {"a & &b", "(a & (&b))"},
      {"a && &b", "(a && (&b))"},
      {"a - -b", "(a - (-b))"},
  });
}

// Postfix forms bind tighter than prefix operators, which bind tighter than casts, which bind
// tighter than binary operators. So `-x.y()` negates the call's result, `-a as u8` casts the
// negated value, and `a + b as u8` casts `b` alone. `&raw` with neither `const` nor `mut` after it
// is a plain reference to a path named `raw`.
TEST(SyntaxExpr, PrefixPostfixAndCasts) {
  check_shapes({
      {"-x.y()", "(-(x.y()))"},
      {"!a == b", "((!a) == b)"},
      {"*a.b", "(*(a.b))"},
      {"-a as u8", "((-a) as u8)"},
      {"&a as *const u8 as usize", "(((&a) as *const u8) as usize)"},
      {"a + b as u8", "(a + (b as u8))"},
      {"a as u8 + b", "((a as u8) + b)"},
      {"a as u8 == b", "((a as u8) == b)"},
      {"&mut x[0]", "(&mut (x[0]))"},
      {"&&x", "(&(&x))"},
      {"&raw const x", "(&raw const x)"},
      {"&raw mut x.f", "(&raw mut (x.f))"},
      {"&raw", "(&raw)"},
      {"x.0", "(x.0)"},
      {"x.0.1", "((x.0).1)"},
      {"x.0.1.2", "(((x.0).1).2)"},
      {"a.b.c()", "((a.b).c())"},
      {"x.f::<T>(a, b)", "(x.f::<T>(a, b))"},
      {"f(a)(b)", "((f(a))(b))"},
      {"x?.y.await?", "((((x?).y).await)?)"},
      {"a[b][c]", "((a[b])[c])"},
      {"a.0.f(x.1)", "((a.0).f((x.1)))"},
      {"(b as [u8; (c as [u8; a]).f]).g", "(((b as [u8; (c as [u8; a]).f])).g)"},
  });
}

// A range binds looser than comparison and tighter than assignment: `a == b..c` starts at `a ==
// b`, and `x = a..b` assigns the whole range. Jumps and closures take everything to their right,
// as in `return a + b`. The value of a `let` stops before `&&`, so `let Some(x) = y && z` is an
// `&&` with the `let` on its left.
TEST(SyntaxExpr, RangesAndJumps) {
  check_shapes({
      {"a..b", "(a..b)"},
      {"a..", "(a..)"},
      {"..b", "(..b)"},
      {"..", "(..)"},
      {"a..=b", "(a..=b)"},
      {"..=b", "(..=b)"},
      {"a + 1..b * 2", "((a + 1)..(b * 2))"},
      {"a == b..c", "((a == b)..c)"},
      {"a..b == c", "(a..(b == c))"},
      {"x = a..b", "(x = (a..b))"},
      {"a..b = c", "((a..b) = c)"},
      {"f(..)", "(f((..)))"},
      {"return a + b", "(return (a + b))"},
      {"return", "(return )"},
      {"break 'a x = y", "(break 'a (x = y))"},
      {"break", "(break )"},
      {"a || return", "(a || (return ))"},
      {"|x| x + 1", "(|x| (x + 1))"},
      {"|x| a = x", "(|x| (a = x))"},
      {"|| ..", "(|| (..))"},
      {"move |a, b: u8,| a", "(|a, b: u8| a)"},
      {"|&(a, b)| a", "(|&(a, b)| a)"},
      {"for<'a> async move |x: &'a u8| -> &'a u8 { x }", "(|x: &'a u8| -> &'a u8 { x })"},
      {"let Some(x) = y && z", "((let Some(x) = y) && z)"},
      {"let a = b == c && let d = e", "((let a = (b == c)) && (let d = e))"},
      {"_ = f()", "(_ = (f()))"},
  });
}

// In a condition the brace after a path opens the body, so `if x == S {}` compares `x` with the
// path `S`. Parentheses, call arguments and closures inside them lift this rule, as in `if f(S {})
// {}`. Outside a condition, `x == S {}` holds a struct literal again.
TEST(SyntaxExpr, StructLiteralRestrictionInConditions) {
  check_shapes({
      {"if x == S {}", "(if (x == S) {})"},
      {"if S {} else {}", "(if S {} else {})"},
      {"if (S {}) == x {}", "(if ((S {}) == x) {})"},
      {"if f(S {}) {}", "(if (f(S {})) {})"},
      {"if x.any(|y| y == S {}) {}", "(if (x.any((|y| (y == S {})))) {})"},
      {"while x {}", "(while x {})"},
      {"while let Some(x) = it.next() { f(x) }", "(while (let Some(x) = (it.next())) { f(x) })"},
      {"for a in b {}", "(for a in b {})"},
      {"for i in 0.. {}", "(for i in (0..) {})"},
      {"match s {}", "(match s )"},
      {"if let Some(x) = y && z {}", "(if ((let Some(x) = y) && z) {})"},
      {"if a { b } else if c { d } else { e }", "(if a { b } else (if c { d } else { e }))"},
      {"S { a, b: 1, ..base }", "S { a, b: 1, ..base }"},
      {"S { 0: x, 1: y }", "S { 0: x, 1: y }"},
      {"S { a, .. }", "S { a, .. }"},
      {"<S as T>::A { x }", "<S as T>::A { x }"},
      {"x == S {}", "(x == S {})"},
  });
}

// A body that is a block ends its arm without a comma, so in `A => {} -1 => 2` the `-1` is the
// pattern of a second arm and not a subtraction. `{}.f()` still goes on as a method call, and its
// arm then needs the comma.
TEST(SyntaxExpr, MatchArmsAndTheBlockLikeRule) {
  check_shapes({
      {"match x { A => {} B => 1, }", "(match x (A => {}) (B => 1,))"},
      {"match x { A => 1, B => 2 }", "(match x (A => 1,) (B => 2))"},
      {"match x { A | B if c => {}, | C => () }", "(match x (A | B if c => {},) (| C => ()))"},
      {"match x { A => if a {} else {} B => loop {} }", "(match x (A => (if a {} else {})) (B => loop {}))"},
      {"match x { A => {} -1 => 2 }", "(match x (A => {}) (-1 => 2))"},
      {"match x { A => {}.f(), B => 2 }", "(match x (A => ({}.f()),) (B => 2))"},
      {"match x { #![attr] #[a] A => m! {}, }", "(match x (A => m! {},))"},
      {"match x { S { a, .. } => a, _ => 0 }", "(match x (S { a, .. } => a,) (_ => 0))"},
  });
}

// `async`, `await`, `dyn` and `try` are identifiers where their keyword
// constructs cannot start (2015 code); where they can, they keep them.
TEST(SyntaxExpr, Edition2015IdentifiersAndTheKeywordsTheyStayElsewhere) {
  // In these rows the word is followed by an operator, parentheses, `::` or nothing, so no keyword
  // construct can start. In `async.await` the first word is a path, and the second is still the
  // await operator.
  check_shapes({
      {"async + try * await", "(async + (try * await))"},
      {"dyn(await)", "(dyn(await))"},
      {"try::f(async)", "(try::f(async))"},
      {"async.await", "(async.await)"},
      {"x.try.dyn", "((x.try).dyn)"},
      {"-async", "(-async)"},
  });
  // `async {}` is a leaf to `shape` and comes out as its tokens whatever node was built, so these
  // rows test the kind of node directly.
  struct Case {
    const char* source;
    // A function pointer is enough because the lambdas below capture nothing.
    bool (*kind)(const Expr&);
  } cases[] = {
      {"async {}", [](const Expr& e) { return holds_alternative<ExprAsync>(e.kind); }},
      {"async move {}", [](const Expr& e) { return holds_alternative<ExprAsync>(e.kind); }},
      {"async |x| x", [](const Expr& e) { return holds_alternative<ExprClosure>(e.kind); }},
      {"async move || 1", [](const Expr& e) { return holds_alternative<ExprClosure>(e.kind); }},
      {"try {}", [](const Expr& e) { return holds_alternative<ExprTryBlock>(e.kind); }},
      {"x.await", [](const Expr& e) { return holds_alternative<ExprAwait>(e.kind); }},
      {"async", [](const Expr& e) { return holds_alternative<ExprPath>(e.kind); }},
      {"try", [](const Expr& e) { return holds_alternative<ExprPath>(e.kind); }},
      {"await", [](const Expr& e) { return holds_alternative<ExprPath>(e.kind); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    test::Lexed src = test::lex_ok(c.source);
    auto e = parse_all<Expr>(src.range());
    ASSERT_TRUE(e.ok()) << e.error().message;
    EXPECT_TRUE(c.kind(e.value())) << text(e.value());
  }
}

// An outer attribute in front of a binary expression belongs to its leftmost operand: `#[a] x + y`
// gives `(#[a] x + y)`, not `#[a] (x + y)`. In front of a prefix operator it covers the whole
// unary expression. `-1` is a negation applied to the literal `1`.
TEST(SyntaxExpr, EveryPrimaryForm) {
  check_shapes({
      {"1", "1"},
      {"\"s\"", "\"s\""},
      {"true", "true"},
      {"b'a'", "b'a'"},
      {"1.5e3f64", "1.5e3f64"},
      {"-1", "(-1)"},
      {"()", "()"},
      {"(a,)", "(a,)"},
      {"(a, b)", "(a, b)"},
      {"(a)", "(a)"},
      {"((a))", "((a))"},
      {"[]", "[]"},
      {"[a]", "[a]"},
      {"[a, b,]", "[a, b]"},
      {"[0; 4]", "[0; 4]"},
      {"a::b::<T>::c", "a::b::<T>::c"},
      {"<T as Tr>::f()", "(<T as Tr>::f())"},
      {"<T>::f", "<T>::f"},
      {"::std::x", "::std::x"},
      {"Self::new()", "(Self::new())"},
      {"self.a", "(self.a)"},
      {"r#match", "r#match"},
      {"m!(a)", "m!(a)"},
      {"m![a]", "m![a]"},
      {"m! { a }", "m! { a }"},
      {"a::m!(x).f()", "(a::m!(x).f())"},
      {"{ a; b }", "{ a; b }"},
      {"unsafe { x }", "unsafe { x }"},
      {"const { 1 }", "const { 1 }"},
      {"async { 1 }", "async { 1 }"},
      {"async move { 1 }", "async move { 1 }"},
      {"'a: { break 'a 1 }", "'a: { break 'a 1 }"},
      {"'a: loop { continue 'a }", "'a: loop { continue 'a }"},
      {"'b: while c {}", "(while c {})"},
      {"'c: for x in y {}", "(for x in y {})"},
      {"try { x? }", "try { x? }"},
      {"loop {}", "loop {}"},
      {"continue", "continue"},
      {"yield x", "yield x"},
      {"become f(x)", "become f(x)"},
      {"_", "_"},
      {"#[a] x + y", "(#[a] x + y)"},
      {"#[a] #[b] -x", "#[a] #[b] (-x)"},
      {"f(#[a] x)", "(f(#[a] x))"},
  });
}

// An expression handed over by macro_rules as `$e` arrives in an
// invisible group and stays one operand.
TEST(SyntaxExpr, InvisibleGroups) {
  // The stream is built by hand because source text has no way to write an invisible delimiter.
  TokenStream ts;
  // The returned handle is needed to close this same group. The span id 7 is an arbitrary mark,
  // looked for again in the parsed group further down.
  size_t g = ts.open_group(Delimiter::None, Span{7});
  ts.ident("a").punct('+', Spacing::Alone).ident("b");
  ts.close_group(g);
  ts.punct('*', Spacing::Alone).literal("2");
  auto r = parse_all<Expr>(ts.range());
  ASSERT_TRUE(r.ok()) << r.error().message;
  const auto* mul = get_if<ExprBinary>(&r.value().kind);
  ASSERT_TRUE(mul);
  EXPECT_EQ(mul->op.kind, BinOpKind::Mul);
  // The group as a whole is the left operand of `*`. Read without it, `a + b * 2` would make `b *
  // 2` the inner operation.
  const auto* grp = get_if<ExprGroup>(&mul->left->kind);
  ASSERT_TRUE(grp);
  EXPECT_EQ(grp->group.open.id, 7u);
  EXPECT_TRUE(same_tokens(to_token_stream(r.value()), ts));
  // The printed stream must still begin with the invisible group, or parsing it again would
  // regroup the operators.
  EXPECT_TRUE(to_token_stream(r.value()).tokens()[0].is_group(Delimiter::None));

  // A group followed by `::` holds a type: its tokens are read through.
  TokenStream ty;
  size_t t = ty.open_group(Delimiter::None);
  ty.ident("Vec");
  ty.close_group(t);
  // An empty range makes an empty `()`, so the stream reads `Vec::new()` with `Vec` inside the
  // invisible group.
  ty.puncts("::").ident("new").group(Delimiter::Parenthesis, TokenRange());
  auto call = parse_all<Expr>(ty.range());
  ASSERT_TRUE(call.ok()) << call.error().message;
  // The group does not become an operand here: the result is a call, with the group's tokens read
  // as the start of the path.
  EXPECT_TRUE(holds_alternative<ExprCall>(call.value().kind));
}

TEST(SyntaxExpr, TupleIndexFieldsKeepTheFloatToken) {
  test::Lexed src = test::lex_ok("x.0.1");
  auto r = parse_all<Expr>(src.range());
  ASSERT_TRUE(r.ok());
  // The lexer yields `x`, `.` and the float `0.1`. The parser splits the float into two accesses,
  // so the outer field is `.1` and its base is `x.0`.
  const auto& outer = get<ExprField>(r.value().kind);
  const auto& inner = get<ExprField>(outer.base->kind);
  EXPECT_EQ(get<Index>(outer.member.kind).index, 1u);
  EXPECT_EQ(get<Index>(inner.member.kind).index, 0u);
  // Both halves carry the span of the one literal.
  const Span lit = src.tokens.tokens()[2].span;
  EXPECT_EQ(get<Index>(outer.member.kind).span, lit);
  EXPECT_EQ(get<Index>(inner.member.kind).span, lit);
  // The outer field keeps the original literal, so that printing can give back one float token.
  ASSERT_TRUE(outer.float_literal);
  EXPECT_EQ(outer.float_literal->text, "0.1");
  // `x`, `.` and `0.1` make three tokens; printing the two indexes separately would make five.
  EXPECT_EQ(to_token_stream(r.value()).flat_size(), 3u);
}

// `covers` is the source text under the error's span, or `<call site>` when there is no token to
// point at.
struct ErrorCase {
  std::string_view source;
  std::string_view message;
  std::string_view covers;
};

TEST(SyntaxExpr, ErrorsAndTheirPlacement) {
  // Where input runs out decides the place: `x.` has nothing around it and falls back to the call
  // site, while `(x.)` points at the `)`. A chained comparison is reported at its second operator,
  // so `a < b > c` points at `>`. After a cast, `<` is read as the start of generic arguments,
  // which is why `x as usize < y` fails.
  const ErrorCase cases[] = {
      {"", "unexpected end of input, expected an expression", "<call site>"},
      {"a +", "unexpected end of input, expected an expression", "<call site>"},
      {"fn", "expected an expression", "fn"},
      {"f(a,, b)", "expected an expression", ","},
      {"(a b)", "expected `,`", "b"},
      {"a < b > c", "comparison operators cannot be chained", ">"},
      {"a == b != c", "comparison operators cannot be chained", "!="},
      {"a..b..c", "unexpected token", "."},
      {"x.", "unexpected end of input, expected identifier or integer", "<call site>"},
      {"(x.)", "unexpected end of input, expected identifier or integer", ")"},
      {"x.fn", "expected identifier, found keyword `fn`", "fn"},
      {"x.1e3", "expected identifier or integer", "1e3"},
      {"x as usize < y", "`<` is interpreted as a start of generic arguments for `usize`, not a comparison", "<"},
      {"x as u8 << 2", "`<<` is interpreted as a start of generic arguments for `u8`, not a shift", "<"},
      {"x as u8.f()", "casts cannot be followed by a method call", "."},
      {"x as u8.0", "casts cannot be followed by a field access", "."},
      {"x as u8[0]", "casts cannot be followed by indexing", "[0]"},
      {"x as T?", "casts cannot be followed by `?`", "?"},
      {"x as (u8)(1)", "casts cannot be followed by a function call", "(1)"},
      {"if x {} else y", "expected `if` or curly braces", "y"},
      {"if x y", "expected curly braces", "y"},
      {"'a: x", "expected one of: `loop`, `while`, `for`, curly braces", "x"},
      {"match x { A => 1 B => 2 }", "expected `,`", "B"},
      {"match x { A 1 }", "expected `=>`", "1"},
      {"S { 0 }", "expected `:`", "}"},
      {"S { a b }", "expected `,`", "b"},
      {"S { ..a, b }", "unexpected token, expected `}`", ","},
      {"|x| -> u8 x", "expected curly braces", "x"},
      {"[a; b c]", "unexpected token, expected `]`", "c"},
      {"x[a b]", "unexpected token, expected `]`", "b"},
      {"x.f::<T>", "unexpected end of input, expected parentheses", "<call site>"},
      {"&raw const", "unexpected end of input, expected an expression", "<call site>"},
      {"for x y {}", "expected `in`", "y"},
      {"|a b| a", "expected `,`", "b"},
      {"a = b c", "unexpected token", "c"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(std::string(c.source));
    test::Lexed src = test::lex_ok(c.source);
    auto r = parse_all<Expr>(src.range());
    // The streamed text is evaluated only if this assertion fails, which is exactly when `r` holds
    // a value to print.
    ASSERT_FALSE(r.ok()) << text(r.value());
    EXPECT_EQ(r.error().message, c.message);
    EXPECT_EQ(test::error_covers(r.error(), src.map), c.covers);
  }
}

// Records every expression kind reached, and the identifiers of paths,
// bindings and fields in the order they are met.
struct Recorder : VisitMut {
  std::set<size_t> kinds;
  std::vector<std::string> names;
  size_t macros = 0;
  void visit_expr(Expr& e) override {
    kinds.insert(e.kind.index());
    visit_expr_mut(*this, e);
  }
  void visit_path_segment(PathSegment& s) override {
    // The name is stored before going deeper, so a segment comes ahead of the names in its generic
    // arguments, as in the source.
    names.emplace_back(s.ident.text);
    visit_path_segment_mut(*this, s);
  }
  void visit_pat_ident(PatIdent& p) override {
    names.emplace_back(p.ident.text);
    visit_pat_ident_mut(*this, p);
  }
  void visit_member(Member& m) override {
    // A tuple index such as `.0` holds no identifier and adds no name.
    if (const auto* id = get_if<Ident>(&m.kind)) names.emplace_back(id->text);
  }
  void visit_macro(Macro& m) override {
    ++macros;
    visit_macro_mut(*this, m);
  }
};

// The digit test is what keeps out `as`, `async` and `await`, which also start with `a`; `a0` and
// `a61` pass.
bool numbered(const std::string& s) { return s.size() > 1 && s[0] == 'a' && s[1] >= '0' && s[1] <= '9'; }

TEST(SyntaxExpr, DefaultTraversalReachesEveryKindInSourceOrder) {
  // One block holding every expression kind but the invisible group. Every
  // `aN` is a node the traversal must reach; `x` sits where only tokens are
  // kept (macro arguments, `become`) or names no node (method names).
  const std::string_view source = R"({
    [a0, a1]; a2 = a3; async { a4 }; a5.await; a6 + a7; { a8 }; 'l: loop { break 'l a9 };
    a10(a11); a12 as a13; |a14: a15| a16; const { a17 }; continue; a18.a19; for a20 in a21 { a22 }
    if let a23 = a24 { a25 } else { a26 }; a27[a28]; _; 1; (m!(x)); match a30 { a31 if a32 => a33 }
    a34.x::<a36>(a37); (a38); <a39 as a40>::a41; a42..a43; &raw const a44; &a45; [a46; a47];
    return a48; a49 { a50: a51, ..a52 }; a53?; try { a54 }; (a55, a56); -a57; unsafe { a58 };
    while a59 { a60 } yield a61; become x
  })";
  test::Lexed src = test::lex_ok(source);
  auto r = parse_all<Expr>(src.range());
  ASSERT_TRUE(r.ok()) << r.error().message << " at " << test::error_covers(r.error(), src.map);
  Recorder rec;
  rec.visit_expr(r.value());
  // The count comes from the variant type itself, so a newly added kind fails this test until the
  // source above contains it.
  const size_t kinds = decltype(Expr::kind)::size;
  for (size_t k = 0; k < kinds; ++k) {
    // An empty group expression is built just to learn its index, which therefore stays right if
    // the alternatives are reordered.
    if (k == Expr{ExprGroup{}}.kind.index()) continue;  // see InvisibleGroups
    EXPECT_TRUE(rec.kinds.count(k)) << "expression kind " << k << " not reached";
  }
  // The expected names are read from the source tokens, so a new `aN` in the text needs no second
  // list. Comparing whole vectors catches a node that is missed, visited twice or visited out of
  // order.
  std::vector<std::string> want;
  for (const Token& t : src.tokens.tokens()) {
    if (t.is_ident() && numbered(std::string(t.text))) want.emplace_back(t.text);
  }
  std::vector<std::string> got;
  // Names such as `x` and `m` are recorded too and have to be dropped before comparing.
  for (const std::string& n : rec.names) {
    if (numbered(n)) got.push_back(n);
  }
  EXPECT_EQ(got, want);
  // `m!(x)` is the one macro call in the source.
  EXPECT_EQ(rec.macros, 1u);
}

// Runs `f` on a thread with an 8 MiB stack, as rustc gives a proc macro
// (scaled as the frames are under sanitizers).
void on_small_stack(const std::function<void()>& f) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, (size_t{8} << 20) * kFrameScale);
  pthread_t th;
  // A lambda without captures converts to the plain function pointer that pthreads takes, so `f`
  // travels through the `void*` argument.
  auto run = [](void* p) -> void* {
    (*static_cast<const std::function<void()>*>(p))();
    return nullptr;
  };
  // The cast removes const because the argument is a `void*`; `run` restores it before calling. If
  // no thread was started, the assertion returns before the join.
  ASSERT_EQ(pthread_create(&th, &attr, run, const_cast<std::function<void()>*>(&f)), 0);
  // Waiting here keeps `f`, and the locals its callers capture by reference, alive for as long as
  // the thread runs.
  pthread_join(th, nullptr);
  pthread_attr_destroy(&attr);
}

std::string repeat(std::string_view s, size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

// Token streams built directly: no lexer limits get in the way.
TokenStream chain(size_t n, char op) {
  // `n` links join `n + 1` operands: `chain(2, '+')` is `a + a + a`, five tokens.
  TokenStream ts;
  ts.ident("a");
  for (size_t i = 0; i < n; ++i) ts.punct(op, Spacing::Alone).ident("a");
  return ts;
}

// The starting expression is counted as well, so `a + a` gives 3: the addition and its two
// operands.
struct CountExprs : VisitMut {
  size_t n = 0;
  void visit_expr(Expr& e) override {
    ++n;
    visit_expr_mut(*this, e);
  }
};

// Input nested 100,000 deep, and chains of 100,000 links (which are loops,
// not nesting), on a thread with the compiler's stack.
struct DeepInput {
  std::string name;
  TokenStream tokens;
  bool nested;  // refused with "nesting too deep"; else a chain that parses
};

TEST(SyntaxExpr, DeepInputIsRefusedNotCrashingAndLongChainsParse) {
  // A lambda called on the spot lets the list be filled step by step and still be const
  // afterwards.
  const std::vector<DeepInput> inputs = [] {
    std::vector<DeepInput> v;
    TokenStream parens;
    std::vector<size_t> open;
    // The handles are kept in order so that the loop below can close the innermost group first.
    for (int i = 0; i < 100000; ++i) open.push_back(parens.open_group(Delimiter::Parenthesis));
    parens.ident("a");
    while (!open.empty()) {
      parens.close_group(open.back());
      open.pop_back();
    }
    v.push_back(DeepInput{"100000 nested parentheses", std::move(parens), true});
    v.push_back(DeepInput{"100000 chained `+`", chain(100000, '+'), false});
    // Assignment groups to the right, so each `=` sits inside the one before it and counts as
    // nesting. `+` groups to the left and can be parsed in a loop, so the same length is accepted.
    v.push_back(DeepInput{"100000 chained `=`", chain(100000, '='), true});
    v.push_back(DeepInput{"100000 chained `.`", chain(100000, '.'), false});
    TokenStream neg;
    // Each `-` takes the rest of the input as its operand, so this is nesting even without any
    // brackets.
    for (int i = 0; i < 100000; ++i) neg.punct('-', Spacing::Alone);
    neg.ident("a");
    v.push_back(DeepInput{"100000 prefix `-`", std::move(neg), true});
    TokenStream casts;
    casts.ident("a");
    // Each cast wraps what stands to its left, as in `a as u8 as u8`, so this grows as a chain.
    for (int i = 0; i < 100000; ++i) casts.ident("as").ident("u8");
    v.push_back(DeepInput{"100000 casts", std::move(casts), false});
    TokenStream calls;
    calls.ident("f");
    for (int i = 0; i < 100000; ++i) calls.group(Delimiter::Parenthesis, TokenRange());
    v.push_back(DeepInput{"100000 calls", std::move(calls), false});
    TokenStream closures;
    // `||` is an empty parameter list, and the body of each closure is the next closure.
    for (int i = 0; i < 100000; ++i) closures.puncts("||");
    closures.ident("a");
    v.push_back(DeepInput{"100000 closures", std::move(closures), true});
    // In the tree each `if` lies in the else branch of the one before, yet this must be accepted
    // like a chain.
    TokenStream ifs = test::tokens("if a {}" + repeat(" else if a {}", 100000));
    v.push_back(DeepInput{"100000 else-ifs", std::move(ifs), false});
    // Chains inside parentheses inside chains.
    TokenStream mixed;
    std::vector<size_t> levels;
    for (int i = 0; i < 200; ++i) levels.push_back(mixed.open_group(Delimiter::Parenthesis));
    mixed.ident("a");
    while (!levels.empty()) {
      mixed.close_group(levels.back());
      levels.pop_back();
      // The fields follow the group just closed, which becomes the base of their chain and then
      // the content of the next group out. 200 levels of 200 fields make 40,000 field accesses.
      for (int j = 0; j < 200; ++j) mixed.punct('.', Spacing::Alone).ident("f");
    }
    v.push_back(DeepInput{"200 levels of parentheses each followed by 200 fields", std::move(mixed), false});
    // The same through cast types, whose array lengths hold the next level.
    std::string casts_in_types = "a";
    // The text is wrapped from the inside out: the first pass gives `(b as [u8; a])` with 100 `.f`
    // behind it, and the next puts all of that in the array length. 60 passes give 6,000 fields.
    for (int i = 0; i < 60; ++i) casts_in_types = "(b as [u8; " + casts_in_types + "])" + repeat(".f", 100);
    v.push_back(DeepInput{"60 levels of casts to array types, each followed by 100 fields",
                          test::tokens(casts_in_types), false});
    return v;
  }();
  for (const DeepInput& in : inputs) {
    SCOPED_TRACE(in.name);
    // Inside this lambda an assertion returns from the lambda alone, so a failing input does not
    // keep the later ones from running.
    on_small_stack([&] {
      auto r = parse_all<Expr>(in.tokens.range());
      if (in.nested) {
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().message, "nesting too deep");
        // A refused input has no tree, so the checks below do not apply to it.
        return;
      }
      ASSERT_TRUE(r.ok()) << r.error().message;
      // Printed, visited, copied and destroyed without recursing along the chain.
      EXPECT_TRUE(same_tokens(to_token_stream(r.value()), in.tokens));
      CountExprs count;
      count.visit_expr(r.value());
      // The smallest accepted input is the one with casts: 6,000 fields plus its parentheses,
      // casts and paths. It passes this bound only if the traversal enters the array lengths
      // inside types; the outermost level alone has about a hundred expressions.
      EXPECT_GT(count.n, 6000u);
      // Both the copy and the original are destroyed when the lambda ends, so that work too has to
      // fit on the limited stack.
      Expr copy = r.value();
      EXPECT_TRUE(same_tokens(to_token_stream(copy), in.tokens));
    });
  }
}

TEST(SyntaxExpr, ChainsWithinTheLimitParsePrintAndVisitOnASmallStack) {
  // `=` is refused at 100,000 links but must be accepted at 200, where its nesting stays within
  // the limit. `+` and `.` cover left-growing trees of the same length.
  for (char op : {'+', '.', '='}) {
    TokenStream ts = chain(200, op);
    on_small_stack([&] {
      auto r = parse_all<Expr>(ts.range());
      ASSERT_TRUE(r.ok()) << r.error().message;
      EXPECT_TRUE(same_tokens(to_token_stream(r.value()), ts));
      Recorder rec;
      rec.visit_expr(r.value());
      Expr copy = r.value();
      // The copy must print the same text as the original after the visitor has been through the
      // original.
      EXPECT_EQ(text(copy), text(r.value()));
    });
  }
}

}  // namespace
}  // namespace vantrel
