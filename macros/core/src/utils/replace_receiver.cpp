#include "utils/replace_receiver.h"

#include "utils/respan.h"

#include <utility>
#include <vector>

namespace vantrel::utils {

bool contains_fn(TokenRange tokens) {
  // The flat layout holds every nesting level in one array, so a linear scan
  // covers all depths.
  for (const Token& t : tokens) {
    if (t.is_ident("fn")) return true;
  }
  return false;
}

bool prepend_underscore_to_self(Token& ident) {
  if (!ident.is_ident("self")) return false;
  ident.text = "__self";
  return true;
}

namespace {

// What a `Self` in macro arguments becomes, as printed from the self type.
// Macro arguments may be expressions, patterns or types, and the expression
// form of a path (`Struct::<T>`) is valid in all three.
struct SelfForms {
  TokenStream expr;  // `Struct::<'a, T>`
  // For a struct path `Self::V { .. }` when the self type has lifetime
  // arguments: the type without them (`Struct`) and the arguments to put on
  // the variant (`::<'a, T>`), as self_to_struct_path does. Empty otherwise.
  TokenStream bare;
  TokenStream variant_args;
};

// Token-level replacement inside macro arguments. Each `Self` gets a copy
// of its form respanned at that `Self`. Returns the rewritten stream when
// something changed. Iterative over the flat layout, so nesting depth costs
// no stack.
bool rewrite_tokens(TokenRange in, TokenStream& out, const SelfForms& forms) {
  struct Frame {
    const Token* end;
    size_t out_group;
  };
  std::vector<Frame> frames;
  bool modified = false;
  // Whether the previous token of the same group is the `'` of a lifetime:
  // the name `Self` in `'Self` stays, a type in its place would not lex.
  bool after_quote = false;
  const Token* p = in.begin();
  const Token* end = in.end();
  for (;;) {
    while (p == end && !frames.empty()) {
      out.close_group(frames.back().out_group);
      end = frames.back().end;
      frames.pop_back();
      after_quote = false;
    }
    if (p == end) break;
    const Token& t = *p;
    const bool lifetime_name = after_quote;
    after_quote = t.is_punct('\'') && t.spacing == Spacing::Joint;
    if (t.is_group()) {
      frames.push_back({end, out.open_group(t.delim, t.span, t.span_close)});
      end = TokenRange::next_tree(p);
      ++p;
      continue;
    }
    if (!t.is_ident()) {
      out.push(t);
      ++p;
      continue;
    }
    Token id = t;
    if (prepend_underscore_to_self(id)) modified = true;
    if (!id.is_ident("Self") || lifetime_name) {
      out.push(id);
      ++p;
      continue;
    }
    modified = true;
    const Span s = id.span;
    // `Self :: V { .. }`: the arguments go after the variant.
    if (!forms.variant_args.empty() && end - p >= 5 && p[1].is_punct(':') && p[1].spacing == Spacing::Joint &&
        p[2].is_punct(':') && p[3].is_ident() && p[4].is_group(Delimiter::Brace)) {
      out.append(respan_tokens(forms.bare, s));
      out.append(TokenRange(p + 1, p + 4));
      out.append(respan_tokens(forms.variant_args, s));
      p += 4;
      continue;
    }
    out.append(respan_tokens(forms.expr, s));
    ++p;
  }
  return modified;
}

// A path that starts with `Self`: no leading `::`, first segment `Self`
// without generic arguments (an empty `<>` counts as none).
bool starts_with_self(const syntax::Path& path) {
  return !path.leading_colon && !path.segments.empty() && path.segments[0].ident.is_ident("Self") &&
         path.segments[0].arguments.is_empty();
}

// `Struct<T>` to the expression form `Struct::<T>`, on every segment.
void add_turbofish(syntax::Path& path) {
  for (syntax::PathSegment& segment : path.segments) {
    auto* args = get_if<syntax::AngleBracketedGenericArguments>(&segment.arguments.kind);
    if (args && !args->args.empty() && !args->colon2) args->colon2 = syntax::Punct{};
  }
}

bool has_lifetime_argument(const syntax::PathArguments& arguments) {
  const auto* args = get_if<syntax::AngleBracketedGenericArguments>(&arguments.kind);
  if (!args) return false;
  for (const syntax::GenericArgument& arg : args->args) {
    if (holds_alternative<syntax::Lifetime>(arg.kind)) return true;
  }
  return false;
}

}  // namespace

syntax::TypePath ReplaceReceiver::self_ty(Span span) const { return respan(*self_ty_, span); }

void ReplaceReceiver::self_to_qself(std::optional<syntax::QSelf>& qself, syntax::Path& path) const {
  if (!starts_with_self(path)) return;
  ++changes_;
  if (path.segments.size() == 1) {
    self_to_expr_path(path);
    return;
  }
  const Span span = path.segments[0].ident.span;
  syntax::QSelf q;
  q.lt = syntax::Punct::at(span);
  q.ty = syntax::box(syntax::Type{self_ty(span)});
  q.gt = syntax::Punct::at(span);
  qself = std::move(q);
  // The `::` after `Self` becomes the leading `::` of what follows `>`.
  path.leading_colon = path.segments.seps.front();
  path.segments.items.erase(path.segments.items.begin());
  path.segments.seps.erase(path.segments.seps.begin());
}

void ReplaceReceiver::self_to_expr_path(syntax::Path& path) const {
  if (!starts_with_self(path)) return;
  ++changes_;
  const Span span = path.segments[0].ident.span;
  syntax::Path old = std::move(path);
  path = self_ty(span).path;
  add_turbofish(path);
  if (old.segments.size() > 1) {
    path.segments.seps.push_back(syntax::Punct{});
    for (size_t i = 1; i < old.segments.size(); ++i) {
      path.segments.push_value(std::move(old.segments.items[i]));
      if (i < old.segments.seps.size()) path.segments.push_punct(old.segments.seps[i]);
    }
  }
}

void ReplaceReceiver::self_to_struct_path(syntax::Path& path) const {
  // rustc refuses lifetime arguments on the enum segment of a variant's
  // struct path (`E::<'a>::V { .. }`, E0109) and accepts them on the variant
  // (`E::V::<'a> { .. }`). A type alias takes them only on its own segment,
  // so without lifetimes the arguments stay there, as for any other path.
  const bool variant_path = starts_with_self(path) && path.segments.size() == 2 && path.segments[1].arguments.is_none();
  if (!variant_path || !has_lifetime_argument(self_ty_->path.segments.back().arguments)) {
    self_to_expr_path(path);
    return;
  }
  const Span span = path.segments[0].ident.span;
  syntax::PathSegment variant = std::move(path.segments.items[1]);
  path = self_ty(span).path;
  variant.arguments = std::move(path.segments.items.back().arguments);
  path.segments.items.back().arguments = syntax::PathArguments{};
  get<syntax::AngleBracketedGenericArguments>(variant.arguments.kind).colon2 = syntax::Punct{};
  path.segments.seps.push_back(syntax::Punct{});
  path.segments.push_value(std::move(variant));
}

bool ReplaceReceiver::visit_token_stream(TokenStream& tokens) const {
  SelfForms forms;
  {
    syntax::TypePath expr = *self_ty_;
    add_turbofish(expr.path);
    forms.expr = syntax::to_token_stream(expr);
    syntax::PathArguments& last = expr.path.segments.items.back().arguments;
    if (has_lifetime_argument(last)) {
      syntax::to_tokens(last, forms.variant_args);
      last = syntax::PathArguments{};
      forms.bare = syntax::to_token_stream(expr);
    }
  }
  TokenStream out;
  out.reserve(tokens.flat_size());
  if (!rewrite_tokens(tokens.range(), out, forms)) return false;
  tokens = std::move(out);
  ++changes_;
  return true;
}

void ReplaceReceiver::visit_expr(syntax::Expr& expr) {
  if (auto* group = get_if<syntax::ExprGroup>(&expr.kind)) {
    const size_t before = changes_;
    syntax::visit_expr_mut(*this, expr);
    if (changes_ != before) {
      syntax::ExprParen paren{std::move(group->attrs), group->group, std::move(group->expr)};
      expr.kind = std::move(paren);
    }
    return;
  }
  syntax::visit_expr_mut(*this, expr);
}

void ReplaceReceiver::visit_type(syntax::Type& ty) {
  if (auto* path = get_if<syntax::TypePath>(&ty.kind); path && !path->qself && path->path.is_ident("Self")) {
    const Span span = path->path.segments[0].ident.span;
    ty.kind = self_ty(span);
    ++changes_;
    return;
  }
  if (auto* group = get_if<syntax::TypeGroup>(&ty.kind)) {
    const size_t before = changes_;
    syntax::visit_type_mut(*this, ty);
    if (changes_ != before) {
      syntax::TypeParen paren{group->group, std::move(group->elem)};
      ty.kind = std::move(paren);
    }
    return;
  }
  syntax::visit_type_mut(*this, ty);
}

void ReplaceReceiver::visit_type_path(syntax::TypePath& ty) {
  if (!ty.qself) self_to_qself(ty.qself, ty.path);
  syntax::visit_type_path_mut(*this, ty);
}

void ReplaceReceiver::visit_expr_path(syntax::ExprPath& expr) {
  if (!expr.qself) self_to_qself(expr.qself, expr.path);
  syntax::visit_expr_path_mut(*this, expr);
}

void ReplaceReceiver::visit_expr_struct(syntax::ExprStruct& expr) {
  self_to_struct_path(expr.path);
  syntax::visit_expr_struct_mut(*this, expr);
}

void ReplaceReceiver::visit_pat_struct(syntax::PatStruct& pat) {
  self_to_struct_path(pat.path);
  syntax::visit_pat_struct_mut(*this, pat);
}

void ReplaceReceiver::visit_pat_tuple_struct(syntax::PatTupleStruct& pat) {
  self_to_expr_path(pat.path);
  syntax::visit_pat_tuple_struct_mut(*this, pat);
}

void ReplaceReceiver::visit_path(syntax::Path& path) {
  if (path.segments.size() == 1 && prepend_underscore_to_self(path.segments[0].ident)) ++changes_;
  // Identifiers are not visited further; generic arguments are.
  for (syntax::PathSegment& segment : path.segments) visit_path_arguments(segment.arguments);
}

void ReplaceReceiver::visit_item(syntax::Item& item) {
  // Nested items keep their own `Self` and `self`, except local
  // `macro_rules!` definitions, whose rules expand in this scope.
  auto* mac = get_if<syntax::ItemMacro>(&item.kind);
  if (mac && mac->mac.path.is_ident("macro_rules")) visit_macro(mac->mac);
}

void ReplaceReceiver::visit_visibility(syntax::Visibility& /*vis*/) {
  // A visibility names modules: `pub(self)` on a field must stay as written.
}

void ReplaceReceiver::visit_macro(syntax::Macro& mac) {
  // A macro that defines a function may use `self` as that function's own
  // receiver; it cannot be rewritten safely at token level.
  if (contains_fn(mac.tokens.range())) return;
  visit_token_stream(mac.tokens);
}

}  // namespace vantrel::utils
