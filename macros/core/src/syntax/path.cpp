/*
 * Reads paths and their generic arguments from a token stream, prints them back as tokens, and
 * walks them for a mutating visitor. Parsing is mutually recursive: a path reads segments, a
 * segment may read an argument list, and each argument goes back through the type or expression
 * parsers. Failures return early as error results, and tokens consumed by then are not put back
 * here. Printing follows source order and reuses the stored punctuation, while each visiting
 * function hands children to the visitor's own methods so that overrides see nested nodes.
 */
#include "syntax/path.h"

#include "syntax/syntax.h"

namespace vantrel::syntax {

// Parenthesised arguments count as non-empty even with no inputs, so `Fn()` gives false while
// `Vec<>` gives true.
bool PathArguments::is_empty() const {
  if (is_none()) return true;
  if (auto* a = get_if<AngleBracketedGenericArguments>(&kind)) return a->args.empty();
  return false;
}

// The raw check lives here and not in get_ident, so `r#type` does not match the name `type`
// although get_ident still returns it.
bool Path::is_ident(std::string_view name) const {
  const Ident* id = get_ident();
  return id && !id->raw && id->text == name;
}

// Tests is_none rather than is_empty, so `Vec<>` yields null although its list is empty. The
// pointer refers into `segments` and is only good while that segment stays in place.
const Ident* Path::get_ident() const {
  if (leading_colon || segments.size() != 1 || !segments[0].arguments.is_none()) return nullptr;
  return &segments[0].ident;
}

namespace {

bool peek_path_keyword(const ParseStream& ps) {
  return ps.peek_keyword("self") || ps.peek_keyword("Self") || ps.peek_keyword("super") || ps.peek_keyword("crate");
}

// Path keywords are accepted at any position, not just the first, so `a::self` gets through this
// step.
Result<Ident> parse_segment_ident(ParseStream& ps) {
  if (peek_path_keyword(ps)) return ps.parse_any_ident();
  return ps.parse_ident();
}

// `<` that opens generic arguments (not `<=`, `<-` is left to the caller).
bool peek_lt(const ParseStream& ps) { return ps.peek_punct("<") && !ps.peek_punct("<="); }

// The two colons take up positions 0 and 1 of the lookahead, so the `<` is looked for at position
// 2.
bool peek_turbofish(const ParseStream& ps) { return ps.peek_punct("::") && ps.peek_punct_at(2, '<'); }

// Returns empty arguments without consuming anything when the style does not allow what comes
// next. In Expr style a bare `<` is left alone, because `a < b` is a comparison; only `a::<T>`
// opens a list. Type style takes `<`, `::<` or a parenthesised list.
Result<PathArguments> parse_arguments(ParseStream& ps, PathStyle style) {
  switch (style) {
    case PathStyle::Mod: break;
    case PathStyle::Expr:
      if (peek_turbofish(ps)) {
        VT_TRY(a, parse_angle_bracketed(ps, true));
        return PathArguments{std::move(a)};
      }
      break;
    case PathStyle::Type:
      if (peek_lt(ps) || peek_turbofish(ps)) {
        VT_TRY(a, parse_angle_bracketed(ps, ps.peek_punct("::")));
        return PathArguments{std::move(a)};
      }
      if (ps.peek_group(Delimiter::Parenthesis)) {
        ParenthesizedGenericArguments p;
        VT_TRY(g, ps.parenthesized());
        p.paren = g.span;
        ParseStream& in = g.content;
        while (!in.is_empty()) {
          VT_TRY(t, parse_type(in));
          p.inputs.push_value(std::move(t));
          // Ending here or at the loop test makes a trailing comma legal: `(A, B)` stops here,
          // `(A, B,)` stops at the loop test.
          if (in.is_empty()) break;
          VT_TRY(comma, in.parse_punct(","));
          p.inputs.push_punct(comma);
        }
        // With plus disallowed, `Fn(A) -> B + Send` stops after `B`, leaving `+ Send` to the
        // enclosing bound list.
        VT_TRY(out, parse_return_type(ps, false));
        p.output = std::move(out);
        return PathArguments{std::move(p)};
      }
      break;
  }
  return PathArguments{};
}

// Segments after an optional leading `::` already stored in `path`.
Status parse_segments(ParseStream& ps, PathStyle style, Path& path, bool any_keyword) {
  // Reads at least one segment, so a successful path is not empty. Outside Mod style the loop
  // stops before a `::<` that the segment did not take: after `a::<T>`, a second `::<U>` stays in
  // the stream. In Mod style the `::` is consumed and the missing identifier becomes an error.
  for (;;) {
    PathSegment seg;
    if (any_keyword) {
      VT_TRY(id, ps.parse_any_ident());
      seg.ident = std::move(id);
    } else {
      VT_TRY(id, parse_segment_ident(ps));
      seg.ident = std::move(id);
      VT_TRY(args, parse_arguments(ps, style));
      seg.arguments = std::move(args);
    }
    path.segments.push_value(std::move(seg));
    // `::` continues the path: an identifier must follow (`a::` alone is an error).
    if (!ps.peek_punct("::") || (style != PathStyle::Mod && ps.peek_punct_at(2, '<'))) return {};
    VT_TRY(sep, ps.parse_punct("::"));
    path.segments.push_punct(sep);
  }
}

}  // namespace

Result<AngleBracketedGenericArguments> parse_angle_bracketed(ParseStream& ps, bool turbofish) {
  AngleBracketedGenericArguments a;
  if (turbofish) {
    VT_TRY(c, ps.parse_punct("::"));
    a.colon2 = c;
  }
  VT_TRY(lt, ps.parse_punct("<"));
  a.lt = lt;
  // Accepts an empty list and a trailing comma: in `<A,>` the comma is stored, then this test sees
  // `>` and ends the loop.
  while (!ps.peek_punct(">")) {
    VT_TRY(arg, parse_generic_argument(ps));
    a.args.push_value(std::move(arg));
    if (ps.peek_punct(">")) break;
    VT_TRY(comma, ps.parse_punct(","));
    a.args.push_punct(comma);
  }
  VT_TRY(gt, ps.parse_punct(">"));
  a.gt = gt;
  return a;
}

Result<GenericArgument> parse_generic_argument(ParseStream& ps) {
  // Arguments nest through parse_type, as in `A<B<C<...>>>`, so the depth is checked here to
  // report an error instead of exhausting the stack.
  Nest nest(ps);
  if (nest.too_deep()) return ps.too_deep();
  // A lifetime followed by `+`, as in `'a + Trait`, begins a type made of bounds, so it is left
  // for parse_type. The lifetime spans two lookahead positions, quote and name, hence the 2.
  if (ps.peek_lifetime() && !ps.peek_punct_at(2, '+')) {
    VT_TRY(lt, ps.parse_lifetime());
    return GenericArgument{std::move(lt)};
  }
  if (peek_const_argument(ps)) {
    VT_TRY(e, parse_const_argument(ps));
    return GenericArgument{std::move(e)};
  }
  // A type, or the head of a binding / constraint (`Item = T`, `Item<'a>: B`),
  // which parses as a one-segment type path first.
  VT_TRY(ty, parse_type(ps));
  const bool binding = (ps.peek_punct("=") && !ps.peek_punct("==") && !ps.peek_punct("=>")) ||
                       (ps.peek_punct(":") && !ps.peek_punct("::"));
  auto* tp = get_if<TypePath>(&ty.kind);
  // Only a plain single name can head a binding. For `a::B = T` the type is returned as is, and
  // parse_angle_bracketed then fails on the `=` where it wants a comma or `>`.
  if (binding && tp && !tp->qself && !tp->path.leading_colon && tp->path.segments.size() == 1) {
    PathSegment& seg = tp->path.segments[0];
    auto* angle = get_if<AngleBracketedGenericArguments>(&seg.arguments.kind);
    if (seg.arguments.is_none() || (angle && !angle->colon2)) {
      std::optional<AngleBracketedGenericArguments> generics;
      // `angle` and `seg` point into `ty`, which is emptied by these moves. Each way out of this
      // block returns, so the final return below does not see a moved-from type.
      if (angle) generics = std::move(*angle);
      Ident ident = std::move(seg.ident);
      if (ps.peek_punct("=")) {
        VT_TRY(eq, ps.parse_punct("="));
        // Constants are tested before types: `N = 3` becomes an AssocConst, while `N = M` becomes
        // an AssocType even if `M` names a constant, since a path is not recognised as a const
        // argument.
        if (peek_const_argument(ps)) {
          VT_TRY(value, parse_const_argument(ps));
          return GenericArgument{AssocConst{std::move(ident), std::move(generics), eq, std::move(value)}};
        }
        VT_TRY(rhs, parse_type(ps));
        return GenericArgument{AssocType{std::move(ident), std::move(generics), eq, box(std::move(rhs))}};
      }
      VT_TRY(colon, ps.parse_punct(":"));
      VT_TRY(bounds, parse_bounds(ps));
      return GenericArgument{Constraint{std::move(ident), std::move(generics), colon, std::move(bounds)}};
    }
  }
  // A bare name such as `N` in `Foo<N>` also ends up here as a type, because syntax alone cannot
  // tell a const parameter from a type.
  return GenericArgument{box(std::move(ty))};
}

Result<ReturnType> parse_return_type(ParseStream& ps, bool allow_plus) {
  ReturnType r;
  // A missing arrow is a success with both fields empty; once the arrow is consumed, a type must
  // follow.
  if (!ps.peek_punct("->")) return r;
  VT_TRY(arrow, ps.parse_punct("->"));
  r.arrow = arrow;
  auto ty = allow_plus ? parse_type(ps) : parse_type_no_plus(ps);
  if (!ty.ok()) return std::move(ty).error();
  r.ty = box(std::move(ty).value());
  return r;
}

Result<Path> parse_path(ParseStream& ps, PathStyle style) {
  Path p;
  if (ps.peek_punct("::")) {
    VT_TRY(c, ps.parse_punct("::"));
    p.leading_colon = c;
  }
  VT_CHECK(parse_segments(ps, style, p, false));
  return p;
}

Result<Path> parse_meta_path(ParseStream& ps) {
  Path p;
  if (ps.peek_punct("::")) {
    VT_TRY(c, ps.parse_punct("::"));
    p.leading_colon = c;
  }
  // Mod style keeps arguments out, and the true flag lets keywords stand as segments.
  VT_CHECK(parse_segments(ps, PathStyle::Mod, p, true));
  return p;
}

// For `<T as Trait>::A` the trait goes into the QSelf and the returned path is just `::A`. Its
// leading colon is then the separator after `>`, not a sign of a global path.
Result<std::pair<std::optional<QSelf>, Path>> parse_qpath(ParseStream& ps, PathStyle style) {
  if (!ps.peek_punct("<")) {
    VT_TRY(p, parse_path(ps, style));
    return std::pair<std::optional<QSelf>, Path>{std::nullopt, std::move(p)};
  }
  Nest nest(ps);
  if (nest.too_deep()) return ps.too_deep();
  QSelf q;
  VT_TRY(lt, ps.parse_punct("<"));
  q.lt = lt;
  VT_TRY(ty, parse_type(ps));
  q.ty = box(std::move(ty));
  if (ps.peek_keyword("as")) {
    VT_TRY(as, ps.parse_keyword("as"));
    q.as_token = as;
    // The trait is read in Type style whatever `style` is, so `<T as Into<U>>::into` needs no
    // turbofish inside the brackets even in an expression.
    VT_TRY(tp, parse_path(ps, PathStyle::Type));
    q.trait_path = std::move(tp);
  }
  VT_TRY(gt, ps.parse_punct(">"));
  q.gt = gt;
  Path p;
  // The `::` is mandatory, so `<T>` alone is an error.
  VT_TRY(c, ps.parse_punct("::"));
  p.leading_colon = c;
  VT_CHECK(parse_segments(ps, style, p, false));
  return std::pair<std::optional<QSelf>, Path>{std::move(q), std::move(p)};
}

Result<Box<Expr>> parse_const_argument(ParseStream& ps, bool allow_path) {
  // A path is tried only when no literal, sign or block is ahead, so `true` stays a literal. Expr
  // style means its arguments need a turbofish.
  if (allow_path && !peek_const_argument(ps)) {
    VT_TRY(path, parse_path(ps, PathStyle::Expr));
    return box(Expr{ExprPath{{}, std::nullopt, std::move(path)}});
  }
  if (ps.peek_group(Delimiter::Brace)) {
    VT_TRY(block, parse_block(ps));
    return box(Expr{ExprBlock{{}, std::nullopt, std::move(block)}});
  }
  // `-1` becomes a negation wrapped around the literal 1. Only a literal may follow the sign, so
  // `-N` is an error.
  if (ps.peek_punct("-")) {
    VT_TRY(minus, ps.parse_punct("-"));
    VT_TRY(lit, ps.parse_literal());
    return box(Expr{ExprUnary{{}, UnOp{UnOpKind::Neg, minus}, box(Expr{ExprLit{{}, std::move(lit)}})}});
  }
  // `true` and `false` arrive as identifier tokens, so they are read as identifiers but stored as
  // literals.
  if (ps.peek_keyword("true") || ps.peek_keyword("false")) {
    VT_TRY(lit, ps.parse_any_ident());
    return box(Expr{ExprLit{{}, std::move(lit)}});
  }
  VT_TRY(lit, ps.parse_literal());
  return box(Expr{ExprLit{{}, std::move(lit)}});
}

template <>
Result<Path> parse_node<Path>(ParseStream& ps) {
  return parse_path(ps, PathStyle::Type);
}

// ---- printing ----

void to_tokens(const Path& p, TokenStream& ts) {
  print_punct(ts, "::", p.leading_colon);
  print_punctuated(ts, p.segments, "::");
}

void to_tokens(const PathSegment& s, TokenStream& ts) {
  print_token(ts, s.ident);
  to_tokens(s.arguments, ts);
}

void to_tokens(const PathArguments& a, TokenStream& ts) {
  if (auto* x = get_if<AngleBracketedGenericArguments>(&a.kind)) to_tokens(*x, ts);
  if (auto* x = get_if<ParenthesizedGenericArguments>(&a.kind)) to_tokens(*x, ts);
}

void to_tokens(const AngleBracketedGenericArguments& a, TokenStream& ts) {
  print_punct(ts, "::", a.colon2);
  print_punct(ts, "<", a.lt);
  print_punctuated(ts, a.args, ",");
  print_punct(ts, ">", a.gt);
}

void to_tokens(const ParenthesizedGenericArguments& a, TokenStream& ts) {
  size_t g = open_group(ts, Delimiter::Parenthesis, a.paren);
  print_punctuated(ts, a.inputs, ",");
  // The group is closed before the output is printed, which puts `-> C` after the parentheses
  // rather than inside them.
  ts.close_group(g);
  to_tokens(a.output, ts);
}

namespace {
void print_assoc_head(const Ident& id, const std::optional<AngleBracketedGenericArguments>& g, TokenStream& ts) {
  print_token(ts, id);
  if (g) to_tokens(*g, ts);
}
}  // namespace

void to_tokens(const GenericArgument& a, TokenStream& ts) {
  visit(
      [&](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, Lifetime>) {
          to_tokens(x, ts);
        } else if constexpr (std::is_same_v<T, Box<Type>> || std::is_same_v<T, Box<Expr>>) {
          to_tokens(*x, ts);
        } else if constexpr (std::is_same_v<T, AssocType>) {
          print_assoc_head(x.ident, x.generics, ts);
          print_punct(ts, "=", x.eq);
          to_tokens(*x.ty, ts);
        } else if constexpr (std::is_same_v<T, AssocConst>) {
          print_assoc_head(x.ident, x.generics, ts);
          print_punct(ts, "=", x.eq);
          to_tokens(*x.value, ts);
        } else {
          // This last branch handles Constraint by elimination; an alternative added to
          // GenericArgument needs its own branch above.
          print_assoc_head(x.ident, x.generics, ts);
          print_punct(ts, ":", x.colon);
          print_punctuated(ts, x.bounds, "+");
        }
      },
      a.kind);
}

