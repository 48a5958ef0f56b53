// Types into the flat tree: the grammar, look-ahead and errors of
// syntax/ty.cpp.
#include "flat/parse.h"

namespace vantrel::flat {

namespace types {
namespace {

using syntax::Lookahead;
using syntax::Nest;

// The next token, past the openings of invisible groups (where the value
// parser's token look-ups find it): a node starting here starts at it.
const Token* here(const ParseStream& ps) {
  const Token* p = ps.position();
  while (p != ps.end_ptr() && p->is_group(Delimiter::None)) ++p;
  return p;
}

Open open_here(const Tree& t, const ParseStream& ps) { return Open{t.mark(), here(ps)}; }

Status type_impl(ParseStream& ps, Tree& t, bool allow_plus);

bool peek_bare_fn(const ParseStream& ps, size_t at) {
  return ps.peek_keyword_at(at, "fn") || ps.peek_keyword_at(at, "unsafe") || ps.peek_keyword_at(at, "extern");
}

// Whether the `for<...>` binder at the cursor is followed by a fn pointer.
// The binder is skipped by counting angle brackets (the `>` of an arrow `->`
// in a bound does not close it), not parsed: parsing it here and again
// afterwards would cost time exponential in the nesting of binders.
bool binder_precedes_bare_fn(ParseStream ahead) {
  ahead.next_tree();  // `for`
  size_t depth = 0;
  const Token* prev = nullptr;
  while (const Token* tok = ahead.cursor()) {
    const bool arrow = prev != nullptr && prev->is_punct('-') && prev->spacing == Spacing::Joint;
    ahead.next_tree();
    if (tok->is_punct('<')) {
      ++depth;
    } else if (tok->is_punct('>') && !arrow && --depth == 0) {
      return peek_bare_fn(ahead, 0);
    }
    prev = tok;
  }
  return false;
}

// `dyn` followed by what can start a bound, so not the 2015 identifier
// `dyn` (`Box<dyn>`, `dyn<T>`).
bool peek_dyn_bounds(const ParseStream& ps) {
  const Token* n = ps.peek_token(1);
  return n && (n->is_ident() || n->is_punct('\'') || n->is_punct('?') || n->is_punct('~') || n->is_punct('!') ||
               n->is_punct(':') || n->is_group(Delimiter::Parenthesis));
}

// `x:` / `_:` before a fn pointer parameter (not `x::`).
bool peek_arg_name(const ParseStream& ps) {
  return ps.peek_ident_at(0) && ps.peek_punct_at(1, ':') && !ps.peek_punct_at(1, "::") &&
         (ps.peek_ident_not_keyword() || ps.peek_keyword("_"));
}

// One parameter of a fn pointer, or its variadic `...` (then the last);
// `done` is set after the variadic.
Status bare_fn_arg(ParseStream& in, Tree& t, bool& done) {
  const Open o = open_here(t, in);
  const uint32_t attrs = t.mark();
  VT_CHECK(parse_outer_attrs(in, t));
  if (peek_arg_name(in) || (in.peek_ident_at(0) && in.peek_punct_at(1, ':') && in.peek_punct_at(2, "..."))) {
    VT_CHECK(in.parse_any_ident());
    VT_CHECK(in.expect_punct(":"));
  }
  if (in.peek_punct("...")) {
    VT_CHECK(in.expect_punct("..."));
    if (in.peek_punct(",")) VT_CHECK(in.expect_punct(","));
    // The value tree prints the variadic only as part of its fn pointer:
    // it is a node of its own where it holds attributes.
    if (t.mark() != attrs) t.close(o, Kind::BareVariadic, in);
    done = true;
    return in.expect_end();
  }
  VT_CHECK(type_impl(in, t, true));
  t.close(o, Kind::BareFnArg, in);
  return {};
}

// `for<'a> unsafe extern "C" fn(A, B) -> C`
Status bare_fn(ParseStream& ps, Tree& t) {
  const Open o = open_here(t, ps);
  VT_CHECK(parse_opt_bound_lifetimes(ps, t));
  if (ps.peek_keyword("unsafe")) VT_CHECK(ps.expect_keyword("unsafe"));
  if (ps.peek_keyword("extern")) VT_CHECK(parse_abi(ps, t));
  VT_CHECK(ps.expect_keyword("fn"));
  ParseStream in = ps;
  VT_CHECK(ps.enter_group(Delimiter::Parenthesis, in));
  bool done = false;
  while (!in.is_empty()) {
    VT_CHECK(bare_fn_arg(in, t, done));
    if (done || in.is_empty()) break;
    VT_CHECK(in.expect_punct(","));
  }
  VT_CHECK(parse_return_type(ps, t, false));
  t.close(o, Kind::TypeBareFn, ps);
  return {};
}

// The `+ B + C` after a trait object's first bound, and the object.
Status more_bounds(ParseStream& ps, Tree& t, const Open& o) {
  VT_CHECK(ps.expect_punct("+"));
  VT_CHECK(parse_bounds(ps, t));
  t.close(o, Kind::TypeTraitObject, ps);
  return {};
}

// A path type, or the first bound of a bare trait object `Trait + Send`.
Status path_type(ParseStream& ps, Tree& t, bool allow_plus) {
  const Open o = open_here(t, ps);
  const bool qself = ps.peek_punct("<");
  VT_CHECK(parse_qpath(ps, t, PathStyle::Type));
  if (!qself && ps.peek_punct("!") && !ps.peek_punct("!=")) {
    VT_CHECK(parse_macro_after_path(ps, t, o));
    t.close(o, Kind::TypeMacro, ps);
    return {};
  }
  if (!qself && allow_plus && ps.peek_punct("+")) {
    t.close(o, Kind::TraitBound, ps);
    return more_bounds(ps, t, o);
  }
  t.close(o, Kind::TypePath, ps);
  return {};
}

// `(T) + Send` once `(T)` is parsed into the node `inner`: when T is a
// path without a qualified self, a trait object whose first bound is the
// parenthesised path. False otherwise (a parenthesised type).
Result<bool> paren_bound(ParseStream& ps, Tree& t, const Open& o, NodeId inner) {
  if (t[inner].kind != Kind::TypePath || t.tokens(inner).begin()->is_punct('<')) return false;
  const uint32_t path_mark = t.first_of(inner);
  t.truncate(inner);  // the bound holds the path itself
  t.close_at(Open{path_mark, o.begin}, Kind::TraitBound, ps.position());
  VT_CHECK(more_bounds(ps, t, o));
  return true;
}

// `()`, `(T)`, `(T,)`, `(A, B)`, and `(Trait) + Send`.
Status paren_type(ParseStream& ps, Tree& t, bool allow_plus) {
  const Open o = open_here(t, ps);
  ParseStream in = ps;
  VT_CHECK(ps.enter_group(Delimiter::Parenthesis, in));
  if (in.is_empty()) {
    t.close(o, Kind::TypeTuple, ps);
    return {};
  }
  VT_CHECK(type_impl(in, t, true));
  if (in.is_empty()) {
    if (allow_plus && ps.peek_punct("+")) {
      VT_TRY(bound, paren_bound(ps, t, o, t.last()));
      if (bound) return {};
    }
    t.close(o, Kind::TypeParen, ps);
    return {};
  }
  while (!in.is_empty()) {
    VT_CHECK(in.expect_punct(","));
    if (in.is_empty()) break;
    VT_CHECK(type_impl(in, t, true));
  }
  t.close(o, Kind::TypeTuple, ps);
  return {};
}

// A type in an invisible group (from a macro_rules `$t:ty`).
Status group_type(ParseStream& ps, Tree& t) {
  const Open o{t.mark(), ps.position()};
  ParseStream g = ps;
  VT_CHECK(ps.enter_group(Delimiter::None, g));
  VT_CHECK(type_impl(g, t, true));
  VT_CHECK(g.expect_end());
  t.close(o, Kind::TypeGroup, ps);
  return {};
}

// `&'a mut T`
Status reference_type(ParseStream& ps, Tree& t) {
  const Open o = open_here(t, ps);
  VT_CHECK(ps.expect_punct("&"));
  if (ps.peek_lifetime()) {
    const Open lt = open_here(t, ps);
    VT_CHECK(ps.parse_lifetime());
    t.close(lt, Kind::Lifetime, ps);
  }
  if (ps.peek_keyword("mut")) VT_CHECK(ps.expect_keyword("mut"));
  VT_CHECK(type_impl(ps, t, false));
  t.close(o, Kind::TypeReference, ps);
  return {};
}

// `*const T` / `*mut T`
Status ptr_type(ParseStream& ps, Tree& t) {
  const Open o = open_here(t, ps);
  VT_CHECK(ps.expect_punct("*"));
  if (ps.peek_keyword("const")) {
    VT_CHECK(ps.expect_keyword("const"));
  } else if (ps.peek_keyword("mut")) {
    VT_CHECK(ps.expect_keyword("mut"));
  } else {
    // The look-ahead's names are only needed for the message.
    Lookahead la(ps);
    (void)la.peek_keyword("const");
    (void)la.peek_keyword("mut");
    return la.error();
  }
  VT_CHECK(type_impl(ps, t, false));
  t.close(o, Kind::TypePtr, ps);
  return {};
}

// `[T]` / `[T; N]`
Status slice_or_array_type(ParseStream& ps, Tree& t) {
  const Open o = open_here(t, ps);
  ParseStream g = ps;
  VT_CHECK(ps.enter_group(Delimiter::Bracket, g));
  VT_CHECK(type_impl(g, t, true));
  if (g.is_empty()) {
    t.close(o, Kind::TypeSlice, ps);
    return {};
  }
  VT_CHECK(g.expect_punct(";"));
  VT_CHECK(parse_expr(g, t));
  VT_CHECK(g.expect_end());
  t.close(o, Kind::TypeArray, ps);
  return {};
}

// `impl A + B`, `dyn A + B` and bare trait objects (`kw` null): the
// bounds, with `missing` the message when there are none.
Status bounds_type(ParseStream& ps, Tree& t, const char* kw, Kind kind, bool allow_plus, std::string_view missing) {
  const Open o = open_here(t, ps);
  if (kw) VT_CHECK(ps.expect_keyword(kw));
  const Token* before = ps.position();
  VT_CHECK(parse_bounds(ps, t, allow_plus));
  if (ps.position() == before) return ps.expected(missing);
  t.close(o, kind, ps);
  return {};
}

// The single-token types `!` and `_`.
Status token_type(ParseStream& ps, Tree& t, Kind kind) {
  const Open o = open_here(t, ps);
  if (kind == Kind::TypeNever) {
    VT_CHECK(ps.expect_punct("!"));
  } else {
    VT_CHECK(ps.parse_any_ident());
  }
  t.close(o, kind, ps);
  return {};
}

bool peek_path_start(const ParseStream& ps) {
  return ps.peek_punct("<") || ps.peek_punct("::") || ps.peek_ident_not_keyword() || ps.peek_keyword("self") ||
         ps.peek_keyword("Self") || ps.peek_keyword("super") || ps.peek_keyword("crate");
}

// The forms led by a keyword or a bound: fn pointers, `impl`, `dyn`, bare
// trait objects, paths.
Status named_type(ParseStream& ps, Tree& t, bool allow_plus) {
  // `for<'a> fn(..)` or `for<'a> Trait`: look past the binder.
  if (peek_bare_fn(ps, 0) || (ps.peek_keyword("for") && ps.peek_punct_at(1, '<') && binder_precedes_bare_fn(ps))) {
    return bare_fn(ps, t);
  }
  if (ps.peek_keyword("impl")) return bounds_type(ps, t, "impl", Kind::TypeImplTrait, allow_plus, "trait bound");
  if (ps.peek_keyword("dyn") && peek_dyn_bounds(ps)) {
    return bounds_type(ps, t, "dyn", Kind::TypeTraitObject, allow_plus, "trait bound");
  }
  if (ps.peek_keyword("for") || ps.peek_punct("?") || ps.peek_lifetime()) {
    // A bare trait object starting with a binder, `?Sized` or a lifetime.
    return bounds_type(ps, t, nullptr, Kind::TypeTraitObject, allow_plus, "type");
  }
  if (peek_path_start(ps)) return path_type(ps, t, allow_plus);
  return ps.expected("type");
}

Status type_impl(ParseStream& ps, Tree& t, bool allow_plus) {
  Nest nest(ps);
  if (nest.too_deep()) return ps.too_deep();
  if (ps.peek_invisible_group()) return group_type(ps, t);
  if (ps.peek_group(Delimiter::Parenthesis)) return paren_type(ps, t, allow_plus);
  if (ps.peek_punct("!") && !ps.peek_punct("!=")) return token_type(ps, t, Kind::TypeNever);
  if (ps.peek_keyword("_")) return token_type(ps, t, Kind::TypeInfer);
  if (ps.peek_punct("&")) return reference_type(ps, t);
  if (ps.peek_punct("*")) return ptr_type(ps, t);
  if (ps.peek_group(Delimiter::Bracket)) return slice_or_array_type(ps, t);
  return named_type(ps, t, allow_plus);
}

}  // namespace
}  // namespace types

Status parse_type(ParseStream& ps, Tree& t) { return types::type_impl(ps, t, true); }

Status parse_type_no_plus(ParseStream& ps, Tree& t) { return types::type_impl(ps, t, false); }

Status parse_type_path(ParseStream& ps, Tree& t) {
  const Open o = types::open_here(t, ps);
  VT_CHECK(parse_qpath(ps, t, PathStyle::Type));
  t.close(o, Kind::TypePath, ps);
  return {};
}

// `extern "C"` (or a bare `extern`).
Status parse_abi(ParseStream& ps, Tree& t) {
  const Open o = types::open_here(t, ps);
  VT_CHECK(ps.expect_keyword("extern"));
  if (ps.peek_literal()) VT_CHECK(ps.parse_literal());
  t.close(o, Kind::Abi, ps);
  return {};
}

}  // namespace vantrel::flat
