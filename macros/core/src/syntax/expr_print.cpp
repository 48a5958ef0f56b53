// Printing expressions back to tokens, each token with the span it was
// parsed with. Parentheses are nodes of their own, so no precedence logic
// is needed here.
#include <string>
#include <type_traits>

#include "syntax/expr.h"
#include "syntax/expr_internal.h"
#include "syntax/pat.h"
#include "syntax/stmt.h"

namespace vantrel::syntax {

namespace {

// Takes the outer attributes only. The inner ones of a `match` have to come out after its opening
// brace, so its Printer overload prints them there.
void print_attrs(TokenStream& ts, const std::vector<Attribute>& attrs) { outer_attrs_to_tokens(attrs, ts); }

// A null box prints nothing. This covers the optional operands, such as the value of `break` or
// the ends of a range, and also a child that a tree built by hand left empty. A child that is
// present goes back through to_tokens, so a nested chain gets its own loop.
void print_opt(TokenStream& ts, const Box<Expr>& e) {
  if (e) to_tokens(*e, ts);
}

void print_exprs(TokenStream& ts, const Punctuated<Expr>& list) { print_punctuated(ts, list, ","); }

// An absent label prints nothing, so loops and plain blocks can call this without a test of their
// own.
void print_label(TokenStream& ts, const std::optional<Label>& l) {
  if (l) to_tokens(*l, ts);
}

// `{ ... }` delimiters around whatever `body` prints.
template <class F>
void print_group(TokenStream& ts, Delimiter d, const DelimSpan& span, F&& body) {
  // `g` identifies the group just opened and must go back to close_group after `body` has run.
  // `body` writes to the same stream, and a group it opens is closed before this one, so groups
  // nest properly.
  size_t g = open_group(ts, d, span);
  body();
  ts.close_group(g);
}

void print_block(TokenStream& ts, const Block& b) { to_tokens(b, ts); }

// One overload for each kind in the Expr sum, since `visit` needs them all. For the chain kinds
// (binary, assign, cast, index, call, method call, field, `?`, await) `head` and `tail` do the
// usual printing, and these overloads run only when the link is null. Token order must agree in
// both places, so a change to a chain kind here also belongs in `head` and `tail`.
struct Printer {
  TokenStream& ts;