void to_tokens(const ReturnType& r, TokenStream& ts) {
  // Both parts are required, so a node edited to hold only one prints nothing rather than a
  // dangling arrow.
  if (!r.arrow || !r.ty) return;
  print_punct(ts, "->", *r.arrow);
  to_tokens(*r.ty, ts);
}

void qpath_to_tokens(const std::optional<QSelf>& qself, const Path& path, TokenStream& ts) {
  if (qself) {
    print_punct(ts, "<", qself->lt);
    to_tokens(*qself->ty, ts);
    // If either the `as` or the trait is absent, the output falls back to `<T>`. No `::` is added
    // after `>`; it comes from the path's own leading colon.
    if (qself->as_token && qself->trait_path) {
      print_keyword(ts, "as", *qself->as_token);
      to_tokens(*qself->trait_path, ts);
    }
    print_punct(ts, ">", qself->gt);
  }
  to_tokens(path, ts);
}

// ---- visiting ----

void visit_path_mut(VisitMut& v, Path& p) {
  for (auto& s : p.segments) v.visit_path_segment(s);
}

// Only the arguments are passed on. A visitor that renames segments has to change `s.ident` in its
// own override.
void visit_path_segment_mut(VisitMut& v, PathSegment& s) { v.visit_path_arguments(s.arguments); }

