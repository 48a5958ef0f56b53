// Patterns: parsing, printing and the default traversal.
//
// Top-level alternatives `a | b` (with an optional leading `|`) are allowed
// in `let`, `match` arms, `if let`/`while let` and `for`; fn and closure
// parameters take a single pattern.
#include <algorithm>
#include <type_traits>

#include "syntax/expr_internal.h"
#include "syntax/keywords.h"
#include "syntax/pat.h"
#include "syntax/visit_mut.h"

namespace vantrel::syntax {

using detail::Cx;

namespace {

// Both leave the depth of the pattern they built in `cx.depth`: 1 for a simple leaf such as `_`,
// and one more than the deepest child for a pattern with children. Since each nested parse
// overwrites it, a parent with several children keeps the maximum in a local `d` and stores `d +
// 1` at the end.
Result<Pat> pat_single(ParseStream& ps, Cx& cx);
Result<Pat> pat_multi(ParseStream& ps, Cx& cx);

// A `|` separating alternatives (not `||` or `|=`).
bool peek_vert(const ParseStream& ps) { return ps.peek_punct("|") && !ps.peek_punct("||") && !ps.peek_punct("|="); }

// The last character may have any spacing, so this one test also finds `..=` and `...`.
bool peek_range_op(const ParseStream& ps) { return ps.peek_punct(".."); }

Result<RangeLimits> parse_range_limits(ParseStream& ps) {
  // The longer operators are tried first: `..` matches the front of `..=` too and would leave the
  // `=` behind.
  if (ps.peek_punct("..=")) {
    VT_TRY(s, ps.parse_punct("..="));
    return RangeLimits{RangeLimitsKind::Closed, s};
  }
  if (ps.peek_punct("...")) {
    VT_TRY(s, ps.parse_punct("..."));
    return RangeLimits{RangeLimitsKind::ClosedDots3, s};
  }
  VT_TRY(s, ps.parse_punct(".."));
  return RangeLimits{RangeLimitsKind::HalfOpen, s};
}

bool is_path_keyword(std::string_view w) { return w == "self" || w == "Self" || w == "super" || w == "crate"; }

// What may bound a range pattern: a literal, `-` literal, a path, `const {}`.
bool peek_range_bound(const ParseStream& ps) {
  // Also decides whether a half-open range ends after its dots: in `5.. if x` the word `if` is a
  // keyword that starts no path, so the range has no end.
  const Token* t = ps.peek_token();
  if (!t) return false;
  if (t->is_literal()) return true;
  if (t->is_ident()) {
    if (t->raw) return true;
    if (t->text == "true" || t->text == "false") return true;
    if (t->text == "const") return ps.peek_token(1) && ps.peek_token(1)->is_group(Delimiter::Brace);
    return is_path_keyword(t->text) || !is_keyword(t->text) || is_edition_keyword(t->text);
  }
  if (ps.peek_punct("-")) return ps.peek_token(1) && ps.peek_token(1)->is_literal();
  return ps.peek_punct("::") || ps.peek_punct("<");
}

Result<Expr> literal_expr(ParseStream& ps) {
  // `true` and `false` are identifier tokens and keywords, so neither `parse_literal` nor
  // `parse_ident` would take them.
  if (ps.peek_keyword("true") || ps.peek_keyword("false")) {
    VT_TRY(lit, ps.parse_any_ident());
    return Expr{ExprLit{{}, std::move(lit)}};
  }
  VT_TRY(lit, ps.parse_literal());
  return Expr{ExprLit{{}, std::move(lit)}};
}

Result<Expr> range_bound(ParseStream& ps, Cx& cx) {
  // The depth of a bare literal; the other branches set their own: `-5` is a negation around a
  // literal, so 2.
  cx.depth = 1;
  if (ps.peek_punct("-")) {
    VT_TRY(minus, ps.parse_punct("-"));
    VT_TRY(lit, literal_expr(ps));
    cx.depth = 2;
    return Expr{ExprUnary{{}, UnOp{UnOpKind::Neg, minus}, box(std::move(lit))}};
  }
  if (ps.peek_literal() || ps.peek_keyword("true") || ps.peek_keyword("false")) return literal_expr(ps);
  if (ps.peek_keyword("const")) {
    VT_TRY(kw, ps.parse_keyword("const"));
    VT_TRY(block, detail::parse_block_cx(ps, cx));
    ++cx.depth;
    return Expr{ExprConst{{}, kw, std::move(block)}};
  }
  if (!peek_range_bound(ps)) return ps.expected("literal or path");
  ParseStream start = ps.fork();
  VT_TRY(qp, parse_qpath(ps, PathStyle::Expr));
  cx.depth = detail::foreign_depth(ps.since(start), qp.second) + 1;
  return Expr{ExprPath{{}, std::move(qp.first), std::move(qp.second)}};
}

// `start..end` once the start is parsed (the range operator is next).
Result<Pat> range_pat(ParseStream& ps, Expr start, uint32_t d, Cx& cx) {
  VT_TRY(limits, parse_range_limits(ps));
  Box<Expr> end;
  // `a..` may stand without an end. `..=` and `...` may not, so for them `range_bound` runs in any
  // case and reports "expected literal or path" when nothing fits.
  if (limits.kind != RangeLimitsKind::HalfOpen || peek_range_bound(ps)) {
    VT_TRY(e, range_bound(ps, cx));
    d = std::max(d, cx.depth);
    end = box(std::move(e));
  }
  cx.depth = d + 1;
  return Pat{ExprRange{{}, box(std::move(start)), limits, std::move(end)}};
}

// The comma-separated patterns of a group (trailing comma allowed).
Status pat_list(ParseStream& in, Punctuated<Pat>& out, uint32_t& d, Cx& cx) {
  // `out` and `d` may already hold an element and its depth, as when the caller has read a tuple's
  // first pattern, so they are added to and not reset. An empty group leaves both as they were.
  while (!in.is_empty()) {
    VT_TRY(p, pat_multi(in, cx));
    d = std::max(d, cx.depth);
    out.push_value(std::move(p));
    if (in.is_empty()) break;
    VT_TRY(comma, in.parse_punct(","));
    out.push_punct(comma);
  }
  return {};
}

// `ref mut name @ sub`
Result<PatIdent> ident_pat(ParseStream& ps, Cx& cx) {
  PatIdent p;
  if (ps.peek_keyword("ref")) {
    VT_TRY(r, ps.parse_keyword("ref"));
    p.by_ref = r;
  }
  if (ps.peek_keyword("mut")) {
    VT_TRY(m, ps.parse_keyword("mut"));
    p.mutability = m;
  }
  // `self` is a keyword that `parse_ident` refuses, but it may be bound, as in `mut self`.
  if (ps.peek_keyword("self")) {
    VT_TRY(id, ps.parse_any_ident());
    p.ident = std::move(id);
  } else {
    VT_TRY(id, ps.parse_ident());
    p.ident = std::move(id);
  }
  cx.depth = 1;
  if (ps.peek_punct("@")) {
    VT_TRY(at, ps.parse_punct("@"));
    p.at = at;
    // A single pattern only: in `x @ 1 | 2` the binding covers `1`, and the `|` is left for
    // `pat_multi`.
    VT_TRY(sub, pat_single(ps, cx));
    p.subpat = box(std::move(sub));
    ++cx.depth;
  }
  return p;
}

Result<Pat> struct_pat(ParseStream& ps, std::optional<QSelf> qself, Path path, uint32_t d, Cx& cx) {
  VT_TRY(g, ps.braced());
  ParseStream& in = g.content;
  PatStruct s{{}, std::move(qself), std::move(path), g.span, {}, std::nullopt};
  while (!in.is_empty()) {
    VT_TRY(attrs, parse_outer_attrs(in));
    if (in.peek_punct("..")) {
      VT_TRY(dot2, in.parse_punct(".."));
      s.rest = PatRest{std::move(attrs), dot2};
      // `..` closes the list: even a comma after it is refused.
      VT_CHECK(in.expect_end());
      break;
    }
    FieldPat f;
    f.attrs = std::move(attrs);
    if (in.peek_keyword("ref") || in.peek_keyword("mut")) {
      // Shorthand binding with modifiers: `ref mut name`.
      VT_TRY(ip, ident_pat(in, cx));
      // The name is copied into the member before `ip` is moved into the pattern. The colon stays
      // empty, which marks the field as shorthand for `to_tokens`.
      f.member = Member{ip.ident};
      f.pat = box(Pat{std::move(ip)});
    } else {
      VT_TRY(member, parse_member(in));
      f.member = std::move(member);
      // `::` is excluded so that `a::b` is not taken for field `a` with a pattern after the colon.
      if (in.peek_punct(":") && !in.peek_punct("::")) {
        VT_TRY(colon, in.parse_punct(":"));
        f.colon = colon;
        VT_TRY(p, pat_multi(in, cx));
        f.pat = box(std::move(p));
      } else if (const Ident* id = get_if<Ident>(&f.member.kind)) {
        // `cx.depth` may still hold the previous field's depth at this point, so it is set afresh
        // for the implied binding.
        cx.depth = 1;
        f.pat = box(Pat{PatIdent{{}, std::nullopt, std::nullopt, *id, std::nullopt, Box<Pat>()}});
      } else {
        return in.error_plain("expected `:`");
      }
    }
    // A field is a level of its own: in `S { a }` the binding is 1, the field 2 and, if the path
    // is no deeper, the struct 3.
    d = std::max(d, cx.depth + 1);
    s.fields.push_value(std::move(f));
    if (in.is_empty()) break;
    VT_TRY(comma, in.parse_punct(","));
    s.fields.push_punct(comma);
  }
  cx.depth = d + 1;
  return Pat{std::move(s)};
}

// A pattern that starts with a path: a binding, a unit/constant path, a
// tuple struct, a struct, a range or a macro.
Result<Pat> path_pat(ParseStream& ps, Cx& cx) {
  ParseStream start = ps.fork();
  VT_TRY(qp, parse_qpath(ps, PathStyle::Expr));
  auto& [qself, path] = qp;
  // Taken while `path` is still whole, because the branches below move it away.
  const uint32_t d = detail::foreign_depth(ps.since(start), path) + 1;
  // A macro path has no `<T>::` part, and `!=` is an operator rather than a macro's `!`.
  if (!qself && ps.peek_punct("!") && !ps.peek_punct("!=")) {
    VT_TRY(mac, parse_macro_after_path(ps, std::move(path)));
    cx.depth = d;
    return Pat{ExprMacro{{}, std::move(mac)}};
  }
  if (ps.peek_group(Delimiter::Parenthesis)) {
    VT_TRY(g, ps.parenthesized());
    PatTupleStruct t{{}, std::move(qself), std::move(path), g.span, {}};
    uint32_t de = 0;
    VT_CHECK(pat_list(g.content, t.elems, de, cx));
    cx.depth = std::max(d, de) + 1;
    return Pat{std::move(t)};
  }
  if (ps.peek_group(Delimiter::Brace)) return struct_pat(ps, std::move(qself), std::move(path), d, cx);
  const Ident* single = qself ? nullptr : path.get_ident();
  // `single` points into `path`, so its token is copied here before anything moves the path. With
  // a range operator next, the name is the start of a range and not a binding, as in `A..=B`.
  if (single && !is_path_keyword(single->text) && !peek_range_op(ps)) {
    // A plain identifier binds (or names a constant; that is not syntax).
    PatIdent p{{}, std::nullopt, std::nullopt, *single, std::nullopt, Box<Pat>()};
    cx.depth = 1;
    if (ps.peek_punct("@")) {
      VT_TRY(at, ps.parse_punct("@"));
      p.at = at;
      VT_TRY(sub, pat_single(ps, cx));
      p.subpat = box(std::move(sub));
      ++cx.depth;
    }
    return Pat{std::move(p)};
  }
  // Built as an expression because a range needs its start in that form; if no range follows, the
  // path node is taken out again below.
  Expr e{ExprPath{{}, std::move(qself), std::move(path)}};
  if (peek_range_op(ps)) return range_pat(ps, std::move(e), d, cx);
  cx.depth = d;
  return Pat{std::move(get<ExprPath>(e.kind))};
}

Result<Pat> paren_or_tuple_pat(ParseStream& ps, Cx& cx) {
  VT_TRY(g, ps.parenthesized());
  ParseStream& in = g.content;
  if (in.is_empty()) {
    cx.depth = 1;
    return Pat{PatTuple{{}, g.span, {}}};
  }
  VT_TRY(first, pat_multi(in, cx));
  uint32_t d = cx.depth;
  // `(..)` is a tuple pattern; `(p)` is parenthesised.
  if (in.is_empty() && !holds_alternative<PatRest>(first.kind)) {
    cx.depth = d + 1;
    return Pat{PatParen{{}, g.span, box(std::move(first))}};
  }
  // Reached for `(..)` or when a comma must follow, so `(p,)` is a tuple of one while `(p)` is
  // not.
  PatTuple t{{}, g.span, {}};
  t.elems.push_value(std::move(first));
  if (!in.is_empty()) {
    VT_TRY(comma, in.parse_punct(","));
    t.elems.push_punct(comma);
    // `d` already holds the first element's depth: in `(a, (b))` it goes from 1 to 2, and the
    // tuple is 3.
    VT_CHECK(pat_list(in, t.elems, d, cx));
  }
  cx.depth = d + 1;
  return Pat{std::move(t)};
}

Result<Pat> pat_single(ParseStream& ps, Cx& cx) {
  // Counts recursion in the stream, apart from `cx.depth`, which measures the finished tree. It
  // stops input such as a long run of `&` before the stack runs out, and the destructor takes the
  // level back on every return.
  Nest nest(ps);
  if (nest.too_deep()) return ps.too_deep();
  cx.depth = 1;
  const Token* t = ps.peek_token();
  if (!t) return ps.expected("pattern");
  // Cases that `break` go on to the literal code after the switch; the others return.
  switch (t->kind) {
    case TokenKind::Group:
      if (t->delim == Delimiter::Parenthesis) return paren_or_tuple_pat(ps, cx);
      if (t->delim == Delimiter::Bracket) {
        VT_TRY(g, ps.bracketed());
        PatSlice s{{}, g.span, {}};
        uint32_t d = 0;
        VT_CHECK(pat_list(g.content, s.elems, d, cx));
        cx.depth = d + 1;
        return Pat{std::move(s)};
      }
      return ps.expected("pattern");
    case TokenKind::Literal: break;
    case TokenKind::Punct:
      if (t->is_punct('&')) {
        // Takes one `&` at a time, so `&&x` becomes a reference to a reference: depth 1 for `x`,
        // then 2, then 3.
        VT_TRY(amp, ps.parse_punct("&"));
        std::optional<Span> mut;
        if (ps.peek_keyword("mut")) {
          VT_TRY(m, ps.parse_keyword("mut"));
          mut = m;
        }
        VT_TRY(inner, pat_single(ps, cx));
        ++cx.depth;
        return Pat{PatReference{{}, amp, mut, box(std::move(inner))}};
      }
      if (ps.peek_punct("..")) {
        // `..` alone is a rest pattern; `..=5` and `..5` are ranges.
        ParseStream after = ps.fork();
        (void)after.parse_punct("..");
        // The bound is looked for in `after`, past the dots. `..=` and `...` are ruled out first,
        // since they match `..` as well and must go on to the range code, which demands an end.
        if (!ps.peek_punct("..=") && !ps.peek_punct("...") && !peek_range_bound(after)) {
          VT_TRY(dot2, ps.parse_punct(".."));
          return Pat{PatRest{{}, dot2}};
        }
        VT_TRY(limits, parse_range_limits(ps));
        VT_TRY(end, range_bound(ps, cx));
        ++cx.depth;
        return Pat{ExprRange{{}, Box<Expr>(), limits, box(std::move(end))}};
      }
      if (ps.peek_punct("-")) break;  // a negative literal
      if (ps.peek_punct("::") || t->is_punct('<')) return path_pat(ps, cx);
      return ps.expected("pattern");
    case TokenKind::Ident:
      if (t->raw) return path_pat(ps, cx);
      // `_` counts as a keyword, so it must be picked out before the general keyword check further
      // down.
      if (t->text == "_") {
        VT_TRY(u, ps.parse_any_ident());
        return Pat{PatWild{{}, u.span}};
      }
      if (t->text == "ref" || t->text == "mut") {
        VT_TRY(p, ident_pat(ps, cx));
        return Pat{std::move(p)};
      }
      if (t->text == "true" || t->text == "false") break;
      if (t->text == "box") {
        // The unstable `box pat`: kept as tokens after checking the pattern.
        ParseStream start = ps.fork();
        (void)ps.parse_keyword("box");
        // Parsed only to find where the pattern ends: `ps` moves past it, and the tokens from
        // `box` on are copied out.
        VT_TRY(inner, pat_single(ps, cx));
        (void)inner;
        TokenStream ts;
        ts.append(ps.since(start));
        cx.depth = 1;
        return Pat{Verbatim{std::move(ts)}};
      }
      if (t->text == "const" && ps.peek_token(1) && ps.peek_token(1)->is_group(Delimiter::Brace)) {
        VT_TRY(bound, range_bound(ps, cx));
        // `cx.depth` is passed by value, so the start's depth survives when `range_bound`
        // overwrites it for the end.
        if (peek_range_op(ps)) return range_pat(ps, std::move(bound), cx.depth, cx);
        return Pat{std::move(get<ExprConst>(bound.kind))};
      }
      // `self` followed by a colon is left to `path_pat`, which reads paths such as `self::A`.
      if (t->text == "self" && !ps.peek_punct_at(1, ':')) {
        VT_TRY(p, ident_pat(ps, cx));
        return Pat{std::move(p)};
      }
      if (is_keyword(t->text) && !is_path_keyword(t->text) && !is_edition_keyword(t->text)) {
        return ps.expected("pattern");
      }
      return path_pat(ps, cx);
  }
  // A literal, possibly negative, possibly starting a range.
  std::optional<Punct> minus;
  if (ps.peek_punct("-")) {
    VT_TRY(m, ps.parse_punct("-"));
    minus = m;
  }
  VT_TRY(lit, literal_expr(ps));
  if (peek_range_op(ps)) {
    // A range wants its start as an expression, so the sign becomes a negation node of depth 2; a
    // plain literal pattern below keeps the sign in its own field and stays at 1.
    Expr start = minus ? Expr{ExprUnary{{}, UnOp{UnOpKind::Neg, *minus}, box(std::move(lit))}} : std::move(lit);
    return range_pat(ps, std::move(start), minus ? 2 : 1, cx);
  }
  cx.depth = 1;
  return Pat{PatLit{{}, minus, std::move(get<ExprLit>(lit.kind).lit)}};
}

Result<Pat> pat_multi(ParseStream& ps, Cx& cx) {
  std::optional<Punct> leading;
  if (peek_vert(ps)) {
    VT_TRY(v, ps.parse_punct("|"));
    leading = v;
  }
  VT_TRY(first, pat_single(ps, cx));
  // Without any `|` the pattern is returned as it is. A leading `|` alone is enough for a `PatOr`,
  // so `| a` keeps its bar when printed.
  if (!leading && !peek_vert(ps)) return first;
  // Saved before the next alternative overwrites it. For `a | (b | c)`, `a` is 1 and the
  // parentheses are 3 (the alternatives inside being 2), so the whole is 4.
  uint32_t d = cx.depth;
  PatOr alt{{}, leading, {}};
  alt.cases.push_value(std::move(first));
  while (peek_vert(ps)) {
    VT_TRY(v, ps.parse_punct("|"));
    alt.cases.push_punct(v);
    VT_TRY(next, pat_single(ps, cx));
    d = std::max(d, cx.depth);
    alt.cases.push_value(std::move(next));
  }
  cx.depth = d + 1;
  return Pat{std::move(alt)};
}

// ---- printing ----

void print_pat_attrs(TokenStream& ts, const std::vector<Attribute>& attrs) { outer_attrs_to_tokens(attrs, ts); }

void print_pat_list(TokenStream& ts, const Punctuated<Pat>& list) { print_punctuated(ts, list, ","); }

// Holds one overload for each pattern kind, chosen by `visit` in `to_tokens`. Ranges, paths,
// macros and const blocks are expression nodes and go to the expression printers. A new kind needs
// an overload here and a branch in `visit_pat_mut`.
struct PatPrinter {
  TokenStream& ts;

