// Expression parsing.
//
// Binary operators are parsed by precedence climbing over `Prec`, in the
// order of Rust's operator table: assignment (right-associative), ranges
// (not chainable), `||`, `&&`, comparisons (not chainable either), `|`, `^`,
// `&`, shifts, `+ -`, `* / %`, `as`, then prefix and postfix operators.
// Whether a struct literal may appear at the top level (not in the
// condition of `if`, `while`, `match`, `for`) is a separate flag passed down;
// any group lifts it again.
#include <algorithm>
#include <string>
#include <utility>

#include "syntax/expr.h"
#include "syntax/expr_internal.h"
#include "syntax/item.h"
#include "syntax/keywords.h"
#include "syntax/pat.h"
#include "syntax/stmt.h"
#include "syntax/visit_mut.h"

namespace vantrel::syntax {

using detail::Cx;

namespace {

// Ordered from loosest to tightest, because the parser compares levels with `<` and `>`. `Any` is
// below every operator: as a base it admits all of them, and as the answer of peek_prec it means
// that no operator follows.
enum class Prec : uint8_t {
  Any,
  Assign,
  Range,
  Or,
  And,
  Compare,
  BitOr,
  BitXor,
  BitAnd,
  Shift,
  Sum,
  Product,
  Cast,
};

Prec prec_of(BinOpKind k) {
  switch (k) {
    case BinOpKind::Mul:
    case BinOpKind::Div:
    case BinOpKind::Rem: return Prec::Product;
    case BinOpKind::Add:
    case BinOpKind::Sub: return Prec::Sum;
    case BinOpKind::Shl:
    case BinOpKind::Shr: return Prec::Shift;
    case BinOpKind::BitAnd: return Prec::BitAnd;
    case BinOpKind::BitXor: return Prec::BitXor;
    case BinOpKind::BitOr: return Prec::BitOr;
    case BinOpKind::Eq:
    case BinOpKind::Lt:
    case BinOpKind::Le:
    case BinOpKind::Ne:
    case BinOpKind::Ge:
    case BinOpKind::Gt: return Prec::Compare;
    case BinOpKind::And: return Prec::And;
    case BinOpKind::Or: return Prec::Or;
    // What is left are the compound assignments such as `+=`, which bind as loosely as `=`.
    default: return Prec::Assign;
  }
}

struct OpText {
  std::string_view text;
  BinOpKind kind;
};

// Longest first, so that `<<=` wins over `<<` and `<`.
constexpr OpText kBinOps[] = {
    {"<<=", BinOpKind::ShlAssign},
    {">>=", BinOpKind::ShrAssign},
    {"&&", BinOpKind::And},
    {"||", BinOpKind::Or},
    {"<<", BinOpKind::Shl},
    {">>", BinOpKind::Shr},
    {"==", BinOpKind::Eq},
    {"<=", BinOpKind::Le},
    {"!=", BinOpKind::Ne},
    {">=", BinOpKind::Ge},
    {"+=", BinOpKind::AddAssign},
    {"-=", BinOpKind::SubAssign},
    {"*=", BinOpKind::MulAssign},
    {"/=", BinOpKind::DivAssign},
    {"%=", BinOpKind::RemAssign},
    {"^=", BinOpKind::BitXorAssign},
    {"&=", BinOpKind::BitAndAssign},
    {"|=", BinOpKind::BitOrAssign},
    {"+", BinOpKind::Add},
    {"-", BinOpKind::Sub},
    {"*", BinOpKind::Mul},
    {"/", BinOpKind::Div},
    {"%", BinOpKind::Rem},
    {"^", BinOpKind::BitXor},
    {"&", BinOpKind::BitAnd},
    {"|", BinOpKind::BitOr},
    {"<", BinOpKind::Lt},
    {">", BinOpKind::Gt},
};

// Finds the operator at the cursor without consuming it. The first match in table order wins, so
// the result is only right while longer operators stand before their own prefixes. Plain `=`, `..`
// and `as` are not in the table, and binops and peek_prec test for them separately.
const OpText* peek_binop(const ParseStream& ps) {
  const Token* t = ps.peek_token();
  if (!t || !t->is_punct()) return nullptr;
  const char c = t->punct_char();
  for (const OpText& op : kBinOps) {
    if (op.text[0] == c && ps.peek_punct(op.text)) return &op;
  }
  return nullptr;
}

// `=` that is not `==` or `=>`.
bool peek_assign(const ParseStream& ps) { return ps.peek_punct("=") && !ps.peek_punct("==") && !ps.peek_punct("=>"); }

// The level of whatever could extend an operand at the cursor. The `Any` returned at the end is
// never above the level binop_rhs compares it with, which is what stops its loop.
Prec peek_prec(const ParseStream& ps) {
  if (const OpText* op = peek_binop(ps)) return prec_of(op->kind);
  if (peek_assign(ps)) return Prec::Assign;
  if (ps.peek_punct("..")) return Prec::Range;
  if (ps.peek_keyword("as")) return Prec::Cast;
  return Prec::Any;
}

// Whether the next tokens can begin an expression: decides whether
// `return`, `break`, `yield` and `a..` have an operand.
bool peek_expr_start(const ParseStream& ps) {
  // Works on the first token, plus look-ahead for punctuation that can also belong to an operator.
  // After `return`, a `-` begins an operand but `-=` and `->` do not, and a single `.` counts only
  // as part of `..`. A brace group answers true, so callers that forbid struct literals test for
  // it themselves.
  const Token* t = ps.peek_token();
  if (!t) return false;
  switch (t->kind) {
    case TokenKind::Literal:
    case TokenKind::Group: return true;
    // A raw identifier is a name whatever its text, so `r#as` begins an expression while `as`
    // continues the one before it.
    case TokenKind::Ident: return t->raw || (t->text != "as" && t->text != "else" && t->text != "in");
    case TokenKind::Punct: break;
  }
  switch (t->punct_char()) {
    case '!': return !ps.peek_punct("!=");
    case '-': return !ps.peek_punct("-=") && !ps.peek_punct("->");
    case '*': return !ps.peek_punct("*=");
    case '|': return !ps.peek_punct("|=");
    case '&': return !ps.peek_punct("&=");
    case '.': return ps.peek_punct("..");
    case '<': return !ps.peek_punct("<=") && !ps.peek_punct("<<=");
    case ':': return ps.peek_punct("::");
    case '\'': return ps.peek_lifetime();
    case '#': return true;
    default: return false;
  }
}

Error too_deep_at(Span s) { return Error::at(s, std::string(kTooDeepMessage)); }

// A chain link built at this point may not make the tree deeper than the limit.
Status check_depth(const ParseStream& ps, uint32_t depth, Span at) {
  // The operator loops deepen the tree without recursing, so the nesting checks made on recursion
  // do not see that growth. The depth of the stream's own position is added to the depth of the
  // finished subtree, and an excess is reported at the operator that caused it.
  if (ps.exceeds_depth(ps.depth() + depth)) return too_deep_at(at);
  return {};
}

// Looks at the outermost node only: in `(a < b) == c` the left side is a parenthesized expression,
// not a comparison, so the chaining error does not apply to it.
bool is_comparison(const Expr& e) {
  const auto* b = get_if<ExprBinary>(&e.kind);
  return b && prec_of(b->op.kind) == Prec::Compare;
}

bool peek_block_after_kw(const ParseStream& ps, std::string_view kw) {
  return ps.peek_keyword(kw) && ps.peek_token(1) && ps.peek_token(1)->is_group(Delimiter::Brace);
}

// Prepends attributes parsed before an expression to its own.
void attach_attrs(Expr& e, std::vector<Attribute> attrs) {
  if (attrs.empty()) return;
  // Both lists are in source order and the new attributes were written first, so they go to the
  // front of the expression's own.
  if (std::vector<Attribute>* own = e.attrs()) {
    own->insert(own->begin(), std::make_move_iterator(attrs.begin()), std::make_move_iterator(attrs.end()));
    return;
  }
  // A verbatim expression keeps them as tokens.
  auto& v = get<Verbatim>(e.kind);
  // There is no attribute list to extend here, so the attributes are printed into a fresh stream
  // and the old tokens follow them.
  TokenStream ts;
  outer_attrs_to_tokens(attrs, ts);
  ts.append(v.tokens);
  v.tokens = std::move(ts);
}

// Measures how deeply a finished tree nests. Each override counts one level around the default
// traversal, which comes back through the virtual visits for the children; node kinds without an
// override add nothing. `max` is kept between visits, so one meter used on several nodes reports
// the deepest of them.
class DepthMeter : public VisitMut {
 public:
  uint32_t max = 0;
  void visit_expr(Expr& n) override {
    in([&] { visit_expr_mut(*this, n); });
  }
  void visit_type(Type& n) override {
    in([&] { visit_type_mut(*this, n); });
  }
  void visit_pat(Pat& n) override {
    in([&] { visit_pat_mut(*this, n); });
  }
  void visit_stmt(Stmt& n) override {
    in([&] { visit_stmt_mut(*this, n); });
  }
  void visit_block(Block& n) override {
    in([&] { visit_block_mut(*this, n); });
  }
  void visit_item(Item& n) override {
    in([&] { visit_item_mut(*this, n); });
  }
  void visit_generic_argument(GenericArgument& n) override {
    in([&] { visit_generic_argument_mut(*this, n); });
  }
  void visit_type_param_bound(TypeParamBound& n) override {
    in([&] { visit_type_param_bound_mut(*this, n); });
  }

