#include "flat/replace_receiver.h"

#include <utility>

#include "flat/parse.h"
#include "token/text.h"

namespace vantrel::flat {

namespace rr {
namespace {

constexpr NodeId kNone = Tree::kNone;

// A node that is exactly the identifier `name` (not raw): a path without
// leading `::` or arguments of one segment.
bool is_word(const Tree& t, NodeId id, const char* name) {
  const TokenRange r = t.tokens(id);
  return r.flat_size() == 1 && r.begin()->is_ident(name);
}

NodeId first_child(const Tree& t, NodeId id) {
  NodeId first = kNone;
  for (NodeId c = t.last_child(id); c != kNone; c = t.prev_sibling(id, c)) first = c;
  return first;
}

// A path that starts with `Self`: no leading `::`, first segment `Self`
// without generic arguments (an empty `<>` counts as none).
bool starts_with_self(const Tree& t, NodeId path) {
  const NodeId seg = first_child(t, path);
  if (seg == kNone || t[seg].begin != t[path].begin || !t.tokens(seg).begin()->is_ident("Self")) return false;
  const NodeId args = t.last_child(seg);
  return args == kNone || (t[args].kind == Kind::AngleBracketedGenericArguments && t.last_child(args) == kNone);
}

// True when the identifier `fn` occurs anywhere in `tokens`, at any depth.
bool mentions_fn(TokenRange tokens) {
  for (const Token& t : tokens) {
    if (t.is_ident("fn")) return true;
  }
  return false;
}

// Appends `tokens` with `span` on every top-level tree except those at the
// flat indices `keep` (sorted), which keep their own.
void append_respanned(TokenRange tokens, Span span, const std::vector<uint32_t>& keep, TokenStream& out) {
  const size_t base = out.flat_size();
  out.append(tokens);
  std::vector<Token>& toks = out.tokens_mut();
  size_t k = 0;
  for (size_t i = 0; i < tokens.flat_size(); i += 1 + (toks[base + i].is_group() ? toks[base + i].extent : 0)) {
    while (k < keep.size() && keep[k] < i) ++k;
    if (k < keep.size() && keep[k] == i) continue;
    toks[base + i].span = span;
    toks[base + i].span_close = span;
  }
}

// The tokens of `range` (the self type or its path `path`) with `::` before
// the `<` of every non-empty argument list that has none when `turbofish`,
// and without the last segment's arguments when `drop_last`.
ReplaceReceiver::Form build_form(const Tree& t, TokenRange range, NodeId path, bool turbofish, bool drop_last) {
  ReplaceReceiver::Form f;
  std::vector<const Token*> add_at;
  TokenRange dropped;
  const std::vector<NodeId> segments = t.children(path);
  for (size_t i = 0; i < segments.size(); ++i) {
    const NodeId args = t.child(segments[i], Kind::AngleBracketedGenericArguments);
    if (args == kNone) continue;
    const TokenRange a = t.tokens(args);
    if (drop_last && i + 1 == segments.size()) {
      dropped = a;
    } else if (turbofish && t.last_child(args) != kNone && a.begin()->is_punct('<')) {
      add_at.push_back(a.begin());
    }
  }
  size_t next = 0;
  for (const Token* p = range.begin(); p < range.end();) {
    if (p == dropped.begin() && !dropped.empty()) {
      p = dropped.end();
      continue;
    }
    if (next < add_at.size() && add_at[next] == p) {
      f.added.push_back(static_cast<uint32_t>(f.tokens.flat_size()));
      f.added.push_back(static_cast<uint32_t>(f.tokens.flat_size() + 1));
      f.tokens.puncts("::");
      ++next;
    }
    const Token* q = TokenRange::next_tree(p);
    f.tokens.append(TokenRange(p, q));
    p = q;
  }
  return f;
}

bool has_lifetime_argument(const Tree& t, NodeId path) {
  NodeId last = t.last_child(path);
  if (last == kNone) return false;
  const NodeId args = t.child(last, Kind::AngleBracketedGenericArguments);
  return args != kNone && t.child(args, Kind::Lifetime) != kNone;
}

// Token-level replacement inside macro arguments: each `Self` gets a copy
// of `expr` (or, before `:: V { .. }`, of `bare` when there is one)
// respanned at that `Self`, each `self` becomes `__self`. Returns whether
// anything changed. Iterative, so nesting depth costs no stack.
bool rewrite_tokens(TokenRange in, TokenStream& out, const TokenStream& expr, const TokenStream* bare) {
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
    if (!t.is_ident() || (lifetime_name && t.is_ident("Self"))) {
      out.push(t);
      ++p;
      continue;
    }
    if (t.is_ident("self")) {
      Token id = t;
      id.text = known_text(known::kUnderscoreSelf);
      out.push(id);
      modified = true;
      ++p;
      continue;
    }
    if (!t.is_ident("Self")) {
      out.push(t);
      ++p;
      continue;
    }
    modified = true;
    // `Self :: V { .. }`: no arguments.
    if (bare && end - p >= 5 && p[1].is_punct(':') && p[1].spacing == Spacing::Joint && p[2].is_punct(':') &&
        p[3].is_ident() && p[4].is_group(Delimiter::Brace)) {
      append_respanned(bare->range(), t.span, {}, out);
      out.append(TokenRange(p + 1, p + 4));
      p += 4;
      continue;
    }
    append_respanned(expr.range(), t.span, {}, out);
    ++p;
  }
  return modified;
}

}  // namespace
}  // namespace rr

