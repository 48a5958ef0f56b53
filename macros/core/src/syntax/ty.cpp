/*
 * Parses Rust types from a token cursor, prints them back with their spans and walks them for a
 * mutable visitor. General type parsing goes through parse_type_impl, which chooses a form from
 * the next tokens and comes back to itself for nested types. Its allow_plus flag decides whether a
 * `+` after the first bound belongs to this type or is left to the caller. Parse errors return at
 * once through the Result, while printing and visiting dispatch on the form held in `kind`. The
 * descent functions hand children back to the visitor, so its overrides take part at each level.
 */
#include "syntax/ty.h"

#include "syntax/syntax.h"

namespace vantrel::syntax {

// The name is optional: `extern fn()` leaves it empty, `extern "C" fn()` keeps the literal token
// as written.
Result<Abi> parse_abi(ParseStream& ps) {
  Abi abi;
  VT_TRY(kw, ps.parse_keyword("extern"));
  abi.extern_token = kw;
  if (ps.peek_literal()) {
    VT_TRY(name, ps.parse_literal());
    abi.name = std::move(name);
  }
  return abi;
}

// A missing `extern` is a success with an empty optional and consumes nothing; only a failure
// inside parse_abi is an error.
Result<std::optional<Abi>> parse_opt_abi(ParseStream& ps) {
  if (!ps.peek_keyword("extern")) return std::optional<Abi>{};
  VT_TRY(abi, parse_abi(ps));
  return std::optional<Abi>{std::move(abi)};
}

namespace {

// Declared ahead because parse_elem and the type parser call each other.
Result<Type> parse_type_impl(ParseStream& ps, bool allow_plus);

// Parses what follows `&` or `*`. A `+` is not taken here: in `&A + B` the element is `A` and the
// cursor stops at the `+`.
Result<Type> parse_elem(ParseStream& ps) { return parse_type_impl(ps, false); }

// Looks at one token only, so `unsafe` or `extern` is enough; a missing `fn` shows up later as an
// error in parse_bare_fn.
bool peek_bare_fn(const ParseStream& ps, size_t at) {
  return ps.peek_keyword_at(at, "fn") || ps.peek_keyword_at(at, "unsafe") || ps.peek_keyword_at(at, "extern");
}

// Whether the `for<...>` binder at the cursor is followed by a fn pointer.
// The binder is skipped by counting angle brackets (the `>` of an arrow `->`
// in a bound does not close it), not parsed: parsing it here and again
// afterwards would cost time exponential in the nesting of binders.
bool binder_precedes_bare_fn(ParseStream ahead) {
  // The stream is a copy, so the caller's cursor stays on `for`.
  ahead.next_tree();  // `for`
  size_t depth = 0;
  const Token* prev = nullptr;
  while (const Token* t = ahead.cursor()) {
    // Only a `-` joint with the `>` forms an arrow. In `for<F: Fn() -> u8>` the first `>` is
    // skipped and the last one closes the binder.
    const bool arrow = prev != nullptr && prev->is_punct('-') && prev->spacing == Spacing::Joint;
    // Stepping on before the tests leaves the cursor right after the closing `>`, where the check
    // for a fn pointer has to look.
    ahead.next_tree();
    if (t->is_punct('<')) {
      ++depth;
    } else if (t->is_punct('>') && !arrow && --depth == 0) {
      return peek_bare_fn(ahead, 0);
    }
    prev = t;
  }
  // The binder was not closed before the input ended.
  return false;
}

// `dyn` followed by what can start a bound, so not the 2015 identifier
// `dyn` (`Box<dyn>`, `dyn<T>`).
bool peek_dyn_bounds(const ParseStream& ps) {
  // `<` is not in the list, which is what keeps `dyn<T>` out. The `:` stands for the start of a
  // `::path`, the `'` for a lifetime, and a keyword such as `for` counts as an identifier token.
  const Token* n = ps.peek_token(1);
  return n && (n->is_ident() || n->is_punct('\'') || n->is_punct('?') || n->is_punct('~') || n->is_punct('!') ||
               n->is_punct(':') || n->is_group(Delimiter::Parenthesis));
}

// `x:` / `_:` before a fn pointer parameter (not `x::`).
bool peek_arg_name(const ParseStream& ps) {
  // The last condition refuses keywords other than `_` as names. `x: u8` has a name, whereas
  // `x::Y` is already the type.
  return ps.peek_ident_at(0) && ps.peek_punct_at(1, ':') && !ps.peek_punct_at(1, "::") &&
         (ps.peek_ident_not_keyword() || ps.peek_keyword("_"));
}

// Reads the parts in their fixed order: binder, `unsafe`, ABI, `fn`, parameters, return type.
// Everything before `fn` is optional.
Result<TypeBareFn> parse_bare_fn(ParseStream& ps) {
  TypeBareFn f;
  VT_TRY(lifetimes, parse_opt_bound_lifetimes(ps));
  f.lifetimes = std::move(lifetimes);
  if (ps.peek_keyword("unsafe")) {
    VT_TRY(kw, ps.parse_keyword("unsafe"));
    f.unsafety = kw;
  }
  VT_TRY(abi, parse_opt_abi(ps));
  f.abi = std::move(abi);
  VT_TRY(fn, ps.parse_keyword("fn"));
  f.fn_token = fn;
  VT_TRY(g, ps.parenthesized());
  f.paren = g.span;
  ParseStream& in = g.content;
  while (!in.is_empty()) {
    VT_TRY(attrs, parse_outer_attrs(in));
    std::optional<Ident> name;
    std::optional<Punct> colon;
    // Before `...` any identifier token is taken as the name, including a keyword that
    // peek_arg_name refuses.
    if (peek_arg_name(in) || (in.peek_ident_at(0) && in.peek_punct_at(1, ':') && in.peek_punct_at(2, "..."))) {
      // parse_any_ident is needed because `_` is a valid name here.
      VT_TRY(id, in.parse_any_ident());
      VT_TRY(c, in.parse_punct(":"));
      name = std::move(id);
      colon = c;
    }
    // The attributes, name and colon were read before it was known whether a type or `...`
    // follows, so they are moved into whichever node is built.
    if (in.peek_punct("...")) {
      BareVariadic v;
      v.attrs = std::move(attrs);
      v.name = std::move(name);
      v.colon = colon;
      VT_TRY(dots, in.parse_punct("..."));
      v.dots = dots;
      if (in.peek_punct(",")) {
        VT_TRY(c, in.parse_punct(","));
        v.comma = c;
      }
      f.variadic = std::move(v);
      // `...` must come last: after it and an optional comma, the parentheses have to be
      // exhausted.
      VT_CHECK(in.expect_end());
      break;
    }
    VT_TRY(ty, parse_type(in));
    f.inputs.push_value(BareFnArg{std::move(attrs), std::move(name), colon, box(std::move(ty))});
    // Leaving here means no trailing comma; after a comma the loop condition ends the list
    // instead. For `(u8, ...)` the comma goes into inputs and the next round reads the variadic
    // part.
    if (in.is_empty()) break;
    VT_TRY(comma, in.parse_punct(","));
    f.inputs.push_punct(comma);
  }
  VT_TRY(out, parse_return_type(ps, false));
  f.output = std::move(out);
  return f;
}

// A path type, or the first bound of a bare trait object `Trait + Send`.
Result<Type> parse_path_type(ParseStream& ps, bool allow_plus) {
  VT_TRY(qp, parse_qpath(ps, PathStyle::Type));
  // A macro name cannot have a `<T as Trait>` prefix, so this applies only without a qself. The
  // second test keeps a `!=` after the type from being taken for a macro call.
  if (!qp.first && ps.peek_punct("!") && !ps.peek_punct("!=")) {
    VT_TRY(mac, parse_macro_after_path(ps, std::move(qp.second)));
    return Type{TypeMacro{std::move(mac)}};
  }
  // With allow_plus false the `+` stays unread and the path alone is the type.
  if (!qp.first && allow_plus && ps.peek_punct("+")) {
    TypeTraitObject obj;
    TraitBound first;
    first.path = std::move(qp.second);
    obj.bounds.push_value(TypeParamBound{std::move(first)});
    VT_TRY(plus, ps.parse_punct("+"));
    obj.bounds.push_punct(plus);
    VT_TRY(rest, parse_bounds(ps));
    // The remaining bounds are appended with their separators so that the spans survive. For `A +
    // B + C`, rest holds two items and one separator, and obj ends with three and two. The size
    // test covers a last item that has no separator after it.
    for (size_t i = 0; i < rest.items.size(); ++i) {
      obj.bounds.push_value(std::move(rest.items[i]));
      if (i < rest.seps.size()) obj.bounds.push_punct(rest.seps[i]);
    }
    return Type{std::move(obj)};
  }
  return Type{TypePath{std::move(qp.first), std::move(qp.second)}};
}

Result<Type> parse_type_impl(ParseStream& ps, bool allow_plus) {
  // Nested types all come back through here, so checking the depth before anything is consumed
  // bounds the recursion: overly deep input gives an error instead of exhausting the stack.
  Nest nest(ps);
  if (nest.too_deep()) return ps.too_deep();

  // A group without visible delimiters, as macro expansion produces around a substituted fragment.
  // It must hold exactly one type, and `+` is allowed inside because the group already sets the
  // limits.
  if (ps.peek_invisible_group()) {
    VT_TRY(g, ps.parse_invisible_group());
    VT_TRY(inner, parse_type(g.content));
    VT_CHECK(g.content.expect_end());
    return Type{TypeGroup{g.span, box(std::move(inner))}};
  }
  if (ps.peek_group(Delimiter::Parenthesis)) {
    VT_TRY(g, ps.parenthesized());
    ParseStream& in = g.content;
    TypeTuple tuple;
    tuple.paren = g.span;
    // `()` is the empty tuple.
    if (in.is_empty()) return Type{std::move(tuple)};
    VT_TRY(first, parse_type(in));
    // The comma decides: `(T)` is a parenthesised type, `(T,)` a tuple of one.
    if (in.is_empty()) {
      Type paren{TypeParen{g.span, box(std::move(first))}};
      if (allow_plus && ps.peek_punct("+")) {
        // `(Trait) + Send`: a trait object whose first bound is parenthesised.
        auto* inner = get_if<TypePath>(&get<TypeParen>(paren.kind).elem->kind);
        // Only a plain path can turn into a bound. For anything else, such as `(&T) + Send`, the
        // parenthesised type is returned and the `+` stays unread.
        if (inner && !inner->qself) {
          TypeTraitObject obj;
          TraitBound b;
          b.paren = g.span;
          // inner points into paren, so this empties it; paren must not be used from here on, and
          // the branch returns obj.
          b.path = std::move(inner->path);
          obj.bounds.push_value(TypeParamBound{std::move(b)});
          VT_TRY(plus, ps.parse_punct("+"));
          obj.bounds.push_punct(plus);
          VT_TRY(rest, parse_bounds(ps));
          for (size_t i = 0; i < rest.items.size(); ++i) {
            obj.bounds.push_value(std::move(rest.items[i]));
            if (i < rest.seps.size()) obj.bounds.push_punct(rest.seps[i]);
          }
          return Type{std::move(obj)};
        }
      }
      return paren;
    }
    tuple.elems.push_value(std::move(first));
    // Elements and commas alternate. In `(A, B,)` the check after the comma ends the loop and the
    // trailing comma is kept.
    while (!in.is_empty()) {
      VT_TRY(comma, in.parse_punct(","));
      tuple.elems.push_punct(comma);
      if (in.is_empty()) break;
      VT_TRY(t, parse_type(in));
      tuple.elems.push_value(std::move(t));
    }
    return Type{std::move(tuple)};
  }
  if (ps.peek_punct("!") && !ps.peek_punct("!=")) {
    VT_TRY(bang, ps.parse_punct("!"));
    return Type{TypeNever{bang}};
  }
  if (ps.peek_keyword("_")) {
    VT_TRY(u, ps.parse_any_ident());
    // Only the span is stored; the printer writes the `_` again.
    return Type{TypeInfer{u.span}};
  }
  if (ps.peek_punct("&")) {
    TypeReference r;
    // A single `&` is taken, so `&&T` becomes a reference to a reference through the recursive
    // call.
    VT_TRY(amp, ps.parse_punct("&"));
    r.and_token = amp;
    if (ps.peek_lifetime()) {
      VT_TRY(lt, ps.parse_lifetime());
      r.lifetime = std::move(lt);
    }
    if (ps.peek_keyword("mut")) {
      VT_TRY(kw, ps.parse_keyword("mut"));
      r.mutability = kw;
    }
    VT_TRY(elem, parse_elem(ps));
    r.elem = box(std::move(elem));
    return Type{std::move(r)};
  }
  if (ps.peek_punct("*")) {
    TypePtr p;
    VT_TRY(star, ps.parse_punct("*"));
    p.star = star;
    Lookahead la(ps);
    // One of the two keywords is required, so a parsed pointer has exactly one of const_token and
    // mutability set. The lookahead supplies the error when neither is there.
    if (la.peek_keyword("const")) {
      VT_TRY(kw, ps.parse_keyword("const"));
      p.const_token = kw;
    } else if (la.peek_keyword("mut")) {
      VT_TRY(kw, ps.parse_keyword("mut"));
      p.mutability = kw;
    } else {
      return la.error();
    }
    VT_TRY(elem, parse_elem(ps));
    p.elem = box(std::move(elem));
    return Type{std::move(p)};
  }
  if (ps.peek_group(Delimiter::Bracket)) {
    VT_TRY(g, ps.bracketed());
    VT_TRY(elem, parse_type(g.content));
    // `[T]` ends after the element; anything further must be `; len`, where the length is a full
    // expression.
    if (g.content.is_empty()) return Type{TypeSlice{g.span, box(std::move(elem))}};
    TypeArray a;
    a.bracket = g.span;
    a.elem = box(std::move(elem));
    VT_TRY(semi, g.content.parse_punct(";"));
    a.semi = semi;
    VT_TRY(len, parse_expr(g.content));
    a.len = box(std::move(len));
    VT_CHECK(g.content.expect_end());
    return Type{std::move(a)};
  }
  // `for<'a> fn(..)` or `for<'a> Trait`: look past the binder.
  if (peek_bare_fn(ps, 0) || (ps.peek_keyword("for") && ps.peek_punct_at(1, '<') && binder_precedes_bare_fn(ps))) {
    // The check worked on a copy, so the cursor is still on `for` and parse_bare_fn reads the
    // binder itself.
    VT_TRY(f, parse_bare_fn(ps));
    return Type{std::move(f)};
  }
  if (ps.peek_keyword("impl")) {
    TypeImplTrait t;
    VT_TRY(kw, ps.parse_keyword("impl"));
    t.impl_token = kw;
    VT_TRY(bounds, parse_bounds(ps, allow_plus));
    // `impl` with nothing usable after it is an error, since the type would have no meaning
    // without a bound.
    if (bounds.empty()) return ps.expected("trait bound");
    t.bounds = std::move(bounds);
    return Type{std::move(t)};
  }
  // When no bound can follow, `dyn` is not consumed and the later branches get to treat it as a
  // name.
  if (ps.peek_keyword("dyn") && peek_dyn_bounds(ps)) {
    TypeTraitObject t;
    VT_TRY(kw, ps.parse_keyword("dyn"));
    t.dyn_token = kw;
    VT_TRY(bounds, parse_bounds(ps, allow_plus));
    if (bounds.empty()) return ps.expected("trait bound");
    t.bounds = std::move(bounds);
    return Type{std::move(t)};
  }
  // Binders that lead to a fn pointer were taken above, so a `for` that gets here introduces a
  // trait bound.
  if (ps.peek_keyword("for") || ps.peek_punct("?") || ps.peek_lifetime()) {
    // A bare trait object starting with a binder, `?Sized` or a lifetime.
    TypeTraitObject t;
    VT_TRY(bounds, parse_bounds(ps, allow_plus));
    if (bounds.empty()) return ps.expected("type");
    t.bounds = std::move(bounds);
    return Type{std::move(t)};
  }
  // Tested after the forms that begin with their own keyword. A leading `<` opens a qualified path
  // such as `<T as Trait>::Item`.
  if (ps.peek_punct("<") || ps.peek_punct("::") || ps.peek_ident_not_keyword() || ps.peek_keyword("self") ||
      ps.peek_keyword("Self") || ps.peek_keyword("super") || ps.peek_keyword("crate")) {
    return parse_path_type(ps, allow_plus);
  }
  return ps.expected("type");
}

}  // namespace

Result<Type> parse_type(ParseStream& ps) { return parse_type_impl(ps, true); }
// For positions where a following `+` belongs to the surrounding syntax.
Result<Type> parse_type_no_plus(ParseStream& ps) { return parse_type_impl(ps, false); }

// Reads the path and nothing more: a `!` or `+` after it stays in the stream, where parse_type
// would make a macro or a trait object of it.
Result<TypePath> parse_type_path(ParseStream& ps) {
  VT_TRY(qp, parse_qpath(ps, PathStyle::Type));
  return TypePath{std::move(qp.first), std::move(qp.second)};
}

template <>
Result<Type> parse_node<Type>(ParseStream& ps) {
  return parse_type(ps);
}

template <>
Result<TypePath> parse_node<TypePath>(ParseStream& ps) {
  return parse_type_path(ps);
}

// ---- printing ----

void to_tokens(const Abi& a, TokenStream& ts) {
  print_keyword(ts, "extern", a.extern_token);
  if (a.name) print_token(ts, *a.name);
}

void to_tokens(const BareFnArg& a, TokenStream& ts) {
  outer_attrs_to_tokens(a.attrs, ts);
  if (a.name) print_token(ts, *a.name);
  print_punct(ts, ":", a.colon);
  // The type box is read without a check, so an argument built by hand must have one.
  to_tokens(*a.ty, ts);
}

void to_tokens(const TypePath& t, TokenStream& ts) { qpath_to_tokens(t.qself, t.path, ts); }

namespace {
void print_bare_fn(const TypeBareFn& f, TokenStream& ts) {
  if (f.lifetimes) to_tokens(*f.lifetimes, ts);
  print_keyword(ts, "unsafe", f.unsafety);
  if (f.abi) to_tokens(*f.abi, ts);
  print_keyword(ts, "fn", f.fn_token);
  size_t g = open_group(ts, Delimiter::Parenthesis, f.paren);
  print_punctuated(ts, f.inputs, ",");
  if (f.variadic) {
    // Parsed input already has this comma as a trailing separator. It is added for trees changed
    // by code: inputs `u8` without a trailing comma still print as `u8, ...`.
    if (!f.inputs.empty() && !f.inputs.trailing()) print_punct(ts, ",", Punct{});
    outer_attrs_to_tokens(f.variadic->attrs, ts);
    if (f.variadic->name) print_token(ts, *f.variadic->name);
    print_punct(ts, ":", f.variadic->colon);
    print_punct(ts, "...", f.variadic->dots);
    print_punct(ts, ",", f.variadic->comma);
  }
  ts.close_group(g);
  to_tokens(f.output, ts);
}
}  // namespace

// The element and length boxes are dereferenced unchecked, so they must be filled in nodes that
// code builds. Delimited forms keep the value from open_group and pass it to close_group once the
// contents are written.
void to_tokens(const Type& t, TokenStream& ts) {
  visit(
      [&](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, TypePath>) {
          to_tokens(x, ts);
        } else if constexpr (std::is_same_v<T, TypeReference>) {
          print_punct(ts, "&", x.and_token);
          if (x.lifetime) to_tokens(*x.lifetime, ts);
          print_keyword(ts, "mut", x.mutability);
          to_tokens(*x.elem, ts);
        } else if constexpr (std::is_same_v<T, TypePtr>) {
          print_punct(ts, "*", x.star);
          print_keyword(ts, "const", x.const_token);
          print_keyword(ts, "mut", x.mutability);
          to_tokens(*x.elem, ts);
        } else if constexpr (std::is_same_v<T, TypeSlice>) {
          size_t g = open_group(ts, Delimiter::Bracket, x.bracket);
          to_tokens(*x.elem, ts);
          ts.close_group(g);
        } else if constexpr (std::is_same_v<T, TypeArray>) {
          size_t g = open_group(ts, Delimiter::Bracket, x.bracket);
          to_tokens(*x.elem, ts);
          print_punct(ts, ";", x.semi);
          to_tokens(*x.len, ts);
          ts.close_group(g);
        } else if constexpr (std::is_same_v<T, TypeTuple>) {
          size_t g = open_group(ts, Delimiter::Parenthesis, x.paren);
          print_punctuated(ts, x.elems, ",");
          // A one-element tuple needs its comma.
          if (x.elems.size() == 1 && !x.elems.trailing()) print_punct(ts, ",", Punct{});
          ts.close_group(g);
        } else if constexpr (std::is_same_v<T, TypeParen>) {
          size_t g = open_group(ts, Delimiter::Parenthesis, x.paren);
          to_tokens(*x.elem, ts);
          ts.close_group(g);
        } else if constexpr (std::is_same_v<T, TypeBareFn>) {
          print_bare_fn(x, ts);
        } else if constexpr (std::is_same_v<T, TypeNever>) {
          print_punct(ts, "!", x.bang);
        } else if constexpr (std::is_same_v<T, TypeInfer>) {
          print_keyword(ts, "_", x.underscore);
        } else if constexpr (std::is_same_v<T, TypeImplTrait>) {
          print_keyword(ts, "impl", x.impl_token);
          print_punctuated(ts, x.bounds, "+");
        } else if constexpr (std::is_same_v<T, TypeTraitObject>) {
          // dyn_token is left unset for a bare `A + B`, which parse_path_type builds without the
          // keyword.
          print_keyword(ts, "dyn", x.dyn_token);
          print_punctuated(ts, x.bounds, "+");
        } else if constexpr (std::is_same_v<T, TypeMacro>) {
          to_tokens(x.mac, ts);
        } else if constexpr (std::is_same_v<T, TypeGroup>) {
          // The invisible group is written out again, so the type inside stays one unit for
          // whoever parses the tokens next.
          size_t g = open_group(ts, Delimiter::None, x.group);
          to_tokens(*x.elem, ts);
          ts.close_group(g);
        } else {
          // Any form not named above is printed by its own overload.
          to_tokens(x, ts);
        }
      },
      t.kind);
}

