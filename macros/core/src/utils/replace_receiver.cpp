#include "utils/replace_receiver.h"

#include <utility>
#include <vector>

#include "syntax/syntax.h"
#include "utils/respan.h"

namespace vantrel::utils {

namespace {

// Whether the changed contents of an invisible group in macro arguments go
// in parentheses to stay one operand, as a changed expression or type
// fragment does outside macro arguments. A single tree, a path and a
// postfix expression (a call, method call, field, index, `?` or `.await`
// after one operand) are one operand as they are; `let` is none; other
// fragments (patterns with fields, statements, items) are left as they are.
bool needs_parentheses(TokenRange contents) {
  if (contents.tree_count() <= 1) return false;
  if (Result<syntax::Type> ty = syntax::parse_all<syntax::Type>(contents); ty.ok()) {
    return !holds_alternative<syntax::TypePath>(ty.value().kind);
  }
  Result<syntax::Expr> expr = syntax::parse_all<syntax::Expr>(contents);
  if (!expr.ok()) return false;
  const auto& kind = expr.value().kind;
  return !(holds_alternative<syntax::ExprPath>(kind) || holds_alternative<syntax::ExprLet>(kind) ||
           holds_alternative<syntax::ExprCall>(kind) || holds_alternative<syntax::ExprMethodCall>(kind) ||
           holds_alternative<syntax::ExprField>(kind) || holds_alternative<syntax::ExprIndex>(kind) ||
           holds_alternative<syntax::ExprTry>(kind) || holds_alternative<syntax::ExprAwait>(kind) ||
           holds_alternative<syntax::ExprMacro>(kind));
}

// Token-level replacement inside macro arguments. Each `Self` gets a copy
// of its form respanned at that `Self`. Returns the rewritten stream when
// something changed. Iterative over the flat layout, so nesting depth costs
// no stack.
bool rewrite_tokens(TokenRange in, TokenStream& out, const SelfForms& forms) {
  struct Frame {
    const Token* end;
    size_t out_group;
    bool modified_before;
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
      const Frame frame = frames.back();
      frames.pop_back();
      out.close_group(frame.out_group);
      // A rebuilt invisible group is read as if it were not there.
      Token& group = out.tokens_mut()[frame.out_group];
      if (modified && group.delim == Delimiter::None && needs_parentheses(TokenRange::group_contents(&group))) {
        group.delim = Delimiter::Parenthesis;
      }
      modified = modified || frame.modified_before;
      end = frame.end;
      after_quote = false;
    }
    if (p == end) break;
    const Token& t = *p;
    const bool lifetime_name = after_quote;
    after_quote = t.is_punct('\'') && t.spacing == Spacing::Joint;
    if (t.is_group()) {
      frames.push_back({end, out.open_group(t.delim, t.span, t.span_close), modified});
      modified = false;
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
    // `Self :: V { .. }`: no arguments.
    if (!forms.bare.empty() && end - p >= 5 && p[1].is_punct(':') && p[1].spacing == Spacing::Joint &&
        p[2].is_punct(':') && p[3].is_ident() && p[4].is_group(Delimiter::Brace)) {
      out.append(respan_tokens(forms.bare, s));
      out.append(TokenRange(p + 1, p + 4));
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
  // A struct expression or pattern `Self::V { .. }` of a self type with
  // lifetime arguments takes no generic arguments at all (`E::V { .. }`):
  // rustc refuses them on the type's segment of an enum with lifetime
  // parameters (`E::<'a, T>::V { .. }`, E0109) and on the variant of a type
  // alias (`Alias::V::<'a, T> { .. }`), and the self type may be either. The
  // arguments are inferred, lifetimes always, types and constants from the
  // fields or from the scrutinee. Without lifetimes the arguments stay on
  // the type's segment, which both accept.
  const bool variant_path = starts_with_self(path) && path.segments.size() == 2 && path.segments[1].arguments.is_none();
  if (!variant_path || !has_lifetime_argument(self_ty_->path.segments.back().arguments)) {
    self_to_expr_path(path);
    return;
  }
  ++changes_;
  const Span span = path.segments[0].ident.span;
  syntax::PathSegment variant = std::move(path.segments.items[1]);
  path = self_ty(span).path;
  path.segments.items.back().arguments = syntax::PathArguments{};
  path.segments.seps.push_back(syntax::Punct{});
  path.segments.push_value(std::move(variant));
}

bool ReplaceReceiver::visit_token_stream(TokenStream& tokens) const {
  if (!forms_) {
    SelfForms& forms = forms_.emplace();
    syntax::TypePath expr = *self_ty_;
    add_turbofish(expr.path);
    forms.expr = syntax::to_token_stream(expr);
    syntax::PathArguments& last = expr.path.segments.items.back().arguments;
    if (has_lifetime_argument(last)) {
      last = syntax::PathArguments{};
      forms.bare = syntax::to_token_stream(expr);
    }
  }
  TokenStream out;
  out.reserve(tokens.flat_size());
  if (!rewrite_tokens(tokens.range(), out, *forms_)) return false;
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