bool needs_parentheses(TokenRange contents) {
  if (contents.tree_count() <= 1) return false;
  {
    Tree t(contents);
    ParseStream ps(contents);
    if (parse_type(ps, t).ok() && ps.expect_end().ok()) return t.empty() || t.back().kind != Kind::TypePath;
  }
  Tree t(contents);
  ParseStream ps(contents);
  if (!parse_expr(ps, t).ok() || !ps.expect_end().ok() || t.empty()) return false;
  switch (t.back().kind) {
    case Kind::ExprPath:
    case Kind::ExprLet:
    case Kind::ExprCall:
    case Kind::ExprMethodCall:
    case Kind::ExprField:
    case Kind::ExprIndex:
    case Kind::ExprTry:
    case Kind::ExprAwait:
    case Kind::ExprMacro: return false;
    default: return true;
  }
}

ReplaceReceiver::ReplaceReceiver(const Tree& tree, NodeId self_ty, Edits& edits)
    : t_(tree), self_ty_(self_ty), self_path_(tree.child(self_ty, Kind::Path)), edits_(edits) {
  if (self_path_ == Tree::kNone) internal_error("a self type without a path");
  self_has_lifetime_ = rr::has_lifetime_argument(t_, self_path_);
}

const ReplaceReceiver::Form& ReplaceReceiver::path_expr() {
  if (!path_expr_) path_expr_ = rr::build_form(t_, t_.tokens(self_path_), self_path_, true, false);
  return *path_expr_;
}

const ReplaceReceiver::Form& ReplaceReceiver::path_bare() {
  if (!path_bare_) path_bare_ = rr::build_form(t_, t_.tokens(self_path_), self_path_, false, true);
  return *path_bare_;
}

void ReplaceReceiver::visit(NodeId id) { walk(t_.first_of(id), id, t_.tokens(id)); }

void ReplaceReceiver::visit_children(NodeId id) {
  if (t_[id].size > 1) walk(t_.first_of(id), id - 1, t_.tokens(id));
}

