// Statements and blocks: `let`, items, macro statements, expression
// statements (the block-like rule: `if`/`match`/blocks/loops and brace
// macros end a statement without `;`), and the empty `;`.
//
// Depth: as the value parser does, every statement leaves the depth later
// passes recurse to in `Cx::depth`; nodes of other families are measured
// over their flat subtrees the way the value parser measures their values.
#include <algorithm>

#include "flat/parse.h"
#include "syntax/keywords.h"

namespace vantrel::flat {

// Helpers in a namespace of their own: the unity builds put every flat
// file in one translation unit.
namespace stmt_parse {

// ---- depth of nodes parsed by other families ----

// The parent passed for a measured node itself (no unparsed node has
// children, so none is anyone's parent).
constexpr Kind kNoParent = Kind::Verbatim;

// Whether a Lifetime under a node of kind `parent` stands for a generic
// argument or a bound, which the depth measure counts.
bool lifetime_counted(Kind parent) {
  switch (parent) {
    case Kind::AngleBracketedGenericArguments:
    case Kind::TypeParam:
    case Kind::TypeTraitObject:
    case Kind::TypeImplTrait:
    case Kind::PredicateType:
    case Kind::ItemTrait:
    case Kind::ItemTraitAlias:
    case Kind::TraitItemType:
    case Kind::Constraint: return true;
    default: return false;
  }
}

// Whether the depth measure counts a node of kind `k` under `parent`: one
// level per expression, type, pattern, statement, block, item, generic
// argument and bound (nodes.def lists each family's forms in one run).
bool counts_a_level(Kind k, Kind parent) {
  if (k >= Kind::Type && k <= Kind::TypeTuple) return k != Kind::BareFnArg && k != Kind::BareVariadic && k != Kind::Abi;
  if (k >= Kind::Expr && k <= Kind::ExprYield) return true;
  if (k >= Kind::Pat && k <= Kind::PatWild) return k != Kind::FieldPat;
  if (k >= Kind::Item && k <= Kind::ItemUse) return true;
  switch (k) {
    case Kind::Block:
    case Kind::Stmt:
    case Kind::Local:
    case Kind::StmtMacro:
    case Kind::GenericArgument:
    case Kind::AssocType:
    case Kind::AssocConst:
    case Kind::Constraint:
    case Kind::TypeParamBound:
    case Kind::TraitBound:
    case Kind::PreciseCapture: return true;
    case Kind::Lifetime: return lifetime_counted(parent);
    // An unparsed expression, type, pattern or item; not an associated item.
    case Kind::Verbatim: return parent != Kind::ItemImpl && parent != Kind::ItemTrait && parent != Kind::ItemForeignMod;
    default: return false;
  }
}

// Counted levels in the subtree of `id`. Recursion follows the tree, whose
// depth the parsers have bounded already.
uint32_t counted_depth(const Tree& t, NodeId id, Kind parent) {
  const Kind k = t[id].kind;
  uint32_t m = 0;
  for (NodeId c = t.last_child(id); c != Tree::kNone; c = t.prev_sibling(id, c))
    m = std::max(m, counted_depth(t, c, k));
  return m + (counts_a_level(k, parent) ? 1 : 0);
}

// Counted levels of the nodes built from `mark` on (the outer attributes of
// a statement, the inner ones of a block).
uint32_t attrs_depth_from(const Tree& t, uint32_t mark) {
  uint32_t m = 0;
  for (NodeId id = t.last(); id >= mark; id = t.first_of(id) - 1) {
    m = std::max(m, counted_depth(t, id, kNoParent));
    if (t.first_of(id) == 0) break;
  }
  return m;
}

// Small nodes are bounded by their token count; larger ones are measured.
constexpr size_t kCountTokensUpTo = 24;

// The depth of node `id`, parsed by another family from `tokens`.
uint32_t depth_of_foreign(const Tree& t, TokenRange tokens, NodeId id) {
  if (tokens.flat_size() <= kCountTokensUpTo) return static_cast<uint32_t>(tokens.flat_size());
  return counted_depth(t, id, kNoParent);
}

// ---- look-ahead at a statement's start ----

bool next_is_group(const ParseStream& ps, size_t n, Delimiter d) {
  const Token* tok = ps.peek_token(n);
  return tok && tok->is_group(d);
}

// Keywords that also start items but here start an expression:
// `unsafe {}`, `const {}`, `async {}`, `async move |x|`, `static || ..`.
bool peek_expr_not_item(const ParseStream& ps) {
  auto closure_or_block_at = [&](size_t n) {
    return next_is_group(ps, n, Delimiter::Brace) || ps.peek_punct_at(n, '|') || ps.peek_keyword_at(n, "move");
  };
  if (ps.peek_keyword("unsafe")) return next_is_group(ps, 1, Delimiter::Brace);
  if (ps.peek_keyword("const"))
    return closure_or_block_at(1) || ps.peek_keyword_at(1, "async") || ps.peek_keyword_at(1, "static");
  if (ps.peek_keyword("async")) return closure_or_block_at(1);
  if (ps.peek_keyword("static")) return closure_or_block_at(1) || ps.peek_keyword_at(1, "async");
  return false;
}

bool macro_path_word(const Token* tok) {
  if (!tok || !tok->is_ident()) return false;
  return tok->raw || !syntax::is_keyword(tok->text) || tok->text == known_text(known::kSelfValue) ||
         tok->text == known_text(known::kSuper) || tok->text == known_text(known::kCrate) ||
         syntax::is_edition_keyword(tok->text);
}

// `path!` (not `path !=`) at a statement start: the number of tokens of
// the path, or 0.
size_t peek_macro_path(const ParseStream& ps) {
  size_t n = ps.peek_punct("::") ? 2 : 0;
  for (;;) {
    if (!macro_path_word(ps.peek_token(n))) return 0;
    ++n;
    const Token* c = ps.peek_token(n);
    const Token* c2 = ps.peek_token(n + 1);
    if (!(c && c->is_punct(':') && c->spacing == Spacing::Joint && c2 && c2->is_punct(':'))) break;
    n += 2;
  }
  const Token* bang = ps.peek_token(n);
  if (!bang || !bang->is_punct('!')) return 0;
  const Token* after = ps.peek_token(n + 1);
  if (bang->spacing == Spacing::Joint && after && after->is_punct('=')) return 0;
  return n;
}

// `macro_rules! name`: an item, not an invocation.
bool peek_macro_rules_item(const ParseStream& ps, size_t path_tokens) {
  return path_tokens == 1 && ps.peek_keyword("macro_rules") && ps.peek_token(2) && ps.peek_token(2)->is_ident();
}

// ---- the block-like rule ----

// The last token tree that starts inside `r` (a group only when it ends
// there too).
const Token* last_token_tree(TokenRange r) {
  const Token* last = nullptr;
  for (const Token* p = r.begin(); p < r.end(); ++p) {
    if (p->is_group() && p + 1 + p->extent <= r.end()) {
      last = p;
      p += p->extent;
    } else if (!p->is_group()) {
      last = p;
    }
  }
  return last;
}

// False for `if`, `match`, blocks, loops and brace macros, which end a
// statement without `;`.
bool needs_semi(const Tree& t, NodeId e) {
  switch (t[e].kind) {
    case Kind::ExprMacro: {
      const Token* g = last_token_tree(t.tokens(e));
      return !(g && g->is_group(Delimiter::Brace));
    }
    case Kind::ExprIf:
    case Kind::ExprMatch:
    case Kind::ExprBlock:
    case Kind::ExprUnsafe:
    case Kind::ExprWhile:
    case Kind::ExprLoop:
    case Kind::ExprForLoop:
    case Kind::ExprTryBlock:
    case Kind::ExprConst: return false;
    default: return true;
  }
}

// ---- statements ----

Status braced_block(ParseStream& ps, Tree& t, Cx& cx);

// `= expr` or `= expr else { ... }`; the depth so far in `d`.
Status local_init(ParseStream& ps, Tree& t, uint32_t& d, Cx& cx) {
  const Open init = t.open(ps);
  VT_CHECK(ps.expect_punct("="));
  VT_CHECK(parse_expr_cx(ps, t, true, cx));
  d = std::max(d, cx.depth);
  if (ps.peek_keyword("else")) {
    VT_CHECK(ps.expect_keyword("else"));
    // The diverging block is a block expression.
    const Open block = t.open(ps);
    VT_CHECK(braced_block(ps, t, cx));
    d = std::max(d, cx.depth + 1);
    t.close(block, Kind::ExprBlock, ps);
  }
  t.close(init, Kind::LocalInit, ps);
  return {};
}

// `let pat: T = init else { ... };` after the outer attributes opened at `s`.
Status local_stmt(ParseStream& ps, Tree& t, const Open& s, Cx& cx) {
  VT_CHECK(ps.expect_keyword("let"));
  const Open pat = t.open(ps);
  VT_CHECK(parse_pat_cx(ps, t, true, cx));
  uint32_t d = cx.depth;
  if (ps.peek_punct(":") && !ps.peek_punct("::")) {
    // The type makes the pattern a typed pattern.
    VT_CHECK(ps.expect_punct(":"));
    const ParseStream start = ps.fork();
    VT_CHECK(parse_type(ps, t));
    d = std::max(d, depth_of_foreign(t, ps.since(start), t.last())) + 1;
    t.close(pat, Kind::PatType, ps);
  }
  if (ps.peek_punct("=") && !ps.peek_punct("==") && !ps.peek_punct("=>")) VT_CHECK(local_init(ps, t, d, cx));
  VT_CHECK(ps.expect_punct(";"));
  cx.depth = d + 2;
  t.close(s, Kind::Local, ps);
  return {};
}

// `;` after an expression statement: required unless the block ends or
// the expression is block-like.
Status expr_stmt_end(ParseStream& ps, const Tree& t, NodeId e, bool block_like_ends) {
  if (ps.peek_punct(";")) {
    VT_CHECK(ps.expect_punct(";"));
  } else if (!ps.is_empty() && (!block_like_ends || needs_semi(t, e))) {
    return ps.error_plain("expected `;`");
  }
  return {};
}

// A macro invocation at a statement's start, after the outer attributes
// opened at `s` (of depth `da`): a macro statement, or the first operand of
// a longer expression (`m!(x).f();`, `m![a] + b`).
Status macro_stmt(ParseStream& ps, Tree& t, const Open& s, uint32_t da, Cx& cx) {
  const ParseStream start = ps.fork();
  const Open mac = t.open(ps);
  VT_CHECK(parse_macro_path(ps, t));
  const NodeId path = t.last();
  const Token* group = ps.peek_token(1);
  const bool brace = group && group->is_group(Delimiter::Brace);
  VT_CHECK(parse_macro_after_path(ps, t, mac));
  const uint32_t dm = std::max(depth_of_foreign(t, ps.since(start), path), da) + 1;
  if (ps.peek_punct(";") || (brace && !(ps.peek_punct(".") && !ps.peek_punct("..")) && !ps.peek_punct("?"))) {
    if (ps.peek_punct(";")) VT_CHECK(ps.expect_punct(";"));
    cx.depth = dm + 1;
    t.close(s, Kind::StmtMacro, ps);
    return {};
  }
  t.close(s, Kind::ExprMacro, ps);
  VT_CHECK(continue_expr(ps, t, t.last(), dm, cx));
  VT_CHECK(expr_stmt_end(ps, t, t.last(), false));
  ++cx.depth;
  t.close(s, Kind::Stmt, ps);
  return {};
}

Status stmt_cx(ParseStream& ps, Tree& t, Cx& cx) {
  const Open s = t.open(ps);
  if (ps.peek_punct(";")) {
    // An empty statement.
    VT_CHECK(ps.expect_punct(";"));
    cx.depth = 1;
    t.close(s, Kind::Stmt, ps);
    return {};
  }
  VT_CHECK(parse_outer_attrs(ps, t));
  const uint32_t da = t.mark() == s.mark ? 0 : attrs_depth_from(t, s.mark);
  if (ps.peek_keyword("let")) {
    VT_CHECK(local_stmt(ps, t, s, cx));
    cx.depth = std::max(cx.depth, da + 1);
    return {};
  }
  if (const size_t n = peek_macro_path(ps); n != 0 && !peek_macro_rules_item(ps, n)) {
    return macro_stmt(ps, t, s, da, cx);
  }
  if (!peek_expr_not_item(ps) && syntax::peek_item(ps)) {
    const ParseStream start = ps.fork();
    VT_CHECK(parse_item_with_attrs(ps, t, s));
    cx.depth = depth_of_foreign(t, ps.since(start), t.last()) + 1;
    t.close(s, Kind::Stmt, ps);
    return {};
  }
  VT_CHECK(parse_expr_early(ps, t, s, cx));
  VT_CHECK(expr_stmt_end(ps, t, t.last(), true));
  ++cx.depth;
  t.close(s, Kind::Stmt, ps);
  return {};
}

// `{ #![inner] stmts }`
Status braced_block(ParseStream& ps, Tree& t, Cx& cx) {
  const Open o = t.open(ps);
  ParseStream g = ps;
  VT_CHECK(ps.enter_group(Delimiter::Brace, g));
  const uint32_t attrs = t.mark();
  VT_CHECK(parse_inner_attrs(g, t));
  const uint32_t da = t.mark() == attrs ? 0 : attrs_depth_from(t, attrs);
  VT_CHECK(parse_block_stmts_cx(g, t, cx));
  cx.depth = std::max(cx.depth, da) + 1;
  t.close(o, Kind::Block, ps);
  return {};
}

}  // namespace stmt_parse

Status parse_block_stmts_cx(ParseStream& ps, Tree& t, Cx& cx) {
  uint32_t d = 0;
  while (!ps.is_empty()) {
    VT_CHECK(stmt_parse::stmt_cx(ps, t, cx));
    d = std::max(d, cx.depth);
  }
  cx.depth = d;
  return {};
}

Status parse_block(ParseStream& ps, Tree& t) {
  Cx cx;
  return stmt_parse::braced_block(ps, t, cx);
}

Status parse_block_stmts(ParseStream& ps, Tree& t) {
  Cx cx;
  return parse_block_stmts_cx(ps, t, cx);
}

Status parse_stmt(ParseStream& ps, Tree& t) {
  Cx cx;
  return stmt_parse::stmt_cx(ps, t, cx);
}

}  // namespace vantrel::flat
