#include "flat/derive_context.h"

#include <array>
#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "flat/replace_receiver.h"
#include "quote/quote.h"
#include "syntax/common.h"
#include "utils/tokens.h"
#include "vantrel/lints.h"

namespace vantrel::flat {

// Helpers in a namespace of their own: the unity builds put every flat
// file in one translation unit.
namespace derive_cx {

// Gives the trees of `out` from `first` on `span`, as utils::respan_tokens
// does, in place.
void respan_from(TokenStream& out, size_t first, Span span) {
  std::vector<Token>& toks = out.tokens_mut();
  for (size_t i = first; i < toks.size(); i += 1 + (toks[i].is_group() ? toks[i].extent : 0)) {
    toks[i].span = span;
    toks[i].span_close = span;
  }
}

// What a `Self` becomes: the item's type `Ident<Args>` in its forms.
struct SelfForms {
  const Token* ident;
  const TokenStream* args;  // `<'a, T>`, or nothing
  bool has_lifetime;        // among the arguments
  // Where each replacement starts.
  std::vector<const Token*>* edited;

  void replace(Edits& edits, const Token* begin, const Token* end, TokenStream with) const {
    edited->push_back(begin);
    edits.replace(begin, end, std::move(with));
  }

  // `Ident<Args>`, every token at `span`.
  void ty(Span span, TokenStream& out) const {
    Token name = *ident;
    name.span = span;
    out.reserve(out.flat_size() + 3 + args->flat_size());
    out.push(name);
    const size_t first = out.flat_size();
    out.append(*args);
    respan_from(out, first, span);
  }
  // `Ident::<Args>`: the turbofish added to the type at `span`.
  void expr(Span span, TokenStream& out) const {
    Token name = *ident;
    name.span = span;
    out.reserve(out.flat_size() + 3 + args->flat_size());
    out.push(name);
    if (args->empty()) return;
    syntax::print_punct(out, "::", syntax::Punct{});
    const size_t first = out.flat_size();
    out.append(*args);
    respan_from(out, first, span);
  }
  // `<Ident<Args>>`, the qualified self of `Self::A`.
  void qself(Span span, TokenStream& out) const {
    syntax::print_punct(out, "<", syntax::Punct::at(span));
    ty(span, out);
    syntax::print_punct(out, ">", syntax::Punct::at(span));
  }
};

// The number of children of `id`.
size_t child_count(const Tree& t, NodeId id) {
  size_t n = 0;
  for (NodeId c = t.last_child(id); c != Tree::kNone; c = t.prev_sibling(id, c)) ++n;
  return n;
}

NodeId first_child(const Tree& t, NodeId id) {
  NodeId first = Tree::kNone;
  for (NodeId c = t.last_child(id); c != Tree::kNone; c = t.prev_sibling(id, c)) first = c;
  return first;
}

// The end of the first segment of a path that starts with `Self` (no
// leading `::`, no generic arguments, an empty `<>` counting as none);
// null for another path.
const Token* self_segment_end(const Tree& t, NodeId path) {
  const NodeId seg = first_child(t, path);
  if (seg == Tree::kNone) return nullptr;
  const TokenRange r = t.tokens(seg);
  if (r.begin() != t.tokens(path).begin() || !r.begin()->is_ident("Self")) return nullptr;
  for (const Token* p = r.begin() + 1; p < r.end(); ++p) {
    if (!p->is_punct(':') && !p->is_punct('<') && !p->is_punct('>')) return nullptr;
  }
  return r.end();
}

// A type or expression path: `Self` alone, `Self<>` and `Self::A...`.
void replace_self_path(const Tree& t, NodeId id, bool is_type, const SelfForms& forms, Edits& edits) {
  const NodeId path = t.last_child(id);
  if (path == Tree::kNone || t[path].kind != Kind::Path) return;
  const NodeId before = t.prev_sibling(id, path);
  if (before != Tree::kNone && t[before].kind == Kind::QSelf) return;
  const Token* end = self_segment_end(t, path);
  if (!end) return;
  const Token* self = t.tokens(path).begin();
  TokenStream with;
  if (child_count(t, path) > 1) {
    forms.qself(self->span, with);  // the `::` after it stays
  } else if (is_type && end == self + 1) {
    forms.ty(self->span, with);
  } else {
    forms.expr(self->span, with);
  }
  forms.replace(edits, self, end, std::move(with));
}

// The path of a struct or tuple struct expression or pattern: `Self`
// becomes the expression form; `Self::V` of a struct expression or
// pattern (`to_struct`) loses the arguments when they hold a lifetime
// (`Enum::V { .. }`, which rustc accepts for an enum and a type alias).
void replace_self_struct_path(const Tree& t, NodeId id, bool to_struct, const SelfForms& forms, Edits& edits) {
  NodeId path = Tree::kNone;
  for (NodeId c = t.last_child(id); c != Tree::kNone; c = t.prev_sibling(id, c)) {
    if (t[c].kind == Kind::Path) path = c;
  }
  if (path == Tree::kNone) return;
  const Token* end = self_segment_end(t, path);
  if (!end) return;
  const Token* self = t.tokens(path).begin();
  const size_t segments = child_count(t, path);
  TokenStream with;
  if (segments == 1) {
    forms.expr(self->span, with);
    forms.replace(edits, self, end, std::move(with));
    return;
  }
  const bool variant = to_struct && segments == 2 && t.tokens(t.last_child(path)).flat_size() == 1;
  if (variant && forms.has_lifetime) {
    Token bare = *forms.ident;
    bare.span = self->span;
    with.push(bare);
  } else {
    forms.expr(self->span, with);
  }
  // The `::` after `Self` gives way to a new one.
  syntax::print_punct(with, "::", syntax::Punct{});
  forms.replace(edits, self, end + 2, std::move(with));
}

// Token-level replacement inside macro arguments: `self` becomes `__self`,
// each `Self` (not a lifetime's name) the expression form of the item's
// type, `Self::V { .. }` without the arguments when they hold a lifetime;
// all at that `Self`. Returns whether anything changed.
bool rewrite_tokens(TokenRange in, TokenStream& out, const SelfForms& forms) {
  bool modified = false;
  bool after_quote = false;
  for (const Token* p = in.begin(); p < in.end();) {
    const Token& tok = *p;
    const bool lifetime_name = after_quote;
    after_quote = tok.is_punct('\'') && tok.spacing == Spacing::Joint;
    if (tok.is_group()) {
      const size_t g = out.open_group(tok.delim, tok.span, tok.span_close);
      const bool inner = rewrite_tokens(TokenRange::group_contents(p), out, forms);
      out.close_group(g);
      // A rebuilt invisible group is read as if it were not there.
      Token& group = out.tokens_mut()[g];
      if (inner && group.delim == Delimiter::None && flat::needs_parentheses(TokenRange::group_contents(&group))) {
        group.delim = Delimiter::Parenthesis;
      }
      modified = modified || inner;
      after_quote = false;
      p = TokenRange::next_tree(p);
      continue;
    }
    Token id = tok;
    if (id.is_ident() && utils::prepend_underscore_to_self(id)) modified = true;
    if (!id.is_ident("Self") || lifetime_name) {
      out.push(id);
      ++p;
      continue;
    }
    modified = true;
    const Span s = id.span;
    if (forms.has_lifetime && in.end() - p >= 5 && p[1].is_punct(':') && p[1].spacing == Spacing::Joint &&
        p[2].is_punct(':') && p[3].is_ident() && p[4].is_group(Delimiter::Brace)) {
      Token bare = *forms.ident;
      bare.span = s;
      out.push(bare);
      out.append(TokenRange(p + 1, p + 4));
      p += 4;
      continue;
    }
    const size_t first = out.flat_size();
    out.push(*forms.ident);
    if (!forms.args->empty()) {
      syntax::print_punct(out, "::", syntax::Punct{});
      out.append(*forms.args);
    }
    respan_from(out, first, s);
    ++p;
  }
  return modified;
}

// A macro invocation's arguments, unless they contain `fn` (a function's
// own receiver cannot be told apart at token level).
void replace_in_macro(const Tree& t, NodeId mac, const SelfForms& forms, Edits& edits) {
  const NodeId path = first_child(t, mac);
  if (path == Tree::kNone) return;
  const Token* group = t.tokens(path).end() + 1;  // after the `!`
  if (group >= t.tokens(mac).end() || !group->is_group()) return;
  const TokenRange contents = TokenRange::group_contents(group);
  if (utils::contains_fn(contents)) return;
  TokenStream out;
  const size_t g = out.open_group(group->delim, group->span, group->span_close);
  if (!rewrite_tokens(contents, out, forms)) return;
  out.close_group(g);
  forms.replace(edits, group, TokenRange::next_tree(group), std::move(out));
}

void replace_in(const Tree& t, NodeId root, const SelfForms& forms, Edits& edits);

// An invisible group whose contents change becomes parentheses with the
// group's delimiter spans.
void replace_in_group(const Tree& t, NodeId id, const SelfForms& forms, Edits& edits) {
  const NodeId inner = t.last_child(id);
  if (inner == Tree::kNone) return;
  Edits local;
  replace_in(t, inner, forms, local);
  if (local.empty()) return;
  const Token* group = t.tokens(inner).begin() - 1;
  TokenStream out;
  const size_t g = out.open_group(Delimiter::Parenthesis, group->span, group->span_close);
  local.emit(TokenRange::group_contents(group), out);
  out.close_group(g);
  forms.replace(edits, group, TokenRange::next_tree(group), std::move(out));
}

// Every replacement in the subtree of `root`, nested items and
// visibilities (which name modules) left alone.
void replace_in(const Tree& t, NodeId root, const SelfForms& forms, Edits& edits) {
  const NodeId first = t.first_of(root);
  for (NodeId id = root + 1; id > first;) {
    --id;
    const Kind k = t[id].kind;
    if (is_item(k) || k == Kind::Visibility) {
      id = t.first_of(id);
    } else if (k == Kind::Macro) {
      replace_in_macro(t, id, forms, edits);
      id = t.first_of(id);
    } else if (k == Kind::TypeGroup || k == Kind::ExprGroup) {
      replace_in_group(t, id, forms, edits);
      id = t.first_of(id);
    } else if (k == Kind::TypePath || k == Kind::ExprPath) {
      replace_self_path(t, id, k == Kind::TypePath, forms, edits);
    } else if (k == Kind::ExprStruct || k == Kind::PatStruct || k == Kind::PatTupleStruct) {
      replace_self_struct_path(t, id, k != Kind::PatTupleStruct, forms, edits);
    } else if (k == Kind::Path) {
      const TokenRange r = t.tokens(id);
      Token ident = *r.begin();
      if (r.flat_size() == 1 && ident.is_ident() && utils::prepend_underscore_to_self(ident)) {
        TokenStream with;
        with.push(ident);
        forms.replace(edits, r.begin(), r.end(), std::move(with));
      }
    }
  }
}

void replace_self(DeriveContext& cx, const TokenStream& ty_generics) {
  const DeriveInput& in = *cx.in;
  const Tree& t = in.tree;
  // Lifetimes come first: a lifetime argument is `'` at the start.
  const bool has_lifetime = ty_generics.flat_size() > 1 && ty_generics.range().begin()[1].is_punct('\'');
  const SelfForms forms{in.ident, &ty_generics, has_lifetime, &cx.edited};
  if (in.generics != Tree::kNone) replace_in(t, in.generics, forms, cx.edits);
  if (in.where_clause != Tree::kNone) replace_in(t, in.where_clause, forms, cx.edits);
  if (in.fields.node != Tree::kNone) replace_in(t, in.fields.node, forms, cx.edits);
  for (const VariantView& v : in.variants) replace_in(t, v.node, forms, cx.edits);
}

Status check_names(const args::Args& args, const Token& ident) {
  const syntax::Ident* given[] = {args.project ? &*args.project : nullptr,
                                  args.project_ref ? &*args.project_ref : nullptr, args.project_replace.ident()};
  for (const syntax::Ident* name : given) {
    if (name && name->ident_text() == ident.ident_text()) {
      return Error::at(name->span, "name `" + name->ident_text() + "` is the same as the original type name");
    }
  }
  return {};
}

}  // namespace derive_cx

Result<DeriveContext> make_context(const DeriveInput& in, TokenRange input) {
  DeriveContext cx;
  VT_CHECK(make_context(in, input, cx));
  return cx;
}

Status make_context(const DeriveInput& in, TokenRange input, DeriveContext& cx) {
  if (in.kind != InputKind::Struct && in.kind != InputKind::Enum) {
    return Error::spanned(input, "#[vantrel] attribute may only be used on structs or enums");
  }
  cx.in = &in;
  const Tree& t = in.tree;
  const Token& ident = *in.ident;
  derive_cx::replace_self(cx, item_ty_generics(t, in.generics));
  VT_TRY(args, parse_args(t, in.attrs));
  VT_CHECK(derive_cx::check_names(args, ident));

  cx.lifetime = "'pin";
  determine_lifetime_name(cx.lifetime, t, in.generics, in.where_clause);
  utils::determine_lifetime_name(cx.lifetime, input);
  syntax::to_tokens(syntax::make_lifetime(cx.lifetime), cx.lifetime_printed);

  cx.own_name = args.project_replace.ident() ? *args.project_replace.ident()
                                             : format_ident(ident.span, "__", ident, "ProjectionOwned");
  cx.mut_name = args.project ? *args.project : format_ident(ident.span, "__", ident, "Projection");
  cx.ref_name = args.project_ref ? *args.project_ref : format_ident(ident.span, "__", ident, "ProjectionRef");
  determine_visibility(t, in.vis, cx.proj_vis);
  cx.is_enum = in.kind == InputKind::Enum;
  cx.project_named = args.project.has_value();
  cx.project_ref_named = args.project_ref.has_value();
  cx.pinned_drop = args.pinned_drop;
  cx.unpin_mode = args.unpin_mode;
  cx.project_replace = std::move(args.project_replace);
  const Edits* edits = cx.edits.empty() ? nullptr : &cx.edits;
  item_generics(t, in.generics, in.where_clause, edits, cx.item_printed);
  proj_generics(t, in.generics, in.where_clause, cx.lifetime, ident, edits, cx.proj_printed);
  return {};
}

bool DeriveContext::edited_in(TokenRange range) const {
  for (const Token* at : edited) {
    if (at >= range.begin() && at < range.end()) return true;
  }
  return false;
}

TokenRange DeriveContext::printed(NodeId id, TokenStream& scratch) const {
  const TokenRange r = tree().tokens(id);
  if (!edited_in(r)) return r;
  edits.emit(r, scratch);
  return scratch.range();
}

Token numbered_ident(Numbered kind, size_t i) {
  static constexpr const char* kPrefix[] = {"_", "__field", "__lifetime"};
  const auto k = static_cast<size_t>(kind);
  // The first few of each kind are made once: building a name costs a
  // string and a lookup in the interner.
  constexpr size_t kMade = 16;
  static const std::array<std::array<Token, kMade>, 3> made = [] {
    std::array<std::array<Token, kMade>, 3> out;
    for (size_t p = 0; p < out.size(); ++p) {
      for (size_t n = 0; n < kMade; ++n) out[p][n] = format_ident(Span::call_site(), kPrefix[p], n);
    }
    return out;
  }();
  return i < kMade ? made[k][i] : format_ident(Span::call_site(), kPrefix[k], i);
}

void proj_allowed_lints(const DeriveContext& cx, Projection which, TokenStream& out) {
  switch (which) {
    case Projection::Mut:
      if (cx.project_named) derive::global_allowed_lints(out);
      quote_into<"#[allow(dead_code)] #[allow(clippy::mut_mut)]">(out);
      return;
    case Projection::Ref:
      if (cx.project_ref_named) derive::global_allowed_lints(out);
      quote_into<"#[allow(dead_code)] #[allow(clippy::ref_option_ref)]">(out);
      return;
    case Projection::Owned:
      if (cx.project_replace.kind() == args::ProjReplace::Named) derive::global_allowed_lints(out);
      quote_into<"#[allow(dead_code)]">(out);
      if (cx.is_enum) {
        quote_into<"#[allow(variant_size_differences)] #[allow(clippy::large_enum_variant)]">(out);
      }
      return;
  }
}

}  // namespace vantrel::flat