  void operator()(const PatIdent& p) {
    print_pat_attrs(ts, p.attrs);
    print_keyword(ts, "ref", p.by_ref);
    print_keyword(ts, "mut", p.mutability);
    print_token(ts, p.ident);
    // An edited tree may have only one of the two; then neither is printed, as `x @` alone would
    // not parse.
    if (p.at && p.subpat) {
      print_punct(ts, "@", *p.at);
      to_tokens(*p.subpat, ts);
    }
  }
  void operator()(const PatWild& p) {
    print_pat_attrs(ts, p.attrs);
    print_keyword(ts, "_", p.underscore);
  }
  void operator()(const PatRest& p) {
    print_pat_attrs(ts, p.attrs);
    print_punct(ts, "..", p.dot2);
  }
  void operator()(const PatLit& p) {
    print_pat_attrs(ts, p.attrs);
    print_punct(ts, "-", p.minus);
    print_token(ts, p.lit);
  }
  void operator()(const ExprRange& p) { detail::print_expr_range(p, ts); }
  void operator()(const PatReference& p) {
    print_pat_attrs(ts, p.attrs);
    print_punct(ts, "&", p.and_token);
    print_keyword(ts, "mut", p.mutability);
    if (p.pat) to_tokens(*p.pat, ts);
  }
  void operator()(const PatTuple& p) {
    print_pat_attrs(ts, p.attrs);
    size_t g = open_group(ts, Delimiter::Parenthesis, p.paren);
    print_pat_list(ts, p.elems);
    // `(p,)` keeps its comma, or it would read back as parentheses.
    if (p.elems.size() == 1 && !p.elems.trailing() && !holds_alternative<PatRest>(p.elems[0].kind)) {
      ts.punct(',', Spacing::Alone);
    }
    ts.close_group(g);
  }
  void operator()(const PatSlice& p) {
    print_pat_attrs(ts, p.attrs);
    size_t g = open_group(ts, Delimiter::Bracket, p.bracket);
    print_pat_list(ts, p.elems);
    ts.close_group(g);
  }
  void operator()(const PatStruct& p) {
    print_pat_attrs(ts, p.attrs);
    qpath_to_tokens(p.qself, p.path, ts);
    size_t g = open_group(ts, Delimiter::Brace, p.brace);
    print_punctuated(ts, p.fields, ",");
    if (p.rest) {
      // Parsed fields before a `..` end in a comma already; this is for trees that were changed,
      // as `S { a .. }` would not read back.
      if (!p.fields.empty() && !p.fields.trailing()) ts.punct(',', Spacing::Alone);
      (*this)(*p.rest);
    }
    ts.close_group(g);
  }
  void operator()(const PatTupleStruct& p) {
    print_pat_attrs(ts, p.attrs);
    qpath_to_tokens(p.qself, p.path, ts);
    // One element needs no added comma here: the path in front keeps `S(a)` from reading as
    // parentheses.
    size_t g = open_group(ts, Delimiter::Parenthesis, p.paren);
    print_pat_list(ts, p.elems);
    ts.close_group(g);
  }
  void operator()(const ExprPath& p) { detail::print_expr_path(p, ts); }
  void operator()(const PatOr& p) {
    print_pat_attrs(ts, p.attrs);
    print_punct(ts, "|", p.leading_vert);
    print_punctuated(ts, p.cases, "|");
  }
  void operator()(const ExprMacro& p) { detail::print_expr_macro(p, ts); }
  void operator()(const PatParen& p) {
    print_pat_attrs(ts, p.attrs);
    size_t g = open_group(ts, Delimiter::Parenthesis, p.paren);
    if (p.pat) to_tokens(*p.pat, ts);
    ts.close_group(g);
  }
  void operator()(const ExprConst& p) { detail::print_expr_const(p, ts); }
  void operator()(const PatType& p) { to_tokens(p, ts); }
  void operator()(const Verbatim& p) { to_tokens(p, ts); }
};

}  // namespace

// ---- entry points ----

namespace detail {

// Shares the caller's `cx`, so the pattern's depth reaches the surrounding parse; the public entry
// points below use a fresh one and drop it.
Result<Pat> parse_pat_cx(ParseStream& ps, bool top_alt, Cx& cx) {
  return top_alt ? pat_multi(ps, cx) : pat_single(ps, cx);
}

// Null for `Verbatim`, which has no attribute list, so callers must check. Otherwise the pointer
// leads into `p` and holds only while `p` keeps this node.
std::vector<Attribute>* pat_attrs(Pat& p) {
  return visit(
      [](auto& node) -> std::vector<Attribute>* {
        if constexpr (std::is_same_v<std::decay_t<decltype(node)>, Verbatim>) {
          return nullptr;
        } else {
          return &node.attrs;
        }
      },
      p.kind);
}

}  // namespace detail

Result<Pat> parse_pat(ParseStream& ps) {
  Cx cx;
  return pat_multi(ps, cx);
}

Result<Pat> parse_pat_no_top_alt(ParseStream& ps) {
  Cx cx;
  return pat_single(ps, cx);
}

template <>
Result<Pat> parse_node<Pat>(ParseStream& ps) {
  return parse_pat(ps);
}

void to_tokens(const Pat& p, TokenStream& ts) { visit(PatPrinter{ts}, p.kind); }

void to_tokens(const FieldPat& f, TokenStream& ts) {
  print_pat_attrs(ts, f.attrs);
  // The shorthand `S { ref a }` prints only its binding while that binding
  // still names the field.
  if (!f.colon && f.pat) {
    const auto* id = get_if<PatIdent>(&f.pat->kind);
    const auto* m = get_if<Ident>(&f.member.kind);
    // If a visitor renames the binding of `S { ref a }` to `b`, the texts differ and the long form
    // `a: ref b` is printed, so the same field is still matched. Attributes or a subpattern on the
    // binding force the long form too.
    if (id && m && !id->subpat && id->attrs.empty() && id->ident.text == m->text && id->ident.raw == m->raw) {
      to_tokens(*f.pat, ts);
      return;
    }
  }
  to_tokens(f.member, ts);
  // A shorthand field has no colon stored, so the long form makes one up with a default `Punct`.
  print_punct(ts, ":", f.colon ? *f.colon : Punct{});
  if (f.pat) to_tokens(*f.pat, ts);
}

void to_tokens(const PatType& p, TokenStream& ts) {
  print_pat_attrs(ts, p.attrs);
  if (p.pat) to_tokens(*p.pat, ts);
  print_punct(ts, ":", p.colon);
  if (p.ty) to_tokens(*p.ty, ts);
}

// ---- visiting ----

namespace {
void visit_pats(VisitMut& v, Punctuated<Pat>& list) {
  for (Pat& p : list) v.visit_pat(p);
}
}  // namespace

// Hands the node to the visitor's hook for its kind, while the `visit_*_mut` functions below walk
// into the children. `Verbatim` has no hook here and is left alone; any other kind without a
// branch stops the build at the `static_assert`.
void visit_pat_mut(VisitMut& v, Pat& node) {
  visit(
      [&v](auto& n) {
        using T = std::decay_t<decltype(n)>;
        if constexpr (std::is_same_v<T, PatIdent>)
          v.visit_pat_ident(n);
        else if constexpr (std::is_same_v<T, PatWild>)
          v.visit_pat_wild(n);
        else if constexpr (std::is_same_v<T, PatRest>)
          v.visit_pat_rest(n);
        else if constexpr (std::is_same_v<T, PatLit>)
          v.visit_pat_lit(n);
        else if constexpr (std::is_same_v<T, ExprRange>)
          v.visit_expr_range(n);
        else if constexpr (std::is_same_v<T, PatReference>)
          v.visit_pat_reference(n);
        else if constexpr (std::is_same_v<T, PatTuple>)
          v.visit_pat_tuple(n);
        else if constexpr (std::is_same_v<T, PatSlice>)
          v.visit_pat_slice(n);
        else if constexpr (std::is_same_v<T, PatStruct>)
          v.visit_pat_struct(n);
        else if constexpr (std::is_same_v<T, PatTupleStruct>)
          v.visit_pat_tuple_struct(n);
        else if constexpr (std::is_same_v<T, ExprPath>)
          v.visit_expr_path(n);
        else if constexpr (std::is_same_v<T, PatOr>)
          v.visit_pat_or(n);
        else if constexpr (std::is_same_v<T, ExprMacro>)
          v.visit_expr_macro(n);
        else if constexpr (std::is_same_v<T, PatParen>)
          v.visit_pat_paren(n);
        else if constexpr (std::is_same_v<T, ExprConst>)
          v.visit_expr_const(n);
        else if constexpr (std::is_same_v<T, PatType>)
          v.visit_pat_type(n);
        else
          static_assert(std::is_same_v<T, Verbatim>, "every pattern kind is dispatched");
      },
      node.kind);
}

// The bound name is not offered to a hook of its own, so a visitor that renames bindings does it
// in `visit_pat_ident`.
void visit_pat_ident_mut(VisitMut& v, PatIdent& n) {
  visit_attributes(v, n.attrs);
  if (n.subpat) v.visit_pat(*n.subpat);
}

void visit_pat_lit_mut(VisitMut& v, PatLit& n) { visit_attributes(v, n.attrs); }

void visit_pat_or_mut(VisitMut& v, PatOr& n) {
  visit_attributes(v, n.attrs);
  visit_pats(v, n.cases);
}

void visit_pat_paren_mut(VisitMut& v, PatParen& n) {
  visit_attributes(v, n.attrs);
  if (n.pat) v.visit_pat(*n.pat);
}

void visit_pat_reference_mut(VisitMut& v, PatReference& n) {
  visit_attributes(v, n.attrs);
  if (n.pat) v.visit_pat(*n.pat);
}

void visit_pat_rest_mut(VisitMut& v, PatRest& n) { visit_attributes(v, n.attrs); }

void visit_pat_slice_mut(VisitMut& v, PatSlice& n) {
  visit_attributes(v, n.attrs);
  visit_pats(v, n.elems);
}

void visit_pat_struct_mut(VisitMut& v, PatStruct& n) {
  visit_attributes(v, n.attrs);
  if (n.qself) v.visit_qself(*n.qself);
  v.visit_path(n.path);
  for (FieldPat& f : n.fields) v.visit_field_pat(f);
  if (n.rest) v.visit_pat_rest(*n.rest);
}

// In shorthand the member and the binding hold separate copies of the name, so changing one leaves
// the other as it was, and printing then writes both.
void visit_field_pat_mut(VisitMut& v, FieldPat& n) {
  visit_attributes(v, n.attrs);
  v.visit_member(n.member);
  if (n.pat) v.visit_pat(*n.pat);
}

void visit_pat_tuple_mut(VisitMut& v, PatTuple& n) {
  visit_attributes(v, n.attrs);
  visit_pats(v, n.elems);
}

void visit_pat_tuple_struct_mut(VisitMut& v, PatTupleStruct& n) {
  visit_attributes(v, n.attrs);
  if (n.qself) v.visit_qself(*n.qself);
  v.visit_path(n.path);
  visit_pats(v, n.elems);
}

// Either child may be an empty box, so both are tested before use; the pattern comes first, as in
// the source.
void visit_pat_type_mut(VisitMut& v, PatType& n) {
  visit_attributes(v, n.attrs);
  if (n.pat) v.visit_pat(*n.pat);
  if (n.ty) v.visit_type(*n.ty);
}

void visit_pat_wild_mut(VisitMut& v, PatWild& n) { visit_attributes(v, n.attrs); }

}  // namespace vantrel::syntax