 private:
  template <class F>
  void in(F&& f) {
    // The level is raised before `max` is updated, so a leaf counts as 1, and it is lowered again
    // afterwards so that siblings are measured from the same level.
    ++cur_;
    max = std::max(max, cur_);
    f();
    --cur_;
  }
  uint32_t cur_ = 0;
};

// Small nodes are bounded by their token count; larger ones are measured.
constexpr size_t kMeasureAbove = 24;

// ---- forward declarations ----

Result<Expr> unary_expr(ParseStream& ps, bool allow_struct, Cx& cx, std::vector<Attribute> attrs);
Result<Expr> postfix_loop(ParseStream& ps, Expr e, uint32_t d, Cx& cx);
Result<Expr> atom_expr(ParseStream& ps, bool allow_struct, Cx& cx);
Result<Expr> binops(ParseStream& ps, Expr lhs, uint32_t dl, bool allow_struct, Prec base, Cx& cx);
Result<Expr> binop_rhs(ParseStream& ps, bool allow_struct, Prec prec, Cx& cx);
Result<Expr> if_expr(ParseStream& ps, Cx& cx);

// ---- lists ----

// The comma-separated expressions of a group's contents (trailing comma
// allowed); raises `d` to the deepest element's depth.
Status expr_list(ParseStream& in, Punctuated<Expr>& out, uint32_t& d, Cx& cx) {
  // An empty group gives an empty list, and a trailing comma ends the loop through this condition.
  // For `a b` the comma is missing after `a`, so parse_punct reports the error. `d` is only ever
  // raised, which lets callers pass in the depth they already have.
  while (!in.is_empty()) {
    VT_TRY(e, detail::parse_expr_cx(in, true, cx));
    d = std::max(d, cx.depth);
    out.push_value(std::move(e));
    if (in.is_empty()) break;
    VT_TRY(comma, in.parse_punct(","));
    out.push_punct(comma);
  }
  return {};
}

// ---- binary operators ----

// Extends `lhs` with every operator of precedence `base` or higher.
Result<Expr> binops(ParseStream& ps, Expr lhs, uint32_t dl, bool allow_struct, Prec base, Cx& cx) {
  // `dl` is the depth of `lhs`, and cx.depth brings back the depth of each right operand. In `1 +
  // 2 * 3` the right side `2 * 3` has depth 2, so the sum gets 3. In `1 - 2 - 3` both right
  // operands have depth 1, so the result stays at 2: a left-leaning chain does not grow deeper
  // with its length.
  for (;;) {
    // Only punctuation and `as` continue an expression.
    const Token* next = ps.peek_token();
    if (!next || !(next->is_punct() || next->is_ident("as"))) break;
    Span at = next->span;
    if (const OpText* op = peek_binop(ps)) {
      const Prec p = prec_of(op->kind);
      // The operator is left in the stream for an outer call that accepts looser levels.
      if (p < base) break;
      // Read on a fork, so that the spans for a chaining error are known while the stream still
      // stands before the operator.
      VT_TRY(spans, ps.fork().parse_punct(op->text));
      // `a < b < c` arrives here with `a < b` as `lhs` and is refused. The error reaches from the
      // first to the last character of the second operator.
      if (p == Prec::Compare && is_comparison(lhs)) {
        return Error{"comparison operators cannot be chained", spans.spans[0], spans.spans[op->text.size() - 1]};
      }
      (void)ps.parse_punct(op->text);
      // Compound assignment is right-associative like `=`.
      VT_TRY(rhs, binop_rhs(ps, allow_struct, p, cx));
      dl = std::max(dl, cx.depth + 1);
      lhs = Expr{ExprBinary{{}, box(std::move(lhs)), BinOp{op->kind, spans}, box(std::move(rhs))}};
    } else if (base <= Prec::Assign && peek_assign(ps)) {
      VT_TRY(eq, ps.parse_punct("="));
      // With level Assign, binop_rhs also takes a following assignment, so `a = b = c` becomes `a
      // = (b = c)`.
      VT_TRY(rhs, binop_rhs(ps, allow_struct, Prec::Assign, cx));
      dl = std::max(dl, cx.depth + 1);
      lhs = Expr{ExprAssign{{}, box(std::move(lhs)), eq, box(std::move(rhs))}};
    } else if (base <= Prec::Range && ps.peek_punct("..")) {
      // Ranges do not chain: `a..b..c` leaves the second `..` unparsed.
      if (holds_alternative<ExprRange>(lhs.kind)) break;
      RangeLimits limits;
      // The three-character forms are tested before plain `..`, which is the start of both of
      // them.
      if (ps.peek_punct("..=")) {
        VT_TRY(s, ps.parse_punct("..="));
        limits = RangeLimits{RangeLimitsKind::Closed, s};
      } else if (ps.peek_punct("...")) {
        VT_TRY(s, ps.parse_punct("..."));
        limits = RangeLimits{RangeLimitsKind::ClosedDots3, s};
      } else {
        VT_TRY(s, ps.parse_punct(".."));
        limits = RangeLimits{RangeLimitsKind::HalfOpen, s};
      }
      Box<Expr> end;
      // Closed ranges always parse an end, so a missing one is an error. After plain `..` the end
      // is optional, and where struct literals are forbidden a brace belongs to the enclosing
      // construct: in `for i in 0.. {}` the range is `0..` and the braces are the loop body.
      if (limits.kind != RangeLimitsKind::HalfOpen ||
          (peek_expr_start(ps) && (allow_struct || !ps.peek_group(Delimiter::Brace)))) {
        VT_TRY(e, binop_rhs(ps, allow_struct, Prec::Range, cx));
        dl = std::max(dl, cx.depth);
        end = box(std::move(e));
      }
      // The level goes on top of both sides here, while the other operators add it only to the
      // right side.
      ++dl;
      lhs = Expr{ExprRange{{}, box(std::move(lhs)), limits, std::move(end)}};
    } else if (base <= Prec::Cast && ps.peek_keyword("as")) {
      VT_TRY(as, ps.parse_keyword("as"));
      // Marks where the type begins, both for the second look after a failure and for measuring
      // the tokens the type took.
      ParseStream start = ps.fork();
      auto ty = parse_type_no_plus(ps);
      if (!ty.ok()) {
        // `x as usize < y`: Rust reads `<` as the start of generic arguments.
        ParseStream probe = start.fork();
        if (probe.peek_punct("::")) (void)probe.parse_punct("::");
        std::string name;
        // Walks the plain path segments of the type again, so that `name` ends up as the last one:
        // for `x as a::usize << y` the message names `usize` and speaks of a shift.
        while (probe.peek_ident()) {
          name = probe.peek_token()->ident_text();
          (void)probe.parse_any_ident();
          // With an explicit `::<` the walk stops in front of the `::`. The test for `<` below
          // then fails and the type's own error is returned.
          if (!probe.peek_punct("::") || probe.peek_punct_at(2, '<')) break;
          (void)probe.parse_punct("::");
        }
        if (!name.empty() && probe.peek_punct("<")) {
          const bool shift = probe.peek_punct("<<");
          return Error::at(probe.span(), std::string(shift ? "`<<`" : "`<`") +
                                             " is interpreted as a start of generic arguments for `" + name +
                                             "`, not a " + (shift ? "shift" : "comparison"));
        }
        return std::move(ty).error();
      }
      // The type parser called here does not report a depth through `cx`, so it is derived from
      // the tokens and the node.
      const uint32_t dt = detail::foreign_depth(ps.since(start), ty.value());
      // A cast type cannot take postfix operators.
      const char* follow = nullptr;
      // Only the wording is chosen here; each of these continuations is an error. After the dot,
      // an identifier followed by `:` or by parentheses is called a method call, and anything else
      // except `await` a field access. The expression `(x as T).f()` does not come here, since its
      // cast ends inside the group.
      if (ps.peek_punct(".") && !ps.peek_punct("..")) {
        follow = ps.peek_keyword_at(1, "await") ? "`.await`"
                 : (ps.peek_ident_at(1) && (ps.peek_punct_at(2, ':') ||
                                            (ps.peek_token(2) && ps.peek_token(2)->is_group(Delimiter::Parenthesis))))
                     ? "a method call"
                     : "a field access";
      } else if (ps.peek_punct("?")) {
        follow = "`?`";
      } else if (ps.peek_group(Delimiter::Bracket)) {
        follow = "indexing";
      } else if (ps.peek_group(Delimiter::Parenthesis)) {
        follow = "a function call";
      }
      if (follow) return ps.error_plain(std::string("casts cannot be followed by ") + follow);
      dl = std::max(dl, dt + 1);
      lhs = Expr{ExprCast{{}, box(std::move(lhs)), as, box(std::move(ty).value())}};
    } else {
      break;
    }
    // Checked after each link, so a tree that gets too deep is refused before more is built on it.
    VT_CHECK(check_depth(ps, dl, at));
  }
  // By convention cx.depth holds the depth of the expression just returned. A caller must read it
  // before it parses anything else with the same `cx`.
  cx.depth = dl;
  return lhs;
}

// The right operand of an operator of precedence `prec`: a unary
// expression extended by every operator that binds tighter (or, for
// assignment, equally tight).
Result<Expr> binop_rhs(ParseStream& ps, bool allow_struct, Prec prec, Cx& cx) {
  // Reached once per operator, so right-nested input such as `a = b = c` recurses through here and
  // has to be counted.
  Nest nest(ps);
  if (nest.too_deep()) return ps.too_deep();
  VT_TRY(rhs, unary_expr(ps, allow_struct, cx, {}));
  uint32_t d = cx.depth;
  for (;;) {
    const Prec next = peek_prec(ps);
    // Equal levels are left to the caller's loop, which makes them left-associative: in `a - b -
    // c` this returns `b`. Assignment is the exception and goes on to the right.
    if (!(next > prec || (next == prec && prec == Prec::Assign))) break;
    // In `a = b..c..d` the first round builds `b..c`. The next `..` still looks tighter than `=`,
    // but binops refuses to chain it and consumes nothing, so without comparing cursors this loop
    // would never end.
    const Token* before = ps.cursor();
    VT_TRY(e, binops(ps, std::move(rhs), d, allow_struct, next, cx));
    rhs = std::move(e);
    d = cx.depth;
    // A restriction outside precedence (a range does not chain) can stop
    // without consuming anything.
    if (ps.cursor() == before) break;
  }
  cx.depth = d;
  return rhs;
}

// ---- prefix operators ----

Result<Expr> unary_expr(ParseStream& ps, bool allow_struct, Cx& cx, std::vector<Attribute> attrs) {
  // Reads attributes, prefix operators and one operand with its postfix chain. Prefix operators
  // recurse into this function and postfix ones are applied to the operand first, so `-a.b()`
  // negates the call, while in `-a + b` the `+` is left to binops.
  Nest nest(ps);
  if (nest.too_deep()) return ps.too_deep();
  if (ps.peek_punct("#")) {
    VT_TRY(more, parse_outer_attrs(ps));
    // Attributes handed in by the caller come first in the source, so those read here are
    // appended.
    attrs.insert(attrs.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
  }
  // Taken now because the attributes are moved into the result later. Expressions inside them
  // count towards the depth of the whole node.
  const uint32_t da = attrs.empty() ? 0 : detail::attrs_depth(attrs);
  const Token* first = ps.peek_token();
  // `box` is excluded because it acts as a prefix operator although it is an identifier. At the
  // end of input `first` is null, and the final branch below reports the missing expression
  // through atom_expr.
  if (first && !first->is_punct() && !first->is_ident("box")) {
    // The common case: an operand without prefix operators.
    VT_TRY(atom, atom_expr(ps, allow_struct, cx));
    VT_TRY(e, postfix_loop(ps, std::move(atom), cx.depth, cx));
    cx.depth = std::max(cx.depth, da);
    attach_attrs(e, std::move(attrs));
    return e;
  }
  Expr result;
  // Takes one `&` at a time, so `&&x` becomes a reference to a reference through the recursive
  // call.
  if (ps.peek_punct("&")) {
    VT_TRY(amp, ps.parse_punct("&"));
    // `raw` is special only before `const` or `mut`; in `&raw` or `&raw.x` it is an ordinary
    // variable name.
    if (ps.peek_keyword("raw") && (ps.peek_keyword_at(1, "const") || ps.peek_keyword_at(1, "mut"))) {
      VT_TRY(raw, ps.parse_keyword("raw"));
      const bool is_mut = ps.peek_keyword("mut");
      VT_TRY(m, ps.parse_any_ident());
      VT_TRY(operand, unary_expr(ps, allow_struct, cx, {}));
      result = Expr{ExprRawAddr{{}, amp, raw, m.span, is_mut, box(std::move(operand))}};
    } else {
      std::optional<Span> mut;
      if (ps.peek_keyword("mut")) {
        VT_TRY(m, ps.parse_keyword("mut"));
        mut = m;
      }
      VT_TRY(operand, unary_expr(ps, allow_struct, cx, {}));
      result = Expr{ExprReference{{}, amp, mut, box(std::move(operand))}};
    }
    ++cx.depth;
  } else if (ps.peek_punct("*") || ps.peek_punct("!") || ps.peek_punct("-")) {
    // Copied out before the token is consumed, since it is needed both to parse the operator and
    // to choose its kind.
    const char c = ps.peek_token()->punct_char();
    VT_TRY(spans, ps.parse_punct(std::string_view(&c, 1)));
    const UnOpKind k = c == '*' ? UnOpKind::Deref : c == '!' ? UnOpKind::Not : UnOpKind::Neg;
    VT_TRY(operand, unary_expr(ps, allow_struct, cx, {}));
    result = Expr{ExprUnary{{}, UnOp{k, spans}, box(std::move(operand))}};
    ++cx.depth;
  } else if (ps.peek_keyword("box")) {
    // The unstable `box expr` has no node of its own: its tokens are kept
    // after checking that an operand follows.
    ParseStream start = ps.fork();
    (void)ps.parse_keyword("box");
    // The operand is parsed only to check it and to move the cursor to its end; `since(start)`
    // then covers `box` and the whole operand.
    VT_TRY(operand, unary_expr(ps, allow_struct, cx, {}));
    (void)operand;
    TokenStream ts;
    ts.append(ps.since(start));
    result = Expr{Verbatim{std::move(ts)}};
    // The result is a flat run of tokens, so the depth of the discarded operand does not count.
    cx.depth = 1;
  } else if (ps.peek_punct("..")) {
    // A range without start: `..`, `..b`, `..=b`.
    RangeLimits limits;
    if (ps.peek_punct("..=")) {
      VT_TRY(s, ps.parse_punct("..="));
      limits = RangeLimits{RangeLimitsKind::Closed, s};
    } else if (ps.peek_punct("...")) {
      VT_TRY(s, ps.parse_punct("..."));
      limits = RangeLimits{RangeLimitsKind::ClosedDots3, s};
    } else {
      VT_TRY(s, ps.parse_punct(".."));
      limits = RangeLimits{RangeLimitsKind::HalfOpen, s};
    }
    Box<Expr> end;
    uint32_t d = 0;
    // The same rule as for a range with a start: only plain `..` may lack an end, and a brace is
    // not taken as the end where struct literals are forbidden.
    if (limits.kind != RangeLimitsKind::HalfOpen ||
        (peek_expr_start(ps) && (allow_struct || !ps.peek_group(Delimiter::Brace)))) {
      // Takes only what binds tighter than a range, so `..a + 1` ends at `a + 1` and a second `..`
      // is left over.
      VT_TRY(e, binop_rhs(ps, allow_struct, Prec::Range, cx));
      d = cx.depth;
      end = box(std::move(e));
    }
    result = Expr{ExprRange{{}, Box<Expr>(), limits, std::move(end)}};
    cx.depth = d + 1;
  } else {
    VT_TRY(atom, atom_expr(ps, allow_struct, cx));
    VT_TRY(e, postfix_loop(ps, std::move(atom), cx.depth, cx));
    result = std::move(e);
  }
  cx.depth = std::max(cx.depth, da);
  attach_attrs(result, std::move(attrs));
  return result;
}

// ---- postfix operators ----

bool all_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The tuple index of a literal token `0`, `12` (no suffix).
Result<Index> index_of(std::string_view text, Span span) {
  // Nine digits reach at most 999999999, which fits into 32 bits, so stoul cannot overflow and the
  // cast loses nothing. A suffix, as in `0u8`, fails the digit test.
  if (!all_digits(text) || text.size() > 9) return Error::at(span, "expected identifier or integer");
  return Index{static_cast<uint32_t>(std::stoul(std::string(text))), span};
}

// Wraps `e` once for each call, field, method, `?` or index that follows. `d` is the depth of `e`
// on entry, and the depth of the whole chain goes to cx.depth.
Result<Expr> postfix_loop(ParseStream& ps, Expr e, uint32_t d, Cx& cx) {
  for (;;) {
    const Token* next = ps.peek_token();
    // None of these tokens can continue a postfix chain, so the loop ends without trying the forms
    // one by one.
    if (!next || (next->is_ident() || next->is_literal() || next->is_group(Delimiter::Brace))) break;
    const Span at = next->span;
    // The depth of the link's own operands: the chain itself adds none.
    uint32_t od = 0;
    if (ps.peek_group(Delimiter::Parenthesis)) {
      VT_TRY(g, ps.parenthesized());
      ExprCall call{{}, box(std::move(e)), g.span, {}};
      VT_CHECK(expr_list(g.content, call.args, od, cx));
      e = Expr{std::move(call)};
    } else if (ps.peek_punct(".") && !ps.peek_punct("..")) {
      VT_TRY(dot, ps.parse_punct("."));
      if (ps.peek_keyword("await")) {
        VT_TRY(aw, ps.parse_keyword("await"));
        e = Expr{ExprAwait{{}, box(std::move(e)), dot, aw}};
      } else if (ps.peek_literal()) {
        // A copy, because `text` views it after the stream has moved on and the second field keeps
        // it.
        const Token lit = *ps.peek_token();
        const std::string_view text = lit.text;
        const size_t point = text.find('.');
        // For `0.1` the point is at 1, which gives the fields 0 and 1. Text such as `1e3` or `1.`
        // does not pass this test and is rejected by index_of below.
        if (point != std::string_view::npos && all_digits(text.substr(0, point)) &&
            all_digits(text.substr(point + 1))) {
          // `x.0.1`: the lexer made `0.1` one float token; split it into two
          // index fields that both carry its span.
          VT_TRY(first, index_of(text.substr(0, point), lit.span));
          VT_TRY(second, index_of(text.substr(point + 1), lit.span));
          (void)ps.parse_literal();
          Expr inner{ExprField{{}, box(std::move(e)), dot, Member{first}, std::nullopt}};
          // The dot inside the literal has no token of its own, so the literal's span stands in
          // for it. The whole literal is stored in the outer field only.
          e = Expr{ExprField{{}, box(std::move(inner)), Punct::at(lit.span), Member{second}, lit}};
        } else {
          VT_TRY(index, index_of(text, lit.span));
          (void)ps.parse_literal();
          e = Expr{ExprField{{}, box(std::move(e)), dot, Member{index}, std::nullopt}};
        }
      } else if (ps.peek_ident()) {
        VT_TRY(name, ps.parse_ident());
        std::optional<AngleBracketedGenericArguments> turbofish;
        uint32_t dt = 0;
        if (ps.peek_punct("::")) {
          // The mark allows the tokens of the generic arguments to be counted once they are
          // parsed.
          ParseStream start = ps.fork();
          VT_TRY(args, parse_angle_bracketed(ps, true));
          const size_t n = ps.since(start).flat_size();
          // The token count serves as an upper bound: 5 tokens give `dt` 5 without a walk, while
          // 30 are measured, because such a bound would be too coarse for a long but flat list.
          if (n > kMeasureAbove) {
            DepthMeter m;
            m.visit_angle_bracketed_generic_arguments(args);
            dt = m.max;
          } else {
            dt = static_cast<uint32_t>(n);
          }
          turbofish = std::move(args);
        }
        // After generic arguments the parentheses are required, so `x.f::<T>` alone is an error
        // from `parenthesized`. Without them `x.f` is a field.
        if (turbofish || ps.peek_group(Delimiter::Parenthesis)) {
          VT_TRY(g, ps.parenthesized());
          ExprMethodCall call{{}, box(std::move(e)), dot, std::move(name), std::move(turbofish), g.span, {}};
          VT_CHECK(expr_list(g.content, call.args, od, cx));
          od = std::max(od, dt);
          e = Expr{std::move(call)};
        } else {
          e = Expr{ExprField{{}, box(std::move(e)), dot, Member{std::move(name)}, std::nullopt}};
        }
      } else {
        return ps.expected("identifier or integer");
      }
    } else if (ps.peek_punct("?")) {
      VT_TRY(q, ps.parse_punct("?"));
      e = Expr{ExprTry{{}, box(std::move(e)), q}};
    } else if (ps.peek_group(Delimiter::Bracket)) {
      VT_TRY(g, ps.bracketed());
      VT_TRY(index, detail::parse_expr_cx(g.content, true, cx));
      // An index is exactly one expression, so `a[1, 2]` is refused at the comma.
      VT_CHECK(g.content.expect_end());
      od = cx.depth;
      e = Expr{ExprIndex{{}, box(std::move(e)), g.span, box(std::move(index))}};
    } else {
      break;
    }
    // A link raises the depth only through its operands. In `x[1][2]` each index has depth 1, so
    // both links ask for 2 and the second adds nothing, however long the chain becomes.
    d = std::max(d, od + 1);
    VT_CHECK(check_depth(ps, d, at));
  }
  cx.depth = d;
  return e;
}

// ---- primary expressions ----

Result<std::optional<Span>> opt_keyword(ParseStream& ps, std::string_view kw) {
  // An absent keyword is a success with an empty optional, so modifiers can be read one after
  // another without branching.
  if (!ps.peek_keyword(kw)) return std::optional<Span>{};
  VT_TRY(s, ps.parse_keyword(kw));
  return std::optional<Span>{s};
}

Result<Expr> paren_or_tuple(ParseStream& ps, Cx& cx) {
  VT_TRY(g, ps.parenthesized());
  ParseStream& in = g.content;
  // `()` is the empty tuple, `(a)` a parenthesized expression and `(a,)` a tuple with one element:
  // the comma decides, not the number of elements.
  if (in.is_empty()) {
    cx.depth = 1;
    return Expr{ExprTuple{{}, g.span, {}}};
  }
  VT_TRY(first, detail::parse_expr_cx(in, true, cx));
  uint32_t d = cx.depth;
  if (in.is_empty()) {
    cx.depth = d + 1;
    return Expr{ExprParen{{}, g.span, box(std::move(first))}};
  }
  ExprTuple t{{}, g.span, {}};
  t.elems.push_value(std::move(first));
  VT_TRY(comma, in.parse_punct(","));
  t.elems.push_punct(comma);
  // `d` already holds the depth of the first element, and expr_list raises it for the others.
  VT_CHECK(expr_list(in, t.elems, d, cx));
  cx.depth = d + 1;
  return Expr{std::move(t)};
}

Result<Expr> array_or_repeat(ParseStream& ps, Cx& cx) {
  VT_TRY(g, ps.bracketed());
  ParseStream& in = g.content;
  if (in.is_empty()) {
    cx.depth = 1;
    return Expr{ExprArray{{}, g.span, {}}};
  }
  VT_TRY(first, detail::parse_expr_cx(in, true, cx));
  uint32_t d = cx.depth;
  // Only the token after the first element tells `[x; n]` from a list. Exactly one length
  // expression may follow the `;`.
  if (in.peek_punct(";")) {
    VT_TRY(semi, in.parse_punct(";"));
    VT_TRY(len, detail::parse_expr_cx(in, true, cx));
    VT_CHECK(in.expect_end());
    cx.depth = std::max(d, cx.depth) + 1;
    return Expr{ExprRepeat{{}, g.span, box(std::move(first)), semi, box(std::move(len))}};
  }
  ExprArray a{{}, g.span, {}};
  a.elems.push_value(std::move(first));
  if (!in.is_empty()) {
    VT_TRY(comma, in.parse_punct(","));
    a.elems.push_punct(comma);
    VT_CHECK(expr_list(in, a.elems, d, cx));
  }
  cx.depth = d + 1;
  return Expr{std::move(a)};
}

Result<Label> parse_label(ParseStream& ps) {
  VT_TRY(name, ps.parse_lifetime());
  VT_TRY(colon, ps.parse_punct(":"));
  return Label{std::move(name), colon};
}

// `'a: loop {}`, `'a: while ..`, `'a: for ..`, `'a: { .. }`, or the same
// unlabelled.
Result<Expr> loop_or_block(ParseStream& ps, std::optional<Label> label, Cx& cx) {
  // None of the branches tests the label, which is just moved into the node. A call without a
  // label is only made when one of the three keywords is next.
  if (ps.peek_keyword("loop")) {
    VT_TRY(kw, ps.parse_keyword("loop"));
    VT_TRY(body, detail::parse_block_cx(ps, cx));
    ++cx.depth;
    return Expr{ExprLoop{{}, std::move(label), kw, std::move(body)}};
  }
  if (ps.peek_keyword("while")) {
    VT_TRY(kw, ps.parse_keyword("while"));
    Nest nest(ps);
    if (nest.too_deep()) return ps.too_deep();
    // Struct literals are off, because in `while x {}` the braces would otherwise be read as the
    // literal `x {}` and the loop would have no body.
    VT_TRY(cond, detail::parse_expr_cx(ps, false, cx));
    // Saved before the body is parsed, which overwrites cx.depth.
    uint32_t d = cx.depth;
    VT_TRY(body, detail::parse_block_cx(ps, cx));
    cx.depth = std::max(d, cx.depth) + 1;
    return Expr{ExprWhile{{}, std::move(label), kw, box(std::move(cond)), std::move(body)}};
  }
  if (ps.peek_keyword("for")) {
    VT_TRY(kw, ps.parse_keyword("for"));
    Nest nest(ps);
    if (nest.too_deep()) return ps.too_deep();
    VT_TRY(pat, detail::parse_pat_cx(ps, true, cx));
    uint32_t d = cx.depth;
    VT_TRY(in, ps.parse_keyword("in"));
    VT_TRY(iter, detail::parse_expr_cx(ps, false, cx));
    d = std::max(d, cx.depth);
    VT_TRY(body, detail::parse_block_cx(ps, cx));
    cx.depth = std::max(d, cx.depth) + 1;
    return Expr{ExprForLoop{{}, std::move(label), kw, box(std::move(pat)), in, box(std::move(iter)), std::move(body)}};
  }
  if (ps.peek_group(Delimiter::Brace)) {
    VT_TRY(block, detail::parse_block_cx(ps, cx));
    ++cx.depth;
    return Expr{ExprBlock{{}, std::move(label), std::move(block)}};
  }
  // Reached only after a label that no loop or block follows. The peeks are made for the error
  // they contribute to, and their results are dropped.
  Lookahead la(ps);
  (void)la.peek_keyword("loop");
  (void)la.peek_keyword("while");
  (void)la.peek_keyword("for");
  (void)la.peek_group(Delimiter::Brace);
  return la.error();
}

// `if c {} else if c {} ... else {}`: the else-if chain is a loop.
Result<Expr> if_expr(ParseStream& ps, Cx& cx) {
  Nest nest(ps);
  if (nest.too_deep()) return ps.too_deep();
  // The links are collected flat first, so a long `else if` chain does not use more stack while it
  // is parsed. `d` is the maximum over all conditions and blocks.
  std::vector<ExprIf> chain;
  uint32_t d = 0;
  for (;;) {
    VT_TRY(kw, ps.parse_keyword("if"));
    VT_TRY(cond, detail::parse_expr_cx(ps, false, cx));
    d = std::max(d, cx.depth);
    VT_TRY(then_branch, detail::parse_block_cx(ps, cx));
    d = std::max(d, cx.depth);
    chain.push_back(ExprIf{{}, kw, box(std::move(cond)), std::move(then_branch), std::nullopt, Box<Expr>()});
    if (!ps.peek_keyword("else")) break;
    VT_TRY(else_kw, ps.parse_keyword("else"));
    chain.back().else_token = else_kw;
    // The next round parses the following `if`; this link's else_branch stays empty until the
    // chain is joined below.
    if (ps.peek_keyword("if")) continue;
    if (ps.peek_group(Delimiter::Brace)) {
      VT_TRY(block, detail::parse_block_cx(ps, cx));
      // The final block is wrapped in an expression of its own, which is one level more than the
      // block.
      d = std::max(d, cx.depth + 1);
      chain.back().else_branch = box(Expr{ExprBlock{{}, std::nullopt, std::move(block)}});
      break;
    }
    Lookahead la(ps);
    (void)la.peek_keyword("if");
    (void)la.peek_group(Delimiter::Brace);
    return la.error();
  }
  // Linked from the last `if` outwards.
  Expr e{std::move(chain.back())};
  chain.pop_back();
  // For `if a {} else if b {} else {}` the `b` link, with its else block, is boxed into the `a`
  // link, which becomes the result.
  while (!chain.empty()) {
    chain.back().else_branch = box(std::move(e));
    e = Expr{std::move(chain.back())};
    chain.pop_back();
  }
  // One level for the whole chain, whatever its length.
  cx.depth = d + 1;
  return e;
}

Result<Expr> match_expr(ParseStream& ps, Cx& cx) {
  VT_TRY(kw, ps.parse_keyword("match"));
  Nest nest(ps);
  if (nest.too_deep()) return ps.too_deep();
  VT_TRY(scrutinee, detail::parse_expr_cx(ps, false, cx));
  uint32_t d = cx.depth;
  // The scrutinee was parsed without struct literals, so these braces are still in the stream.
  VT_TRY(g, ps.braced());
  ParseStream& in = g.content;
  ExprMatch m{{}, kw, box(std::move(scrutinee)), g.span, {}, {}};
  // Inner attributes stand before the first arm and are read once; the attributes in the loop are
  // the arms' own.
  VT_TRY(inner, parse_inner_attrs(in));
  m.inner_attrs = std::move(inner);
  while (!in.is_empty()) {
    Arm arm;
    VT_TRY(attrs, parse_outer_attrs(in));
    arm.attrs = std::move(attrs);
    VT_TRY(pat, detail::parse_pat_cx(in, true, cx));
    d = std::max(d, cx.depth);
    arm.pat = box(std::move(pat));
    if (in.peek_keyword("if")) {
      VT_TRY(if_kw, in.parse_keyword("if"));
      arm.if_token = if_kw;
      // Struct literals are allowed again, since a guard is followed by `=>` and not by a brace.
      VT_TRY(guard, detail::parse_expr_cx(in, true, cx));
      d = std::max(d, cx.depth);
      arm.guard = box(std::move(guard));
    }
    VT_TRY(arrow, in.parse_punct("=>"));
    arm.fat_arrow = arrow;
    // The early form ends a block-like body at its closing brace, so in `A => {} B => 1` the
    // second arm is not drawn into the first.
    VT_TRY(body, detail::parse_expr_early(in, {}, cx));
    d = std::max(d, cx.depth);
    // Has to be asked before the body is moved into the arm.
    const bool needs_comma = detail::arm_requires_comma(body);
    arm.body = box(std::move(body));
    if (in.peek_punct(",")) {
      VT_TRY(comma, in.parse_punct(","));
      arm.comma = comma;
    } else if (needs_comma && !in.is_empty()) {
      return in.error_plain("expected `,`");
    }
    m.arms.push_back(std::move(arm));
  }
  // The arms lie between the match and the patterns and bodies inside them, so two levels are
  // added.
  cx.depth = d + 2;
  return Expr{std::move(m)};
}

// `for<'a> const static async move |params| -> T body`
Result<Expr> closure_expr(ParseStream& ps, bool allow_struct, Cx& cx) {
  Nest nest(ps);
  if (nest.too_deep()) return ps.too_deep();
  ExprClosure c;
  // Marks the start of the modifiers, whose token count is the first value of `d`, so the bound
  // lifetimes are covered without a walk.
  ParseStream head = ps.fork();
  if (ps.peek_keyword("for")) {
    VT_TRY(lts, parse_bound_lifetimes(ps));
    c.lifetimes = std::move(lts);
  }
  VT_TRY(constness, opt_keyword(ps, "const"));
  c.constness = constness;
  VT_TRY(movability, opt_keyword(ps, "static"));
  c.movability = movability;
  VT_TRY(asyncness, opt_keyword(ps, "async"));
  c.asyncness = asyncness;
  VT_TRY(capture, opt_keyword(ps, "move"));
  c.capture = capture;
  uint32_t d = static_cast<uint32_t>(ps.since(head).flat_size());
  // For a closure without parameters both bars arrive as one `||`. It is split so that `or1` and
  // `or2` are set in either case, each with the span of its own character.
  if (ps.peek_punct("||")) {
    VT_TRY(both, ps.parse_punct("||"));
    c.or1 = Punct::at(both.spans[0]);
    c.or2 = Punct::at(both.spans[1]);
  } else {
    VT_TRY(or1, ps.parse_punct("|"));
    c.or1 = or1;
    // Also ends the list after a trailing comma, as in `|a, b,|`.
    while (!ps.peek_punct("|")) {
      VT_TRY(attrs, parse_outer_attrs(ps));
      VT_TRY(pat, detail::parse_pat_cx(ps, false, cx));
      d = std::max(d, cx.depth);
      if (ps.peek_punct(":") && !ps.peek_punct("::")) {
        VT_TRY(colon, ps.parse_punct(":"));
        ParseStream ty_start = ps.fork();
        VT_TRY(ty, parse_type(ps));
        d = std::max(d, detail::foreign_depth(ps.since(ty_start), ty) + 1);
        // The pattern is wrapped before the attributes are attached, so in `|#[x] a: T|` they are
        // offered to the typed pattern and not to `a`.
        pat = Pat{PatType{{}, box(std::move(pat)), colon, box(std::move(ty))}};
      }
      if (std::vector<Attribute>* own = detail::pat_attrs(pat)) {
        own->insert(own->begin(), std::make_move_iterator(attrs.begin()), std::make_move_iterator(attrs.end()));
      }
      c.inputs.push_value(std::move(pat));
      if (ps.peek_punct("|")) break;
      VT_TRY(comma, ps.parse_punct(","));
      c.inputs.push_punct(comma);
    }
    VT_TRY(or2, ps.parse_punct("|"));
    c.or2 = or2;
  }
  if (ps.peek_punct("->")) {
    ParseStream ty_start = ps.fork();
    VT_TRY(output, parse_return_type(ps));
    // A closure's return type can be absent, so it is measured only when the node holds one.
    if (output.ty) d = std::max(d, detail::foreign_depth(ps.since(ty_start), *output.ty));
    c.output = std::move(output);
    // With a return type the body is a block.
    if (!ps.peek_group(Delimiter::Brace)) return ps.expected("curly braces");
    VT_TRY(block, detail::parse_block_cx(ps, cx));
    c.body = box(Expr{ExprBlock{{}, std::nullopt, std::move(block)}});
    ++cx.depth;
  } else {
    // The caller's struct literal rule goes on into the body, so in a condition the braces after a
    // closure remain the block of the enclosing construct.
    VT_TRY(body, detail::parse_expr_cx(ps, allow_struct, cx));
    c.body = box(std::move(body));
  }
  cx.depth = std::max(d, cx.depth) + 1;
  return Expr{std::move(c)};
}

// The operand of `return`, `break`, `yield`, when one follows.
Result<Box<Expr>> opt_operand(ParseStream& ps, bool allow_struct, Cx& cx) {
  // Zero stands for no operand; callers add one, so a bare `return` has depth 1.
  cx.depth = 0;
  // In `while break {}` the braces are the loop body and not the value of the `break`.
  if (!peek_expr_start(ps) || (!allow_struct && ps.peek_group(Delimiter::Brace))) return Box<Expr>();
  Nest nest(ps);
  if (nest.too_deep()) return ps.too_deep();
  VT_TRY(e, detail::parse_expr_cx(ps, allow_struct, cx));
  return box(std::move(e));
}

// The caller has parsed the path and found the brace. `d` starts as the path's depth and is raised
// by each field value and by the base expression.
Result<Expr> struct_expr(ParseStream& ps, std::optional<QSelf> qself, Path path, uint32_t d, Cx& cx) {
  VT_TRY(g, ps.braced());
  ParseStream& in = g.content;
  ExprStruct s{{}, std::move(qself), std::move(path), g.span, {}, std::nullopt, Box<Expr>()};
  while (!in.is_empty()) {
    if (in.peek_punct("..")) {
      VT_TRY(dot2, in.parse_punct(".."));
      // Set even when nothing follows the `..`, so `S { a, .. }` and `S { a }` stay different: the
      // first has `dot2` but an empty `rest`.
      s.dot2 = dot2;
      if (!in.is_empty()) {
        VT_TRY(rest, detail::parse_expr_cx(in, true, cx));
        d = std::max(d, cx.depth);
        s.rest = box(std::move(rest));
      }
      // The base has to come last; even a comma after it is an error.
      VT_CHECK(in.expect_end());
      break;
    }
    FieldValue f;
    VT_TRY(attrs, parse_outer_attrs(in));
    f.attrs = std::move(attrs);
    VT_TRY(member, parse_member(in));
    f.member = std::move(member);
    if (in.peek_punct(":") && !in.peek_punct("::")) {
      VT_TRY(colon, in.parse_punct(":"));
      f.colon = colon;
      VT_TRY(value, detail::parse_expr_cx(in, true, cx));
      d = std::max(d, cx.depth);
      f.expr = box(std::move(value));
    } else if (const Ident* id = get_if<Ident>(&f.member.kind)) {
      // The shorthand `S { x }` gets the path `x` as its value while `colon` stays empty. The
      // identifier is copied because the member keeps its own. A tuple index such as `0` has no
      // shorthand and needs the colon.
      Path p;
      p.segments.push_value(PathSegment{*id, PathArguments{PathArgumentsNone{}}});
      f.expr = box(Expr{ExprPath{{}, std::nullopt, std::move(p)}});
    } else {
      return in.error_plain("expected `:`");
    }
    s.fields.push_value(std::move(f));
    if (in.is_empty()) break;
    VT_TRY(comma, in.parse_punct(","));
    s.fields.push_punct(comma);
  }
  // The fields lie between the literal and their values, hence two levels.
  cx.depth = d + 2;
  return Expr{std::move(s)};
}

// A path, then a macro invocation, a struct literal or the plain path.
Result<Expr> path_expr(ParseStream& ps, bool allow_struct, Cx& cx) {
  // Kept so that the tokens of the path can be counted after it is parsed.
  ParseStream start = ps.fork();
  VT_TRY(qp, parse_qpath(ps, PathStyle::Expr));
  auto& [qself, path] = qp;
  const TokenRange tokens = ps.since(start);
  uint32_t d = 1;
  if (tokens.flat_size() > kMeasureAbove) {
    DepthMeter m;
    if (qself) m.visit_qself(*qself);
    m.visit_path(path);
    // The meter sees the path without the expression node around it, which adds the one level.
    d = m.max + 1;
  } else {
    d = static_cast<uint32_t>(tokens.flat_size());
  }
  // `a != b` also has a `!` after the path, so it is ruled out first. A path with a qualified self
  // type cannot name a macro.
  if (!qself && ps.peek_punct("!") && !ps.peek_punct("!=")) {
    VT_TRY(mac, parse_macro_after_path(ps, std::move(path)));
    cx.depth = d;
    return Expr{ExprMacro{{}, std::move(mac)}};
  }
  // With struct literals forbidden, the path ends here and the brace stays in the stream for the
  // caller.
  if (allow_struct && ps.peek_group(Delimiter::Brace)) return struct_expr(ps, std::move(qself), std::move(path), d, cx);
  cx.depth = d;
  return Expr{ExprPath{{}, std::move(qself), std::move(path)}};
}

// `let pat = expr` in a condition; the scrutinee stops before `&&` and `||`.
Result<Expr> let_expr(ParseStream& ps, bool allow_struct, Cx& cx) {
  VT_TRY(kw, ps.parse_keyword("let"));
  VT_TRY(pat, detail::parse_pat_cx(ps, true, cx));
  uint32_t d = cx.depth;
  VT_TRY(eq, ps.parse_punct("="));
  // Only operators from comparisons upwards are accepted: in `let p = a == b && c` the scrutinee
  // is `a == b`, and the caller's binops then joins the whole `let` with `c`.
  VT_TRY(first, unary_expr(ps, allow_struct, cx, {}));
  VT_TRY(scrutinee, binops(ps, std::move(first), cx.depth, allow_struct, Prec::Compare, cx));
  cx.depth = std::max(d, cx.depth) + 1;
  return Expr{ExprLet{{}, kw, box(std::move(pat)), eq, box(std::move(scrutinee))}};
}

Result<Expr> atom_expr(ParseStream& ps, bool allow_struct, Cx& cx) {
  // Set first for the leaves that return without touching it, such as literals, `continue` and
  // `_`; the other branches overwrite or raise it.
  cx.depth = 1;
  if (ps.peek_invisible_group()) {
    // `$e` from macro_rules: a whole expression in an invisible group. A
    // group followed by `::` holds a type (`$t::new()`) and is read through.
    ParseStream after = ps.fork();
    (void)after.next_tree();
    // On this path the group is consumed whole, and its contents must be exactly one expression.
    if (!after.peek_punct("::")) {
      VT_TRY(g, ps.parse_invisible_group());
      VT_TRY(inner, detail::parse_expr_cx(g.content, true, cx));
      VT_CHECK(g.content.expect_end());
      ++cx.depth;
      return Expr{ExprGroup{{}, g.span, box(std::move(inner))}};
    }
  }
  const Token* t = ps.peek_token();
  if (!t) return ps.expected("an expression");
  switch (t->kind) {
    case TokenKind::Literal: {
      VT_TRY(lit, ps.parse_literal());
      return Expr{ExprLit{{}, std::move(lit)}};
    }
    case TokenKind::Group:
      switch (t->delim) {
        case Delimiter::Parenthesis: return paren_or_tuple(ps, cx);
        case Delimiter::Bracket: return array_or_repeat(ps, cx);
        case Delimiter::Brace: {
          VT_TRY(block, detail::parse_block_cx(ps, cx));
          ++cx.depth;
          return Expr{ExprBlock{{}, std::nullopt, std::move(block)}};
        }
        case Delimiter::None: break;
      }
      return ps.expected("an expression");
    case TokenKind::Punct:
      // One `|` is enough to recognize a closure, as `||` begins with the same character.
      if (t->is_punct('|')) return closure_expr(ps, allow_struct, cx);
      if (ps.peek_lifetime()) {
        VT_TRY(label, parse_label(ps));
        return loop_or_block(ps, std::move(label), cx);
      }
      if (ps.peek_punct("::") || t->is_punct('<')) return path_expr(ps, allow_struct, cx);
      return ps.expected("an expression");
    case TokenKind::Ident: break;
  }
  const std::string_view w = t->text;
  // Raw identifiers and ordinary names leave here, so all the tests below deal with keywords.
  if (t->raw || !is_keyword(w)) return path_expr(ps, allow_struct, cx);
  if (w == "true" || w == "false") {
    // The two boolean words are identifiers to the lexer but become literal nodes.
    VT_TRY(lit, ps.parse_any_ident());
    return Expr{ExprLit{{}, std::move(lit)}};
  }
  if (w == "if") return if_expr(ps, cx);
  if (w == "match") return match_expr(ps, cx);
  if (w == "loop" || w == "while") return loop_or_block(ps, std::nullopt, cx);
  if (w == "for") {
    // `for<'a> |x| ...` is a closure with bound lifetimes; `for` followed by anything else is a
    // loop.
    if (ps.peek_punct_at(1, '<')) return closure_expr(ps, allow_struct, cx);
    return loop_or_block(ps, std::nullopt, cx);
  }
  if (w == "let") return let_expr(ps, allow_struct, cx);
  if (w == "unsafe") {
    VT_TRY(kw, ps.parse_keyword("unsafe"));
    VT_TRY(block, detail::parse_block_cx(ps, cx));
    ++cx.depth;
    return Expr{ExprUnsafe{{}, kw, std::move(block)}};
  }
  // Without a brace directly after it, `const` is taken further down as a closure modifier.
  if (w == "const" && ps.peek_token(1) && ps.peek_token(1)->is_group(Delimiter::Brace)) {
    VT_TRY(kw, ps.parse_keyword("const"));
    VT_TRY(block, detail::parse_block_cx(ps, cx));
    ++cx.depth;
    return Expr{ExprConst{{}, kw, std::move(block)}};
  }
  if (w == "try" && ps.peek_punct_at(1, '!')) {
    // `try!(...)`: the 2015 edition's macro, named by what is now a keyword.
    VT_TRY(path, detail::parse_macro_path(ps));
    VT_TRY(mac, parse_macro_after_path(ps, std::move(path)));
    return Expr{ExprMacro{{}, std::move(mac)}};
  }
  if (w == "try" && ps.peek_token(1) && ps.peek_token(1)->is_group(Delimiter::Brace)) {
    VT_TRY(kw, ps.parse_keyword("try"));
    VT_TRY(block, detail::parse_block_cx(ps, cx));
    ++cx.depth;
    return Expr{ExprTryBlock{{}, kw, std::move(block)}};
  }
  if (w == "async") {
    const bool with_move = ps.peek_keyword_at(1, "move");
    // Looks past an optional `move`. A brace there makes an async block; otherwise `move` or a `|`
    // makes a closure, and anything else is a path named `async`.
    const Token* after = ps.peek_token(with_move ? 2 : 1);
    if (after && after->is_group(Delimiter::Brace)) {
      VT_TRY(kw, ps.parse_keyword("async"));
      VT_TRY(capture, opt_keyword(ps, "move"));
      VT_TRY(block, detail::parse_block_cx(ps, cx));
      ++cx.depth;
      return Expr{ExprAsync{{}, kw, capture, std::move(block)}};
    }
    if (with_move || ps.peek_punct_at(1, '|')) return closure_expr(ps, allow_struct, cx);
    return path_expr(ps, allow_struct, cx);  // a 2015 identifier
  }
  if (w == "move" || w == "static" || w == "const") return closure_expr(ps, allow_struct, cx);
  if (w == "break") {
    VT_TRY(kw, ps.parse_keyword("break"));
    // The label comes before the value, so in `break 'a 1` the lifetime is consumed before the
    // operand is looked for.
    std::optional<Lifetime> label;
    if (ps.peek_lifetime()) {
      VT_TRY(l, ps.parse_lifetime());
      label = std::move(l);
    }
    VT_TRY(value, opt_operand(ps, allow_struct, cx));
    ++cx.depth;
    return Expr{ExprBreak{{}, kw, std::move(label), std::move(value)}};
  }
  if (w == "continue") {
    VT_TRY(kw, ps.parse_keyword("continue"));
    std::optional<Lifetime> label;
    if (ps.peek_lifetime()) {
      VT_TRY(l, ps.parse_lifetime());
      label = std::move(l);
    }
    return Expr{ExprContinue{{}, kw, std::move(label)}};
  }
  if (w == "return") {
    VT_TRY(kw, ps.parse_keyword("return"));
    VT_TRY(value, opt_operand(ps, allow_struct, cx));
    ++cx.depth;
    return Expr{ExprReturn{{}, kw, std::move(value)}};
  }
  if (w == "yield") {
    VT_TRY(kw, ps.parse_keyword("yield"));
    VT_TRY(value, opt_operand(ps, allow_struct, cx));
    ++cx.depth;
    return Expr{ExprYield{{}, kw, std::move(value)}};
  }
  if (w == "become") {
    // `become f(x)` (explicit tail calls) has no node of its own: its
    // tokens are kept after checking that an expression follows.
    ParseStream start = ps.fork();
    VT_TRY(kw, ps.parse_keyword("become"));
    (void)kw;
    Nest nest(ps);
    if (nest.too_deep()) return ps.too_deep();
    VT_TRY(value, detail::parse_expr_cx(ps, allow_struct, cx));
    (void)value;
    TokenStream ts;
    ts.append(ps.since(start));
    ++cx.depth;
    return Expr{Verbatim{std::move(ts)}};
  }
  if (w == "_") {
    VT_TRY(u, ps.parse_any_ident());
    return Expr{ExprInfer{{}, u.span}};
  }
  // These keywords can begin a path. The remaining ones, such as `else` or `in`, fall to the error
  // below.
  if (w == "self" || w == "Self" || w == "super" || w == "crate" || !is_keyword(w) || is_edition_keyword(w)) {
    return path_expr(ps, allow_struct, cx);
  }
  return ps.expected("an expression");
}

}  // namespace

// ---- entry points ----

namespace detail {

// `try` directly before `!` is taken as a one-segment path by hand; every other name goes through
// the ordinary path parser.
Result<Path> parse_macro_path(ParseStream& ps) {
  if (ps.peek_keyword("try") && ps.peek_punct_at(1, '!')) {
    VT_TRY(id, ps.parse_any_ident());
    Path p;
    p.segments.push_value(PathSegment{std::move(id), PathArguments{PathArgumentsNone{}}});
    return p;
  }
  return parse_path(ps, PathStyle::Mod);
}

Result<Expr> parse_expr_cx(ParseStream& ps, bool allow_struct, Cx& cx) {
  // One operand first, then every operator that follows, since `Any` admits them all. Tokens that
  // cannot continue the expression stay in the stream, so callers check for the end themselves.
  VT_TRY(lhs, unary_expr(ps, allow_struct, cx, {}));
  return binops(ps, std::move(lhs), cx.depth, allow_struct, Prec::Any, cx);
}

// Resumes after an operand that is already parsed. Postfix links are applied before binary
// operators, and `first_depth` must be the depth of `first`, because the limit checks build on it.
Result<Expr> continue_expr(ParseStream& ps, Expr first, uint32_t first_depth, Cx& cx) {
  VT_TRY(e, postfix_loop(ps, std::move(first), first_depth, cx));
  return binops(ps, std::move(e), cx.depth, true, Prec::Any, cx);
}

Result<Expr> parse_expr_early(ParseStream& ps, std::vector<Attribute> attrs, Cx& cx) {
  // `for<` is left out because it begins a closure. A lifetime takes two tokens, the apostrophe
  // and the name, so the colon of a label is at index 2.
  const bool block_like = ps.peek_keyword("if") || ps.peek_keyword("match") || ps.peek_keyword("while") ||
                          ps.peek_keyword("loop") || (ps.peek_keyword("for") && !ps.peek_punct_at(1, '<')) ||
                          ps.peek_group(Delimiter::Brace) || peek_block_after_kw(ps, "unsafe") ||
                          peek_block_after_kw(ps, "const") || peek_block_after_kw(ps, "try") ||
                          (ps.peek_lifetime() && ps.peek_punct_at(2, ':'));
  if (!block_like || ps.peek_invisible_group()) {
    VT_TRY(lhs, unary_expr(ps, true, cx, std::move(attrs)));
    return binops(ps, std::move(lhs), cx.depth, true, Prec::Any, cx);
  }
  Nest nest(ps);
  if (nest.too_deep()) return ps.too_deep();
  // Calls atom_expr directly, without the postfix and operator loops, so after `{}` a following
  // `(a)` or `- 1` is left for the next statement or arm.
  VT_TRY(e, atom_expr(ps, true, cx));
  attach_attrs(e, std::move(attrs));
  // A block-like expression ends here unless a method call, field or `?`
  // continues it: `match x {}.f()`.
  if ((ps.peek_punct(".") && !ps.peek_punct("..")) || ps.peek_punct("?"))
    return continue_expr(ps, std::move(e), cx.depth, cx);
  return e;
}

bool expr_requires_terminator(const Expr& e) {
  // A macro call with braces, `m! {}`, ends itself, while `m!()` and `m![]` need a terminator. As
  // the body of a match arm, even the braced form needs its comma, since arm_requires_comma does
  // not list macros.
  if (const auto* m = get_if<ExprMacro>(&e.kind)) return m->mac.delimiter.delim != Delimiter::Brace;
  return arm_requires_comma(e);
}

bool arm_requires_comma(const Expr& e) {
  // Lists the forms that end in a block. All others, async blocks and closures included, need the
  // comma.
  return !(holds_alternative<ExprIf>(e.kind) || holds_alternative<ExprMatch>(e.kind) ||
           holds_alternative<ExprBlock>(e.kind) || holds_alternative<ExprUnsafe>(e.kind) ||
           holds_alternative<ExprWhile>(e.kind) || holds_alternative<ExprLoop>(e.kind) ||
           holds_alternative<ExprForLoop>(e.kind) || holds_alternative<ExprTryBlock>(e.kind) ||
           holds_alternative<ExprConst>(e.kind));
}

uint32_t foreign_depth(TokenRange tokens, Type& node) {
  // `tokens` must be the range `node` was parsed from. Up to 24 tokens their count is returned as
  // the bound, and from 25 on the node is walked.
  if (tokens.flat_size() <= kMeasureAbove) return static_cast<uint32_t>(tokens.flat_size());
  DepthMeter m;
  m.visit_type(node);
  return m.max;
}

uint32_t foreign_depth(TokenRange tokens, Item& node) {
  if (tokens.flat_size() <= kMeasureAbove) return static_cast<uint32_t>(tokens.flat_size());
  DepthMeter m;
  m.visit_item(node);
  return m.max;
}

uint32_t foreign_depth(TokenRange tokens, Path& node) {
  if (tokens.flat_size() <= kMeasureAbove) return static_cast<uint32_t>(tokens.flat_size());
  DepthMeter m;
  m.visit_path(node);
  return m.max;
}

uint32_t attrs_depth(std::vector<Attribute>& attrs) {
  // Walks the attributes at any size, as there is no token range to count. An empty list gives 0.
  DepthMeter m;
  for (Attribute& a : attrs) m.visit_attribute(a);
  return m.max;
}

}  // namespace detail

Result<Expr> parse_expr(ParseStream& ps) {
  Cx cx;
  return detail::parse_expr_cx(ps, true, cx);
}

Result<Expr> parse_expr_no_struct(ParseStream& ps) {
  Cx cx;
  // Stops before a brace that follows a path, so the caller can read it as a block.
  return detail::parse_expr_cx(ps, false, cx);
}

Result<Member> parse_member(ParseStream& ps) {
  if (ps.peek_literal()) {
    const Token* lit = ps.peek_token();
    // The literal is checked before it is consumed, so an error such as the one for `1.5` points
    // at it while the stream has not moved.
    VT_TRY(index, index_of(lit->text, lit->span));
    (void)ps.parse_literal();
    return Member{index};
  }
  if (!ps.peek_ident()) return ps.expected("identifier or integer");
  VT_TRY(id, ps.parse_ident());
  return Member{std::move(id)};
}

template <>
Result<Expr> parse_node<Expr>(ParseStream& ps) {
  return parse_expr(ps);
}

}  // namespace vantrel::syntax
