// Statements and blocks: `let`, items, macro statements, expression
// statements and the block-like rule, empty statements, printing with
// spans, reparse stability, traversal and errors.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/test_support.h"
#include "syntax/syntax.h"

namespace vantrel {
namespace {

using namespace syntax;

// One word per statement: "let", "let: =" (type, initializer), "let = else",
// "item", "mac" / "mac;", "expr" / "expr;", ";" (empty).
std::string describe(const Block& b) {
  // The separator is added only once something has been written, so `{}` gives "".
  std::string out;
  for (const Stmt& s : b.stmts) {
    if (!out.empty()) out += " | ";
    visit(
        [&](const auto& n) {
          using T = std::decay_t<decltype(n)>;
          if constexpr (std::is_same_v<T, Local>) {
            out += "let";
            // The type is part of the pattern, not of the `let` itself, so `let x: u8 = 1;` adds
            // ":" here and " =" below, giving "let: =".
            if (holds_alternative<PatType>(n.pat.kind)) out += ":";
            if (n.init) out += " =";
            if (n.init && n.init->diverge) out += " else";
          } else if constexpr (std::is_same_v<T, Box<Item>>) {
            out += "item";
          } else if constexpr (std::is_same_v<T, StmtExpr>) {
            // An empty statement is held as an expression statement whose Verbatim has no tokens.
            // It has to be tested first, or a lone `;` would be reported as an ordinary
            // expression.
            if (holds_alternative<Verbatim>(n.expr.kind) && get<Verbatim>(n.expr.kind).tokens.empty()) {
              out += ";";
            } else {
              out += n.semi ? "expr;" : "expr";
            }
          } else {
            out += n.semi ? "mac;" : "mac";
          }
        },
        s.kind);
  }
  return out;
}

struct Case {
  std::string_view source;
  std::string_view stmts;
};

// An `if`, `match`, loop or plain block at the start of a statement ends it without a semicolon,
// so `{ {} - 1 }` is two statements, the second a negation. A method call still continues it:
// `match x {}.f();` is one. For macros, `m! { x }` ends by itself, `m!(x) + 1` is an expression,
// and a last `m![x]` with no semicolon is the block's value, hence "expr".
TEST(SyntaxStmt, StatementKindsAndTheBlockLikeRule) {
  const Case cases[] = {
      {"{}", ""},
      {"{ let x; }", "let"},
      {"{ let x: u8 = 1; }", "let: ="},
      {"{ let (a, b) = t; }", "let ="},
      {"{ let A | B = x; }", "let ="},
      {"{ let Some(x) = y else { return }; }", "let = else"},
      {"{ #[a] let x = 1; }", "let ="},
      {"{ fn f() {} struct S; use a::b; impl S {} }", "item | item | item | item"},
      {"{ const X: u8 = 1; static S: u8 = 1; unsafe fn f() {} async fn g() {} }", "item | item | item | item"},
      {"{ mod m {} trait T {} type A = B; extern \"C\" {} pub fn f() {} #[a] enum E {} }",
       "item | item | item | item | item | item"},
      {"{ union U { a: u8 } macro_rules! m { () => {} } }", "item | item"},
      {"{ m!(x); m! { x } m![x] }", "mac; | mac | expr"},
      {"{ try!(x); a::m!(y); }", "mac; | mac;"},
      {"{ m![x].len(); m!(x) + 1 }", "expr; | expr"},
      {"{ m! {}.f() }", "expr"},
      {"{ unsafe { x } const { 1 }; async {}; async move {}; static || 1; }", "expr | expr; | expr; | expr; | expr;"},
      {"{ if a {} b }", "expr | expr"},
      {"{ if a {} else {} match x {} loop {} while a {} for x in y {} 'a: {} z }",
       "expr | expr | expr | expr | expr | expr | expr"},
      {"{ {} - 1 }", "expr | expr"},
      {"{ match x {}.f(); }", "expr;"},
      {"{ x; y }", "expr; | expr"},
      {"{ ; ; x }", "; | ; | expr"},
      {"{ #[a] x + y; }", "expr;"},
      {"{ union.x = 1; union }", "expr; | expr"},
      {"{ #![allow(x)] a }", "expr"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.source));
    test::Lexed src = test::lex_ok(c.source);
    auto r = parse_all<Block>(src.range());
    ASSERT_TRUE(r.ok()) << r.error().message << " at `" << test::error_covers(r.error(), src.map) << "`";
    EXPECT_EQ(describe(r.value()), c.stmts);
    TokenStream printed = to_token_stream(r.value());
    // Asserted before the loop, which indexes src.tokens by the length of printed.
    ASSERT_TRUE(same_tokens(printed, src.tokens)) << printed.to_string();
    for (size_t i = 0; i < printed.flat_size(); ++i) {
      EXPECT_EQ(printed.tokens()[i].span, src.tokens.tokens()[i].span) << "token " << i;
    }
    auto again = parse_all<Block>(printed.range());
    ASSERT_TRUE(again.ok()) << again.error().message;
    EXPECT_EQ(describe(again.value()), c.stmts);
    // describe() sees only the outline of a block, so the second printing is compared token by
    // token to catch a difference inside an expression.
    EXPECT_TRUE(same_tokens(to_token_stream(again.value()), printed));
  }
}

// An attribute binds tighter than a binary operator, so `#[a] x + y` parses as `(#[a] x) + y`: the
// sum node has no attributes and its left operand has one.
TEST(SyntaxStmt, AttributesOfAnExpressionStatementGoToItsFirstOperand) {
  test::Lexed src = test::lex_ok("#[a] x + y;");
  auto r = parse_all<Stmt>(src.range());
  ASSERT_TRUE(r.ok()) << r.error().message;
  const auto& e = get<StmtExpr>(r.value().kind).expr;
  const auto& bin = get<ExprBinary>(e.kind);
  EXPECT_TRUE(bin.attrs.empty());
  EXPECT_EQ(get<ExprPath>(bin.left->kind).attrs.size(), 1u);
}

TEST(SyntaxStmt, ErrorsAndTheirPlacement) {
  struct ErrorCase {
    std::string_view source;
    std::string_view message;
    std::string_view covers;
  };
  // Inside braces, running out of input is reported on the closing `}`, as for `{ let }`. A
  // missing semicolon is reported on the token found in its place: `{ a b }` points at `b`.
  const ErrorCase cases[] = {
      {"{ a b }", "expected `;`", "b"},
      {"{ m!(x) y }", "expected `;`", "y"},
      {"{ m![x] + 1 y }", "expected `;`", "y"},
      {"{ let x = 1 }", "expected `;`", "}"},
      {"{ let }", "unexpected end of input, expected pattern", "}"},
      {"{ let x = ; }", "expected an expression", ";"},
      {"{ let x = y else z; }", "expected curly braces", "z"},
      {"{ let x: = 1; }", "expected type", "="},
      {"{ #[a] }", "unexpected end of input, expected an expression", "}"},
      {"x", "expected curly braces", "x"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(std::string(c.source));
    test::Lexed src = test::lex_ok(c.source);
    auto r = parse_all<Block>(src.range());
    ASSERT_FALSE(r.ok()) << describe(r.value());
    EXPECT_EQ(r.error().message, c.message);
    EXPECT_EQ(test::error_covers(r.error(), src.map), c.covers);
  }
}

// Only the overrides for a local, its initializer and a macro statement go on to their children.
// The others stop the walk, so the body of `fn f() {}` adds nothing after "item".
struct Order : VisitMut {
  std::vector<std::string> seen;
  void visit_local(Local& l) override {
    seen.push_back("local");
    visit_local_mut(*this, l);
  }
  void visit_local_init(LocalInit& l) override {
    seen.push_back("init");
    visit_local_init_mut(*this, l);
  }
  void visit_item(Item&) override { seen.push_back("item"); }
  void visit_stmt_macro(StmtMacro& m) override {
    seen.push_back("stmt_macro");
    visit_stmt_macro_mut(*this, m);
  }
  void visit_macro(Macro&) override { seen.push_back("macro"); }
  void visit_pat_ident(PatIdent& p) override { seen.push_back("pat " + p.ident.text); }
  void visit_type(Type&) override { seen.push_back("type"); }
  void visit_expr_path(ExprPath& p) override { seen.push_back("path " + p.path.segments[0].ident.text); }
  void visit_attribute(Attribute&) override { seen.push_back("attr"); }
};

TEST(SyntaxStmt, TraversalVisitsEveryStatementPartInOrder) {
  // The block's inner attribute comes first, then "local" with its own attribute, pattern and
  // type. "init" follows with `b`, then `c` from the else block. The macro statement adds two
  // entries, one for the statement and one for the macro in it, and the tail expression `d` ends
  // the list.
  test::Lexed src = test::lex_ok("{ #![i] #[o] let a: T = b else { c }; fn f() {} m!(); d }");
  auto r = parse_all<Block>(src.range());
  ASSERT_TRUE(r.ok()) << r.error().message;
  Order o;
  o.visit_block(r.value());
  const std::vector<std::string> want = {"attr",   "local",  "attr", "pat a",      "type",  "init",
                                         "path b", "path c", "item", "stmt_macro", "macro", "path d"};
  EXPECT_EQ(o.seen, want);
}

// Each brace pair is the only statement in the one around it. The parser has to return an error at
// some depth rather than recurse to the innermost block.
TEST(SyntaxStmt, DeepBlocksAreRefused) {
  TokenStream ts;
  std::vector<size_t> open;
  for (int i = 0; i < 100000; ++i) open.push_back(ts.open_group(Delimiter::Brace));
  while (!open.empty()) {
    ts.close_group(open.back());
    open.pop_back();
  }
  auto r = parse_all<Block>(ts.range());
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message, "nesting too deep");
}

}  // namespace
}  // namespace vantrel