void visit_path_arguments_mut(VisitMut& v, PathArguments& a) {
  if (auto* x = get_if<AngleBracketedGenericArguments>(&a.kind)) v.visit_angle_bracketed_generic_arguments(*x);
  if (auto* x = get_if<ParenthesizedGenericArguments>(&a.kind)) v.visit_parenthesized_generic_arguments(*x);
}

void visit_angle_bracketed_generic_arguments_mut(VisitMut& v, AngleBracketedGenericArguments& a) {
  for (auto& arg : a.args) v.visit_generic_argument(arg);
}

void visit_parenthesized_generic_arguments_mut(VisitMut& v, ParenthesizedGenericArguments& a) {
  for (auto& t : a.inputs) v.visit_type(t);
  v.visit_return_type(a.output);
}

void visit_generic_argument_mut(VisitMut& v, GenericArgument& a) {
  // Boxes are dereferenced before the call, so the visitor gets the node itself and can replace it
  // in place.
  visit(
      [&](auto& x) {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, Lifetime>) {
          v.visit_lifetime(x);
        } else if constexpr (std::is_same_v<T, Box<Type>>) {
          v.visit_type(*x);
        } else if constexpr (std::is_same_v<T, Box<Expr>>) {
          v.visit_expr(*x);
        } else if constexpr (std::is_same_v<T, AssocType>) {
          v.visit_assoc_type(x);
        } else if constexpr (std::is_same_v<T, AssocConst>) {
          v.visit_assoc_const(x);
        } else {
          v.visit_constraint(x);
        }
      },
      a.kind);
}

void visit_assoc_type_mut(VisitMut& v, AssocType& a) {
  // Generics are visited before the value, matching source order; `a.ty` is dereferenced unchecked
  // and must be set.
  if (a.generics) v.visit_angle_bracketed_generic_arguments(*a.generics);
  v.visit_type(*a.ty);
}

void visit_assoc_const_mut(VisitMut& v, AssocConst& a) {
  if (a.generics) v.visit_angle_bracketed_generic_arguments(*a.generics);
  v.visit_expr(*a.value);
}

void visit_constraint_mut(VisitMut& v, Constraint& c) {
  if (c.generics) v.visit_angle_bracketed_generic_arguments(*c.generics);
  for (auto& b : c.bounds) v.visit_type_param_bound(b);
}

void visit_return_type_mut(VisitMut& v, ReturnType& r) {
  // The type is empty for a form such as `Fn(A)`, so it is tested first.
  if (r.ty) v.visit_type(*r.ty);
}

// Covers only what stands between `<` and `>`; the path after it belongs to the owning node and is
// not reached from here.
void visit_qself_mut(VisitMut& v, QSelf& q) {
  v.visit_type(*q.ty);
  if (q.trait_path) v.visit_path(*q.trait_path);
}

}  // namespace vantrel::syntax