// ---- visiting ----

void visit_type_mut(VisitMut& v, Type& t) {
  // At most one of these tests holds for a given form; a form without a hook is passed over
  // silently.
  visit(
      [&](auto& x) {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, TypePath>) v.visit_type_path(x);
        if constexpr (std::is_same_v<T, TypeReference>) v.visit_type_reference(x);
        if constexpr (std::is_same_v<T, TypePtr>) v.visit_type_ptr(x);
        if constexpr (std::is_same_v<T, TypeSlice>) v.visit_type_slice(x);
        if constexpr (std::is_same_v<T, TypeArray>) v.visit_type_array(x);
        if constexpr (std::is_same_v<T, TypeTuple>) v.visit_type_tuple(x);
        if constexpr (std::is_same_v<T, TypeParen>) v.visit_type_paren(x);
        if constexpr (std::is_same_v<T, TypeBareFn>) v.visit_type_bare_fn(x);
        if constexpr (std::is_same_v<T, TypeNever>) v.visit_type_never(x);
        if constexpr (std::is_same_v<T, TypeInfer>) v.visit_type_infer(x);
        if constexpr (std::is_same_v<T, TypeImplTrait>) v.visit_type_impl_trait(x);
        if constexpr (std::is_same_v<T, TypeTraitObject>) v.visit_type_trait_object(x);
        if constexpr (std::is_same_v<T, TypeMacro>) v.visit_type_macro(x);
        if constexpr (std::is_same_v<T, TypeGroup>) v.visit_type_group(x);
      },
      t.kind);
}