// The nodes of a subtree, read from its root down the postorder array: each
// parent comes before its children (the last child first), and a subtree
// is skipped by jumping past it. A loop rather than recursion, so that a
// chain of 100,000 operators, as deep a tree as 100,000 nested
// parentheses, needs no stack; the order of the edits made does not
// matter, as they apply by position.
//
// Every edit is made at or because of a `self` or `Self`, so a subtree
// whose tokens hold neither is skipped whole. Their positions are found
// once; read in this order, the nodes end ever earlier (a node's children
// and earlier siblings end where it does or before), so `k`, the count of
// them before the node's end, moves down a step at a time.
void ReplaceReceiver::walk(NodeId lo, NodeId hi, TokenRange tokens) {
  std::vector<uint32_t> at;
  for (const Token* p = tokens.begin(); p < tokens.end(); ++p) {
    if (p->kind == TokenKind::Ident && (p->text.id() == known::kSelfValue || p->text.id() == known::kSelfType)) {
      at.push_back(static_cast<uint32_t>(p - t_.base()));
    }
  }
  if (at.empty()) return;
  size_t k = at.size();
  const size_t skips = skips_.size(), groups = groups_.size();
  for (int64_t i = hi; i >= static_cast<int64_t>(lo);) {
    const auto id = static_cast<NodeId>(i);
    while (groups_.size() > groups && groups_.back().first > id) {
      const OpenGroup g = groups_.back();
      groups_.pop_back();
      finish_group(g.id, g.changes_before);
    }
    if (skips_.size() > skips && skips_.back().id == id) {
      const bool whole = skips_.back().whole;
      skips_.pop_back();
      i = whole ? static_cast<int64_t>(t_.first_of(id)) - 1 : i - 1;
      continue;
    }
    const Node& n = t_[id];
    while (k > 0 && at[k - 1] >= n.end) --k;
    while (k < at.size() && at[k] < n.end) ++k;
    if (k == 0 || at[k - 1] < n.begin) {
      // Nothing to change in the subtree; the skips inside it go too.
      const NodeId first = t_.first_of(id);
      while (skips_.size() > skips && skips_.back().id >= first) skips_.pop_back();
      i = static_cast<int64_t>(first) - 1;
      continue;
    }
    i = step(id) ? i - 1 : static_cast<int64_t>(t_.first_of(id)) - 1;
  }
  while (groups_.size() > groups) {
    const OpenGroup g = groups_.back();
    groups_.pop_back();
    finish_group(g.id, g.changes_before);
  }
  skips_.resize(skips);
}

bool ReplaceReceiver::step(NodeId id) {
  const Kind k = t_[id].kind;
  switch (k) {
    // A visibility names modules: `pub(self)` must stay as written.
    case Kind::Visibility:
    case Kind::Verbatim: return false;
    case Kind::Macro: visit_macro(id); return false;
    case Kind::ExprGroup:
    case Kind::TypeGroup: visit_group(id); return true;
    case Kind::TypePath: return !visit_self_type(id) && visit_qualified(id);
    case Kind::ExprPath: return visit_qualified(id);
    case Kind::ExprStruct:
    case Kind::PatStruct: return visit_struct(id, true);
    case Kind::PatTupleStruct: return visit_struct(id, false);
    case Kind::Path: visit_path(id); return true;
    default: break;
  }
  if (is_item(k)) {
    // Nested items keep their own `Self` and `self`, except local
    // `macro_rules!` definitions, whose rules expand in this scope.
    if (k != Kind::ItemMacro) return false;
    const NodeId mac = t_.child(id, Kind::Macro);
    if (mac == Tree::kNone) return false;
    const NodeId path = t_.child(mac, Kind::Path);
    if (path != Tree::kNone && rr::is_word(t_, path, "macro_rules")) visit_macro(mac);
    return false;
  }
  return true;
}

void ReplaceReceiver::visit_path(NodeId path) {
  const NodeId seg = t_.last_child(path);
  if (seg != Tree::kNone && t_.prev_sibling(path, seg) == Tree::kNone) {
    const Token* first = t_.tokens(seg).begin();
    if (first->is_ident("self")) {
      Token renamed = *first;
      renamed.text = known_text(known::kUnderscoreSelf);
      edits_.replace_with(first, first + 1).push(renamed);
      ++changes_;
    }
  }
  // Identifiers are not visited further; generic arguments are.
}

void ReplaceReceiver::visit_group(NodeId id) { groups_.push_back({t_.first_of(id), id, changes_}); }

// An invisible group whose contents changed gets parentheses.
void ReplaceReceiver::finish_group(NodeId id, size_t changes_before) {
  if (changes_ == changes_before) return;
  const Token* group = last_tree_in(t_.tokens(id));
  if (group && group->is_group(Delimiter::None)) edits_.redelimit(group, Delimiter::Parenthesis);
}

bool ReplaceReceiver::visit_self_type(NodeId ty) {
  if (t_.child(ty, Kind::QSelf) != Tree::kNone) return false;
  const NodeId path = t_.child(ty, Kind::Path);
  if (path == Tree::kNone || !rr::is_word(t_, path, "Self")) return false;
  const Token* self = t_.tokens(path).begin();
  rr::append_respanned(t_.tokens(self_ty_), self->span, {}, edits_.replace_with(self, self + 1));
  ++changes_;
  return true;
}

