/*
 * Turns generic parameter lists, bounds and where clauses into nodes, prints them back and walks
 * them. Nodes keep the punctuation and keyword tokens they were parsed from, so that printing can
 * reuse them. parse_generics reads just the `<...>` list and parse_where_clause just the clause;
 * parse_node<Generics> joins them where they are adjacent. Printing a Generics likewise leaves the
 * where clause to the caller. split_for_impl offers two further views of one Generics, both
 * printed through print_reordered.
 */
#include "syntax/generics.h"

#include "syntax/syntax.h"

namespace vantrel::syntax {

// The reference points into this Generics and ends when `where_clause` is reset. A clause left
// without predicates prints nothing unless `written` is set.
WhereClause& Generics::make_where_clause() {
  if (!where_clause) where_clause = WhereClause{};
  return *where_clause;
}

// For use after parameters or predicates have been taken out. If T is removed from `<T>`, `lt` is
// still set and to_tokens prints `<>`; once both are reset it prints nothing. An emptied clause
// stays in place and just loses `written`, which would otherwise keep a bare `where` in the
// output.
void Generics::forget_empty_delimiters() {
  if (params.empty()) {
    lt.reset();
    gt.reset();
  }
  if (where_clause && where_clause->predicates.empty()) where_clause->written = false;
}

// ---- parsing ----

Result<Punctuated<Lifetime>> parse_lifetime_bounds(ParseStream& ps) {
  Punctuated<Lifetime> out;
  // Testing at the top allows an empty list, as in `'a:`, and a trailing `+`, which is kept as a
  // separator.
  while (ps.peek_lifetime()) {
    VT_TRY(lt, ps.parse_lifetime());
    out.push_value(std::move(lt));
    if (!ps.peek_punct("+")) break;
    VT_TRY(plus, ps.parse_punct("+"));
    out.push_punct(plus);
  }
  return out;
}

Result<GenericParam> parse_generic_param(ParseStream& ps) {
  VT_TRY(attrs, parse_outer_attrs(ps));
  Lookahead la(ps);
  if (la.peek_lifetime()) {
    LifetimeParam p;
    p.attrs = std::move(attrs);
    VT_TRY(lt, ps.parse_lifetime());
    p.lifetime = std::move(lt);
    if (ps.peek_punct(":")) {
      VT_TRY(colon, ps.parse_punct(":"));
      p.colon = colon;
      VT_TRY(bounds, parse_lifetime_bounds(ps));
      p.bounds = std::move(bounds);
    }
    return GenericParam{std::move(p)};
  }
  // Tested before `const`, so this relies on peek_ident refusing keywords; otherwise `const N:
  // usize` would be read as a type parameter named `const`.
  if (la.peek_ident()) {
    TypeParam p;
    p.attrs = std::move(attrs);
    VT_TRY(id, ps.parse_ident());
    p.ident = std::move(id);
    // The second test keeps the first half of `::` from being taken for the colon; the test for
    // `==` below does the same for `=`.
    if (ps.peek_punct(":") && !ps.peek_punct("::")) {
      VT_TRY(colon, ps.parse_punct(":"));
      p.colon = colon;
      VT_TRY(bounds, parse_bounds(ps));
      p.bounds = std::move(bounds);
    }
    if (ps.peek_punct("=") && !ps.peek_punct("==")) {
      VT_TRY(eq, ps.parse_punct("="));
      p.eq = eq;
      VT_TRY(ty, parse_type(ps));
      p.default_type = box(std::move(ty));
    }
    return GenericParam{std::move(p)};
  }
  if (la.peek_keyword("const")) {
    ConstParam p;
    p.attrs = std::move(attrs);
    VT_TRY(kw, ps.parse_keyword("const"));
    p.const_token = kw;
    VT_TRY(id, ps.parse_ident());
    p.ident = std::move(id);
    // Unlike on a type parameter, the colon and type are required. The printer and the visitor
    // count on this and dereference `ty` without a test.
    VT_TRY(colon, ps.parse_punct(":"));
    p.colon = colon;
    VT_TRY(ty, parse_type(ps));
    p.ty = box(std::move(ty));
    if (ps.peek_punct("=")) {
      VT_TRY(eq, ps.parse_punct("="));
      p.eq = eq;
      VT_TRY(value, parse_const_argument(ps, true));
      p.default_value = std::move(value);
    }
    return GenericParam{std::move(p)};
  }
  return la.error();
}

Result<Generics> parse_generics(ParseStream& ps) {
  Generics g;
  // Without `<` nothing is consumed and `lt` stays unset, which tells this case apart from a
  // written `<>`.
  if (!ps.peek_punct("<")) return g;
  VT_TRY(lt, ps.parse_punct("<"));
  g.lt = lt;
  while (!ps.peek_punct(">")) {
    VT_TRY(param, parse_generic_param(ps));
    g.params.push_value(std::move(param));
    // Ends the list without asking for a comma after the last parameter. For `<T,>` the loop
    // condition ends it instead, and the comma stays among the separators.
    if (ps.peek_punct(">")) break;
    VT_TRY(comma, ps.parse_punct(","));
    g.params.push_punct(comma);
  }
  VT_TRY(gt, ps.parse_punct(">"));
  g.gt = gt;
  return g;
}

Result<BoundLifetimes> parse_bound_lifetimes(ParseStream& ps) {
  BoundLifetimes b;
  VT_TRY(kw, ps.parse_keyword("for"));
  b.for_token = kw;
  VT_TRY(lt, ps.parse_punct("<"));
  b.lt = lt;
  while (!ps.peek_punct(">")) {
    VT_TRY(param, parse_generic_param(ps));
    b.lifetimes.push_value(std::move(param));
    if (ps.peek_punct(">")) break;
    VT_TRY(comma, ps.parse_punct(","));
    b.lifetimes.push_punct(comma);
  }
  VT_TRY(gt, ps.parse_punct(">"));
  b.gt = gt;
  return b;
}

Result<std::optional<BoundLifetimes>> parse_opt_bound_lifetimes(ParseStream& ps) {
  // Both tokens are checked before anything is consumed, so a `for` without `<` is left for the
  // caller.
  if (!(ps.peek_keyword("for") && ps.peek_punct_at(1, '<'))) return std::optional<BoundLifetimes>{};
  VT_TRY(b, parse_bound_lifetimes(ps));
  return std::optional<BoundLifetimes>{std::move(b)};
}

namespace {

// Lets parse_bounds end quietly after `T:` or a trailing `+`. It has to know each way a bound can
// begin: a start missing here ends the list early and leaves its tokens to the caller.
bool peek_bound_start(const ParseStream& ps) {
  if (ps.peek_lifetime() || ps.peek_punct("?") || ps.peek_punct("~") || ps.peek_punct("::") ||
      ps.peek_group(Delimiter::Parenthesis))
    return true;
  // `self`, `Self`, `super` and `crate` can begin a path but are keywords, so the last test does
  // not cover them.
  if (ps.peek_keyword("for") || ps.peek_keyword("const") || ps.peek_keyword("async") || ps.peek_keyword("use") ||
      ps.peek_keyword("self") || ps.peek_keyword("Self") || ps.peek_keyword("super") || ps.peek_keyword("crate"))
    return true;
  if (ps.peek_punct("!")) return ps.peek_ident_at(1);
  return ps.peek_ident_not_keyword();
}

// Modifiers are read in a fixed order: `for<..>`, `const` or `~const`, `async`, then `?` or `!`,
// then the path. The printer emits the same order, so the two must change together. For `?Sized`,
// `question` alone is set before the path is read.
Result<TraitBound> parse_trait_bound(ParseStream& ps) {
  TraitBound b;
  VT_TRY(lifetimes, parse_opt_bound_lifetimes(ps));
  b.lifetimes = std::move(lifetimes);
  if (ps.peek_punct("~")) {
    VT_TRY(tilde, ps.parse_punct("~"));
    b.modifiers.tilde = tilde;
    VT_TRY(kw, ps.parse_keyword("const"));
    b.modifiers.const_token = kw;
  } else if (ps.peek_keyword("const")) {
    VT_TRY(kw, ps.parse_keyword("const"));
    b.modifiers.const_token = kw;
  }
  if (ps.peek_keyword("async")) {
    VT_TRY(kw, ps.parse_keyword("async"));
    b.modifiers.async_token = kw;
  }
  if (ps.peek_punct("?")) {
    VT_TRY(q, ps.parse_punct("?"));
    b.modifiers.question = q;
  } else if (ps.peek_punct("!")) {
    VT_TRY(bang, ps.parse_punct("!"));
    b.modifiers.bang = bang;
  }
  VT_TRY(path, parse_path(ps, PathStyle::Type));
  b.path = std::move(path);
  return b;
}

}  // namespace

Result<TypeParamBound> parse_type_param_bound(ParseStream& ps) {
  // Bounds can nest through the generic arguments of their paths, so the depth is checked before
  // anything is consumed; input nested too deeply gives an error instead of using up the call
  // stack.
  Nest nest(ps);
  if (nest.too_deep()) return ps.too_deep();
  if (ps.peek_lifetime()) {
    VT_TRY(lt, ps.parse_lifetime());
    return TypeParamBound{std::move(lt)};
  }
  if (ps.peek_keyword("use") && ps.peek_punct_at(1, '<')) {
    PreciseCapture c;
    VT_TRY(kw, ps.parse_keyword("use"));
    c.use_token = kw;
    VT_TRY(lt, ps.parse_punct("<"));
    c.lt = lt;
    while (!ps.peek_punct(">")) {
      if (ps.peek_lifetime()) {
        VT_TRY(l, ps.parse_lifetime());
        c.params.push_value(CapturedParam{std::move(l)});
      } else {
        // `Self` is a keyword and needs parse_any_ident; other names go through parse_ident.
        VT_TRY(id, ps.peek_keyword("Self") ? ps.parse_any_ident() : ps.parse_ident());
        c.params.push_value(CapturedParam{std::move(id)});
      }
      if (ps.peek_punct(">")) break;
      VT_TRY(comma, ps.parse_punct(","));
      c.params.push_punct(comma);
    }
    VT_TRY(gt, ps.parse_punct(">"));
    c.gt = gt;
    return TypeParamBound{std::move(c)};
  }
  if (ps.peek_group(Delimiter::Parenthesis)) {
    VT_TRY(g, ps.parenthesized());
    // Goes straight to parse_trait_bound, so a lifetime or `use<..>` has no branch inside
    // parentheses. The end check then rejects leftovers such as the `+ B` in `(A + B)`.
    VT_TRY(b, parse_trait_bound(g.content));
    VT_CHECK(g.content.expect_end());
    b.paren = g.span;
    return TypeParamBound{std::move(b)};
  }
  VT_TRY(b, parse_trait_bound(ps));
  return TypeParamBound{std::move(b)};
}

// Without `allow_plus` at most one bound is read and a following `+` is left to the caller. An
// empty list is a valid result, so a caller that needs a bound has to check for it.
Result<Punctuated<TypeParamBound>> parse_bounds(ParseStream& ps, bool allow_plus) {
  Punctuated<TypeParamBound> out;
  while (peek_bound_start(ps)) {
    VT_TRY(b, parse_type_param_bound(ps));
    out.push_value(std::move(b));
    if (!allow_plus || !ps.peek_punct("+")) break;
    VT_TRY(plus, ps.parse_punct("+"));
    out.push_punct(plus);
  }
  return out;
}

Result<WherePredicate> parse_where_predicate(ParseStream& ps) {
  // A lifetime is two tokens, the quote and the name, so in `'a: 'b` the colon is at offset 2.
  if (ps.peek_lifetime() && ps.peek_punct_at(2, ':')) {
    PredicateLifetime p;
    VT_TRY(lt, ps.parse_lifetime());
    p.lifetime = std::move(lt);
    VT_TRY(colon, ps.parse_punct(":"));
    p.colon = colon;
    VT_TRY(bounds, parse_lifetime_bounds(ps));
    p.bounds = std::move(bounds);
    return WherePredicate{std::move(p)};
  }
  PredicateType p;
  VT_TRY(lifetimes, parse_opt_bound_lifetimes(ps));
  p.lifetimes = std::move(lifetimes);
  VT_TRY(ty, parse_type(ps));
  p.bounded_ty = box(std::move(ty));
  VT_TRY(colon, ps.parse_punct(":"));
  p.colon = colon;
  VT_TRY(bounds, parse_bounds(ps));
  p.bounds = std::move(bounds);
  return WherePredicate{std::move(p)};
}

Result<std::optional<WhereClause>> parse_where_clause(ParseStream& ps) {
  if (!ps.peek_keyword("where")) return std::optional<WhereClause>{};
  WhereClause w;
  VT_TRY(kw, ps.parse_keyword("where"));
  w.where_token = kw;
  w.written = true;
  for (;;) {
    // Stops at what can follow the clause. As it is tested before each predicate, it also accepts
    // a bare `where` and a trailing comma: for `where T: A, {` the second round sees the brace and
    // ends. `::` must not stop it, as a predicate can begin with a path such as `::a::B`.
    if (ps.is_empty() || ps.peek_group(Delimiter::Brace) || ps.peek_punct(",") || ps.peek_punct(";") ||
        (ps.peek_punct(":") && !ps.peek_punct("::")) || ps.peek_punct("=")) {
      break;
    }
    VT_TRY(pred, parse_where_predicate(ps));
    w.predicates.push_value(std::move(pred));
    if (!ps.peek_punct(",")) break;
    VT_TRY(comma, ps.parse_punct(","));
    w.predicates.push_punct(comma);
  }
  return std::optional<WhereClause>{std::move(w)};
}

// For a where clause that directly follows the list. Where something stands between them, like the
// arguments of a `fn`, the two parsers have to be called separately.
template <>
Result<Generics> parse_node<Generics>(ParseStream& ps) {
  VT_TRY(g, parse_generics(ps));
  VT_TRY(w, parse_where_clause(ps));
  g.where_clause = std::move(w);
  return g;
}

template <>
Result<WhereClause> parse_node<WhereClause>(ParseStream& ps) {
  VT_TRY(w, parse_where_clause(ps));
  // The caller asked for a clause, so its absence is an error here, while parse_where_clause
  // reports it as an empty optional.
  if (!w) return ps.expected("`where`");
  return std::move(*w);
}

template <>
Result<WherePredicate> parse_node<WherePredicate>(ParseStream& ps) {
  return parse_where_predicate(ps);
}

template <>
Result<GenericParam> parse_node<GenericParam>(ParseStream& ps) {
  return parse_generic_param(ps);
}

template <>
Result<TypeParamBound> parse_node<TypeParamBound>(ParseStream& ps) {
  return parse_type_param_bound(ps);
}

// ---- printing ----

void to_tokens(const LifetimeParam& p, TokenStream& ts) {
  outer_attrs_to_tokens(p.attrs, ts);
  to_tokens(p.lifetime, ts);
  print_punct(ts, ":", p.colon);
  print_punctuated(ts, p.bounds, "+");
}

void to_tokens(const TypeParam& p, TokenStream& ts) {
  outer_attrs_to_tokens(p.attrs, ts);
  print_token(ts, p.ident);
  print_punct(ts, ":", p.colon);
  print_punctuated(ts, p.bounds, "+");
  if (p.eq && p.default_type) {
    print_punct(ts, "=", *p.eq);
    to_tokens(*p.default_type, ts);
  }
}

void to_tokens(const ConstParam& p, TokenStream& ts) {
  outer_attrs_to_tokens(p.attrs, ts);
  print_keyword(ts, "const", p.const_token);
  print_token(ts, p.ident);
  print_punct(ts, ":", p.colon);
  to_tokens(*p.ty, ts);
  if (p.eq && p.default_value) {
    print_punct(ts, "=", *p.eq);
    to_tokens(*p.default_value, ts);
  }
}

void to_tokens(const GenericParam& p, TokenStream& ts) {
  visit([&](const auto& x) { to_tokens(x, ts); }, p.kind);
}

void to_tokens(const Generics& g, TokenStream& ts) {
  // Parameters added in code without delimiters still get `<` and `>` from a default Punct, and a
  // parsed `<>` is printed as it was.
  if (g.params.empty() && !g.lt) return;
  print_punct(ts, "<", g.lt ? *g.lt : Punct{});
  print_punctuated(ts, g.params, ",");
  print_punct(ts, ">", g.gt ? *g.gt : Punct{});
}

void to_tokens(const BoundLifetimes& b, TokenStream& ts) {
  print_keyword(ts, "for", b.for_token);
  print_punct(ts, "<", b.lt);
  print_punctuated(ts, b.lifetimes, ",");
  print_punct(ts, ">", b.gt);
}

void to_tokens(const TraitBound& b, TokenStream& ts) {
  size_t g = 0;
  if (b.paren) g = open_group(ts, Delimiter::Parenthesis, *b.paren);
  if (b.lifetimes) to_tokens(*b.lifetimes, ts);
  print_punct(ts, "~", b.modifiers.tilde);
  print_keyword(ts, "const", b.modifiers.const_token);
  print_keyword(ts, "async", b.modifiers.async_token);
  print_punct(ts, "?", b.modifiers.question);
  print_punct(ts, "!", b.modifiers.bang);
  to_tokens(b.path, ts);
  if (b.paren) ts.close_group(g);
}

void to_tokens(const PreciseCapture& c, TokenStream& ts) {
  print_keyword(ts, "use", c.use_token);
  print_punct(ts, "<", c.lt);
  print_punctuated(ts, c.params, ",", [](const CapturedParam& p, TokenStream& out) {
    if (auto* lt = get_if<Lifetime>(&p.kind)) {
      to_tokens(*lt, out);
    } else {
      print_token(out, get<Ident>(p.kind));
    }
  });
  print_punct(ts, ">", c.gt);
}

void to_tokens(const TypeParamBound& b, TokenStream& ts) {
  visit([&](const auto& x) { to_tokens(x, ts); }, b.kind);
}

void to_tokens(const WherePredicate& p, TokenStream& ts) {
  if (auto* l = get_if<PredicateLifetime>(&p.kind)) {
    to_tokens(l->lifetime, ts);
    print_punct(ts, ":", l->colon);
    print_punctuated(ts, l->bounds, "+");
    return;
  }
  const auto& t = get<PredicateType>(p.kind);
  if (t.lifetimes) to_tokens(*t.lifetimes, ts);
  to_tokens(*t.bounded_ty, ts);
  print_punct(ts, ":", t.colon);
  print_punctuated(ts, t.bounds, "+");
}

void to_tokens(const WhereClause& w, TokenStream& ts) {
  if (w.predicates.empty() && !w.written) return;
  print_keyword(ts, "where", w.where_token);
  print_punctuated(ts, w.predicates, ",");
}

void to_tokens(const std::optional<WhereClause>& w, TokenStream& ts) {
  if (w) to_tokens(*w, ts);
}

// For `<'a, T: A = B>` the first view prints `<'a, T: A>`, as needed after `impl`, and the second
// `<'a, T>`, as needed after the type name. Both hold a pointer to `g`, so `g` must outlive them.
SplitGenerics split_for_impl(const Generics& g) { return SplitGenerics{{&g}, {&g}, g.where_clause}; }

namespace {

// Prints the parameters lifetimes first, then types and constants, with a
// comma between them (the user's comma where one followed the parameter).
template <class F>
void print_reordered(const Generics& g, TokenStream& ts, F&& print_param) {
  if (g.params.empty()) return;
  print_punct(ts, "<", g.lt ? *g.lt : Punct{});
  const size_t n = g.params.size();
  size_t printed = 0;
  // `<T, 'a>` has n = 2 and one separator. Pass 0 skips T and prints `'a`, which has index 1 and
  // no separator of its own, so it gets a default comma. Pass 1 prints T; `printed` is now 2, so
  // no comma follows. A trailing comma in the source is dropped the same way.
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < n; ++i) {
      const bool is_lifetime = holds_alternative<LifetimeParam>(g.params[i].kind);
      if (is_lifetime != (pass == 0)) continue;
      print_param(g.params[i], ts);
      if (++printed < n) print_punct(ts, ",", i < g.params.seps.size() ? g.params.seps[i] : Punct{});
    }
  }
  print_punct(ts, ">", g.gt ? *g.gt : Punct{});
}

}  // namespace

