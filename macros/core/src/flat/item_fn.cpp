// Function signatures and parameters, and the items of impl, trait and
// extern blocks.
#include "flat/item_internal.h"
#include "flat/parse.h"

namespace vantrel::flat {

namespace item_detail {
namespace {

using syntax::Lookahead;

// `&'a mut self: Type` after the attributes opened at `o`.
Status parse_receiver(ParseStream& ps, Tree& t, const Open& o) {
  // A lifetime is looked for only after `&`. It gets a leaf of its own, whose first token must be
  // noted before parsing moves on.
  if (eat_punct(ps, "&") && ps.peek_lifetime()) {
    const Token* lt = ps.peek_token();
    VT_CHECK(ps.parse_lifetime());
    t.leaf(Kind::Lifetime, lt, ps.position());
  }
  eat_keyword(ps, "mut");
  VT_CHECK(ps.expect_keyword("self"));
  if (ps.peek_punct(":") && !ps.peek_punct("::")) {
    VT_CHECK(ps.expect_punct(":"));
    VT_CHECK(parse_type(ps, t));
  }
  return close_as(o, Kind::Receiver, ps, t);
}

// One parameter opened at `o`, or the variadic `...` (`variadic` set, its
// node left open for the comma that may follow).
Status parse_fn_arg_or_variadic(ParseStream& ps, Tree& t, const Open& o, bool& variadic) {
  VT_CHECK(parse_outer_attrs(ps, t));
  if (eat_punct(ps, "...")) {
    variadic = true;
    return {};
  }
  // Tested before the pattern, because `&mut self` starts just like a reference pattern.
  if (syntax::peek_receiver(ps)) return parse_receiver(ps, t, o);
  VT_CHECK(parse_pat_no_top_alt(ps, t));
  VT_CHECK(ps.expect_punct(":"));
  // The named form, `args: ...`. Its pattern is already in the tree, which is what later makes it
  // a node.
  if (eat_punct(ps, "...")) {
    variadic = true;
    return {};
  }
  VT_CHECK(parse_type(ps, t));
  return close_as(o, Kind::PatType, ps, t);
}

// The variadic opened at `o`. The value tree records it only by the
// attributes and pattern it holds: without them it is no node.
void close_variadic(Tree& t, const Open& o, const ParseStream& ps) {
  // A bare `...` added nothing since `o.mark` and leaves no trace, while `args: ...` has at least
  // its pattern node and is closed as `Variadic`.
  if (t.mark() > o.mark) t.close(read_through(o, t, ps), Kind::Variadic, ps);
}

Status parse_fn_args(ParseStream& in, Tree& t) {
  while (!in.is_empty()) {
    const Open o = t.open(in);
    bool variadic = false;
    VT_CHECK(parse_fn_arg_or_variadic(in, t, o, variadic));
    if (variadic) {
      // The comma is consumed before closing, so it falls within the variadic's range. Nothing may
      // follow: `..., x: T` fails at `expect_end`.
      eat_punct(in, ",");
      close_variadic(t, o, in);
      return in.expect_end();
    }
    if (in.is_empty()) break;
    VT_CHECK(in.expect_punct(","));
  }
  return {};
}

// The macro invocation of an impl, trait or foreign item, with its `;`.
Status parse_assoc_macro(ParseStream& ps, Tree& t, const Open& o, Kind kind) {
  VT_CHECK(parse_macro(ps, t));
  eat_punct(ps, ";");
  return close_as(o, kind, ps, t);
}

// Differs from `parse_const_rest` in that the value may be missing, as in `const A: u8;`.
Status parse_trait_item_const(ParseStream& ps, Tree& t, const Open& o) {
  VT_CHECK(ps.expect_keyword("const"));
  VT_CHECK(parse_ident_or_underscore(ps));
  VT_CHECK(parse_generics(ps, t));
  VT_CHECK(ps.expect_punct(":"));
  VT_CHECK(parse_type(ps, t));
  if (eat_punct(ps, "=")) VT_CHECK(parse_expr(ps, t));
  VT_CHECK(parse_where_clause(ps, t));
  VT_CHECK(ps.expect_punct(";"));
  return close_as(o, Kind::TraitItemConst, ps, t);
}

// A static in an extern block has a type but no initializer. Its caller lets at most one of `safe`
// and `unsafe` stand before `static`, so no more than one of the two calls below consumes
// anything.
Status parse_foreign_static(ParseStream& ps, Tree& t, const Open& o) {
  eat_keyword(ps, "safe");
  eat_keyword(ps, "unsafe");
  VT_CHECK(ps.expect_keyword("static"));
  eat_keyword(ps, "mut");
  VT_CHECK(ps.parse_ident());
  VT_CHECK(ps.expect_punct(":"));
  VT_CHECK(parse_type(ps, t));
  VT_CHECK(ps.expect_punct(";"));
  return close_as(o, Kind::ForeignItemStatic, ps, t);
}

Status parse_foreign_type(ParseStream& ps, Tree& t, const Open& o) {
  VT_CHECK(ps.expect_keyword("type"));
  VT_CHECK(ps.parse_ident());
  VT_CHECK(parse_generics(ps, t));
  VT_CHECK(parse_where_clause(ps, t));
  VT_CHECK(ps.expect_punct(";"));
  return close_as(o, Kind::ForeignItemType, ps, t);
}

// "expected one of: `fn`, `const`, `type`" and the like.
Error expected_one_of(const ParseStream& ps, const TextRef& a, const TextRef& b, const TextRef& c) {
  // The results of the peeks are ignored; each one only records its keyword for the message.
  Lookahead la(ps);
  la.peek_keyword(a);
  la.peek_keyword(b);
  la.peek_keyword(c);
  return la.error();
}

}  // namespace
}  // namespace item_detail

// Parses a parameter on its own, where a variadic is refused. Its node is then left unclosed,
// since the error ends the parse.
Status parse_fn_arg(ParseStream& ps, Tree& t) {
  const Open o = t.open(ps);
  bool variadic = false;
  VT_CHECK(item_detail::parse_fn_arg_or_variadic(ps, t, o, variadic));
  if (variadic) return Error::spanned(ps.rest(), "unexpected variadic");
  return {};
}

// Stops before the body or the `;`, which each caller handles in its own way: free and impl
// functions need a block, foreign ones a `;`, and trait functions take either.
Status parse_signature(ParseStream& ps, Tree& t) {
  const Open o = t.open(ps);
  // Every qualifier is optional but the order is fixed. In `async const fn` the `const` is no
  // longer looked for after `async`, and `fn` is reported as expected.
  item_detail::eat_keyword(ps, "const");
  item_detail::eat_keyword(ps, "async");
  if (!item_detail::eat_keyword(ps, "unsafe")) item_detail::eat_keyword(ps, "safe");
  if (ps.peek_keyword("extern")) VT_CHECK(parse_abi(ps, t));
  VT_CHECK(ps.expect_keyword("fn"));
  VT_CHECK(ps.parse_ident());
  VT_CHECK(parse_generics(ps, t));
  // The parameters are read from a separate stream, while `ps` continues behind the parentheses
  // with the return type.
  ParseStream args = ps;
  VT_CHECK(ps.enter_group(Delimiter::Parenthesis, args));
  VT_CHECK(item_detail::parse_fn_args(args, t));
  VT_CHECK(parse_return_type(ps, t));
  VT_CHECK(parse_where_clause(ps, t));
  return item_detail::close_as(o, Kind::Signature, ps, t);
}

Status parse_impl_item(ParseStream& ps, Tree& t) {
  syntax::Nest nest(ps);
  if (nest.too_deep()) return ps.too_deep();
  const Open o = t.open(ps);
  VT_CHECK(parse_outer_attrs(ps, t));
  const Token* vis_begin = ps.position();
  VT_CHECK(item_detail::parse_vis(ps, t));
  const bool inherited = ps.position() == vis_begin;
  // `default!` is a macro invocation, so the word is consumed only when no `!` follows. The result
  // serves just to rule out a macro after a real `default`.
  const bool defaultness =
      ps.peek_keyword("default") && !ps.peek_punct_at(1, '!') && item_detail::eat_keyword(ps, "default");
  if (syntax::peek_fn_qualifiers(ps)) {
    VT_CHECK(parse_signature(ps, t));
    VT_CHECK(parse_block(ps, t));
    return item_detail::close_as(o, Kind::ImplItemFn, ps, t);
  }
  if (ps.peek_keyword("const")) {
    VT_CHECK(item_detail::parse_const_rest(ps, t));
    return item_detail::close_as(o, Kind::ImplItemConst, ps, t);
  }
  if (ps.peek_keyword("type")) {
    // Passing false makes the type mandatory and turns bounds into an error.
    VT_CHECK(item_detail::parse_type_alias(ps, t, false));
    return item_detail::close_as(o, Kind::ImplItemType, ps, t);
  }
  if (inherited && !defaultness && item_detail::peek_macro_invocation(ps))
    return item_detail::parse_assoc_macro(ps, t, o, Kind::ImplItemMacro);
  return item_detail::expected_one_of(ps, "fn", "const", "type");
}

// No visibility is parsed here, so `pub fn` in a trait runs through to the error at the end.
Status parse_trait_item(ParseStream& ps, Tree& t) {
  syntax::Nest nest(ps);
  if (nest.too_deep()) return ps.too_deep();
  const Open o = t.open(ps);
  VT_CHECK(parse_outer_attrs(ps, t));
  if (syntax::peek_fn_qualifiers(ps)) {
    VT_CHECK(parse_signature(ps, t));
    if (!item_detail::eat_punct(ps, ";")) VT_CHECK(parse_block(ps, t));
    return item_detail::close_as(o, Kind::TraitItemFn, ps, t);
  }
  if (ps.peek_keyword("const")) return item_detail::parse_trait_item_const(ps, t, o);
  if (ps.peek_keyword("type")) {
    // Passing true keeps the bounds and lets the default type be absent.
    VT_CHECK(item_detail::parse_type_alias(ps, t, true));
    return item_detail::close_as(o, Kind::TraitItemType, ps, t);
  }
  if (item_detail::peek_macro_invocation(ps)) return item_detail::parse_assoc_macro(ps, t, o, Kind::TraitItemMacro);
  return item_detail::expected_one_of(ps, "fn", "const", "type");
}

Status parse_foreign_item(ParseStream& ps, Tree& t) {
  syntax::Nest nest(ps);
  if (nest.too_deep()) return ps.too_deep();
  const Open o = t.open(ps);
  VT_CHECK(parse_outer_attrs(ps, t));
  const Token* vis_begin = ps.position();
  VT_CHECK(item_detail::parse_vis(ps, t));
  const bool inherited = ps.position() == vis_begin;
  if (syntax::peek_fn_qualifiers(ps)) {
    VT_CHECK(parse_signature(ps, t));
    VT_CHECK(ps.expect_punct(";"));
    return item_detail::close_as(o, Kind::ForeignItemFn, ps, t);
  }
  // `safe` and `unsafe` count only with `static` right behind them. Functions with these
  // qualifiers were taken above, and a macro named `safe` can still reach the test below.
  if (ps.peek_keyword("static") ||
      ((ps.peek_keyword("safe") || ps.peek_keyword("unsafe")) && ps.peek_keyword_at(1, "static"))) {
    return item_detail::parse_foreign_static(ps, t, o);
  }
  if (ps.peek_keyword("type")) return item_detail::parse_foreign_type(ps, t, o);
  if (inherited && item_detail::peek_macro_invocation(ps))
    return item_detail::parse_assoc_macro(ps, t, o, Kind::ForeignItemMacro);
  return item_detail::expected_one_of(ps, "fn", "static", "type");
}

}  // namespace vantrel::flat