bool ReplaceReceiver::visit_qualified(NodeId id) {
  const NodeId path = t_.child(id, Kind::Path);
  if (path == Tree::kNone || t_.child(id, Kind::QSelf) != Tree::kNone || !rr::starts_with_self(t_, path)) {
    return true;
  }
  ++changes_;
  const std::vector<NodeId> segments = t_.children(path);
  if (segments.size() == 1) {
    self_to_expr_path(path, segments);
  } else {
    // `Self::A::B` becomes `<SelfType>::A::B`: the `::` after `Self` stays.
    const TokenRange first = t_.tokens(segments[0]);
    const Span span = first.begin()->span;
    TokenStream& with = edits_.replace_with(first.begin(), first.end());
    with.punct('<', Spacing::Alone, span);
    rr::append_respanned(t_.tokens(self_ty_), span, {}, with);
    with.punct('>', Spacing::Alone, span);
  }
  visit_rest(id, path);
  return true;
}

bool ReplaceReceiver::visit_struct(NodeId id, bool braced) {
  const NodeId path = t_.child(id, Kind::Path);
  if (path == Tree::kNone || !rr::starts_with_self(t_, path)) return true;
  ++changes_;
  const std::vector<NodeId> segments = t_.children(path);
  // A struct expression or pattern `Self::V { .. }` of a self type with
  // lifetime arguments takes no generic arguments at all (`E::V { .. }`):
  // rustc refuses them on the type's segment of an enum with lifetime
  // parameters and on the variant of a type alias, and the self type may be
  // either. Without lifetimes the arguments stay on the type's segment.
  if (braced && self_has_lifetime_ && segments.size() == 2 && t_.tokens(segments[1]).flat_size() == 1) {
    const Token* b = t_.tokens(segments[0]).begin();
    const Form& bare = path_bare();
    TokenStream& with = edits_.replace_with(b, t_.tokens(segments[1]).begin());
    rr::append_respanned(bare.tokens.range(), b->span, bare.added, with);
    with.puncts("::");
  } else {
    self_to_expr_path(path, segments);
  }
  visit_rest(id, path);
  return true;
}

// `Self` becomes `Struct::<T>`, `Self::V` becomes `Struct::<T>::V`.
void ReplaceReceiver::self_to_expr_path(NodeId /*path*/, const std::vector<NodeId>& segments) {
  const Token* b = t_.tokens(segments[0]).begin();
  const Token* e = segments.size() > 1 ? t_.tokens(segments[1]).begin() : t_.tokens(segments[0]).end();
  const Form& form = path_expr();
  TokenStream& with = edits_.replace_with(b, e);
  rr::append_respanned(form.tokens.range(), b->span, form.added, with);
  if (segments.size() > 1) with.puncts("::");
}

// The walk goes on into the children of `id`: it skips the path itself
// and the whole of its first segment, which the edit replaced.
void ReplaceReceiver::visit_rest(NodeId /*id*/, NodeId path) {
  const NodeId last = t_.last_child(path);
  NodeId first = last;
  for (NodeId s = last; s != Tree::kNone; s = t_.prev_sibling(path, s)) first = s;
  if (first != Tree::kNone) skips_.push_back({first, true});
  skips_.push_back({path, false});
}

void ReplaceReceiver::visit_macro(NodeId mac) {
  const Token* group = last_tree_in(t_.tokens(mac));
  if (!group || !group->is_group()) return;
  const TokenRange contents = TokenRange::group_contents(group);
  // A macro that defines a function may use `self` as that function's own
  // receiver; it cannot be rewritten safely at token level.
  if (contents.empty() || rr::mentions_fn(contents)) return;
  if (!mac_expr_) {
    mac_expr_ = rr::build_form(t_, t_.tokens(self_ty_), self_path_, true, false).tokens;
    if (self_has_lifetime_) mac_bare_ = rr::build_form(t_, t_.tokens(self_ty_), self_path_, true, true).tokens;
  }
  TokenStream out;
  out.reserve(contents.flat_size());
  if (!rr::rewrite_tokens(contents, out, *mac_expr_, mac_bare_ ? &*mac_bare_ : nullptr)) return;
  edits_.replace(contents.begin(), contents.end(), std::move(out));
  ++changes_;
}

}  // namespace vantrel::flat
