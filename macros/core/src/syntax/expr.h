// Expressions, every form Rust has, each with its outer attributes. Also
// the data of blocks (`Block`, parsed and printed in stmt.h) and of match
// arms, struct-literal fields and labels.
//
// Parenthesised expressions are kept as ExprParen nodes, so printing needs
// no precedence logic; a tree built by hand must add ExprParen where Rust
// needs parentheses.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "syntax/attr.h"
#include "syntax/common.h"
#include "syntax/forward.h"
#include "syntax/generics.h"
#include "syntax/mac.h"
#include "syntax/parse_stream.h"
#include "syntax/path.h"
#include "syntax/ty.h"

namespace vantrel::syntax {

// `{ #![inner] stmts }`. Inner attributes are kept here for every block
// (function bodies, block expressions, loops ...).
struct Block {
  DelimSpan brace;
  std::vector<Attribute> inner_attrs;
  std::vector<Stmt> stmts;
};

// `'label:` before a loop or block.
struct Label {
  Lifetime name;
  Punct colon;
};

// A tuple field index `0` in `x.0`; `span` is the literal's span.
struct Index {
  uint32_t index = 0;
  Span span{};
};

// A field name or tuple index in `x.f`, `x.0`, `S { f: v }`, `S { 0: v }`.
struct Member {
  Sum<Ident, Index> kind;
  VT_SUM_NODE(Member)
};

enum class BinOpKind : uint8_t {
  Add,
  Sub,
  Mul,
  Div,
  Rem,
  And,
  Or,
  BitXor,
  BitAnd,
  BitOr,
  Shl,
  Shr,
  Eq,
  Lt,
  Le,
  Ne,
  Ge,
  Gt,
  AddAssign,
  SubAssign,
  MulAssign,
  DivAssign,
  RemAssign,
  BitXorAssign,
  BitAndAssign,
  BitOrAssign,
  ShlAssign,
  ShrAssign,
};
// The operator's text: "+", "&&", "<<=", ...
std::string_view binop_text(BinOpKind k);

struct BinOp {
  BinOpKind kind = BinOpKind::Add;
  Punct spans;
};

enum class UnOpKind : uint8_t { Deref, Not, Neg };
struct UnOp {
  UnOpKind kind = UnOpKind::Deref;
  Punct spans;  // one character: `*`, `!`, `-`
};

// `..` or `..=` (`...` is written `..=` in expressions but kept as written).
enum class RangeLimitsKind : uint8_t { HalfOpen, Closed, ClosedDots3 };
struct RangeLimits {
  RangeLimitsKind kind = RangeLimitsKind::HalfOpen;
  Punct spans;
};

struct ExprArray {
  std::vector<Attribute> attrs;
  DelimSpan bracket;
  Punctuated<Expr> elems;  // `,`
};

struct ExprAssign {
  std::vector<Attribute> attrs;
  Box<Expr> left;
  Punct eq;
  Box<Expr> right;
};

struct ExprAsync {
  std::vector<Attribute> attrs;
  Span async_token{};
  std::optional<Span> capture;  // `move`
  Block block;
};

struct ExprAwait {
  std::vector<Attribute> attrs;
  Box<Expr> base;
  Punct dot;
  Span await_token{};
};

// `a + b`, `a += b` and every other binary operator.
struct ExprBinary {
  std::vector<Attribute> attrs;
  Box<Expr> left;
  BinOp op;
  Box<Expr> right;
};

struct ExprBlock {
  std::vector<Attribute> attrs;
  std::optional<Label> label;
  Block block;
};

struct ExprBreak {
  std::vector<Attribute> attrs;
  Span break_token{};
  std::optional<Lifetime> label;
  Box<Expr> expr;  // optional
};

struct ExprCall {
  std::vector<Attribute> attrs;
  Box<Expr> func;
  DelimSpan paren;
  Punctuated<Expr> args;  // `,`
};

struct ExprCast {
  std::vector<Attribute> attrs;
  Box<Expr> expr;
  Span as_token{};
  Box<Type> ty;
};

// `for<'a> static async move |a, b: T| -> R { body }`
struct ExprClosure {
  std::vector<Attribute> attrs;
  std::optional<BoundLifetimes> lifetimes;
  std::optional<Span> constness;
  std::optional<Span> movability;  // `static`
  std::optional<Span> asyncness;
  std::optional<Span> capture;  // `move`
  Punct or1;
  Punctuated<Pat> inputs;  // `,`
  Punct or2;
  ReturnType output;
  Box<Expr> body;
};

// `const { ... }`
struct ExprConst {
  std::vector<Attribute> attrs;
  Span const_token{};
  Block block;
};

struct ExprContinue {
  std::vector<Attribute> attrs;
  Span continue_token{};
  std::optional<Lifetime> label;
};

// `base.member`. When `x.0.1` was written with the float literal `0.1`,
// the outer node has `float_literal` set to that literal, so that printing
// gives back the one token (the inner node's member is then `0`).
struct ExprField {
  std::vector<Attribute> attrs;
  Box<Expr> base;
  Punct dot;
  Member member;
  std::optional<Token> float_literal;
};

struct ExprForLoop {
  std::vector<Attribute> attrs;
  std::optional<Label> label;
  Span for_token{};
  Box<Pat> pat;
  Span in_token{};
  Box<Expr> expr;
  Block body;
};

// An expression in an invisible group (from a macro_rules `$e:expr`).
struct ExprGroup {
  std::vector<Attribute> attrs;
  DelimSpan group;
  Box<Expr> expr;
};

// `if cond { } else if ... else { }`; the else branch is an ExprIf or an ExprBlock.
struct ExprIf {
  std::vector<Attribute> attrs;
  Span if_token{};
  Box<Expr> cond;
  Block then_branch;
  std::optional<Span> else_token;
  Box<Expr> else_branch;  // present exactly when else_token is
};

struct ExprIndex {
  std::vector<Attribute> attrs;
  Box<Expr> expr;
  DelimSpan bracket;
  Box<Expr> index;
};

// `_` in expression position.
struct ExprInfer {
  std::vector<Attribute> attrs;
  Span underscore{};
};

// `let pat = expr` in conditions (let chains).
struct ExprLet {
  std::vector<Attribute> attrs;
  Span let_token{};
  Box<Pat> pat;
  Punct eq;
  Box<Expr> expr;
};

// A literal token (including `true` / `false`, kept as identifiers).
struct ExprLit {
  std::vector<Attribute> attrs;
  Token lit{};
};

struct ExprLoop {
  std::vector<Attribute> attrs;
  std::optional<Label> label;
  Span loop_token{};
  Block body;
};

struct ExprMacro {
  std::vector<Attribute> attrs;
  Macro mac;
};

struct Arm {
  std::vector<Attribute> attrs;
  Box<Pat> pat;
  std::optional<Span> if_token;
  Box<Expr> guard;  // present exactly when if_token is
  Punct fat_arrow;
  Box<Expr> body;
  std::optional<Punct> comma;
};

struct ExprMatch {
  std::vector<Attribute> attrs;
  Span match_token{};
  Box<Expr> expr;
  DelimSpan brace;
  std::vector<Attribute> inner_attrs;
  std::vector<Arm> arms;
};

// `receiver.method::<T>(args)`
struct ExprMethodCall {
  std::vector<Attribute> attrs;
  Box<Expr> receiver;
  Punct dot;
  Ident method;
  std::optional<AngleBracketedGenericArguments> turbofish;
  DelimSpan paren;
  Punctuated<Expr> args;  // `,`
};

struct ExprParen {
  std::vector<Attribute> attrs;
  DelimSpan paren;
  Box<Expr> expr;
};

// A path in expression position, possibly qualified: `a::b::<T>`, `<T as Tr>::f`.
// Also the node of path patterns (`None`, `Self::V`, `<T>::C`).
struct ExprPath {
  std::vector<Attribute> attrs;
  std::optional<QSelf> qself;
  Path path;
};

// `a..b`, `..`, `a..=b`; start and end optional. Also the node of range patterns.
struct ExprRange {
  std::vector<Attribute> attrs;
  Box<Expr> start;
  RangeLimits limits;
  Box<Expr> end;
};

// `&raw const x` / `&raw mut x`
struct ExprRawAddr {
  std::vector<Attribute> attrs;
  Punct and_token;
  Span raw{};
  Span mutability{};  // the `const` or `mut` keyword
  bool is_mut = false;
  Box<Expr> expr;
};

struct ExprReference {
  std::vector<Attribute> attrs;
  Punct and_token;
  std::optional<Span> mutability;
  Box<Expr> expr;
};

// `[expr; len]`
struct ExprRepeat {
  std::vector<Attribute> attrs;
  DelimSpan bracket;
  Box<Expr> expr;
  Punct semi;
  Box<Expr> len;
};

struct ExprReturn {
  std::vector<Attribute> attrs;
  Span return_token{};
  Box<Expr> expr;  // optional
};

// `a: expr` or the shorthand `a` (colon absent; expr is then the path `a`).
struct FieldValue {
  std::vector<Attribute> attrs;
  Member member;
  std::optional<Punct> colon;
  Box<Expr> expr;
};

// `Path { a: 1, b, ..base }`
struct ExprStruct {
  std::vector<Attribute> attrs;
  std::optional<QSelf> qself;
  Path path;
  DelimSpan brace;
  Punctuated<FieldValue> fields;  // `,`
  std::optional<Punct> dot2;
  Box<Expr> rest;  // optional, only with dot2 (`..` alone is allowed)
};

struct ExprTry {
  std::vector<Attribute> attrs;
  Box<Expr> expr;
  Punct question;
};

struct ExprTryBlock {
  std::vector<Attribute> attrs;
  Span try_token{};
  Block block;
};

struct ExprTuple {
  std::vector<Attribute> attrs;
  DelimSpan paren;
  Punctuated<Expr> elems;  // `,`
};

struct ExprUnary {
  std::vector<Attribute> attrs;
  UnOp op;
  Box<Expr> expr;
};

struct ExprUnsafe {
  std::vector<Attribute> attrs;
  Span unsafe_token{};
  Block block;
};

struct ExprWhile {
  std::vector<Attribute> attrs;
  std::optional<Label> label;
  Span while_token{};
  Box<Expr> cond;
  Block body;
};

struct ExprYield {
  std::vector<Attribute> attrs;
  Span yield_token{};
  Box<Expr> expr;  // optional
};

struct Expr {
  Sum<ExprArray, ExprAssign, ExprAsync, ExprAwait, ExprBinary, ExprBlock, ExprBreak, ExprCall, ExprCast, ExprClosure,
      ExprConst, ExprContinue, ExprField, ExprForLoop, ExprGroup, ExprIf, ExprIndex, ExprInfer, ExprLet, ExprLit,
      ExprLoop, ExprMacro, ExprMatch, ExprMethodCall, ExprParen, ExprPath, ExprRange, ExprRawAddr, ExprReference,
      ExprRepeat, ExprReturn, ExprStruct, ExprTry, ExprTryBlock, ExprTuple, ExprUnary, ExprUnsafe, ExprWhile, ExprYield,
      Verbatim>
      kind;
  // The destructor walks chains with `visit`, which does not throw (the
  // checker cannot see through its table of functions).
  VT_SUM_NODE(Expr)  // NOLINT(bugprone-exception-escape)
  // The outer attributes of whichever kind this is (Verbatim has none: null).
  std::vector<Attribute>* attrs();
};

// A whole expression, struct literals allowed.
Result<Expr> parse_expr(ParseStream& ps);
// An expression where a struct literal is not allowed at the top level
// (conditions of `if`/`while`/`match`/`for`): `if x {}` reads `x` then a block.
Result<Expr> parse_expr_no_struct(ParseStream& ps);
// `Block`-like expression forms for statement position are parsed in stmt.cpp.
Result<Member> parse_member(ParseStream& ps);
template <>
Result<Expr> parse_node<Expr>(ParseStream& ps);

void to_tokens(const Expr& e, TokenStream& ts);
void to_tokens(const Member& m, TokenStream& ts);
void to_tokens(const Label& l, TokenStream& ts);
void to_tokens(const Arm& a, TokenStream& ts);
void to_tokens(const FieldValue& f, TokenStream& ts);

}  // namespace vantrel::syntax
