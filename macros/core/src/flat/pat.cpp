// Patterns into the flat tree: the grammar, look-ahead, errors and depth
// tracking of syntax/pat.cpp. Path, range, const-block and macro patterns
// are the expression nodes ExprPath, ExprRange, ExprConst and ExprMacro, as
// in the value tree.
#include <algorithm>

#include "flat/parse.h"
#include "syntax/keywords.h"
#include "syntax/small_stack.h"

namespace vantrel::flat {

namespace pats {
namespace {

using syntax::Nest;

// The next token, past the openings of invisible groups (where the value
// parser's token look-ups find it): a node starting here starts at it.
const Token* here(const ParseStream& ps) {
  const Token* p = ps.position();
  while (p != ps.end_ptr() && p->is_group(Delimiter::None)) ++p;
  return p;
}

Open open_here(const Tree& t, const ParseStream& ps) { return Open{t.mark(), here(ps)}; }

// ---- depth of what other families parsed ----

// Small nodes are bounded by their token count; larger ones are measured.
constexpr size_t kMeasureAbove = 24;

// Whether a node counts one level in the depth the value parser measures
// (the sums its depth meter enters: expressions, types, patterns,
// statements, blocks, items, generic arguments, bounds) wherever it is.
constexpr bool counted(Kind k) {
  auto in = [k](Kind lo, Kind hi) { return k >= lo && k <= hi; };
  if (k == Kind::BareFnArg || k == Kind::BareVariadic || k == Kind::Abi || k == Kind::FieldPat) return false;
  return in(Kind::ExprArray, Kind::ExprYield) || in(Kind::TypeArray, Kind::TypeTuple) ||
         in(Kind::PatIdent, Kind::PatWild) || in(Kind::Block, Kind::Stmt) || k == Kind::Local || k == Kind::StmtMacro ||
         in(Kind::ItemConst, Kind::ItemUse) || k == Kind::GenericArgument || k == Kind::TraitBound ||
         k == Kind::PreciseCapture || k == Kind::Verbatim;
}

// Whether `child` of `parent` counts one level as the form of a sum that
// is no node of its own there: a generic argument that is a lifetime or
// an associated item, a bound that is a lifetime.
constexpr bool counted_under(Kind parent, Kind child) {
  if (child == Kind::Lifetime) {
    return parent == Kind::AngleBracketedGenericArguments || parent == Kind::Constraint ||
           parent == Kind::TypeTraitObject || parent == Kind::TypeImplTrait;
  }
  return parent == Kind::AngleBracketedGenericArguments &&
         (child == Kind::AssocType || child == Kind::AssocConst || child == Kind::Constraint);
}

struct Measured {
  uint32_t first;  // the subtree's first node
  uint32_t depth;
  Kind kind;
};

// The deepest chain of counted nodes in the subtree of `id`.
uint32_t measure(const Tree& t, NodeId id) {
  syntax::detail::SmallStack<Measured, 32> done;
  for (uint32_t i = t.first_of(id); i <= id; ++i) {
    const uint32_t first = t.first_of(i);
    const Kind k = t[i].kind;
    uint32_t below = 0;
    while (!done.empty() && done.back().first >= first) {
      const Measured& c = done.back();
      below = std::max(below, c.depth + (counted_under(k, c.kind) ? 1u : 0u));
      done.pop();
    }
    done.push(Measured{first, below + (counted(k) ? 1u : 0u), k});
  }
  return done.empty() ? 0 : done.back().depth;
}

// The depth of the path `id` another family parsed from `tokens` (with its
// qualified self, which the count includes and the measurement does not).
uint32_t path_depth(const Tree& t, NodeId id, TokenRange tokens) {
  if (tokens.flat_size() <= kMeasureAbove) return static_cast<uint32_t>(tokens.flat_size());
  return measure(t, id);
}

// ---- look-ahead ----

Status pat_single(ParseStream& ps, Tree& t, Cx& cx);
Status pat_multi(ParseStream& ps, Tree& t, Cx& cx);

// A `|` separating alternatives (not `||` or `|=`).
bool peek_vert(const ParseStream& ps) { return ps.peek_punct("|") && !ps.peek_punct("||") && !ps.peek_punct("|="); }

bool peek_range_op(const ParseStream& ps) { return ps.peek_punct(".."); }

bool is_path_keyword(const Token& tok) {
  return tok.text == known_text(known::kSelfValue) || tok.text == known_text(known::kSelfType) ||
         tok.text == known_text(known::kSuper) || tok.text == known_text(known::kCrate);
}

// What may bound a range pattern: a literal, `-` literal, a path, `const {}`.
bool peek_range_bound(const ParseStream& ps) {
  const Token* tok = ps.peek_token();
  if (!tok) return false;
  if (tok->is_literal()) return true;
  if (tok->is_ident()) {
    if (tok->raw) return true;
    if (tok->text == known_text(known::kTrue) || tok->text == known_text(known::kFalse)) return true;
    if (tok->text == known_text(known::kConst)) return ps.peek_token(1) && ps.peek_token(1)->is_group(Delimiter::Brace);
    return is_path_keyword(*tok) || !syntax::is_keyword(tok->text) || syntax::is_edition_keyword(tok->text);
  }
  if (ps.peek_punct("-")) return ps.peek_token(1) && ps.peek_token(1)->is_literal();
  return ps.peek_punct("::") || ps.peek_punct("<");
}

// `..=`, `...` or `..`; true for the half-open `..`.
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

// ---- range patterns ----

// A literal token, `true` or `false`, with `ExprLit` over it when `node`.
Status literal(ParseStream& ps, Tree& t, bool node) {
  const Token* lit = here(ps);
  if (ps.peek_keyword("true") || ps.peek_keyword("false")) {
    VT_CHECK(ps.parse_any_ident());
  } else {
    VT_CHECK(ps.parse_literal());
  }
  if (node) t.leaf(Kind::ExprLit, lit, lit + 1);
  return {};
}

// `const { ... }`
Status const_block(ParseStream& ps, Tree& t, Cx& cx) {
  const Open o = open_here(t, ps);
  VT_CHECK(ps.expect_keyword("const"));
  VT_CHECK(parse_block_cx(ps, t, cx));
  ++cx.depth;
  t.close(o, Kind::ExprConst, ps);
  return {};
}

// An end of a range: a literal, `-` literal, `const {}` or a path.
Status range_bound(ParseStream& ps, Tree& t, Cx& cx) {
  cx.depth = 1;
  const Open o = open_here(t, ps);
  if (ps.peek_punct("-")) {
    VT_CHECK(ps.expect_punct("-"));
    VT_CHECK(literal(ps, t, true));
    cx.depth = 2;
    t.close(o, Kind::ExprUnary, ps);
    return {};
  }
  if (ps.peek_literal() || ps.peek_keyword("true") || ps.peek_keyword("false")) return literal(ps, t, true);
  if (ps.peek_keyword("const")) return const_block(ps, t, cx);
  if (!peek_range_bound(ps)) return ps.expected("literal or path");
  const ParseStream start = ps.fork();
  VT_CHECK(parse_qpath(ps, t, PathStyle::Expr));
  cx.depth = path_depth(t, t.last(), ps.since(start)) + 1;
  t.close(o, Kind::ExprPath, ps);
  return {};
}

// `start..end` once the start (from `o`, of depth `d`) is parsed and the
// range operator is next.
Status range_pat(ParseStream& ps, Tree& t, const Open& o, uint32_t d, Cx& cx) {
  VT_TRY(half_open, range_limits(ps));
  if (!half_open || peek_range_bound(ps)) {
    VT_CHECK(range_bound(ps, t, cx));
    d = std::max(d, cx.depth);
  }
  cx.depth = d + 1;
  t.close(o, Kind::ExprRange, ps);
  return {};
}

// A literal pattern, possibly negative, possibly starting a range.
Status literal_pat(ParseStream& ps, Tree& t, Cx& cx) {
  const Open o = open_here(t, ps);
  const bool minus = ps.peek_punct("-");
  if (minus) VT_CHECK(ps.expect_punct("-"));
  const Token* lit = here(ps);
  VT_CHECK(literal(ps, t, false));
  if (peek_range_op(ps)) {
    t.leaf(Kind::ExprLit, lit, lit + 1);
    if (minus) t.close_at(o, Kind::ExprUnary, lit + 1);
    return range_pat(ps, t, o, minus ? 2 : 1, cx);
  }
  cx.depth = 1;
  t.close(o, Kind::PatLit, ps);
  return {};
}

// `..` alone is a rest pattern; `..=5` and `..5` are ranges.
Status dots_pat(ParseStream& ps, Tree& t, Cx& cx) {
  const Open o = open_here(t, ps);
  ParseStream after = ps.fork();
  (void)after.expect_punct("..");
  if (!ps.peek_punct("..=") && !ps.peek_punct("...") && !peek_range_bound(after)) {
    VT_CHECK(ps.expect_punct(".."));
    t.close(o, Kind::PatRest, ps);
    return {};
  }
  VT_CHECK(range_limits(ps));
  VT_CHECK(range_bound(ps, t, cx));
  ++cx.depth;
  t.close(o, Kind::ExprRange, ps);
  return {};
}

// ---- lists, bindings, structs ----

// The comma-separated patterns of a group (trailing comma allowed).
Status pat_list(ParseStream& in, Tree& t, uint32_t& d, Cx& cx) {
  while (!in.is_empty()) {
    VT_CHECK(pat_multi(in, t, cx));
    d = std::max(d, cx.depth);
    if (in.is_empty()) break;
    VT_CHECK(in.expect_punct(","));
  }
  return {};
}

// `@ sub` after a binding's name, if there.
Status subpat(ParseStream& ps, Tree& t, Cx& cx) {
  cx.depth = 1;
  if (!ps.peek_punct("@")) return {};
  VT_CHECK(ps.expect_punct("@"));
  VT_CHECK(pat_single(ps, t, cx));
  ++cx.depth;
  return {};
}

// `ref mut name @ sub`; `member` also makes the name the Member node of a
// struct pattern's shorthand field.
Status ident_pat(ParseStream& ps, Tree& t, Cx& cx, bool member = false) {
  const Open o = open_here(t, ps);
  if (ps.peek_keyword("ref")) VT_CHECK(ps.expect_keyword("ref"));
  if (ps.peek_keyword("mut")) VT_CHECK(ps.expect_keyword("mut"));
  const Token* name = here(ps);
  if (ps.peek_keyword("self")) {
    VT_CHECK(ps.parse_any_ident());
  } else {
    VT_CHECK(ps.parse_ident());
  }
  if (member) t.leaf(Kind::Member, name, name + 1);
  VT_CHECK(subpat(ps, t, cx));
  t.close(o, Kind::PatIdent, ps);
  return {};
}

// One field of a struct pattern, after its attributes (from `o`): `a`,
// `ref mut a`, `a: p`, `0: p`.
Status field_pat(ParseStream& in, Tree& t, Cx& cx) {
  if (in.peek_keyword("ref") || in.peek_keyword("mut")) return ident_pat(in, t, cx, true);
  const Token* name = here(in);
  VT_CHECK(parse_member(in, t));
  if (in.peek_punct(":") && !in.peek_punct("::")) {
    VT_CHECK(in.expect_punct(":"));
    return pat_multi(in, t, cx);
  }
  if (!name->is_ident()) return in.error_plain("expected `:`");
  // The shorthand binds the field's name.
  cx.depth = 1;
  t.leaf(Kind::PatIdent, name, name + 1);
  return {};
}

// `Path { a, b: c, .. }` once the path (from `o`, of depth `d`) is parsed.
Status struct_pat(ParseStream& ps, Tree& t, const Open& o, uint32_t d, Cx& cx) {
  ParseStream in = ps;
  VT_CHECK(ps.enter_group(Delimiter::Brace, in));
  while (!in.is_empty()) {
    const Open f = open_here(t, in);
    VT_CHECK(parse_outer_attrs(in, t));
    if (in.peek_punct("..")) {
      VT_CHECK(in.expect_punct(".."));
      t.close(f, Kind::PatRest, in);
      VT_CHECK(in.expect_end());
      break;
    }
    VT_CHECK(field_pat(in, t, cx));
    d = std::max(d, cx.depth + 1);
    t.close(f, Kind::FieldPat, in);
    if (in.is_empty()) break;
    VT_CHECK(in.expect_punct(","));
  }
  cx.depth = d + 1;
  t.close(o, Kind::PatStruct, ps);
  return {};
}

// Whether the path parsed from `o` up to the stream's position is one
// identifier that binds (not `self`, `crate` ...): then it is a PatIdent.
bool is_binding(const ParseStream& ps, const Open& o) {
  return ps.position() == o.begin + 1 && o.begin->is_ident() && !is_path_keyword(*o.begin);
}

// A plain identifier binds (or names a constant; that is not syntax): the
// path's nodes give way to a PatIdent.
Status binding(ParseStream& ps, Tree& t, const Open& o, Cx& cx) {
  t.truncate(o.mark);
  VT_CHECK(subpat(ps, t, cx));
  t.close(o, Kind::PatIdent, ps);
  return {};
}

// A pattern that starts with a path: a binding, a unit/constant path, a
// tuple struct, a struct, a range or a macro.
Status path_pat(ParseStream& ps, Tree& t, Cx& cx) {
  const Open o = open_here(t, ps);
  const ParseStream start = ps.fork();
  const bool qself = ps.peek_punct("<");
  VT_CHECK(parse_qpath(ps, t, PathStyle::Expr));
  const NodeId path = t.last();
  const uint32_t d = path_depth(t, path, ps.since(start)) + 1;
  if (!qself && ps.peek_punct("!") && !ps.peek_punct("!=")) {
    VT_CHECK(parse_macro_after_path(ps, t, o));
    cx.depth = d;
    t.close(o, Kind::ExprMacro, ps);
    return {};
  }
  if (ps.peek_group(Delimiter::Parenthesis)) {
    ParseStream g = ps;
    VT_CHECK(ps.enter_group(Delimiter::Parenthesis, g));
    uint32_t de = 0;
    VT_CHECK(pat_list(g, t, de, cx));
    cx.depth = std::max(d, de) + 1;
    t.close(o, Kind::PatTupleStruct, ps);
    return {};
  }
  if (ps.peek_group(Delimiter::Brace)) return struct_pat(ps, t, o, d, cx);
  if (!qself && is_binding(ps, o) && !peek_range_op(ps)) return binding(ps, t, o, cx);
  t.close(o, Kind::ExprPath, ps);
  if (peek_range_op(ps)) return range_pat(ps, t, o, d, cx);
  cx.depth = d;
  return {};
}

// ---- groups, references ----

// `()`, `(p)`, `(p,)`, `(a, b)`, `(..)`.
Status paren_or_tuple_pat(ParseStream& ps, Tree& t, Cx& cx) {
  const Open o = open_here(t, ps);
  ParseStream in = ps;
  VT_CHECK(ps.enter_group(Delimiter::Parenthesis, in));
  if (in.is_empty()) {
    cx.depth = 1;
    t.close(o, Kind::PatTuple, ps);
    return {};
  }
  VT_CHECK(pat_multi(in, t, cx));
  uint32_t d = cx.depth;
  // `(..)` is a tuple pattern; `(p)` is parenthesised.
  if (in.is_empty() && t.back().kind != Kind::PatRest) {
    cx.depth = d + 1;
    t.close(o, Kind::PatParen, ps);
    return {};
  }
  if (!in.is_empty()) {
    VT_CHECK(in.expect_punct(","));
    VT_CHECK(pat_list(in, t, d, cx));
  }
  cx.depth = d + 1;
  t.close(o, Kind::PatTuple, ps);
  return {};
}

Status slice_pat(ParseStream& ps, Tree& t, Cx& cx) {
  const Open o = open_here(t, ps);
  ParseStream g = ps;
  VT_CHECK(ps.enter_group(Delimiter::Bracket, g));
  uint32_t d = 0;
  VT_CHECK(pat_list(g, t, d, cx));
  cx.depth = d + 1;
  t.close(o, Kind::PatSlice, ps);
  return {};
}

// `&pat`, `&mut pat`
Status reference_pat(ParseStream& ps, Tree& t, Cx& cx) {
  const Open o = open_here(t, ps);
  VT_CHECK(ps.expect_punct("&"));
  if (ps.peek_keyword("mut")) VT_CHECK(ps.expect_keyword("mut"));
  VT_CHECK(pat_single(ps, t, cx));
  ++cx.depth;
  t.close(o, Kind::PatReference, ps);
  return {};
}

// The unstable `box pat`: kept as tokens after checking the pattern.
Status box_pat(ParseStream& ps, Tree& t, Cx& cx) {
  const Open o{t.mark(), ps.position()};
  (void)ps.expect_keyword("box");
  VT_CHECK(pat_single(ps, t, cx));
  t.truncate(o.mark);
  cx.depth = 1;
  t.close(o, Kind::Verbatim, ps);
  return {};
}

// `const { N }`, alone or starting a range.
Status const_pat(ParseStream& ps, Tree& t, Cx& cx) {
  const Open o = open_here(t, ps);
  VT_CHECK(range_bound(ps, t, cx));
  if (peek_range_op(ps)) return range_pat(ps, t, o, cx.depth, cx);
  return {};
}

// ---- dispatch ----

// Wrong token for a pattern, or the end.
Status not_a_pattern(const ParseStream& ps) { return ps.expected("pattern"); }

Status punct_pat(ParseStream& ps, Tree& t, const Token& tok, Cx& cx) {
  if (tok.is_punct('&')) return reference_pat(ps, t, cx);
  if (ps.peek_punct("..")) return dots_pat(ps, t, cx);
  if (ps.peek_punct("-")) return literal_pat(ps, t, cx);  // a negative literal
  if (ps.peek_punct("::") || tok.is_punct('<')) return path_pat(ps, t, cx);
  return not_a_pattern(ps);
}

Status ident_led_pat(ParseStream& ps, Tree& t, const Token& tok, Cx& cx) {
  if (tok.raw) return path_pat(ps, t, cx);
  if (tok.text.id() == '_') {
    const Open o = open_here(t, ps);
    VT_CHECK(ps.parse_any_ident());
    t.close(o, Kind::PatWild, ps);
    return {};
  }
  if (tok.text == known_text(known::kRef) || tok.text == known_text(known::kMut)) return ident_pat(ps, t, cx);
  if (tok.text == known_text(known::kTrue) || tok.text == known_text(known::kFalse)) return literal_pat(ps, t, cx);
  if (tok.text == known_text(known::kBox)) return box_pat(ps, t, cx);
  if (tok.text == known_text(known::kConst) && ps.peek_token(1) && ps.peek_token(1)->is_group(Delimiter::Brace)) {
    return const_pat(ps, t, cx);
  }
  if (tok.text == known_text(known::kSelfValue) && !ps.peek_punct_at(1, ':')) return ident_pat(ps, t, cx);
  if (syntax::is_keyword(tok.text) && !is_path_keyword(tok) && !syntax::is_edition_keyword(tok.text)) {
    return not_a_pattern(ps);
  }
  return path_pat(ps, t, cx);
}

Status pat_single(ParseStream& ps, Tree& t, Cx& cx) {
  Nest nest(ps);
  if (nest.too_deep()) return ps.too_deep();
  cx.depth = 1;
  const Token* tok = ps.peek_token();
  if (!tok) return not_a_pattern(ps);
  switch (tok->kind) {
    case TokenKind::Group:
      if (tok->delim == Delimiter::Parenthesis) return paren_or_tuple_pat(ps, t, cx);
      if (tok->delim == Delimiter::Bracket) return slice_pat(ps, t, cx);
      return not_a_pattern(ps);
    case TokenKind::Literal: return literal_pat(ps, t, cx);
    case TokenKind::Punct: return punct_pat(ps, t, *tok, cx);
    case TokenKind::Ident: return ident_led_pat(ps, t, *tok, cx);
  }
  return literal_pat(ps, t, cx);
}

Status pat_multi(ParseStream& ps, Tree& t, Cx& cx) {
  const Open o = open_here(t, ps);
  const bool leading = peek_vert(ps);
  if (leading) VT_CHECK(ps.expect_punct("|"));
  VT_CHECK(pat_single(ps, t, cx));
  if (!leading && !peek_vert(ps)) return {};
  uint32_t d = cx.depth;
  while (peek_vert(ps)) {
    VT_CHECK(ps.expect_punct("|"));
    VT_CHECK(pat_single(ps, t, cx));
    d = std::max(d, cx.depth);
  }
  cx.depth = d + 1;
  t.close(o, Kind::PatOr, ps);
  return {};
}

}  // namespace
}  // namespace pats

Status parse_pat(ParseStream& ps, Tree& t) {
  Cx cx;
  return pats::pat_multi(ps, t, cx);
}

Status parse_pat_no_top_alt(ParseStream& ps, Tree& t) {
  Cx cx;
  return pats::pat_single(ps, t, cx);
}

Status parse_pat_cx(ParseStream& ps, Tree& t, bool top_alt, Cx& cx) {
  return top_alt ? pats::pat_multi(ps, t, cx) : pats::pat_single(ps, t, cx);
}

}  // namespace vantrel::flat