  void operator()(const ExprArray& e) {
    print_attrs(ts, e.attrs);
    print_group(ts, Delimiter::Bracket, e.bracket, [&] { print_exprs(ts, e.elems); });
  }
  void operator()(const ExprAssign& e) {
    print_attrs(ts, e.attrs);
    print_opt(ts, e.left);
    print_punct(ts, "=", e.eq);
    print_opt(ts, e.right);
  }
  void operator()(const ExprAsync& e) {
    print_attrs(ts, e.attrs);
    print_keyword(ts, "async", e.async_token);
    print_keyword(ts, "move", e.capture);
    print_block(ts, e.block);
  }
  void operator()(const ExprAwait& e) {
    print_attrs(ts, e.attrs);
    print_opt(ts, e.base);
    print_punct(ts, ".", e.dot);
    print_keyword(ts, "await", e.await_token);
  }
  void operator()(const ExprBinary& e) {
    print_attrs(ts, e.attrs);
    print_opt(ts, e.left);
    print_punct(ts, binop_text(e.op.kind), e.op.spans);
    print_opt(ts, e.right);
  }
  void operator()(const ExprBlock& e) {
    print_attrs(ts, e.attrs);
    print_label(ts, e.label);
    print_block(ts, e.block);
  }
  // The label comes before the value, as in `break 'a x`. Either may be missing.
  void operator()(const ExprBreak& e) {
    print_attrs(ts, e.attrs);
    print_keyword(ts, "break", e.break_token);
    if (e.label) to_tokens(*e.label, ts);
    print_opt(ts, e.expr);
  }
  void operator()(const ExprCall& e) {
    print_attrs(ts, e.attrs);
    print_opt(ts, e.func);
    print_group(ts, Delimiter::Parenthesis, e.paren, [&] { print_exprs(ts, e.args); });
  }
  void operator()(const ExprCast& e) {
    print_attrs(ts, e.attrs);
    print_opt(ts, e.expr);
    print_keyword(ts, "as", e.as_token);
    if (e.ty) to_tokens(*e.ty, ts);
  }
  // The modifiers follow the order Rust's grammar fixes: `for<'a>`, `const`, `static`, `async`,
  // `move`. The two bars are printed one by one, each with its own span, even when there are no
  // inputs and the source reads `||`.
  void operator()(const ExprClosure& e) {
    print_attrs(ts, e.attrs);
    if (e.lifetimes) to_tokens(*e.lifetimes, ts);
    print_keyword(ts, "const", e.constness);
    print_keyword(ts, "static", e.movability);
    print_keyword(ts, "async", e.asyncness);
    print_keyword(ts, "move", e.capture);
    print_punct(ts, "|", e.or1);
    print_punctuated(ts, e.inputs, ",");
    print_punct(ts, "|", e.or2);
    to_tokens(e.output, ts);
    print_opt(ts, e.body);
  }
  void operator()(const ExprConst& e) {
    print_attrs(ts, e.attrs);
    print_keyword(ts, "const", e.const_token);
    print_block(ts, e.block);
  }
  void operator()(const ExprContinue& e) {
    print_attrs(ts, e.attrs);
    print_keyword(ts, "continue", e.continue_token);
    if (e.label) to_tokens(*e.label, ts);
  }
  void operator()(const ExprField& e) {
    print_attrs(ts, e.attrs);
    // `x.0.1` written with the one float token `0.1`: the inner field holds
    // `x.0`; print its base and dot, then the float token.
    if (e.float_literal && e.base) {
      // A field that itself carries a float literal cannot be the inner half, because one float
      // token stands for exactly two field accesses.
      if (const auto* inner = get_if<ExprField>(&e.base->kind); inner && !inner->float_literal) {
        print_attrs(ts, inner->attrs);
        print_opt(ts, inner->base);
        print_punct(ts, ".", inner->dot);
        print_token(ts, *e.float_literal);
        return;
      }
    }
    print_opt(ts, e.base);
    print_punct(ts, ".", e.dot);
    to_tokens(e.member, ts);
  }
  void operator()(const ExprForLoop& e) {
    print_attrs(ts, e.attrs);
    print_label(ts, e.label);
    print_keyword(ts, "for", e.for_token);
    if (e.pat) to_tokens(*e.pat, ts);
    print_keyword(ts, "in", e.in_token);
    print_opt(ts, e.expr);
    print_block(ts, e.body);
  }
  void operator()(const ExprGroup& e) {
    print_attrs(ts, e.attrs);
    // The None delimiter keeps the expression one operand without visible parentheses. With `1 +
    // 2` in the group, `$e * 2` still multiplies the whole sum.
    print_group(ts, Delimiter::None, e.group, [&] { print_opt(ts, e.expr); });
  }
  // Reached from `head` only when there is no else branch to follow; otherwise `head` prints the
  // `if` itself and hands back the branch.
  void operator()(const ExprIf& e) {
    print_attrs(ts, e.attrs);
    print_keyword(ts, "if", e.if_token);
    print_opt(ts, e.cond);
    print_block(ts, e.then_branch);
    if (e.else_token) {
      print_keyword(ts, "else", *e.else_token);
      print_opt(ts, e.else_branch);
    }
  }
  void operator()(const ExprIndex& e) {
    print_attrs(ts, e.attrs);
    print_opt(ts, e.expr);
    print_group(ts, Delimiter::Bracket, e.bracket, [&] { print_opt(ts, e.index); });
  }
  void operator()(const ExprInfer& e) {
    print_attrs(ts, e.attrs);
    // `_` goes out as a word rather than as punctuation, since Rust's procedural macro tokens
    // treat it as an identifier.
    print_keyword(ts, "_", e.underscore);
  }
  void operator()(const ExprLet& e) {
    print_attrs(ts, e.attrs);
    print_keyword(ts, "let", e.let_token);
    if (e.pat) to_tokens(*e.pat, ts);
    print_punct(ts, "=", e.eq);
    print_opt(ts, e.expr);
  }
  void operator()(const ExprLit& e) {
    print_attrs(ts, e.attrs);
    print_token(ts, e.lit);
  }
  void operator()(const ExprLoop& e) {
    print_attrs(ts, e.attrs);
    print_label(ts, e.label);
    print_keyword(ts, "loop", e.loop_token);
    print_block(ts, e.body);
  }
  void operator()(const ExprMacro& e) {
    print_attrs(ts, e.attrs);
    to_tokens(e.mac, ts);
  }
  void operator()(const ExprMatch& e) {
    print_attrs(ts, e.attrs);
    print_keyword(ts, "match", e.match_token);
    print_opt(ts, e.expr);
    print_group(ts, Delimiter::Brace, e.brace, [&] {
      // Rust accepts inner attributes only at the start of the braces, so they must come before
      // the first arm.
      inner_attrs_to_tokens(e.inner_attrs, ts);
      for (const Arm& a : e.arms) to_tokens(a, ts);
    });
  }
  void operator()(const ExprMethodCall& e) {
    print_attrs(ts, e.attrs);
    print_opt(ts, e.receiver);
    print_punct(ts, ".", e.dot);
    print_token(ts, e.method);
    if (e.turbofish) to_tokens(*e.turbofish, ts);
    print_group(ts, Delimiter::Parenthesis, e.paren, [&] { print_exprs(ts, e.args); });
  }
  void operator()(const ExprParen& e) {
    print_attrs(ts, e.attrs);
    print_group(ts, Delimiter::Parenthesis, e.paren, [&] { print_opt(ts, e.expr); });
  }
  void operator()(const ExprPath& e) {
    print_attrs(ts, e.attrs);
    qpath_to_tokens(e.qself, e.path, ts);
  }
  void operator()(const ExprRange& e) {
    print_attrs(ts, e.attrs);
    print_opt(ts, e.start);
    // All three spellings are kept apart so that a range prints as it was read. Range patterns
    // reuse this node and reach this overload through print_expr_range. With both ends null only
    // the operator comes out, as in `..`.
    switch (e.limits.kind) {
      case RangeLimitsKind::HalfOpen: print_punct(ts, "..", e.limits.spans); break;
      case RangeLimitsKind::Closed: print_punct(ts, "..=", e.limits.spans); break;
      case RangeLimitsKind::ClosedDots3: print_punct(ts, "...", e.limits.spans); break;
    }
    print_opt(ts, e.end);
  }
  void operator()(const ExprRawAddr& e) {
    print_attrs(ts, e.attrs);
    print_punct(ts, "&", e.and_token);
    print_keyword(ts, "raw", e.raw);
    // One of the two keywords is required after `raw`, so `mutability` is a plain span and
    // `is_mut` picks the word. In ExprReference the span is optional because a shared `&x` has no
    // keyword.
    print_keyword(ts, e.is_mut ? "mut" : "const", e.mutability);
    print_opt(ts, e.expr);
  }
  void operator()(const ExprReference& e) {
    print_attrs(ts, e.attrs);
    print_punct(ts, "&", e.and_token);
    print_keyword(ts, "mut", e.mutability);
    print_opt(ts, e.expr);
  }
  void operator()(const ExprRepeat& e) {
    print_attrs(ts, e.attrs);
    print_group(ts, Delimiter::Bracket, e.bracket, [&] {
      print_opt(ts, e.expr);
      print_punct(ts, ";", e.semi);
      print_opt(ts, e.len);
    });
  }
  void operator()(const ExprReturn& e) {
    print_attrs(ts, e.attrs);
    print_keyword(ts, "return", e.return_token);
    print_opt(ts, e.expr);
  }
  void operator()(const ExprStruct& e) {
    print_attrs(ts, e.attrs);
    qpath_to_tokens(e.qself, e.path, ts);
    print_group(ts, Delimiter::Brace, e.brace, [&] {
      print_punctuated(ts, e.fields, ",");
      if (e.dot2) {
        // Rust needs a comma between the last field and `..`. Fields `a: 1` with no trailing comma
        // and a base `b` give `S { a: 1, ..b }`; with no fields nothing is added, giving `S { ..b
        // }`. The added comma has no span to pass on, as it was not in the tree.
        if (!e.fields.empty() && !e.fields.trailing()) ts.punct(',', Spacing::Alone);
        print_punct(ts, "..", *e.dot2);
        print_opt(ts, e.rest);
      }
    });
  }
  void operator()(const ExprTry& e) {
    print_attrs(ts, e.attrs);
    print_opt(ts, e.expr);
    print_punct(ts, "?", e.question);
  }
  void operator()(const ExprTryBlock& e) {
    print_attrs(ts, e.attrs);
    print_keyword(ts, "try", e.try_token);
    print_block(ts, e.block);
  }
  void operator()(const ExprTuple& e) {
    print_attrs(ts, e.attrs);
    print_group(ts, Delimiter::Parenthesis, e.paren, [&] {
      print_exprs(ts, e.elems);
      // A one-element tuple keeps its comma, or it would read back as parentheses.
      if (e.elems.size() == 1 && !e.elems.trailing()) ts.punct(',', Spacing::Alone);
    });
  }
  void operator()(const ExprUnary& e) {
    print_attrs(ts, e.attrs);
    switch (e.op.kind) {
      case UnOpKind::Deref: print_punct(ts, "*", e.op.spans); break;
      case UnOpKind::Not: print_punct(ts, "!", e.op.spans); break;
      case UnOpKind::Neg: print_punct(ts, "-", e.op.spans); break;
    }
    print_opt(ts, e.expr);
  }
  void operator()(const ExprUnsafe& e) {
    print_attrs(ts, e.attrs);
    print_keyword(ts, "unsafe", e.unsafe_token);
    print_block(ts, e.block);
  }
  void operator()(const ExprWhile& e) {
    print_attrs(ts, e.attrs);
    print_label(ts, e.label);
    print_keyword(ts, "while", e.while_token);
    print_opt(ts, e.cond);
    print_block(ts, e.body);
  }
  void operator()(const ExprYield& e) {
    print_attrs(ts, e.attrs);
    print_keyword(ts, "yield", e.yield_token);
    print_opt(ts, e.expr);
  }
  void operator()(const Verbatim& e) { to_tokens(e, ts); }
};

// Decides whether the value still says no more than the field name. Tuple indexes fail because
// they are not identifiers, and a value with attributes or a qualified self fails because the
// shorthand would lose them. `raw` is compared too, so `r#a` and `a` count as different names.
bool is_shorthand_of(const Expr& e, const Member& m) {
  const auto* id = get_if<Ident>(&m.kind);
  const auto* p = get_if<ExprPath>(&e.kind);
  if (!id || !p || p->qself || !p->attrs.empty()) return false;
  const Ident* pid = p->path.get_ident();
  return pid && pid->text == id->text && pid->raw == id->raw;
}

// Chains print as a loop: `head` prints what comes before a chain node's
// inner link (a left operand, receiver, base, callee or cast operand, which
// print first, or the else branch of an `if`, which prints last) and returns
// that link; `tail` prints the rest after it. For any other node `head`
// prints all of it and returns null.

// `x.0.1` written as one float token: the inner field, whose base and dot
// the outer node prints around the token.
const ExprField* float_pair(const ExprField& e) {
  // Only the outer node of a pair has the literal. In `x.0.1.2.3`, read as `x` `.` `0.1` `.`
  // `2.3`, the outermost field `3` carries `2.3` and pairs with field `2`. That field's base is
  // field `1`, which carries `0.1` and pairs with field `0`, so each float token takes up two
  // nodes.
  if (!e.float_literal || !e.base) return nullptr;
  const auto* inner = get_if<ExprField>(&e.base->kind);
  return inner && !inner->float_literal ? inner : nullptr;
}

// Each branch checks its link before it prints anything. A chain node with a null link therefore
// falls through to the Printer and comes out whole, with its attributes printed once. Returning
// null after a partial print would be wrong, because the caller takes null to mean the node is
// finished and never calls `tail` for it.
const Expr* head(const Expr& e, TokenStream& ts) {
  Printer p{ts};
  if (const auto* b = get_if<ExprBinary>(&e.kind); b && b->left) {
    print_attrs(ts, b->attrs);
    return b->left.get();
  }
  if (const auto* a = get_if<ExprAssign>(&e.kind); a && a->left) {
    print_attrs(ts, a->attrs);
    return a->left.get();
  }
  if (const auto* c = get_if<ExprCast>(&e.kind); c && c->expr) {
    print_attrs(ts, c->attrs);
    return c->expr.get();
  }
  if (const auto* f = get_if<ExprField>(&e.kind)) {
    if (const ExprField* inner = float_pair(*f)) {
      // The comma operator prints the whole node and then yields the null that tells the caller
      // nothing is left.
      if (!inner->base) return visit(p, e.kind), nullptr;
      print_attrs(ts, f->attrs);
      print_attrs(ts, inner->attrs);
      // Skips the inner field altogether: the chain goes on from its base, and `tail` of the outer
      // node prints the inner dot and the float token.
      return inner->base.get();
    }
    if (!f->base) return visit(p, e.kind), nullptr;
    print_attrs(ts, f->attrs);
    return f->base.get();
  }
  if (const auto* m = get_if<ExprMethodCall>(&e.kind); m && m->receiver) {
    print_attrs(ts, m->attrs);
    return m->receiver.get();
  }
  if (const auto* c = get_if<ExprCall>(&e.kind); c && c->func) {
    print_attrs(ts, c->attrs);
    return c->func.get();
  }
  if (const auto* i = get_if<ExprIndex>(&e.kind); i && i->expr) {
    print_attrs(ts, i->attrs);
    return i->expr.get();
  }
  if (const auto* t = get_if<ExprTry>(&e.kind); t && t->expr) {
    print_attrs(ts, t->attrs);
    return t->expr.get();
  }
  if (const auto* a = get_if<ExprAwait>(&e.kind); a && a->base) {
    print_attrs(ts, a->attrs);
    return a->base.get();
  }
  // Both the token and the branch must be there. An `if` without `else` is not a chain node and is
  // printed whole below.
  if (const auto* i = get_if<ExprIf>(&e.kind); i && i->else_token && i->else_branch) {
    print_attrs(ts, i->attrs);
    print_keyword(ts, "if", i->if_token);
    print_opt(ts, i->cond);
    print_block(ts, i->then_branch);
    print_keyword(ts, "else", *i->else_token);
    return i->else_branch.get();
  }
  visit(p, e.kind);
  return nullptr;
}

// Prints what follows the link, and is called only for nodes whose `head` returned one. ExprIf has
// no case because its else branch is the last thing it prints. A chain kind added to `head` needs
// its case here, or the tokens after its link are silently dropped.
void tail(const Expr& e, TokenStream& ts) {
  if (const auto* b = get_if<ExprBinary>(&e.kind)) {
    print_punct(ts, binop_text(b->op.kind), b->op.spans);
    print_opt(ts, b->right);
  } else if (const auto* a = get_if<ExprAssign>(&e.kind)) {
    print_punct(ts, "=", a->eq);
    print_opt(ts, a->right);
  } else if (const auto* c = get_if<ExprCast>(&e.kind)) {
    print_keyword(ts, "as", c->as_token);
    if (c->ty) to_tokens(*c->ty, ts);
  } else if (const auto* f = get_if<ExprField>(&e.kind)) {
    if (const ExprField* inner = float_pair(*f)) {
      print_punct(ts, ".", inner->dot);
      print_token(ts, *f->float_literal);
    } else {
      print_punct(ts, ".", f->dot);
      to_tokens(f->member, ts);
    }
  } else if (const auto* m = get_if<ExprMethodCall>(&e.kind)) {
    print_punct(ts, ".", m->dot);
    print_token(ts, m->method);
    if (m->turbofish) to_tokens(*m->turbofish, ts);
    print_group(ts, Delimiter::Parenthesis, m->paren, [&] { print_exprs(ts, m->args); });
  } else if (const auto* c = get_if<ExprCall>(&e.kind)) {
    print_group(ts, Delimiter::Parenthesis, c->paren, [&] { print_exprs(ts, c->args); });
  } else if (const auto* i = get_if<ExprIndex>(&e.kind)) {
    print_group(ts, Delimiter::Bracket, i->bracket, [&] { print_opt(ts, i->index); });
  } else if (const auto* t = get_if<ExprTry>(&e.kind)) {
    print_punct(ts, "?", t->question);
  } else if (const auto* a = get_if<ExprAwait>(&e.kind)) {
    print_punct(ts, ".", a->dot);
    print_keyword(ts, "await", a->await_token);
  }
}

}  // namespace

// Walks down the links printing each head, then back up printing each tail, so call depth does not
// grow with chain length. For `a.f(x) + 1` the heads of the sum and the call print only
// attributes, `a` prints whole, then the tails give `.f(x)` and `+ 1`. For `if a {} else if b {}
// else {}` the heads print everything in order and the tails print nothing.
void to_tokens(const Expr& e, TokenStream& ts) {
  const Expr* link = head(e, ts);
  if (!link) return;
  // The chain nodes whose tails are still to print, outermost first.
  detail::SmallStack<const Expr*, 16> open;
  // Pushed only after the first `head` returned a link, so an expression that is not a chain never
  // touches the stack.
  open.push(&e);
  for (;;) {
    open.push(link);
    // `link` is already on the stack when its head is printed, so the node that ends the loop is
    // on top and has no tail due.
    if ((link = head(*link, ts)) == nullptr) break;
  }
  open.pop();  // the innermost link printed whole
  while (!open.empty()) {
    // The innermost tail goes first, because its tokens stand closest to the leftmost operand. A
    // right operand or argument printed here enters to_tokens anew with a stack of its own.
    tail(*open.back(), ts);
    open.pop();
  }
}

namespace detail {
// Patterns hold these node types directly, not wrapped in an Expr, so they call the Printer
// overload without going through `head`. That loses nothing, as none of the four is a chain kind.
void print_expr_path(const ExprPath& e, TokenStream& ts) { Printer{ts}(e); }
void print_expr_range(const ExprRange& e, TokenStream& ts) { Printer{ts}(e); }
void print_expr_macro(const ExprMacro& e, TokenStream& ts) { Printer{ts}(e); }
void print_expr_const(const ExprConst& e, TokenStream& ts) { Printer{ts}(e); }
}  // namespace detail

void to_tokens(const Member& m, TokenStream& ts) {
  if (const auto* id = get_if<Ident>(&m.kind)) {
    print_token(ts, *id);
  } else {
    // Member has just two alternatives, so whatever is not an identifier is an Index. Its text is
    // rebuilt from the number, and only the span comes from the source.
    const Index& i = get<Index>(m.kind);
    ts.literal(std::to_string(i.index), i.span);
  }
}

void to_tokens(const Label& l, TokenStream& ts) {
  to_tokens(l.name, ts);
  print_punct(ts, ":", l.colon);
}

void to_tokens(const Arm& a, TokenStream& ts) {
  print_attrs(ts, a.attrs);
  if (a.pat) to_tokens(*a.pat, ts);
  if (a.if_token) {
    print_keyword(ts, "if", *a.if_token);
    print_opt(ts, a.guard);
  }
  print_punct(ts, "=>", a.fat_arrow);
  print_opt(ts, a.body);
  // The comma is printed as the arm stores it and is not worked out from the body. Code that
  // replaces a block body with a plain expression must set `comma` too, unless the arm is the last
  // one.
  print_punct(ts, ",", a.comma);
}

void to_tokens(const FieldValue& f, TokenStream& ts) {
  print_attrs(ts, f.attrs);
  // The shorthand `S { a }` prints only the name while its value is still
  // that name; a visitor that rewrote the value gets `a: value`.
  if (!f.colon && f.expr && is_shorthand_of(*f.expr, f.member)) {
    to_tokens(f.member, ts);
    return;
  }
  to_tokens(f.member, ts);
  // When a rewritten shorthand reaches this point there is no colon to copy, so a default Punct
  // stands in. `S { a }` whose value became `self.a` prints as `S { a: self.a }`.
  print_punct(ts, ":", f.colon ? *f.colon : Punct{});
  print_opt(ts, f.expr);
}

}  // namespace vantrel::syntax
