// Flat expression parsing: operators by precedence climbing, prefix and
// postfix forms, and the entry points. The grammar, look-ahead, errors and
// depth tracking are those of syntax/expr.cpp; nodes go into the tree.
//
// Outer attributes belong to the outermost node of the operand they stand
// before (`#[a] x.f()`: the method call), so an operand is parsed first and
// its node then widened over them (`attach`).
#include <algorithm>
#include <string>
#include <string_view>

#include "flat/expr_internal.h"
#include "flat/parse.h"
#include "syntax/depth.h"
#include "syntax/small_stack.h"

namespace vantrel::flat {
namespace exprs {
namespace {

using syntax::Nest;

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

// Flag of an ExprBinary node whose operator is a comparison.
constexpr uint8_t kComparison = 1;

struct OpText {
  std::string_view text;
  Prec prec;
};

// Longest first, so that `<<=` wins over `<<` and `<`.
constexpr OpText kBinOps[] = {
    {"<<=", Prec::Assign}, {">>=", Prec::Assign}, {"&&", Prec::And},     {"||", Prec::Or},      {"<<", Prec::Shift},
    {">>", Prec::Shift},   {"==", Prec::Compare}, {"<=", Prec::Compare}, {"!=", Prec::Compare}, {">=", Prec::Compare},
    {"+=", Prec::Assign},  {"-=", Prec::Assign},  {"*=", Prec::Assign},  {"/=", Prec::Assign},  {"%=", Prec::Assign},
    {"^=", Prec::Assign},  {"&=", Prec::Assign},  {"|=", Prec::Assign},  {"+", Prec::Sum},      {"-", Prec::Sum},
    {"*", Prec::Product},  {"/", Prec::Product},  {"%", Prec::Product},  {"^", Prec::BitXor},   {"&", Prec::BitAnd},
    {"|", Prec::BitOr},    {"<", Prec::Compare},  {">", Prec::Compare},
};

// The operators grouped by first character, each group in the order of
// kBinOps, with where each character's group starts: a look-up tries only
// the operators its token can start.
struct BinOpIndex {
  static constexpr size_t kCount = sizeof(kBinOps) / sizeof(kBinOps[0]);
  OpText ops[kCount];
  uint8_t start[129];  // ops[start[c], start[c + 1]) begin with `c`
};

constexpr BinOpIndex make_binop_index() {
  BinOpIndex ix{};
  size_t n = 0;
  for (size_t c = 0; c < 128; ++c) {
    ix.start[c] = static_cast<uint8_t>(n);
    for (const OpText& op : kBinOps) {
      if (static_cast<unsigned char>(op.text[0]) == c) ix.ops[n++] = op;
    }
  }
  ix.start[128] = static_cast<uint8_t>(n);
  return ix;
}

constexpr BinOpIndex kBinOpIndex = make_binop_index();
static_assert(kBinOpIndex.start[128] == BinOpIndex::kCount, "every operator starts with an ASCII character");

const OpText* peek_binop(const ParseStream& ps) {
  const Token* t = ps.peek_token();
  if (!t || !t->is_punct()) return nullptr;
  const auto c = static_cast<unsigned char>(t->punct_char());
  if (c >= 128) return nullptr;
  for (size_t i = kBinOpIndex.start[c]; i < kBinOpIndex.start[c + 1]; ++i) {
    if (ps.peek_punct(kBinOpIndex.ops[i].text)) return &kBinOpIndex.ops[i];
  }
  return nullptr;
}

// `=` that is not `==` or `=>`.
bool peek_assign(const ParseStream& ps) { return ps.peek_punct("=") && !ps.peek_punct("==") && !ps.peek_punct("=>"); }

Prec peek_prec(const ParseStream& ps) {
  // As in binops: most operands end at a separator, a group's end or a word.
  const Token* next = ps.peek_token();
  if (!next || !(next->is_punct() || syntax::is_word(*next, "as")) || next->is_punct(';') || next->is_punct(',')) {
    return Prec::Any;
  }
  if (const OpText* op = peek_binop(ps)) return op->prec;
  if (peek_assign(ps)) return Prec::Assign;
  if (ps.peek_punct("..")) return Prec::Range;
  if (ps.peek_keyword("as")) return Prec::Cast;
  return Prec::Any;
}

Error too_deep_at(Span s) { return Error::at(s, std::string(syntax::kTooDeepMessage)); }

// A chain link built at this point may not make the tree deeper than the limit.
Status check_depth(const ParseStream& ps, uint32_t depth, Span at) {
  if (ps.exceeds_depth(ps.depth() + depth)) return too_deep_at(at);
  return {};
}

// Widens the operand just parsed (the tree's last node) over the outer
// attributes parsed before it from `outer`. Kept tokens take them in.
void attach(Tree& t, const Open& outer) {
  const Node n = t.back();
  if (t.base() + n.begin == outer.begin) return;
  if (n.kind == Kind::Verbatim) {
    t.truncate(outer.mark);
    t.leaf(Kind::Verbatim, outer.begin, t.base() + n.end);
    return;
  }
  t.truncate(t.last());
  t.close_at(outer, n.kind, t.base() + n.end, n.flags);
}

// The limits of a range: `..`, `..=` or `...`; true for a half-open one.
Result<bool> range_limits(ParseStream& ps) {
  if (ps.peek_punct("..=")) {
    VT_CHECK(ps.expect_punct("..="));
    return false;
  }
  if (ps.peek_punct("...")) {
    VT_CHECK(ps.expect_punct("..."));
    return false;
  }
  VT_CHECK(ps.expect_punct(".."));
  return true;
}

Status unary_expr(ParseStream& ps, Tree& t, bool allow_struct, Cx& cx, const Open& outer);
Status postfix_loop(ParseStream& ps, Tree& t, uint32_t d, Cx& cx);
Status binops(ParseStream& ps, Tree& t, uint32_t dl, bool allow_struct, Prec base, Cx& cx);
Status binop_rhs(ParseStream& ps, Tree& t, bool allow_struct, Prec prec, Cx& cx);

// ---- binary operators ----

// `x as usize < y`: Rust reads `<` as the start of generic arguments.
Status cast_type_error(const ParseStream& start, Status failed) {
  ParseStream probe = start.fork();
  if (probe.peek_punct("::")) (void)probe.expect_punct("::");
  std::string name;
  while (probe.peek_ident()) {
    name = probe.peek_token()->ident_text();
    (void)probe.parse_any_ident();
    if (!probe.peek_punct("::") || probe.peek_punct_at(2, '<')) break;
    (void)probe.expect_punct("::");
  }
  if (!name.empty() && probe.peek_punct("<")) {
    const bool shift = probe.peek_punct("<<");
    return Error::at(probe.span(), std::string(shift ? "`<<`" : "`<`") +
                                       " is interpreted as a start of generic arguments for `" + name + "`, not a " +
                                       (shift ? "shift" : "comparison"));
  }
  return failed;
}

// `as Type` after the operand, which cannot take postfix operators then.
Status cast(ParseStream& ps, Tree& t, const Open& o, uint32_t& dl) {
  VT_CHECK(ps.expect_keyword("as"));
  const ParseStream start = ps.fork();
  const uint32_t mark = t.mark();
  Status ty = parse_type_no_plus(ps, t);
  if (!ty.ok()) return cast_type_error(start, std::move(ty));
  const uint32_t dt = foreign_depth(t, mark, ps.since(start));
  const char* follow = nullptr;
  if (ps.peek_punct(".") && !ps.peek_punct("..")) {
    follow = ps.peek_keyword_at(1, "await") ? "`.await`"
             : (ps.peek_ident_at(1) &&
                (ps.peek_punct_at(2, ':') || (ps.peek_token(2) && ps.peek_token(2)->is_group(Delimiter::Parenthesis))))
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
  t.close(o, Kind::ExprCast, ps);
  return {};
}

// `lhs .. end`; false when `lhs` is a range already (ranges do not chain).
Result<bool> range_rest(ParseStream& ps, Tree& t, const Open& o, NodeId lhs, uint32_t& dl, bool allow_struct, Cx& cx) {
  if (t[lhs].kind == Kind::ExprRange) return false;
  VT_TRY(half_open, range_limits(ps));
  if (!half_open || (peek_expr_start(ps) && (allow_struct || !ps.peek_group(Delimiter::Brace)))) {
    VT_CHECK(binop_rhs(ps, t, allow_struct, Prec::Range, cx));
    dl = std::max(dl, cx.depth);
  }
  ++dl;
  t.close(o, Kind::ExprRange, ps);
  return true;
}

// Extends the tree's last node with every operator of precedence `base`
// or higher.
Status binops(ParseStream& ps, Tree& t, uint32_t dl, bool allow_struct, Prec base, Cx& cx) {
  for (;;) {
    // Only punctuation and `as` continue an expression, and never the
    // separators `;` and `,`, which end most.
    const Token* next = ps.peek_token();
    if (!next || !(next->is_punct() || syntax::is_word(*next, "as")) || next->is_punct(';') || next->is_punct(',')) {
      break;
    }
    const Span at = next->span;
    const NodeId lhs = t.last();
    const Open o = t.open_at(lhs);
    if (const OpText* op = peek_binop(ps)) {
      const Prec p = op->prec;
      if (p < base) break;
      VT_TRY(spans, ps.fork().parse_punct(op->text));
      if (p == Prec::Compare && t[lhs].kind == Kind::ExprBinary && (t[lhs].flags & kComparison)) {
        return Error{"comparison operators cannot be chained", spans.spans[0], spans.spans[op->text.size() - 1]};
      }
      (void)ps.expect_punct(op->text);
      // Compound assignment is right-associative like `=`.
      VT_CHECK(binop_rhs(ps, t, allow_struct, p, cx));
      dl = std::max(dl, cx.depth + 1);
      t.close(o, Kind::ExprBinary, ps, p == Prec::Compare ? kComparison : 0);
    } else if (base <= Prec::Assign && peek_assign(ps)) {
      VT_CHECK(ps.expect_punct("="));
      VT_CHECK(binop_rhs(ps, t, allow_struct, Prec::Assign, cx));
      dl = std::max(dl, cx.depth + 1);
      t.close(o, Kind::ExprAssign, ps);
    } else if (base <= Prec::Range && ps.peek_punct("..")) {
      VT_TRY(ranged, range_rest(ps, t, o, lhs, dl, allow_struct, cx));
      if (!ranged) break;
    } else if (base <= Prec::Cast && ps.peek_keyword("as")) {
      VT_CHECK(cast(ps, t, o, dl));
    } else {
      break;
    }
    VT_CHECK(check_depth(ps, dl, at));
  }
  cx.depth = dl;
  return {};
}

// The right operand of an operator of precedence `prec`: a unary
// expression extended by every operator that binds tighter (or, for
// assignment, equally tight).
Status binop_rhs(ParseStream& ps, Tree& t, bool allow_struct, Prec prec, Cx& cx) {
  Nest nest(ps);
  if (nest.too_deep()) return ps.too_deep();
  VT_CHECK(unary_expr(ps, t, allow_struct, cx, t.open(ps)));
  uint32_t d = cx.depth;
  for (;;) {
    const Prec next = peek_prec(ps);
    if (!(next > prec || (next == prec && prec == Prec::Assign))) break;
    const Token* before = ps.cursor();
    VT_CHECK(binops(ps, t, d, allow_struct, next, cx));
    d = cx.depth;
    // A restriction outside precedence (a range does not chain) can stop
    // without consuming anything.
    if (ps.cursor() == before) break;
  }
  cx.depth = d;
  return {};
}

// ---- prefix operators ----

// `&x`, `&mut x`, `&raw const x`, `&raw mut x`.
Status reference(ParseStream& ps, Tree& t, bool allow_struct, Cx& cx, const Open& o) {
  VT_CHECK(ps.expect_punct("&"));
  Kind kind = Kind::ExprReference;
  if (ps.peek_keyword("raw") && (ps.peek_keyword_at(1, "const") || ps.peek_keyword_at(1, "mut"))) {
    VT_CHECK(ps.expect_keyword("raw"));
    VT_CHECK(ps.parse_any_ident());
    kind = Kind::ExprRawAddr;
  } else if (ps.peek_keyword("mut")) {
    VT_CHECK(ps.expect_keyword("mut"));
  }
  VT_CHECK(unary_expr(ps, t, allow_struct, cx, t.open(ps)));
  t.close(o, kind, ps);
  ++cx.depth;
  return {};
}

// A range without start: `..`, `..b`, `..=b`.
Status prefix_range(ParseStream& ps, Tree& t, bool allow_struct, Cx& cx, const Open& o) {
  VT_TRY(half_open, range_limits(ps));
  uint32_t d = 0;
  if (!half_open || (peek_expr_start(ps) && (allow_struct || !ps.peek_group(Delimiter::Brace)))) {
    VT_CHECK(binop_rhs(ps, t, allow_struct, Prec::Range, cx));
    d = cx.depth;
  }
  t.close(o, Kind::ExprRange, ps);
  cx.depth = d + 1;
  return {};
}

Status prefixed(ParseStream& ps, Tree& t, bool allow_struct, Cx& cx) {
  const Open o = t.open(ps);
  if (ps.peek_punct("&")) return reference(ps, t, allow_struct, cx, o);
  if (ps.peek_punct("*") || ps.peek_punct("!") || ps.peek_punct("-")) {
    const char c = ps.peek_token()->punct_char();
    VT_CHECK(ps.expect_punct(std::string_view(&c, 1)));
    VT_CHECK(unary_expr(ps, t, allow_struct, cx, t.open(ps)));
    t.close(o, Kind::ExprUnary, ps);
    ++cx.depth;
    return {};
  }
  if (ps.peek_keyword("box")) {
    // The unstable `box expr` has no node of its own: its tokens are kept
    // after checking that an operand follows.
    (void)ps.expect_keyword("box");
    VT_CHECK(unary_expr(ps, t, allow_struct, cx, t.open(ps)));
    t.truncate(o.mark);
    t.leaf(Kind::Verbatim, o.begin, ps.position());
    cx.depth = 1;
    return {};
  }
  if (ps.peek_punct("..")) return prefix_range(ps, t, allow_struct, cx, o);
  VT_CHECK(atom_expr(ps, t, allow_struct, cx));
  return postfix_loop(ps, t, cx.depth, cx);
}

Status unary_expr(ParseStream& ps, Tree& t, bool allow_struct, Cx& cx, const Open& outer) {
  Nest nest(ps);
  if (nest.too_deep()) return ps.too_deep();
  if (ps.peek_punct("#")) VT_CHECK(parse_outer_attrs(ps, t));
  const bool has_attrs = ps.position() != outer.begin;
  const uint32_t da = has_attrs ? measure(t, outer.mark, t.mark()) : 0;
  const Token* first = ps.peek_token();
  if (first && !first->is_punct() && !syntax::is_word(*first, "box")) {
    // The common case: an operand without prefix operators.
    VT_CHECK(atom_expr(ps, t, allow_struct, cx));
    VT_CHECK(postfix_loop(ps, t, cx.depth, cx));
  } else {
    VT_CHECK(prefixed(ps, t, allow_struct, cx));
  }
  cx.depth = std::max(cx.depth, da);
  if (has_attrs) attach(t, outer);
  return {};
}

// ---- postfix operators ----

bool all_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The tuple index of a literal token `0`, `12` (no suffix).
Status check_index(std::string_view text, Span span) {
  if (!all_digits(text) || text.size() > 9) return Error::at(span, "expected identifier or integer");
  return {};
}

// `.0`, `.0.1` (one float token, two fields that both end with it).
Status index_field(ParseStream& ps, Tree& t, const Open& o) {
  const Token* lit = ps.peek_token();
  const std::string_view text = lit->text.view();
  const size_t point = text.find('.');
  if (point != std::string_view::npos && all_digits(text.substr(0, point)) && all_digits(text.substr(point + 1))) {
    VT_CHECK(check_index(text.substr(0, point), lit->span));
    VT_CHECK(check_index(text.substr(point + 1), lit->span));
    (void)ps.parse_literal();
    t.leaf(Kind::Member, lit, lit + 1);
    t.close(o, Kind::ExprField, ps);
    const Open outer = t.open_at(t.last());
    t.leaf(Kind::Member, lit, lit + 1);
    t.close(outer, Kind::ExprField, ps);
    return {};
  }
  VT_CHECK(check_index(text, lit->span));
  (void)ps.parse_literal();
  t.leaf(Kind::Member, lit, lit + 1);
  t.close(o, Kind::ExprField, ps);
  return {};
}

// `.name`, `.name(args)`, `.name::<T>(args)`; raises `od` to the depth of
// the arguments.
Status named_field(ParseStream& ps, Tree& t, const Open& o, uint32_t& od, Cx& cx) {
  const Token* name = ps.peek_token();
  VT_CHECK(ps.parse_ident());
  bool turbofish = false;
  uint32_t dt = 0;
  if (ps.peek_punct("::")) {
    const ParseStream start = ps.fork();
    const uint32_t mark = t.mark();
    VT_CHECK(parse_angle_bracketed(ps, t, true));
    dt = foreign_depth(t, mark, ps.since(start));
    turbofish = true;
  }
  if (turbofish || ps.peek_group(Delimiter::Parenthesis)) {
    ParseStream g = ps;
    VT_CHECK(ps.enter_group(Delimiter::Parenthesis, g));
    VT_CHECK(expr_list(g, t, od, cx));
    od = std::max(od, dt);
    t.close(o, Kind::ExprMethodCall, ps);
    return {};
  }
  t.leaf(Kind::Member, name, name + 1);
  t.close(o, Kind::ExprField, ps);
  return {};
}

// One link after `.`.
Status dot_link(ParseStream& ps, Tree& t, const Open& o, uint32_t& od, Cx& cx) {
  VT_CHECK(ps.expect_punct("."));
  if (ps.peek_keyword("await")) {
    VT_CHECK(ps.expect_keyword("await"));
    t.close(o, Kind::ExprAwait, ps);
    return {};
  }
  if (ps.peek_literal()) return index_field(ps, t, o);
  if (ps.peek_ident()) return named_field(ps, t, o, od, cx);
  return ps.expected("identifier or integer");
}

// Extends the tree's last node (of depth `d`) with calls, fields, method
// calls, `.await`, `?` and indexing.
Status postfix_loop(ParseStream& ps, Tree& t, uint32_t d, Cx& cx) {
  for (;;) {
    const Token* next = ps.peek_token();
    if (!next || (next->is_ident() || next->is_literal() || next->is_group(Delimiter::Brace))) break;
    const Span at = next->span;
    const Open o = t.open_at(t.last());
    // The depth of the link's own operands: the chain itself adds none.
    // (The link is told by `next`, the token every peek here would find.)
    uint32_t od = 0;
    if (next->is_group(Delimiter::Parenthesis)) {
      ParseStream g = ps;
      VT_CHECK(ps.enter_group(Delimiter::Parenthesis, g));
      VT_CHECK(expr_list(g, t, od, cx));
      t.close(o, Kind::ExprCall, ps);
    } else if (next->is_punct('.') && !ps.peek_punct("..")) {
      VT_CHECK(dot_link(ps, t, o, od, cx));
    } else if (next->is_punct('?')) {
      VT_CHECK(ps.expect_punct("?"));
      t.close(o, Kind::ExprTry, ps);
    } else if (next->is_group(Delimiter::Bracket)) {
      ParseStream g = ps;
      VT_CHECK(ps.enter_group(Delimiter::Bracket, g));
      VT_CHECK(parse_expr_cx(g, t, true, cx));
      VT_CHECK(g.expect_end());
      od = cx.depth;
      t.close(o, Kind::ExprIndex, ps);
    } else {
      break;
    }
    d = std::max(d, od + 1);
    VT_CHECK(check_depth(ps, d, at));
  }
  cx.depth = d;
  return {};
}

bool peek_block_after_kw(const ParseStream& ps, const TextRef& kw) {
  return ps.peek_keyword(kw) && ps.peek_token(1) && ps.peek_token(1)->is_group(Delimiter::Brace);
}

bool peek_block_like(const ParseStream& ps) {
  // Only a keyword, a brace or a `'` can start one: anything else is told
  // from the one token.
  const Token* p = ps.peek_token();
  if (!p) return false;
  if (p->is_ident()) {
    if (p->raw || p->text.id() < known::kFirstKeyword || p->text.id() > known::kLastKeyword) return false;
  } else if (!p->is_group(Delimiter::Brace) && !p->is_punct('\'')) {
    return false;
  }
  return ps.peek_keyword("if") || ps.peek_keyword("match") || ps.peek_keyword("while") || ps.peek_keyword("loop") ||
         (ps.peek_keyword("for") && !ps.peek_punct_at(1, '<')) || ps.peek_group(Delimiter::Brace) ||
         peek_block_after_kw(ps, "unsafe") || peek_block_after_kw(ps, "const") || peek_block_after_kw(ps, "try") ||
         (ps.peek_lifetime() && ps.peek_punct_at(2, ':'));
}

// Whether a node counts one level in the depth the value parser measures.
constexpr bool counted(Kind k) {
  auto in = [k](Kind lo, Kind hi) { return k >= lo && k <= hi; };
  if (k == Kind::BareFnArg || k == Kind::BareVariadic || k == Kind::Abi || k == Kind::FieldPat) return false;
  return in(Kind::ExprArray, Kind::ExprYield) || in(Kind::TypeArray, Kind::TypeTuple) ||
         in(Kind::PatIdent, Kind::PatWild) || in(Kind::Block, Kind::Stmt) || k == Kind::Local || k == Kind::StmtMacro ||
         in(Kind::ItemConst, Kind::ItemUse) || k == Kind::GenericArgument || k == Kind::TraitBound ||
         k == Kind::PreciseCapture || k == Kind::Verbatim;
}

struct Measured {
  uint32_t first;  // the subtree's first node
  uint32_t depth;
};

}  // namespace

// ---- shared with expr_atom.cpp ----

uint32_t measure(const Tree& t, uint32_t lo, uint32_t hi) {
  syntax::detail::SmallStack<Measured, 32> done;
  for (uint32_t i = lo; i < hi; ++i) {
    const uint32_t first = i + 1 - t[i].size;
    uint32_t below = 0;
    while (!done.empty() && done.back().first >= first) {
      below = std::max(below, done.back().depth);
      done.pop();
    }
    done.push(Measured{first, below + (counted(t[i].kind) ? 1u : 0u)});
  }
  uint32_t best = 0;
  for (; !done.empty(); done.pop()) best = std::max(best, done.back().depth);
  return best;
}

uint32_t foreign_depth(const Tree& t, uint32_t mark, TokenRange tokens) {
  if (tokens.flat_size() <= kMeasureAbove) return static_cast<uint32_t>(tokens.flat_size());
  return measure(t, mark, t.mark());
}

bool peek_expr_start(const ParseStream& ps) {
  const Token* t = ps.peek_token();
  if (!t) return false;
  switch (t->kind) {
    case TokenKind::Literal:
    case TokenKind::Group: return true;
    case TokenKind::Ident:
      return t->raw || (!syntax::is_word(*t, "as") && !syntax::is_word(*t, "else") && !syntax::is_word(*t, "in"));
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

Status expr_list(ParseStream& in, Tree& t, uint32_t& d, Cx& cx) {
  while (!in.is_empty()) {
    VT_CHECK(parse_expr_cx(in, t, true, cx));
    d = std::max(d, cx.depth);
    if (in.is_empty()) break;
    VT_CHECK(in.expect_punct(","));
  }
  return {};
}

Status opt_operand(ParseStream& ps, Tree& t, bool allow_struct, Cx& cx) {
  cx.depth = 0;
  if (!peek_expr_start(ps) || (!allow_struct && ps.peek_group(Delimiter::Brace))) return {};
  Nest nest(ps);
  if (nest.too_deep()) return ps.too_deep();
  return parse_expr_cx(ps, t, allow_struct, cx);
}

// The scrutinee stops before `&&` and `||`.
Status let_expr(ParseStream& ps, Tree& t, bool allow_struct, Cx& cx) {
  const Open o = t.open(ps);
  VT_CHECK(ps.expect_keyword("let"));
  VT_CHECK(parse_pat_cx(ps, t, true, cx));
  const uint32_t d = cx.depth;
  VT_CHECK(ps.expect_punct("="));
  VT_CHECK(unary_expr(ps, t, allow_struct, cx, t.open(ps)));
  VT_CHECK(binops(ps, t, cx.depth, allow_struct, Prec::Compare, cx));
  cx.depth = std::max(d, cx.depth) + 1;
  t.close(o, Kind::ExprLet, ps);
  return {};
}

}  // namespace exprs

// ---- entry points ----

Status parse_expr(ParseStream& ps, Tree& t) {
  Cx cx;
  return parse_expr_cx(ps, t, true, cx);
}

Status parse_expr_no_struct(ParseStream& ps, Tree& t) {
  Cx cx;
  return parse_expr_cx(ps, t, false, cx);
}

Status parse_member(ParseStream& ps, Tree& t) {
  const Token* first = ps.peek_token();
  if (ps.peek_literal()) {
    VT_CHECK(exprs::check_index(first->text.view(), first->span));
    (void)ps.parse_literal();
  } else if (!ps.peek_ident()) {
    return ps.expected("identifier or integer");
  } else {
    VT_CHECK(ps.parse_ident());
  }
  t.leaf(Kind::Member, first, first + 1);
  return {};
}

Status parse_expr_cx(ParseStream& ps, Tree& t, bool allow_struct, Cx& cx) {
  VT_CHECK(exprs::unary_expr(ps, t, allow_struct, cx, t.open(ps)));
  return exprs::binops(ps, t, cx.depth, allow_struct, exprs::Prec::Any, cx);
}

Status parse_expr_early(ParseStream& ps, Tree& t, const Open& attrs, Cx& cx) {
  if (!exprs::peek_block_like(ps) || ps.peek_invisible_group()) {
    VT_CHECK(exprs::unary_expr(ps, t, true, cx, attrs));
    return exprs::binops(ps, t, cx.depth, true, exprs::Prec::Any, cx);
  }
  syntax::Nest nest(ps);
  if (nest.too_deep()) return ps.too_deep();
  VT_CHECK(exprs::atom_expr(ps, t, true, cx));
  exprs::attach(t, attrs);
  // A block-like expression ends here unless a method call, field or `?`
  // continues it: `match x {}.f()`.
  if ((ps.peek_punct(".") && !ps.peek_punct("..")) || ps.peek_punct("?")) {
    return continue_expr(ps, t, t.last(), cx.depth, cx);
  }
  return {};
}

Status continue_expr(ParseStream& ps, Tree& t, NodeId first, uint32_t first_depth, Cx& cx) {
  if (first != t.last()) internal_error("an expression continued from a node that is not the last one");
  VT_CHECK(exprs::postfix_loop(ps, t, first_depth, cx));
  return exprs::binops(ps, t, cx.depth, true, exprs::Prec::Any, cx);
}

Status parse_macro_path(ParseStream& ps, Tree& t) {
  if (ps.peek_keyword("try") && ps.peek_punct_at(1, '!')) {
    const Open o = t.open(ps);
    VT_CHECK(ps.parse_any_ident());
    t.close(o, Kind::PathSegment, ps);
    t.close(o, Kind::Path, ps);
    return {};
  }
  return parse_path(ps, t, PathStyle::Mod);
}

}  // namespace vantrel::flat
