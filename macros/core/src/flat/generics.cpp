// Generic parameters, bounds, binders and where clauses as flat nodes: the
// grammar and the errors of syntax/generics.cpp.
#include "flat/parse.h"

namespace vantrel::flat {

// Helpers in a namespace of their own: the unity builds put every flat
// file in one translation unit.
namespace generics_parse {

// Parameters of `<...>` (generics, `for<...>`) up to and with the `>`.
Status parse_generic_param_list(ParseStream& ps, Tree& t) {
  // The caller has consumed the `<`. Testing for `>` before each parameter accepts both `<>` and a
  // trailing comma, as in `<'a, T,>`.
  while (!ps.peek_punct(">")) {
    VT_CHECK(parse_generic_param(ps, t));
    if (ps.peek_punct(">")) break;
    VT_CHECK(ps.expect_punct(","));
  }
  VT_CHECK(ps.expect_punct(">"));
  return {};
}

// Bounds are optional even after the colon, because parse_lifetime_bounds accepts an empty list:
// `'a:` is valid.
Status parse_lifetime_param_rest(ParseStream& ps, Tree& t) {
  VT_CHECK(parse_lifetime(ps, t));
  if (ps.peek_punct(":")) {
    VT_CHECK(ps.expect_punct(":"));
    VT_CHECK(parse_lifetime_bounds(ps, t));
  }
  return {};
}

Status parse_type_param_rest(ParseStream& ps, Tree& t) {
  VT_CHECK(ps.parse_ident());
  // The second test keeps the first half of a `::` from being taken as the start of the bounds;
  // the default below guards against `==` in the same way.
  if (ps.peek_punct(":") && !ps.peek_punct("::")) {
    VT_CHECK(ps.expect_punct(":"));
    VT_CHECK(parse_bounds(ps, t));
  }
  if (ps.peek_punct("=") && !ps.peek_punct("==")) {
    VT_CHECK(ps.expect_punct("="));
    VT_CHECK(parse_type(ps, t));
  }
  return {};
}

// Unlike a type parameter's bounds, the colon and the type are required here; just the default is
// optional, as in `const N: usize = 3`.
Status parse_const_param_rest(ParseStream& ps, Tree& t) {
  VT_CHECK(ps.expect_keyword("const"));
  VT_CHECK(ps.parse_ident());
  VT_CHECK(ps.expect_punct(":"));
  VT_CHECK(parse_type(ps, t));
  if (ps.peek_punct("=")) {
    VT_CHECK(ps.expect_punct("="));
    VT_CHECK(parse_const_argument(ps, t, true));
  }
  return {};
}

// Decides whether parse_bounds goes on. A false answer ends the list without an error, which is
// how `T:` and `T: A +` come to be accepted.
bool peek_type_param_bound(const ParseStream& ps) {
  if (ps.peek_lifetime() || ps.peek_punct("?") || ps.peek_punct("~") || ps.peek_punct("::") ||
      ps.peek_group(Delimiter::Parenthesis))
    return true;
  if (ps.peek_keyword("for") || ps.peek_keyword("const") || ps.peek_keyword("async") || ps.peek_keyword("use") ||
      ps.peek_keyword("self") || ps.peek_keyword("Self") || ps.peek_keyword("super") || ps.peek_keyword("crate"))
    return true;
  // `!` counts as a bound when an identifier follows, as in `!Trait`. Otherwise it is left for the
  // caller.
  if (ps.peek_punct("!")) return ps.peek_ident_at(1);
  return ps.peek_ident_not_keyword();
}

// A trait bound's binder, modifiers and path (inside its parentheses, if any).
Status parse_trait_bound_parts(ParseStream& ps, Tree& t) {
  // The order is fixed: binder, `~const` or `const`, `async`, then `?` or `!`, then the path. The
  // modifiers add no nodes, so they show up merely in the token range of the enclosing TraitBound.
  VT_CHECK(parse_opt_bound_lifetimes(ps, t));
  if (ps.peek_punct("~")) {
    VT_CHECK(ps.expect_punct("~"));
    VT_CHECK(ps.expect_keyword("const"));
  } else if (ps.peek_keyword("const")) {
    VT_CHECK(ps.expect_keyword("const"));
  }
  if (ps.peek_keyword("async")) VT_CHECK(ps.expect_keyword("async"));
  if (ps.peek_punct("?")) {
    VT_CHECK(ps.expect_punct("?"));
  } else if (ps.peek_punct("!")) {
    VT_CHECK(ps.expect_punct("!"));
  }
  return parse_path(ps, t, PathStyle::Type);
}

// `use<'a, T>`
Status parse_precise_capture(ParseStream& ps, Tree& t) {
  const Open o = t.open(ps);
  VT_CHECK(ps.expect_keyword("use"));
  VT_CHECK(ps.expect_punct("<"));
  while (!ps.peek_punct(">")) {
    if (ps.peek_lifetime()) {
      VT_CHECK(parse_lifetime(ps, t));
    } else if (ps.peek_keyword("Self")) {
      VT_CHECK(ps.parse_any_ident());
    } else {
      VT_CHECK(ps.parse_ident());
    }
    if (ps.peek_punct(">")) break;
    VT_CHECK(ps.expect_punct(","));
  }
  VT_CHECK(ps.expect_punct(">"));
  t.close(o, Kind::PreciseCapture, ps);
  return {};
}

Status parse_predicate_lifetime(ParseStream& ps, Tree& t) {
  const Open o = t.open(ps);
  VT_CHECK(parse_lifetime(ps, t));
  VT_CHECK(ps.expect_punct(":"));
  VT_CHECK(parse_lifetime_bounds(ps, t));
  t.close(o, Kind::PredicateLifetime, ps);
  return {};
}

// Tokens that end the clause, tested before each predicate so that an empty clause or a trailing
// comma is fine. `::` is excepted from the colon test because a predicate's type may start with
// it.
bool at_where_predicates_end(const ParseStream& ps) {
  return ps.is_empty() || ps.peek_group(Delimiter::Brace) || ps.peek_punct(",") || ps.peek_punct(";") ||
         (ps.peek_punct(":") && !ps.peek_punct("::")) || ps.peek_punct("=");
}

}  // namespace generics_parse

Status parse_lifetime(ParseStream& ps, Tree& t) {
  const Open o = t.open(ps);
  VT_CHECK(ps.parse_lifetime());
  t.close(o, Kind::Lifetime, ps);
  return {};
}

// Adds the lifetimes directly under whatever node the caller has open. None at all is accepted,
// and so is a trailing `+`, since the loop tests for a lifetime again after it.
Status parse_lifetime_bounds(ParseStream& ps, Tree& t) {
  while (ps.peek_lifetime()) {
    VT_CHECK(parse_lifetime(ps, t));
    if (!ps.peek_punct("+")) break;
    VT_CHECK(ps.expect_punct("+"));
  }
  return {};
}

Status parse_generic_param(ParseStream& ps, Tree& t) {
  // Opened before the attributes, so they become children of the parameter whichever of the three
  // kinds it turns out to be.
  const Open o = t.open(ps);
  VT_CHECK(parse_outer_attrs(ps, t));
  if (ps.peek_lifetime()) {
    VT_CHECK(generics_parse::parse_lifetime_param_rest(ps, t));
    t.close(o, Kind::LifetimeParam, ps);
    return {};
  }
  if (ps.peek_ident_not_keyword()) {
    VT_CHECK(generics_parse::parse_type_param_rest(ps, t));
    t.close(o, Kind::TypeParam, ps);
    return {};
  }
  if (ps.peek_keyword("const")) {
    VT_CHECK(generics_parse::parse_const_param_rest(ps, t));
    t.close(o, Kind::ConstParam, ps);
    return {};
  }
  // None of the three forms matched; the peeks register them so that the error can list what was
  // expected.
  syntax::Lookahead la(ps);
  la.peek_lifetime();
  la.peek_ident();
  la.peek_keyword("const");
  return la.error();
}

Status parse_generics(ParseStream& ps, Tree& t) {
  // Without a `<` this succeeds and adds nothing, so the absence of a Generics node means there
  // was no list, while `<>` still produces an empty one.
  if (!ps.peek_punct("<")) return {};
  const Open o = t.open(ps);
  VT_CHECK(ps.expect_punct("<"));
  VT_CHECK(generics_parse::parse_generic_param_list(ps, t));
  t.close(o, Kind::Generics, ps);
  return {};
}

Status parse_bound_lifetimes(ParseStream& ps, Tree& t) {
  const Open o = t.open(ps);
  VT_CHECK(ps.expect_keyword("for"));
  VT_CHECK(ps.expect_punct("<"));
  VT_CHECK(generics_parse::parse_generic_param_list(ps, t));
  t.close(o, Kind::BoundLifetimes, ps);
  return {};
}

Status parse_opt_bound_lifetimes(ParseStream& ps, Tree& t) {
  // Both tokens are checked before anything is consumed, so a `for` without `<` stays unread.
  if (!(ps.peek_keyword("for") && ps.peek_punct_at(1, '<'))) return {};
  return parse_bound_lifetimes(ps, t);
}

Status parse_type_param_bound(ParseStream& ps, Tree& t) {
  // Bounds can recurse through the generic arguments of their paths, as in `A<B: C<D: E>>`, so
  // each one is counted against the nesting limit.
  syntax::Nest nest(ps);
  if (nest.too_deep()) return ps.too_deep();
  // Lifetimes and `use<..>` return their own node kinds and are not wrapped in a TraitBound.
  if (ps.peek_lifetime()) return parse_lifetime(ps, t);
  if (ps.peek_keyword("use") && ps.peek_punct_at(1, '<')) return generics_parse::parse_precise_capture(ps, t);
  const Open o = t.open(ps);
  // The parts are read from inside the parentheses, but the node is closed with `ps`, so its range
  // takes in the parentheses. Leftover tokens inside them are an error.
  if (ps.peek_group(Delimiter::Parenthesis)) {
    ParseStream g = ps;
    VT_CHECK(ps.enter_group(Delimiter::Parenthesis, g));
    VT_CHECK(generics_parse::parse_trait_bound_parts(g, t));
    VT_CHECK(g.expect_end());
  } else {
    VT_CHECK(generics_parse::parse_trait_bound_parts(ps, t));
  }
  t.close(o, Kind::TraitBound, ps);
  return {};
}

Status parse_bounds(ParseStream& ps, Tree& t, bool allow_plus) {
  while (generics_parse::peek_type_param_bound(ps)) {
    VT_CHECK(parse_type_param_bound(ps, t));
    // With `allow_plus` false the loop stops after one bound and leaves a following `+` for the
    // caller.
    if (!allow_plus || !ps.peek_punct("+")) break;
    VT_CHECK(ps.expect_punct("+"));
  }
  return {};
}

Status parse_where_predicate(ParseStream& ps, Tree& t) {
  // A lifetime takes two tokens, the quote and the name, so its colon is at index 2. Without that
  // colon the predicate is parsed as a type.
  if (ps.peek_lifetime() && ps.peek_punct_at(2, ':')) return generics_parse::parse_predicate_lifetime(ps, t);
  const Open o = t.open(ps);
  VT_CHECK(parse_opt_bound_lifetimes(ps, t));
  VT_CHECK(parse_type(ps, t));
  VT_CHECK(ps.expect_punct(":"));
  VT_CHECK(parse_bounds(ps, t));
  t.close(o, Kind::PredicateType, ps);
  return {};
}

Status parse_where_clause(ParseStream& ps, Tree& t) {
  if (!ps.peek_keyword("where")) return {};
  const Open o = t.open(ps);
  VT_CHECK(ps.expect_keyword("where"));
  // A `where` with no predicates still yields a WhereClause node. After a predicate, anything but
  // a comma ends the clause and is left to the caller to judge.
  while (!generics_parse::at_where_predicates_end(ps)) {
    VT_CHECK(parse_where_predicate(ps, t));
    if (!ps.peek_punct(",")) break;
    VT_CHECK(ps.expect_punct(","));
  }
  t.close(o, Kind::WhereClause, ps);
  return {};
}

}  // namespace vantrel::flat
