// Statements and blocks: parsing, printing and the default traversal.
//
// A statement is `let`, an item, a macro invocation, an expression, or an
// empty `;`. An expression statement that is block-like (`if`, `match`,
// blocks, loops, brace macros) ends without `;`; any other needs one unless
// it is the block's last, its value.
#include <algorithm>
#include <type_traits>

#include "syntax/expr_internal.h"
#include "syntax/item.h"
#include "syntax/keywords.h"
#include "syntax/stmt.h"
#include "syntax/visit_mut.h"

namespace vantrel::syntax {

using detail::Cx;

namespace {

// False when the input ends before token n, so callers need no length check of their own.
bool next_is_group(const ParseStream& ps, size_t n, Delimiter d) {
  const Token* t = ps.peek_token(n);
  return t && t->is_group(d);
}

// Keywords that also start items but here start an expression:
// `unsafe {}`, `const {}`, `async {}`, `async move |x|`, `static || ..`.
bool peek_expr_not_item(const ParseStream& ps) {
  auto closure_or_block_at = [&](size_t n) {
    return next_is_group(ps, n, Delimiter::Brace) || ps.peek_punct_at(n, '|') || ps.peek_keyword_at(n, "move");
  };
  // `unsafe` starts an expression only right before a brace; `unsafe fn` and `unsafe impl` give
  // false and are left to the item test.
  if (ps.peek_keyword("unsafe")) return next_is_group(ps, 1, Delimiter::Brace);
  if (ps.peek_keyword("const"))
    return closure_or_block_at(1) || ps.peek_keyword_at(1, "async") || ps.peek_keyword_at(1, "static");
  // In `async move {}` the `move` at position 1 is enough, while `async fn` meets none of the
  // three tests and stays an item.
  if (ps.peek_keyword("async")) return closure_or_block_at(1);
  if (ps.peek_keyword("static")) return closure_or_block_at(1) || ps.peek_keyword_at(1, "async");
  return false;
}

// `path!` (not `path !=`) at a statement start: returns the number of
// tokens of the path, or 0.
size_t peek_macro_path(const ParseStream& ps) {
  size_t n = 0;
  // A leading `::` is two `:` tokens, so the first segment then sits at index 2.
  if (ps.peek_punct("::")) n = 2;
  for (;;) {
    const Token* t = ps.peek_token(n);
    if (!t || !t->is_ident()) return 0;
    // A keyword outside this list cannot be a path segment unless it is raw. Without the test, `if
    // !done {}` would pass for a call of a macro named `if`.
    if (!t->raw && is_keyword(t->text) && t->text != "self" && t->text != "super" && t->text != "crate" &&
        !is_edition_keyword(t->text)) {
      return 0;
    }
    ++n;
    const Token* c = ps.peek_token(n);
    const Token* c2 = ps.peek_token(n + 1);
    // `::` is a joint `:` followed by another `:`. For `a::b!` n goes 1, 3, 4 and 4 is returned;
    // for `a::<T>` the token after `::` is no identifier, so the result is 0.
    if (c && c->is_punct(':') && c->spacing == Spacing::Joint && c2 && c2->is_punct(':')) {
      n += 2;
      continue;
    }
    break;
  }
  const Token* bang = ps.peek_token(n);
  if (!bang || !bang->is_punct('!')) return 0;
  const Token* after = ps.peek_token(n + 1);
  // The `!` of `a != b` is joint with the `=`, which makes it a comparison and not a macro call.
  if (bang->spacing == Spacing::Joint && after && after->is_punct('=')) return 0;
  return n;
}

// Parses a `let` whose attributes the caller has already read. The calls that take cx leave the
// depth of what they built in cx.depth, overwriting the previous value, so d keeps the maximum
// along the way.
Result<Stmt> local_stmt(ParseStream& ps, std::vector<Attribute> attrs, Cx& cx) {
  Local l;
  l.attrs = std::move(attrs);
  VT_TRY(kw, ps.parse_keyword("let"));
  l.let_token = kw;
  VT_TRY(pat, detail::parse_pat_cx(ps, true, cx));
  uint32_t d = cx.depth;
  if (ps.peek_punct(":") && !ps.peek_punct("::")) {
    VT_TRY(colon, ps.parse_punct(":"));
    // parse_type takes no cx and so reports no depth; the fork marks where the type starts, and
    // foreign_depth gets the tokens consumed since then.
    ParseStream start = ps.fork();
    VT_TRY(ty, parse_type(ps));
    // PatType sits above both the pattern and the type: depths 1 and 2 give 3.
    d = std::max(d, detail::foreign_depth(ps.since(start), ty)) + 1;
    pat = Pat{PatType{{}, box(std::move(pat)), colon, box(std::move(ty))}};
  }
  l.pat = std::move(pat);
  if (ps.peek_punct("=") && !ps.peek_punct("==") && !ps.peek_punct("=>")) {
    LocalInit init;
    VT_TRY(eq, ps.parse_punct("="));
    init.eq = eq;
    VT_TRY(value, detail::parse_expr_cx(ps, true, cx));
    d = std::max(d, cx.depth);
    init.expr = box(std::move(value));
    if (ps.peek_keyword("else")) {
      VT_TRY(else_kw, ps.parse_keyword("else"));
      init.else_token = else_kw;
      VT_TRY(block, detail::parse_block_cx(ps, cx));
      // The extra level is the ExprBlock that wraps the block below.
      d = std::max(d, cx.depth + 1);
      init.diverge = box(Expr{ExprBlock{{}, std::nullopt, std::move(block)}});
    }
    l.init = std::move(init);
  }
  VT_TRY(semi, ps.parse_punct(";"));
  l.semi = semi;
  // Written last, because the calls above reuse cx.depth. A pattern of depth 1 with an initializer
  // of depth 3 reports 5.
  cx.depth = d + 2;
  return Stmt{std::move(l)};
}

// Tries the forms from the most specific to the least: empty, `let`, macro, item, expression. On
// success cx.depth is the depth of the returned statement, which block_stmts relies on.
Result<Stmt> parse_stmt_cx(ParseStream& ps, Cx& cx) {
  if (ps.peek_punct(";")) {
    // An empty statement.
    VT_TRY(semi, ps.parse_punct(";"));
    cx.depth = 1;
    return Stmt{StmtExpr{Expr{Verbatim{}}, semi}};
  }
  VT_TRY(attrs, parse_outer_attrs(ps));
  const uint32_t da = attrs.empty() ? 0 : detail::attrs_depth(attrs);
  if (ps.peek_keyword("let")) {
    VT_TRY(local, local_stmt(ps, std::move(attrs), cx));
    cx.depth = std::max(cx.depth, da + 1);
    return local;
  }
  if (const size_t n = peek_macro_path(ps)) {
    // `macro_rules! name` defines a macro and is left to the item parser; token 2 is the one after
    // the `!`. Without a name there, it is handled like any other invocation.
    const bool rules_item =
        n == 1 && ps.peek_keyword("macro_rules") && ps.peek_token(2) && ps.peek_token(2)->is_ident();
    if (!rules_item) {
      ParseStream start = ps.fork();
      VT_TRY(path, detail::parse_macro_path(ps));
      VT_TRY(mac, parse_macro_after_path(ps, std::move(path)));
      const uint32_t dm = std::max(detail::foreign_depth(ps.since(start), mac.path), da) + 1;
      const bool brace = mac.delimiter.delim == Delimiter::Brace;
      // A brace macro ends the statement by itself unless a `.` or `?` continues it; a following
      // `..` does not count as a `.`. With parentheses or brackets only a `;` makes it a
      // StmtMacro, so a final `vec![1]` becomes an expression statement, the block's value.
      if (ps.peek_punct(";") || (brace && !(ps.peek_punct(".") && !ps.peek_punct("..")) && !ps.peek_punct("?"))) {
        StmtMacro s{std::move(attrs), std::move(mac), std::nullopt};
        if (ps.peek_punct(";")) {
          VT_TRY(semi, ps.parse_punct(";"));
          s.semi = semi;
        }
        cx.depth = dm + 1;
        return Stmt{std::move(s)};
      }
      // The invocation starts a longer expression: `m!(x).f();`, `m![a] + b`.
      VT_TRY(e, detail::continue_expr(ps, Expr{ExprMacro{std::move(attrs), std::move(mac)}}, dm, cx));
      StmtExpr s{std::move(e), std::nullopt};
      if (ps.peek_punct(";")) {
        VT_TRY(semi, ps.parse_punct(";"));
        s.semi = semi;
      } else if (!ps.is_empty()) {
        // Unlike the general case further down, there is no exemption for block-like forms here:
        // only the end of the input excuses a missing `;`.
        return ps.error_plain("expected `;`");
      }
      ++cx.depth;
      return Stmt{std::move(s)};
    }
  }
  // peek_expr_not_item has to be asked first, because `unsafe`, `const`, `async` and `static` can
  // begin items as well.
  if (!peek_expr_not_item(ps) && peek_item(ps)) {
    ParseStream start = ps.fork();
    VT_TRY(item, parse_item_with_attrs(ps, std::move(attrs)));
    cx.depth = detail::foreign_depth(ps.since(start), item) + 1;
    return Stmt{box(std::move(item))};
  }
  VT_TRY(e, detail::parse_expr_early(ps, std::move(attrs), cx));
  StmtExpr s{std::move(e), std::nullopt};
  // A missing `;` is accepted at the end of the input or after an expression that needs no
  // terminator: `if a {} b()` is two statements, `a b` is an error.
  if (ps.peek_punct(";")) {
    VT_TRY(semi, ps.parse_punct(";"));
    s.semi = semi;
  } else if (!ps.is_empty() && detail::expr_requires_terminator(s.expr)) {
    return ps.error_plain("expected `;`");
  }
  ++cx.depth;
  return Stmt{std::move(s)};
}

// Reads statements until the stream is empty, so nothing is left over on success. The depth
// reported is that of the deepest statement, or 0 when there are none.
Result<std::vector<Stmt>> block_stmts(ParseStream& ps, Cx& cx) {
  std::vector<Stmt> stmts;
  uint32_t d = 0;
  while (!ps.is_empty()) {
    VT_TRY(s, parse_stmt_cx(ps, cx));
    d = std::max(d, cx.depth);
    stmts.push_back(std::move(s));
  }
  cx.depth = d;
  return stmts;
}

}  // namespace

namespace detail {

Result<Block> parse_block_cx(ParseStream& ps, Cx& cx) {
  VT_TRY(g, ps.braced());
  Block b{g.span, {}, {}};
  VT_TRY(inner, parse_inner_attrs(g.content));
  b.inner_attrs = std::move(inner);
  const uint32_t da = b.inner_attrs.empty() ? 0 : attrs_depth(b.inner_attrs);
  VT_TRY(stmts, block_stmts(g.content, cx));
  b.stmts = std::move(stmts);
  // The block adds one level over its deepest statement or attribute; an empty `{}` has depth 1.
  cx.depth = std::max(cx.depth, da) + 1;
  return b;
}

}  // namespace detail

// A caller without a cx starts with a fresh one, and the depth gathered in it is dropped.
Result<Block> parse_block(ParseStream& ps) {
  Cx cx;
  return detail::parse_block_cx(ps, cx);
}

Result<std::vector<Stmt>> parse_block_stmts(ParseStream& ps) {
  Cx cx;
  return block_stmts(ps, cx);
}

// Takes a single statement and leaves the tokens after it to the caller.
Result<Stmt> parse_stmt(ParseStream& ps) {
  Cx cx;
  return parse_stmt_cx(ps, cx);
}

template <>
Result<Block> parse_node<Block>(ParseStream& ps) {
  return parse_block(ps);
}

template <>
Result<Stmt> parse_node<Stmt>(ParseStream& ps) {
  return parse_stmt(ps);
}

// ---- printing ----

void to_tokens(const Block& b, TokenStream& ts) {
  size_t g = open_group(ts, Delimiter::Brace, b.brace);
  inner_attrs_to_tokens(b.inner_attrs, ts);
  for (const Stmt& s : b.stmts) to_tokens(s, ts);
  ts.close_group(g);
}

void to_tokens(const Local& l, TokenStream& ts) {
  outer_attrs_to_tokens(l.attrs, ts);
  print_keyword(ts, "let", l.let_token);
  to_tokens(l.pat, ts);
  if (l.init) {
    print_punct(ts, "=", l.init->eq);
    if (l.init->expr) to_tokens(*l.init->expr, ts);
    // Both parts must be present; with only one of them set, no `else` is printed at all.
    if (l.init->else_token && l.init->diverge) {
      print_keyword(ts, "else", *l.init->else_token);
      to_tokens(*l.init->diverge, ts);
    }
  }
  print_punct(ts, ";", l.semi);
}

void to_tokens(const Stmt& s, TokenStream& ts) {
  visit(
      [&ts](const auto& n) {
        using T = std::decay_t<decltype(n)>;
        if constexpr (std::is_same_v<T, Local>) {
          to_tokens(n, ts);
        } else if constexpr (std::is_same_v<T, Box<Item>>) {
          // An empty box prints nothing.
          if (n) to_tokens(*n, ts);
        } else if constexpr (std::is_same_v<T, StmtExpr>) {
          to_tokens(n.expr, ts);
          print_punct(ts, ";", n.semi);
        } else {
          outer_attrs_to_tokens(n.attrs, ts);
          to_tokens(n.mac, ts);
          print_punct(ts, ";", n.semi);
        }
      },
      s.kind);
}

// ---- visiting ----

void visit_block_mut(VisitMut& v, Block& n) {
  // Children go through the visitor's own methods, not straight to the visit_*_mut functions, so
  // that overrides are reached at every level.
  for (Attribute& a : n.inner_attrs) v.visit_attribute(a);
  for (Stmt& s : n.stmts) v.visit_stmt(s);
}

void visit_stmt_mut(VisitMut& v, Stmt& n) {
  visit(
      [&v](auto& s) {
        using T = std::decay_t<decltype(s)>;
        if constexpr (std::is_same_v<T, Local>) {
          v.visit_local(s);
        } else if constexpr (std::is_same_v<T, Box<Item>>) {
          if (s) v.visit_item(*s);
        } else if constexpr (std::is_same_v<T, StmtExpr>) {
          // There is no hook for the expression statement itself; a visitor that must see it has
          // to override visit_stmt.
          v.visit_expr(s.expr);
        } else {
          v.visit_stmt_macro(s);
        }
      },
      n.kind);
}

void visit_local_mut(VisitMut& v, Local& n) {
  for (Attribute& a : n.attrs) v.visit_attribute(a);
  // A type annotation is reached through the pattern, since it is stored there as a PatType.
  v.visit_pat(n.pat);
  if (n.init) v.visit_local_init(*n.init);
}

void visit_local_init_mut(VisitMut& v, LocalInit& n) {
  if (n.expr) v.visit_expr(*n.expr);
  // The `else` block is stored as an expression, so it arrives at visit_expr and not directly at
  // visit_block.
  if (n.diverge) v.visit_expr(*n.diverge);
}

void visit_stmt_macro_mut(VisitMut& v, StmtMacro& n) {
  for (Attribute& a : n.attrs) v.visit_attribute(a);
  v.visit_macro(n.mac);
}

}  // namespace vantrel::syntax