void to_tokens(const ImplGenerics& ig, TokenStream& ts) {
  print_reordered(*ig.generics, ts, [](const GenericParam& p, TokenStream& out) {
    if (auto* l = get_if<LifetimeParam>(&p.kind)) {
      to_tokens(*l, out);
    } else if (auto* t = get_if<TypeParam>(&p.kind)) {
      outer_attrs_to_tokens(t->attrs, out);
      print_token(out, t->ident);
      // The colon depends on the bounds and not on the source: `T:` prints as `T`, and bounds
      // added in code get a colon. The default is left out because Rust does not accept one on an
      // `impl`.
      if (!t->bounds.empty()) {
        print_punct(out, ":", t->colon ? *t->colon : Punct{});
        print_punctuated(out, t->bounds, "+");
      }
    } else {
      const auto& c = get<ConstParam>(p.kind);
      outer_attrs_to_tokens(c.attrs, out);
      print_keyword(out, "const", c.const_token);
      print_token(out, c.ident);
      print_punct(out, ":", c.colon);
      to_tokens(*c.ty, out);
    }
  });
}

// Prints arguments and not declarations, so just the names are left: `const N: usize` becomes `N`.
void to_tokens(const TypeGenerics& tg, TokenStream& ts) {
  print_reordered(*tg.generics, ts, [](const GenericParam& p, TokenStream& out) {
    if (auto* l = get_if<LifetimeParam>(&p.kind)) {
      to_tokens(l->lifetime, out);
    } else if (auto* t = get_if<TypeParam>(&p.kind)) {
      print_token(out, t->ident);
    } else {
      print_token(out, get<ConstParam>(p.kind).ident);
    }
  });
}

