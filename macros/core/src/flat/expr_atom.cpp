// Flat primary expressions: literals, groups, paths and struct literals,
// blocks, control flow, closures, and blocks' bodies.
#include <algorithm>

#include "flat/expr_internal.h"
#include "flat/parse.h"
#include "syntax/keywords.h"
#include "syntax/small_stack.h"

namespace vantrel::flat {
namespace exprs {
namespace {

using syntax::Lookahead;
using syntax::Nest;

// `n` counts from 0 at the current token, so 1 asks about the token after a keyword. Running out
// of tokens gives null and answers false rather than an error.
bool next_is_brace(const ParseStream& ps, size_t n) {
  const Token* t = ps.peek_token(n);
  return t && t->is_group(Delimiter::Brace);
}

// Absence of `kw` counts as success and leaves the stream where it was, so a run of optional
// modifiers can be written as consecutive calls.
Status opt_keyword(ParseStream& ps, const TextRef& kw) {
  if (ps.peek_keyword(kw)) VT_CHECK(ps.expect_keyword(kw));
  return {};
}

// `{ ... }` as an ExprBlock closed at `o` (a label or attributes may
// precede the block).
Status block_expr(ParseStream& ps, Tree& t, const Open& o, Cx& cx) {
  VT_CHECK(parse_block_cx(ps, t, cx));
  t.close(o, Kind::ExprBlock, ps);
  // parse_block_cx has already appended a Block node and set its depth. The ExprBlock wraps that
  // node over the same braces, hence one level more.
  ++cx.depth;
  return {};
}

// `kw { ... }` (unsafe, const, try).
Status keyword_block(ParseStream& ps, Tree& t, const TextRef& kw, Kind kind, Cx& cx) {
  const Open o = t.open(ps);
  VT_CHECK(ps.expect_keyword(kw));
  VT_CHECK(parse_block_cx(ps, t, cx));
  t.close(o, kind, ps);
  ++cx.depth;
  return {};
}

// Tells the forms apart by what follows the first expression: `()` is an empty tuple, `(a)` a
// paren, and `(a,)` or `(a, b)` a tuple, because a comma has to come next once the group is not at
// its end.
Status paren_or_tuple(ParseStream& ps, Tree& t, Cx& cx) {
  const Open o = t.open(ps);
  // `in` is a placeholder until enter_group points it at the contents. From then on `ps` stands
  // after the closing delimiter, which is why the nodes below are closed with `ps` and not with
  // `in`.
  ParseStream in = ps;
  VT_CHECK(ps.enter_group(Delimiter::Parenthesis, in));
  if (in.is_empty()) {
    cx.depth = 1;
    t.close(o, Kind::ExprTuple, ps);
    return {};
  }
  // Struct literals are allowed again inside the delimiters, whatever the surrounding context
  // forbids: in `if (S {}) {}` the inner brace cannot be mistaken for the body.
  VT_CHECK(parse_expr_cx(in, t, true, cx));
  // Parsing another expression overwrites `cx.depth`, so the first element's depth is saved here
  // and expr_list raises it. With elements of depth 2 and 5 the tuple ends up at 6.
  uint32_t d = cx.depth;
  if (in.is_empty()) {
    cx.depth = d + 1;
    t.close(o, Kind::ExprParen, ps);
    return {};
  }
  VT_CHECK(in.expect_punct(","));
  VT_CHECK(expr_list(in, t, d, cx));
  cx.depth = d + 1;
  t.close(o, Kind::ExprTuple, ps);
  return {};
}

// The token after the first element decides: `;` makes `[x; n]` a repeat, while a comma or the end
// of the group makes a plain array. `[]` never reaches that choice.
Status array_or_repeat(ParseStream& ps, Tree& t, Cx& cx) {
  const Open o = t.open(ps);
  ParseStream in = ps;
  VT_CHECK(ps.enter_group(Delimiter::Bracket, in));
  if (in.is_empty()) {
    cx.depth = 1;
    t.close(o, Kind::ExprArray, ps);
    return {};
  }
  VT_CHECK(parse_expr_cx(in, t, true, cx));
  uint32_t d = cx.depth;
  if (in.peek_punct(";")) {
    VT_CHECK(in.expect_punct(";"));
    VT_CHECK(parse_expr_cx(in, t, true, cx));
    // The length is a single expression, so `[x; n, m]` fails here instead of silently losing its
    // tail.
    VT_CHECK(in.expect_end());
    cx.depth = std::max(d, cx.depth) + 1;
    t.close(o, Kind::ExprRepeat, ps);
    return {};
  }
  if (!in.is_empty()) {
    VT_CHECK(in.expect_punct(","));
    VT_CHECK(expr_list(in, t, d, cx));
  }
  cx.depth = d + 1;
  t.close(o, Kind::ExprArray, ps);
  return {};
}

// `'a` as a Lifetime node.
Status lifetime(ParseStream& ps, Tree& t) {
  const Open o = t.open(ps);
  VT_CHECK(ps.parse_lifetime());
  t.close(o, Kind::Lifetime, ps);
  return {};
}

// The colon is part of the Label node, while the Lifetime node inside it covers just the name.
Status label(ParseStream& ps, Tree& t) {
  const Open o = t.open(ps);
  VT_CHECK(lifetime(ps, t));
  VT_CHECK(ps.expect_punct(":"));
  t.close(o, Kind::Label, ps);
  return {};
}

// `o` comes from the caller because a label may already have been parsed. Closing at `o` makes
// that Label node a child of the loop.
Status while_loop(ParseStream& ps, Tree& t, const Open& o, Cx& cx) {
  VT_CHECK(ps.expect_keyword("while"));
  Nest nest(ps);
  if (nest.too_deep()) return ps.too_deep();
  // Without struct literals, the brace in `while x {` starts the body. Were they allowed, `x { ..
  // }` would be read as a literal and the loop would have no block left.
  VT_CHECK(parse_expr_cx(ps, t, false, cx));
  const uint32_t d = cx.depth;
  VT_CHECK(parse_block_cx(ps, t, cx));
  // One level above the deeper of condition and body: depths 4 and 2 give 5.
  cx.depth = std::max(d, cx.depth) + 1;
  t.close(o, Kind::ExprWhile, ps);
  return {};
}

// Reads pattern, iterated expression and body in that order, folding the depth of each into `d`
// before the next call overwrites `cx.depth`.
Status for_loop(ParseStream& ps, Tree& t, const Open& o, Cx& cx) {
  VT_CHECK(ps.expect_keyword("for"));
  Nest nest(ps);
  if (nest.too_deep()) return ps.too_deep();
  VT_CHECK(parse_pat_cx(ps, t, true, cx));
  uint32_t d = cx.depth;
  VT_CHECK(ps.expect_keyword("in"));
  VT_CHECK(parse_expr_cx(ps, t, false, cx));
  d = std::max(d, cx.depth);
  VT_CHECK(parse_block_cx(ps, t, cx));
  cx.depth = std::max(d, cx.depth) + 1;
  t.close(o, Kind::ExprForLoop, ps);
  return {};
}

// `'a: loop {}`, `'a: while ..`, `'a: for ..`, `'a: { .. }`, or the same
// unlabelled; the node starts at `o` (the label, when there is one).
Status loop_or_block(ParseStream& ps, Tree& t, const Open& o, Cx& cx) {
  if (ps.peek_keyword("loop")) {
    VT_CHECK(ps.expect_keyword("loop"));
    VT_CHECK(parse_block_cx(ps, t, cx));
    ++cx.depth;
    t.close(o, Kind::ExprLoop, ps);
    return {};
  }
  if (ps.peek_keyword("while")) return while_loop(ps, t, o, cx);
  if (ps.peek_keyword("for")) return for_loop(ps, t, o, cx);
  // The unlabelled callers come here on `loop`, `while` or `for`, so a bare brace means a labelled
  // block such as `'a: { .. }`.
  if (ps.peek_group(Delimiter::Brace)) return block_expr(ps, t, o, cx);
  // Nothing matched. The lookahead repeats the four tests so that its error can name the accepted
  // alternatives; the results of the tests themselves are not needed.
  Lookahead la(ps);
  (void)la.peek_keyword("loop");
  (void)la.peek_keyword("while");
  (void)la.peek_keyword("for");
  (void)la.peek_group(Delimiter::Brace);
  return la.error();
}

// `if c {} else if c {} ... else {}`: the else-if chain is a loop; each
// `if` node reaches to the end of the chain.
Status if_expr(ParseStream& ps, Tree& t, Cx& cx) {
  // One nesting guard serves the whole chain. Since the links are handled by iteration, a long run
  // of `else if` uses neither more call stack nor more of the nesting limit.
  Nest nest(ps);
  if (nest.too_deep()) return ps.too_deep();
  syntax::detail::SmallStack<Open, 8> chain;
  uint32_t d = 0;
  for (;;) {
    // Opened before the `if` is consumed, so that each link starts at its own keyword. The opens
    // stay pending until the end of the chain is known.
    chain.push(t.open(ps));
    VT_CHECK(ps.expect_keyword("if"));
    VT_CHECK(parse_expr_cx(ps, t, false, cx));
    d = std::max(d, cx.depth);
    VT_CHECK(parse_block_cx(ps, t, cx));
    d = std::max(d, cx.depth);
    if (!ps.peek_keyword("else")) break;
    VT_CHECK(ps.expect_keyword("else"));
    if (ps.peek_keyword("if")) continue;
    if (ps.peek_group(Delimiter::Brace)) {
      VT_CHECK(block_expr(ps, t, t.open(ps), cx));
      d = std::max(d, cx.depth);
      break;
    }
    Lookahead la(ps);
    (void)la.peek_keyword("if");
    (void)la.peek_group(Delimiter::Brace);
    return la.error();
  }
  // Closes the innermost `if` first, since children are stored before their parents. In `if a {}
  // else if b {}` the second `if` is closed, then the first, and both end at the current position.
  for (; !chain.empty(); chain.pop()) t.close(chain.back(), Kind::ExprIf, ps);
  // The chain adds one level in total, not one per link: three links whose deepest part is 4 deep
  // give 5.
  cx.depth = d + 1;
  return {};
}

// The block-like forms, which end a match arm without `,`.
bool block_like(Kind k) {
  // ExprAsync is not in the list, so an arm with an `async {}` body still needs its comma unless
  // it is the last arm.
  return k == Kind::ExprIf || k == Kind::ExprMatch || k == Kind::ExprBlock || k == Kind::ExprUnsafe ||
         k == Kind::ExprWhile || k == Kind::ExprLoop || k == Kind::ExprForLoop || k == Kind::ExprTryBlock ||
         k == Kind::ExprConst;
}

// Parses `pattern if guard => body` from the match's contents and raises the caller's `d` to the
// deepest part. It works on `in`, so the end of the stream is the end of the match.
Status match_arm(ParseStream& in, Tree& t, uint32_t& d, Cx& cx) {
  const Open o = t.open(in);
  VT_CHECK(parse_outer_attrs(in, t));
  VT_CHECK(parse_pat_cx(in, t, true, cx));
  d = std::max(d, cx.depth);
  if (in.peek_keyword("if")) {
    VT_CHECK(in.expect_keyword("if"));
    VT_CHECK(parse_expr_cx(in, t, true, cx));
    d = std::max(d, cx.depth);
  }
  VT_CHECK(in.expect_punct("=>"));
  VT_CHECK(parse_expr_early(in, t, t.open(in), cx));
  d = std::max(d, cx.depth);
  // The body's root is the node appended last, so its kind has to be read before the Arm is
  // closed, which would put another node at the back.
  const bool needs_comma = !block_like(t.back().kind);
  if (in.peek_punct(",")) {
    VT_CHECK(in.expect_punct(","));
  } else if (needs_comma && !in.is_empty()) {
    return in.error_plain("expected `,`");
  }
  t.close(o, Kind::Arm, in);
  return {};
}

Status match_expr(ParseStream& ps, Tree& t, Cx& cx) {
  const Open o = t.open(ps);
  VT_CHECK(ps.expect_keyword("match"));
  Nest nest(ps);
  if (nest.too_deep()) return ps.too_deep();
  // As in a loop condition, struct literals are off so that the brace after the scrutinee opens
  // the arms.
  VT_CHECK(parse_expr_cx(ps, t, false, cx));
  uint32_t d = cx.depth;
  ParseStream in = ps;
  VT_CHECK(ps.enter_group(Delimiter::Brace, in));
  VT_CHECK(parse_inner_attrs(in, t));
  while (!in.is_empty()) VT_CHECK(match_arm(in, t, d, cx));
  // Arm nodes lie between the match and their parts, so the match is two levels above the deepest
  // one: 3 gives 5. The scrutinee shares `d` and is counted the same way.
  cx.depth = d + 2;
  t.close(o, Kind::ExprMatch, ps);
  return {};
}

// One closure parameter: attributes, a pattern, an optional type. The
// attributes belong to the pattern (to its type node when typed); a
// pattern kept as tokens drops them.
Status closure_param(ParseStream& ps, Tree& t, uint32_t& d, Cx& cx) {
  const Open o = t.open(ps);
  VT_CHECK(parse_outer_attrs(ps, t));
  // `o` starts before the attributes and `p` after them. If both begin at the same token there
  // were no attributes, and an untyped pattern can stay as parsed.
  const Open p = t.open(ps);
  // Alternatives are off at the top level, unlike in match arms and `for` patterns, because a bare
  // `|` after the pattern closes the parameter list.
  VT_CHECK(parse_pat_cx(ps, t, false, cx));
  d = std::max(d, cx.depth);
  if (ps.peek_punct(":") && !ps.peek_punct("::")) {
    VT_CHECK(ps.expect_punct(":"));
    const ParseStream ty_start = ps.fork();
    const uint32_t mark = t.mark();
    VT_CHECK(parse_type(ps, t));
    // parse_type reports no depth through `cx`, so it is worked out from the nodes added since
    // `mark` and the tokens since `ty_start`. The extra one is for the PatType.
    d = std::max(d, foreign_depth(t, mark, ps.since(ty_start)) + 1);
    t.close(o, Kind::PatType, ps);
    return {};
  }
  if (o.begin == p.begin) return {};
  // Copied because the truncation below removes this node from the tree while its kind, end and
  // flags are still needed.
  const Node n = t.back();
  if (n.kind == Kind::Verbatim) {
    // Drops the attribute nodes along with the pattern, then adds a leaf that starts at `p`, so
    // its token range leaves the attributes out too.
    t.truncate(o.mark);
    t.leaf(Kind::Verbatim, p.begin, t.base() + n.end);
    return {};
  }
  // Removes just the pattern's root and closes it again at `o`. The attribute nodes before it
  // become its children, and its range now starts at the first attribute; kind, end and flags are
  // kept.
  t.truncate(t.last());
  t.close_at(o, n.kind, t.base() + n.end, n.flags);
  return {};
}

// `|params|`, `||`; raises `d` to the parameters' depth.
Status closure_params(ParseStream& ps, Tree& t, uint32_t& d, Cx& cx) {
  if (ps.peek_punct("||")) {
    VT_CHECK(ps.expect_punct("||"));
    return {};
  }
  VT_CHECK(ps.expect_punct("|"));
  while (!ps.peek_punct("|")) {
    VT_CHECK(closure_param(ps, t, d, cx));
    // After a parameter comes either the closing bar or a comma. The loop condition tests the bar
    // again, so `|a, b,|` with its trailing comma is accepted.
    if (ps.peek_punct("|")) break;
    VT_CHECK(ps.expect_punct(","));
  }
  VT_CHECK(ps.expect_punct("|"));
  return {};
}

// `for<'a> const static async move |params| -> T body`
Status closure_expr(ParseStream& ps, Tree& t, bool allow_struct, Cx& cx) {
  Nest nest(ps);
  if (nest.too_deep()) return ps.too_deep();
  const Open o = t.open(ps);
  // Remembers where the modifiers begin. Their order is fixed by the calls below: in `move async
  // |x| x` the `async` is left unread and the parameter list then fails on it.
  const ParseStream head = ps.fork();
  if (ps.peek_keyword("for")) VT_CHECK(parse_bound_lifetimes(ps, t));
  VT_CHECK(opt_keyword(ps, "const"));
  VT_CHECK(opt_keyword(ps, "static"));
  VT_CHECK(opt_keyword(ps, "async"));
  VT_CHECK(opt_keyword(ps, "move"));
  // The head is counted in tokens instead of being measured, which bounds the depth of a `for<..>`
  // binder. `async move` starts `d` at 2.
  uint32_t d = static_cast<uint32_t>(ps.since(head).flat_size());
  VT_CHECK(closure_params(ps, t, d, cx));
  if (ps.peek_punct("->")) {
    const ParseStream ty_start = ps.fork();
    const uint32_t mark = t.mark();
    VT_CHECK(parse_return_type(ps, t));
    if (t.mark() != mark) d = std::max(d, foreign_depth(t, mark, ps.since(ty_start)));
    // With a return type the body is a block.
    if (!ps.peek_group(Delimiter::Brace)) return ps.expected("curly braces");
    VT_CHECK(block_expr(ps, t, t.open(ps), cx));
  } else {
    // The body inherits the restriction on struct literals: a closure in a condition must leave
    // the brace after it for the `if` or `while`.
    VT_CHECK(parse_expr_cx(ps, t, allow_struct, cx));
  }
  cx.depth = std::max(d, cx.depth) + 1;
  t.close(o, Kind::ExprClosure, ps);
  return {};
}

// A field of a struct literal; the shorthand `a` is the member and the
// path expression `a` over the same token.
Status field_value(ParseStream& in, Tree& t, uint32_t& d, Cx& cx) {
  const Open o = t.open(in);
  VT_CHECK(parse_outer_attrs(in, t));
  // Kept before parse_member advances the stream, because the shorthand form builds its path
  // expression from this same token.
  const Token* member = in.peek_token();
  VT_CHECK(parse_member(in, t));
  if (in.peek_punct(":") && !in.peek_punct("::")) {
    VT_CHECK(in.expect_punct(":"));
    VT_CHECK(parse_expr_cx(in, t, true, cx));
    d = std::max(d, cx.depth);
  } else if (member->is_ident()) {
    // For `S { a }` this adds a PathSegment, a Path and an ExprPath, all over the one token `a`.
    // Both closes use the same open, so each node wraps the one before it.
    const Open p{t.mark(), member};
    t.leaf(Kind::PathSegment, member, member + 1);
    t.close_at(p, Kind::Path, member + 1);
    t.close_at(p, Kind::ExprPath, member + 1);
  } else {
    return in.error_plain("expected `:`");
  }
  t.close(o, Kind::FieldValue, in);
  return {};
}

// `{ fields, ..rest }` after the path opened at `o`, of depth `d`.
Status struct_expr(ParseStream& ps, Tree& t, const Open& o, uint32_t d, Cx& cx) {
  ParseStream in = ps;
  VT_CHECK(ps.enter_group(Delimiter::Brace, in));
  while (!in.is_empty()) {
    if (in.peek_punct("..")) {
      VT_CHECK(in.expect_punct(".."));
      // A bare `..` with nothing after it is accepted and adds no node. Otherwise a base
      // expression follows, and it must be the last thing in the braces, without even a trailing
      // comma.
      if (!in.is_empty()) {
        VT_CHECK(parse_expr_cx(in, t, true, cx));
        d = std::max(d, cx.depth);
      }
      VT_CHECK(in.expect_end());
      break;
    }
    VT_CHECK(field_value(in, t, d, cx));
    if (in.is_empty()) break;
    VT_CHECK(in.expect_punct(","));
  }
  cx.depth = d + 2;
  t.close(o, Kind::ExprStruct, ps);
  return {};
}

// `!` and the delimited tokens of a macro invocation whose path (of any
// style, `a::<T>!()` included) was parsed from `o`.
Status macro_after_path(ParseStream& ps, Tree& t, const Open& o) {
  VT_CHECK(ps.expect_punct("!"));
  VT_CHECK(ps.parse_any_group());
  // Both nodes start at `o` and end at the same place. Macro is closed first so that it becomes
  // the child of ExprMacro.
  t.close(o, Kind::Macro, ps);
  t.close(o, Kind::ExprMacro, ps);
  return {};
}

// An identifier the paths family takes as a segment without complaint.
bool plain_segment(const Token& tok) {
  return tok.is_ident() && (tok.raw || !syntax::is_keyword(tok.text) || syntax::is_edition_keyword(tok.text) ||
                            syntax::is_word(tok, "self") || syntax::is_word(tok, "Self") ||
                            syntax::is_word(tok, "super") || syntax::is_word(tok, "crate"));
}

// A `::` is two colon tokens, the first marked Joint. With a space between them, `: :` is not a
// separator.
bool colon2_at(const Token* p, const Token* end) {
  return end - p >= 2 && p[0].is_punct(':') && p[0].spacing == Spacing::Joint && p[1].is_punct(':');
}

// The common path `a::b::c` of plain identifiers, parsed here as the paths
// family parses it; false (nothing parsed) for a path with generic
// arguments, an error, or tokens in invisible groups.
bool plain_path(ParseStream& ps, Tree& t) {
  // Walks the tokens with `p` and assigns `ps` on success alone. `a::b` yields two segments and a
  // Path; in `a::<T>` the `<` is no segment, so the leaf for `a` is dropped and the caller parses
  // again from the unchanged start.
  const Open o = t.open(ps);
  const Token* p = o.begin;
  const Token* end = ps.rest().end();
  if (p != end && p->is_group(Delimiter::None)) return false;
  if (colon2_at(p, end)) p += 2;
  for (;;) {
    if (p == end || !plain_segment(*p)) break;
    t.leaf(Kind::PathSegment, p, p + 1);
    ++p;
    // A separator could be hidden inside an invisible group, so the shortcut gives up here instead
    // of ending the path too early.
    if (p != end && p->is_group(Delimiter::None)) break;
    if (!colon2_at(p, end)) {
      ps = ps.at(p);
      t.close(o, Kind::Path, ps);
      return true;
    }
    p += 2;
  }
  t.truncate(o.mark);
  return false;
}

// A path, then a macro invocation, a struct literal or the plain path.
Status path_expr(ParseStream& ps, Tree& t, bool allow_struct, Cx& cx) {
  // A path whose start is read through an invisible group (`$t::new()`)
  // starts inside it.
  const Token* start = ps.position();
  const Token* first = ps.peek_token();
  const Open o{t.mark(), first ? first : start};
  const bool qself = ps.peek_punct("<");
  if (qself || !plain_path(ps, t)) VT_CHECK(parse_qpath(ps, t, PathStyle::Expr));
  const size_t n = ps.position() - start;
  // Up to 24 tokens the count itself serves as the depth, so `a::b`, with its two colon tokens,
  // gets 4. A longer path is measured, plus one for the expression around it.
  const uint32_t d = n > kMeasureAbove ? measure(t, o.mark, t.mark()) + 1 : static_cast<uint32_t>(n);
  // `!=` also begins with `!`, so without the second test `a != b` would be taken for a macro
  // call.
  if (!qself && ps.peek_punct("!") && !ps.peek_punct("!=")) {
    cx.depth = d;
    return macro_after_path(ps, t, o);
  }
  if (allow_struct && ps.peek_group(Delimiter::Brace)) return struct_expr(ps, t, o, d, cx);
  cx.depth = d;
  t.close(o, Kind::ExprPath, ps);
  return {};
}

// `break 'a value`, `continue 'a`, `return value`, `yield value`.
Status jump(ParseStream& ps, Tree& t, bool allow_struct, Kind kind, Cx& cx) {
  const Open o = t.open(ps);
  (void)ps.parse_any_ident();
  if (kind == Kind::ExprBreak || kind == Kind::ExprContinue) {
    // Read before the operand, so that the `'a` in `break 'a x` names the target instead of
    // starting a labelled loop as the value.
    if (ps.peek_lifetime()) VT_CHECK(lifetime(ps, t));
  }
  if (kind != Kind::ExprContinue) {
    VT_CHECK(opt_operand(ps, t, allow_struct, cx));
    ++cx.depth;
  }
  t.close(o, kind, ps);
  return {};
}

// `become f(x)` (explicit tail calls) has no node of its own: its tokens
// are kept after checking that an expression follows.
Status become(ParseStream& ps, Tree& t, bool allow_struct, Cx& cx) {
  const Open o = t.open(ps);
  VT_CHECK(ps.expect_keyword("become"));
  Nest nest(ps);
  if (nest.too_deep()) return ps.too_deep();
  VT_CHECK(parse_expr_cx(ps, t, allow_struct, cx));
  // The operand was parsed as a check and to find its end. Its nodes are removed so that the
  // Verbatim leaf stands alone over all the tokens.
  t.truncate(o.mark);
  t.leaf(Kind::Verbatim, o.begin, ps.position());
  ++cx.depth;
  return {};
}

// `async {}`, `async move {}`, an async closure, or a 2015 identifier.
Status async_expr(ParseStream& ps, Tree& t, bool allow_struct, Cx& cx) {
  // The brace is looked for one token further on when `move` is present. Blocks must be ruled out
  // first, since `async move {` and `async move |x|` share their first two tokens.
  const bool with_move = ps.peek_keyword_at(1, "move");
  if (next_is_brace(ps, with_move ? 2 : 1)) {
    const Open o = t.open(ps);
    VT_CHECK(ps.expect_keyword("async"));
    VT_CHECK(opt_keyword(ps, "move"));
    VT_CHECK(parse_block_cx(ps, t, cx));
    ++cx.depth;
    t.close(o, Kind::ExprAsync, ps);
    return {};
  }
  if (with_move || ps.peek_punct_at(1, '|')) return closure_expr(ps, t, allow_struct, cx);
  return path_expr(ps, t, allow_struct, cx);
}

// A leaf of one token: literals, `true`, `false`, `_`.
Status one_token(ParseStream& ps, Tree& t, Kind kind) {
  // Taken before the stream advances, as the leaf needs the token's address. The callers have
  // already seen this token, so it is not null.
  const Token* p = ps.peek_token();
  if (p->is_literal()) {
    VT_CHECK(ps.parse_literal());
  } else {
    VT_CHECK(ps.parse_any_ident());
  }
  t.leaf(kind, p, p + 1);
  return {};
}

// `$e` from macro_rules: a whole expression in an invisible group.
Status group_expr(ParseStream& ps, Tree& t, Cx& cx) {
  const Open o = t.open(ps);
  ParseStream g = ps;
  VT_CHECK(ps.enter_group(Delimiter::None, g));
  VT_CHECK(parse_expr_cx(g, t, true, cx));
  // The group must hold exactly one expression; leftover tokens are an error.
  VT_CHECK(g.expect_end());
  ++cx.depth;
  t.close(o, Kind::ExprGroup, ps);
  return {};
}

Status punct_atom(ParseStream& ps, Tree& t, const Token* tok, bool allow_struct, Cx& cx) {
  if (tok->is_punct('|')) return closure_expr(ps, t, allow_struct, cx);
  // A lifetime in front of an expression can only be a label here, so a colon and then a loop or a
  // block must follow.
  if (ps.peek_lifetime()) {
    const Open o = t.open(ps);
    VT_CHECK(label(ps, t));
    return loop_or_block(ps, t, o, cx);
  }
  if (ps.peek_punct("::") || tok->is_punct('<')) return path_expr(ps, t, allow_struct, cx);
  return ps.expected("an expression");
}

Status group_atom(ParseStream& ps, Tree& t, const Token* tok, Cx& cx) {
  switch (tok->delim) {
    case Delimiter::Parenthesis: return paren_or_tuple(ps, t, cx);
    case Delimiter::Bracket: return array_or_repeat(ps, t, cx);
    case Delimiter::Brace: return block_expr(ps, t, t.open(ps), cx);
    case Delimiter::None: break;
  }
  return ps.expected("an expression");
}

// `try!(...)`: the 2015 edition's macro, named by what is now a keyword.
Status try_macro(ParseStream& ps, Tree& t) {
  const Open o = t.open(ps);
  VT_CHECK(parse_macro_path(ps, t));
  return macro_after_path(ps, t, o);
}

// Expressions a keyword starts, other than control flow.
Status keyword_atom(ParseStream& ps, Tree& t, const Token* tok, bool allow_struct, Cx& cx) {
  if (syntax::is_word(*tok, "unsafe")) return keyword_block(ps, t, "unsafe", Kind::ExprUnsafe, cx);
  // The brace test separates a `const { .. }` block from a closure. Without a brace, `const` falls
  // through to the closure case further down, so this order matters.
  if (syntax::is_word(*tok, "const") && next_is_brace(ps, 1)) return keyword_block(ps, t, "const", Kind::ExprConst, cx);
  if (syntax::is_word(*tok, "try") && ps.peek_punct_at(1, '!')) return try_macro(ps, t);
  if (syntax::is_word(*tok, "try") && next_is_brace(ps, 1)) return keyword_block(ps, t, "try", Kind::ExprTryBlock, cx);
  if (syntax::is_word(*tok, "async")) return async_expr(ps, t, allow_struct, cx);
  if (syntax::is_word(*tok, "move") || syntax::is_word(*tok, "static") || syntax::is_word(*tok, "const")) {
    return closure_expr(ps, t, allow_struct, cx);
  }
  if (syntax::is_word(*tok, "break")) return jump(ps, t, allow_struct, Kind::ExprBreak, cx);
  if (syntax::is_word(*tok, "continue")) return jump(ps, t, allow_struct, Kind::ExprContinue, cx);
  if (syntax::is_word(*tok, "return")) return jump(ps, t, allow_struct, Kind::ExprReturn, cx);
  if (syntax::is_word(*tok, "yield")) return jump(ps, t, allow_struct, Kind::ExprYield, cx);
  if (syntax::is_word(*tok, "become")) return become(ps, t, allow_struct, cx);
  if (syntax::is_word(*tok, "_")) return one_token(ps, t, Kind::ExprInfer);
  if (syntax::is_word(*tok, "self") || syntax::is_word(*tok, "Self") || syntax::is_word(*tok, "super") ||
      syntax::is_word(*tok, "crate") || syntax::is_edition_keyword(tok->text)) {
    return path_expr(ps, t, allow_struct, cx);
  }
  return ps.expected("an expression");
}

}  // namespace

Status atom_expr(ParseStream& ps, Tree& t, bool allow_struct, Cx& cx) {
  // Default for forms that never set a depth themselves, such as literals, `_` and `continue`.
  // Composite forms overwrite it.
  cx.depth = 1;
  if (ps.peek_invisible_group()) {
    // A group followed by `::` holds a type (`$t::new()`) and is read through.
    ParseStream after = ps.fork();
    (void)after.next_tree();
    if (!after.peek_punct("::")) return group_expr(ps, t, cx);
  }
  const Token* tok = ps.peek_token();
  if (!tok) return ps.expected("an expression");
  switch (tok->kind) {
    case TokenKind::Literal: return one_token(ps, t, Kind::ExprLit);
    case TokenKind::Group: return group_atom(ps, t, tok, cx);
    case TokenKind::Punct: return punct_atom(ps, t, tok, allow_struct, cx);
    case TokenKind::Ident: break;
  }
  // Raw identifiers go to paths before any keyword is compared, so `r#if` is a name and not the
  // start of an `if`.
  if (tok->raw || !syntax::is_keyword(tok->text)) return path_expr(ps, t, allow_struct, cx);
  if (syntax::is_word(*tok, "true") || syntax::is_word(*tok, "false")) return one_token(ps, t, Kind::ExprLit);
  if (syntax::is_word(*tok, "if")) return if_expr(ps, t, cx);
  if (syntax::is_word(*tok, "match")) return match_expr(ps, t, cx);
  if (syntax::is_word(*tok, "loop") || syntax::is_word(*tok, "while")) return loop_or_block(ps, t, t.open(ps), cx);
  if (syntax::is_word(*tok, "for")) {
    // `for<'a> |x| ..` is a closure with a binder, while a `for` followed by something else is a
    // loop.
    if (ps.peek_punct_at(1, '<')) return closure_expr(ps, t, allow_struct, cx);
    return loop_or_block(ps, t, t.open(ps), cx);
  }
  if (syntax::is_word(*tok, "let")) return let_expr(ps, t, allow_struct, cx);
  return keyword_atom(ps, t, tok, allow_struct, cx);
}

}  // namespace exprs

Status parse_block_cx(ParseStream& ps, Tree& t, Cx& cx) {
  const Open o = t.open(ps);
  ParseStream g = ps;
  VT_CHECK(ps.enter_group(Delimiter::Brace, g));
  const uint32_t attrs = t.mark();
  VT_CHECK(parse_inner_attrs(g, t));
  // Measured before the statements are parsed, while the nodes after `attrs` are still the
  // attributes alone. A block without inner attributes skips the measurement.
  const uint32_t da = t.mark() != attrs ? exprs::measure(t, attrs, t.mark()) : 0;
  VT_CHECK(parse_block_stmts_cx(g, t, cx));
  // The statements have just overwritten `cx.depth`, so the attributes are folded in here:
  // statements of depth 3 and attributes of depth 1 give a block of depth 4.
  cx.depth = std::max(cx.depth, da) + 1;
  t.close(o, Kind::Block, ps);
  return {};
}

}  // namespace vantrel::flat