void visit_type_array_mut(VisitMut& v, TypeArray& t) {
  v.visit_type(*t.elem);
  // The length is an expression, so a visitor of expressions also sees the `N` of `[T; N]`.
  v.visit_expr(*t.len);
}

// Children are visited in source order, from the binder to the return type.
void visit_type_bare_fn_mut(VisitMut& v, TypeBareFn& t) {
  if (t.lifetimes) v.visit_bound_lifetimes(*t.lifetimes);
  if (t.abi) v.visit_abi(*t.abi);
  for (auto& a : t.inputs) v.visit_bare_fn_arg(a);
  if (t.variadic) v.visit_bare_variadic(*t.variadic);
  v.visit_return_type(t.output);
}

void visit_bare_fn_arg_mut(VisitMut& v, BareFnArg& a) {
  for (auto& at : a.attrs) v.visit_attribute(at);
  // The parameter name is not offered to the visitor; code that needs it must override
  // visit_bare_fn_arg.
  v.visit_type(*a.ty);
}

void visit_bare_variadic_mut(VisitMut& v, BareVariadic& a) {
  // A variadic parameter has no type, so only its attributes are left to visit.
  for (auto& at : a.attrs) v.visit_attribute(at);
}

// A leaf: the ABI name is a token without child nodes, and an override of visit_abi has nothing to
// descend into.
void visit_abi_mut(VisitMut&, Abi&) {}
void visit_type_group_mut(VisitMut& v, TypeGroup& t) { v.visit_type(*t.elem); }
void visit_type_impl_trait_mut(VisitMut& v, TypeImplTrait& t) {
  for (auto& b : t.bounds) v.visit_type_param_bound(b);
}
void visit_type_infer_mut(VisitMut&, TypeInfer&) {}
void visit_type_macro_mut(VisitMut& v, TypeMacro& t) { v.visit_macro(t.mac); }
void visit_type_never_mut(VisitMut&, TypeNever&) {}
void visit_type_paren_mut(VisitMut& v, TypeParen& t) { v.visit_type(*t.elem); }
void visit_type_path_mut(VisitMut& v, TypePath& t) {
  // The qself comes first and is skipped for an ordinary path.
  if (t.qself) v.visit_qself(*t.qself);
  v.visit_path(t.path);
}
void visit_type_ptr_mut(VisitMut& v, TypePtr& t) { v.visit_type(*t.elem); }
void visit_type_reference_mut(VisitMut& v, TypeReference& t) {
  if (t.lifetime) v.visit_lifetime(*t.lifetime);
  v.visit_type(*t.elem);
}
void visit_type_slice_mut(VisitMut& v, TypeSlice& t) { v.visit_type(*t.elem); }
void visit_type_trait_object_mut(VisitMut& v, TypeTraitObject& t) {
  for (auto& b : t.bounds) v.visit_type_param_bound(b);
}
void visit_type_tuple_mut(VisitMut& v, TypeTuple& t) {
  // Iterating goes over the element types only; the commas are not visited.
  for (auto& e : t.elems) v.visit_type(e);
}

}  // namespace vantrel::syntax