// ---- visiting ----

void visit_lifetime_mut(VisitMut&, Lifetime&) {}

void visit_generics_mut(VisitMut& v, Generics& g) {
  for (auto& p : g.params) v.visit_generic_param(p);
  if (g.where_clause) v.visit_where_clause(*g.where_clause);
}

void visit_generic_param_mut(VisitMut& v, GenericParam& p) {
  if (auto* l = get_if<LifetimeParam>(&p.kind)) v.visit_lifetime_param(*l);
  if (auto* t = get_if<TypeParam>(&p.kind)) v.visit_type_param(*t);
  if (auto* c = get_if<ConstParam>(&p.kind)) v.visit_const_param(*c);
}

// The declared lifetime and those in its bounds go to the same method, so a visitor that must tell
// them apart has to act at this level.
void visit_lifetime_param_mut(VisitMut& v, LifetimeParam& p) {
  for (auto& a : p.attrs) v.visit_attribute(a);
  v.visit_lifetime(p.lifetime);
  for (auto& b : p.bounds) v.visit_lifetime(b);
}

// The parameter's name is not passed on, so renaming it takes an override at this level or above.
void visit_type_param_mut(VisitMut& v, TypeParam& p) {
  for (auto& a : p.attrs) v.visit_attribute(a);
  for (auto& b : p.bounds) v.visit_type_param_bound(b);
  if (p.default_type) v.visit_type(*p.default_type);
}

void visit_const_param_mut(VisitMut& v, ConstParam& p) {
  for (auto& a : p.attrs) v.visit_attribute(a);
  v.visit_type(*p.ty);
  if (p.default_value) v.visit_expr(*p.default_value);
}

void visit_bound_lifetimes_mut(VisitMut& v, BoundLifetimes& b) {
  for (auto& p : b.lifetimes) v.visit_generic_param(p);
}

void visit_type_param_bound_mut(VisitMut& v, TypeParamBound& b) {
  if (auto* t = get_if<TraitBound>(&b.kind)) v.visit_trait_bound(*t);
  if (auto* l = get_if<Lifetime>(&b.kind)) v.visit_lifetime(*l);
  if (auto* c = get_if<PreciseCapture>(&b.kind)) v.visit_precise_capture(*c);
}

void visit_trait_bound_mut(VisitMut& v, TraitBound& b) {
  if (b.lifetimes) v.visit_bound_lifetimes(*b.lifetimes);
  v.visit_path(b.path);
}

// Captured names such as T or `Self` are skipped; the lifetimes alone are passed on.
void visit_precise_capture_mut(VisitMut& v, PreciseCapture& c) {
  for (auto& p : c.params)
    if (auto* l = get_if<Lifetime>(&p.kind)) v.visit_lifetime(*l);
}

void visit_where_clause_mut(VisitMut& v, WhereClause& w) {
  for (auto& p : w.predicates) v.visit_where_predicate(p);
}

void visit_where_predicate_mut(VisitMut& v, WherePredicate& p) {
  if (auto* l = get_if<PredicateLifetime>(&p.kind)) v.visit_predicate_lifetime(*l);
  if (auto* t = get_if<PredicateType>(&p.kind)) v.visit_predicate_type(*t);
}

void visit_predicate_lifetime_mut(VisitMut& v, PredicateLifetime& p) {
  v.visit_lifetime(p.lifetime);
  for (auto& b : p.bounds) v.visit_lifetime(b);
}

// `for<'a>` is visited first, as written, so a visitor knows its names before meeting them in the
// type and the bounds.
void visit_predicate_type_mut(VisitMut& v, PredicateType& p) {
  if (p.lifetimes) v.visit_bound_lifetimes(*p.lifetimes);
  v.visit_type(*p.bounded_ty);
  for (auto& b : p.bounds) v.visit_type_param_bound(b);
}

}  // namespace vantrel::syntax
