#include "flat/pinned_drop.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "flat/edit.h"
#include "flat/parse.h"
#include "flat/replace_receiver.h"
#include "quote/quote.h"
#include "token/display.h"
#include "token/error.h"
#include "token/text.h"

namespace vantrel::flat {

namespace pd {
namespace {

constexpr NodeId kNo = Tree::kNone;
constexpr std::string_view kTakeSelfMessage = "method `drop` must take an argument `self: Pin<&mut Self>`";
constexpr std::string_view kOnlyPinnedDropMessage =
    "#[pinned_drop] may only be used on implementation for the `PinnedDrop` trait";

// Whether the invisible group `g` is the group of an expression or type
// node, which prints it; the syntax inside any other prints without it.
bool group_printed(const Tree& t, const Token* g) {
  for (NodeId id = 0; id < t.size(); ++id) {
    const Kind k = t[id].kind;
    if ((k == Kind::ExprGroup || k == Kind::TypeGroup) && last_tree_in(t.tokens(id)) == g) return true;
  }
  return false;
}

// An error from the first to the last token that the syntax over `r` prints
// as, as Error::spanned gives it over the printed tokens.
Error spanned_range(const Tree& t, TokenRange r, std::string message) {
  const Token* first = r.begin();
  while (first < r.end() && first->is_group(Delimiter::None) && !group_printed(t, first)) ++first;
  const Token* last = last_tree_in(r);
  while (last && last->is_group(Delimiter::None) && !group_printed(t, last)) {
    last = last_tree_in(TokenRange::group_contents(last));
  }
  if (first >= r.end() || !last) return Error::at(Span::call_site(), std::move(message));
  if (!last->is_group()) return Error{std::move(message), first->span, last->span};
  // A group the core built at one span has it for both delimiters.
  const bool close_known = !(last->span_close == last->span);
  return Error{std::move(message), first->span, close_known ? last->span_close : last->span, !close_known};
}

Error spanned(const Tree& t, NodeId id, std::string message) {
  return spanned_range(t, t.tokens(id), std::move(message));
}

// A node that is exactly the identifier `name` (not raw).
bool is_name(const Tree& t, NodeId id, const char* name) {
  const TokenRange r = t.tokens(id);
  return r.flat_size() == 1 && r.begin()->is_ident(name);
}

// The only child of `id`, or kNo when it has none or several.
NodeId only_child(const Tree& t, NodeId id) {
  const NodeId c = t.last_child(id);
  return c != kNo && t.prev_sibling(id, c) == kNo ? c : kNo;
}

// The first token at `p` that is not an invisible group, stepping into
// the groups the parser reads through.
const Token* enter_groups(const Token* p, const Token* end) {
  while (p < end && p->is_group(Delimiter::None) && p->extent > 0) ++p;
  return p;
}

// The first token from `p` on that does not belong to an attribute (`#[..]`,
// or `#![..]` when `inner`), as the lexer writes them, doc comments too,
// read through invisible groups.
const Token* skip_attrs(const Token* p, const Token* end, bool inner) {
  const size_t n = inner ? 2 : 1;
  for (;;) {
    const Token* q = enter_groups(p, end);
    if (end - q <= static_cast<std::ptrdiff_t>(n) || !q->is_punct('#') || (inner && !q[1].is_punct('!')) ||
        !q[n].is_group(Delimiter::Bracket)) {
      return p;
    }
    p = TokenRange::next_tree(q + n);
  }
}

// The first token of `id` after the outer attributes it starts with.
const Token* after_attrs(const Tree& t, NodeId id) {
  const TokenRange r = t.tokens(id);
  return skip_attrs(r.begin(), r.end(), false);
}

// The first top-level token of `id` from `from` on that no child covers
// and is the punctuation `c`, or null.
const Token* own_punct(const Tree& t, NodeId id, const Token* from, char c) {
  const std::vector<NodeId> children = t.children(id);
  size_t k = 0;
  const Token* end = t.tokens(id).end();
  for (const Token* p = from; p < end;) {
    while (k < children.size() && t.tokens(children[k]).end() <= p) ++k;
    if (k < children.size() && t.tokens(children[k]).begin() <= p) {
      p = t.tokens(children[k]).end();
      continue;
    }
    if (p->is_punct(c)) return p;
    p = TokenRange::next_tree(p);
  }
  return nullptr;
}

// The parts of an impl block.
struct Impl {
  NodeId id = kNo;
  NodeId generics = kNo, trait = kNo, self_ty = kNo, where = kNo;
  // The self type as a type path, looking through invisible groups.
  NodeId self_path = kNo;
  std::vector<NodeId> items;
  const Token* unsafety = nullptr;
  const Token* after_attrs = nullptr;
};

Impl impl_parts(const Tree& t, NodeId id) {
  Impl p;
  p.id = id;
  // The braces, in the invisible groups they may come in.
  const Token* brace = last_tree_in(t.tokens(id));
  while (brace && brace->is_group(Delimiter::None)) brace = last_tree_in(TokenRange::group_contents(brace));
  if (!brace) internal_error("an impl block without braces");
  for (NodeId c : t.children(id)) {
    const Kind k = t[c].kind;
    if (t.tokens(c).begin() > brace) {
      if (k != Kind::Attribute) p.items.push_back(c);
    } else if (k == Kind::Attribute) {
      continue;
    } else if (k == Kind::Generics) {
      p.generics = c;
    } else if (k == Kind::WhereClause) {
      p.where = c;
    } else if (k == Kind::Path && p.self_ty == kNo) {
      p.trait = c;
    } else if (p.self_ty == kNo) {
      p.self_ty = c;
    }
  }
  p.after_attrs = after_attrs(t, id);
  for (const Token* q = p.after_attrs; q < brace && !q->is_ident("impl"); q = TokenRange::next_tree(q)) {
    if (q->is_ident("unsafe")) p.unsafety = q;
  }
  if (p.self_ty == kNo) internal_error("an impl block without a self type");
  NodeId ty = p.self_ty;
  while (ty != kNo && t[ty].kind == Kind::TypeGroup) ty = t.last_child(ty);
  if (ty != kNo && t[ty].kind == Kind::TypePath) p.self_path = ty;
  return p;
}

// The parts of a function signature.
struct Sig {
  NodeId generics = kNo, where = kNo, output = kNo, abi = kNo;
  std::vector<NodeId> inputs;
  const Token* unsafety = nullptr;
  const Token* safe = nullptr;
  const Token* fn = nullptr;
  const Token* name = nullptr;   // the tree after `fn`
  const Token* ident = nullptr;  // the name itself
  const Token* paren = nullptr;
};

Sig sig_parts(const Tree& t, NodeId id) {
  Sig s;
  for (NodeId c : t.children(id)) {
    switch (t[c].kind) {
      case Kind::Generics: s.generics = c; break;
      case Kind::WhereClause: s.where = c; break;
      case Kind::ReturnType: s.output = c; break;
      case Kind::Abi: s.abi = c; break;
      case Kind::Receiver:
      case Kind::PatType: s.inputs.push_back(c); break;
      default: break;
    }
  }
  const TokenRange r = t.tokens(id);
  for (const Token* p = r.begin(); p < r.end(); p = TokenRange::next_tree(p)) {
    if (p->is_ident("unsafe")) s.unsafety = p;
    if (p->is_ident("safe")) s.safe = p;
    if (p->is_ident("fn")) {
      s.fn = p;
      break;
    }
  }
  if (!s.fn || s.fn + 1 >= r.end()) internal_error("a signature without a name");
  // The name, in the invisible groups it may come in.
  s.name = s.fn + 1;
  s.ident = s.name;
  while (s.ident->is_group(Delimiter::None) && s.ident->extent > 0) ++s.ident;
  // The parameters: the first group after the name and the generics.
  const Token* p = TokenRange::next_tree(s.name);
  if (s.generics != kNo) p = t.tokens(s.generics).end();
  while (p < r.end() && !p->is_group()) p = TokenRange::next_tree(p);
  if (p >= r.end()) internal_error("a signature without parameters");
  s.paren = p;
  return s;
}

// The parts of a receiver `[&['a]] [mut] self [: Type]`.
struct Receiver {
  bool reference = false;
  const Token* mut = nullptr;
  const Token* self = nullptr;
  const Token* colon = nullptr;
  NodeId ty = kNo;
};

Receiver receiver_parts(const Tree& t, NodeId id) {
  Receiver r;
  const Token* p = after_attrs(t, id);
  const Token* end = t.tokens(id).end();
  if (p < end && p->is_punct('&')) {
    r.reference = true;
    return r;
  }
  if (p < end && p->is_ident("mut")) r.mut = p++;
  if (p < end && p->is_ident("self")) r.self = p++;
  if (p < end && p->is_punct(':')) {
    r.colon = p;
    const NodeId ty = t.last_child(id);
    if (ty != kNo && t.tokens(ty).begin() > p) r.ty = ty;
  }
  return r;
}

// A path type without qualified self that is exactly `name`, or any such
// path type when `name` is null; returns its path.
NodeId plain_type_path(const Tree& t, NodeId ty) {
  if (ty == kNo || t[ty].kind != Kind::TypePath || t.child(ty, Kind::QSelf) != kNo) return kNo;
  return t.child(ty, Kind::Path);
}

// `self: [path::]Pin<&['a] mut Self>`, `mut` before `self` allowed.
bool is_pinned_self_receiver(const Tree& t, NodeId arg) {
  if (t[arg].kind != Kind::Receiver) return false;
  const Receiver r = receiver_parts(t, arg);
  if (r.reference || !r.colon || r.ty == kNo) return false;
  const NodeId path = plain_type_path(t, r.ty);
  if (path == kNo) return false;
  const NodeId last = t.last_child(path);
  if (last == kNo || !t.tokens(last).begin()->is_ident("Pin")) return false;
  const NodeId args = t.last_child(last);
  if (args == kNo || t[args].kind != Kind::AngleBracketedGenericArguments) return false;
  const NodeId arg_ty = only_child(t, args);
  if (arg_ty == kNo || t[arg_ty].kind != Kind::GenericArgument) return false;
  const NodeId reference = only_child(t, arg_ty);
  if (reference == kNo || t[reference].kind != Kind::TypeReference) return false;
  const Token* p = t.tokens(reference).begin() + 1;
  const NodeId elem = t.last_child(reference);
  const NodeId lifetime = t.child(reference, Kind::Lifetime);
  if (lifetime != kNo && t.tokens(lifetime).begin() == p) p = t.tokens(lifetime).end();
  if (!p->is_ident("mut") || elem == kNo || t.tokens(elem).begin() <= p) return false;
  const NodeId pointee = plain_type_path(t, elem);
  return pointee != kNo && is_name(t, pointee, "Self");
}

bool is_unit_type(const Tree& t, NodeId ty) {
  const TokenRange r = t.tokens(ty);
  return t[ty].kind == Kind::TypeTuple && r.flat_size() == 1 && r.begin()->is_group(Delimiter::Parenthesis);
}

Status validate_sig(const Tree& t, NodeId id) {
  const Sig s = sig_parts(t, id);
  if (!s.ident->is_ident("drop")) {
    return Error::at(s.ident->span, "method `" + s.ident->ident_text() + "` is not a member of trait `PinnedDrop`");
  }
  if (s.output != kNo) {
    const NodeId ty = t.last_child(s.output);
    if (ty != kNo && !is_unit_type(t, ty)) return spanned(t, ty, "method `drop` must return the unit type");
  }
  if (s.inputs.empty()) {
    if (s.paren->span == s.paren->span_close) return Error::over_group(s.paren->span, std::string(kTakeSelfMessage));
    return Error{std::string(kTakeSelfMessage), s.paren->span, s.paren->span_close};
  }
  if (s.inputs.size() > 1) {
    // The parameters with their separators, a trailing comma included.
    const Token* end = t.tokens(s.inputs.back()).end();
    if (end < TokenRange::next_tree(s.paren) && end->is_punct(',')) ++end;
    return spanned_range(t, TokenRange(t.tokens(s.inputs.front()).begin(), end), std::string(kTakeSelfMessage));
  }
  if (!is_pinned_self_receiver(t, s.inputs[0])) return spanned(t, s.inputs[0], std::string(kTakeSelfMessage));
  if (s.unsafety) return Error::at(s.unsafety->span, "implementing the method `drop` is not unsafe");
  return {};
}

// The token after the keyword `keyword` among the top-level tokens of `id`.
const Token* name_after(const Tree& t, NodeId id, const char* keyword) {
  const TokenRange r = t.tokens(id);
  for (const Token* p = after_attrs(t, id); p + 1 < r.end(); p = TokenRange::next_tree(p)) {
    if (p->is_ident(keyword)) return p + 1;
  }
  internal_error("an item without its keyword");
}

Status validate_impl(const Tree& t, const Impl& p) {
  for (const Token* a = t.tokens(p.id).begin(); a < p.after_attrs; a = TokenRange::next_tree(a + 1)) {
    // An attribute whose path is the one identifier `pinned_drop`.
    const TokenRange meta = TokenRange::group_contents(a + 1);
    const Token* name = meta.begin();
    while (name < meta.end() && name->is_group(Delimiter::None)) ++name;
    if (name >= meta.end() || !name->is_ident("pinned_drop") || (name + 1 < meta.end() && name[1].is_punct(':'))) {
      continue;
    }
    return Error::spanned(TokenRange(a, TokenRange::next_tree(a + 1)), "duplicate #[pinned_drop] attribute");
  }
  if (p.trait == kNo) return spanned(t, p.self_ty, std::string(kOnlyPinnedDropMessage));
  if (!is_name(t, p.trait, "PinnedDrop")) return spanned(t, p.trait, std::string(kOnlyPinnedDropMessage));
  if (p.unsafety) return Error::at(p.unsafety->span, "implementing the trait `PinnedDrop` is not unsafe");
  if (p.items.empty()) return spanned(t, p.id, "not all trait items implemented, missing: `drop`");
  if (p.self_path == kNo)
    return spanned(t, p.self_ty, "implementing the trait `PinnedDrop` on this type is unsupported");
  for (size_t i = 0; i < p.items.size(); ++i) {
    const NodeId item = p.items[i];
    switch (t[item].kind) {
      case Kind::ImplItemConst:
        return spanned(
            t, item,
            "const `" + name_after(t, item, "const")->ident_text() + "` is not a member of trait `PinnedDrop`");
      case Kind::ImplItemType:
        return spanned(
            t, item, "type `" + name_after(t, item, "type")->ident_text() + "` is not a member of trait `PinnedDrop`");
      case Kind::ImplItemFn: {
        const NodeId sig = t.child(item, Kind::Signature);
        if (sig == kNo) internal_error("a method without a signature");
        VT_CHECK(validate_sig(t, sig));
        if (i != 0) return spanned(t, item, "duplicate definitions with name `drop`");
        continue;
      }
      default:
        // Macro invocations and unparsed items: the whole item is the most
        // useful place to point at.
        return spanned(t, item, "internal error: entered unreachable code: unexpected ImplItem");
    }
  }
  return {};
}

// The contents of the list of an attribute (`#[path(..)]`), or an empty
// range: tokens kept as they are.
TokenRange attr_list(const Tree& t, NodeId attr) {
  NodeId path = t.child(attr, Kind::Path);
  if (path == kNo) {
    const NodeId meta = t.child(attr, Kind::Meta);
    path = meta == kNo ? kNo : t.child(meta, Kind::Path);
  }
  if (path == kNo) return {};
  const Token* p = t.tokens(path).end();
  if (p >= t.tokens(attr).end() || !p->is_group() || p->is_group(Delimiter::None)) return {};
  return TokenRange::group_contents(p);
}

// What every copy out of an impl leaves out or respells, found once for
// all of its edit sets:
// - the invisible groups of `root` that the grammar steps into rather than
//   reads as a group of its own: all but the groups of expressions and
//   types, and those in tokens kept as they are (macro arguments,
//   attribute lists, unparsed syntax). The syntax inside prints without
//   them, so the copy leaves them out too;
// - the closures without parameters written `||` (one joint `|`, as the
//   lexer gives it), whose bars the syntax prints one by one.
struct Cleanups {
  std::vector<const Token*> unwrap;  // the groups, in order
  std::vector<const Token*> bars;    // the joint `|` of each closure
};

Cleanups find_cleanups(const Tree& t, NodeId root) {
  Cleanups c;
  const TokenRange all = t.tokens(root);
  bool any = false;
  for (const Token& tok : all) any = any || tok.is_group(Delimiter::None);
  enum : uint8_t { kDrop, kGroup, kRaw };
  std::vector<uint8_t> keep(any ? all.flat_size() : 0, kDrop);
  auto raw = [&](TokenRange r) {
    for (const Token* p = r.begin(); p < r.end(); ++p) keep[static_cast<size_t>(p - all.begin())] = kRaw;
  };
  for (NodeId id = 0; id < t.size(); ++id) {
    const Kind kind = t[id].kind;
    if (kind == Kind::ExprClosure) {
      const TokenRange r = t.tokens(id);
      const Token* p = after_attrs(t, id);
      while (p < r.end() && p->is_ident()) ++p;  // static, async, move
      if (r.end() - p >= 2 && p->is_punct('|') && p->spacing == Spacing::Joint && p[1].is_punct('|')) {
        c.bars.push_back(p);
      }
      continue;
    }
    if (!any) continue;
    const TokenRange r = t.tokens(id);
    if (r.begin() < all.begin() || r.end() > all.end()) continue;
    switch (kind) {
      case Kind::ExprGroup:
      case Kind::TypeGroup: {
        const Token* last = last_tree_in(r);
        if (last && last->is_group(Delimiter::None)) keep[static_cast<size_t>(last - all.begin())] = kGroup;
        break;
      }
      case Kind::Macro: {
        const Token* last = last_tree_in(r);
        if (last && last->is_group()) raw(TokenRange::group_contents(last));
        break;
      }
      case Kind::Attribute: raw(attr_list(t, id)); break;
      case Kind::Verbatim: raw(r); break;
      default: break;
    }
  }
  if (!any) return c;
  for (const Token* p = all.begin(); p < all.end(); ++p) {
    if (p->is_group(Delimiter::None) && keep[static_cast<size_t>(p - all.begin())] == kDrop) c.unwrap.push_back(p);
  }
  return c;
}

// Adds to `edits` the removal of the invisible groups of `c` outside `skip`.
void unwrap_transparent_groups(const Cleanups& c, TokenRange skip, Edits& edits) {
  for (const Token* p : c.unwrap) {
    if (p < skip.begin() || p >= skip.end()) edits.unwrap(p);
  }
}

// Adds to `edits` the respelling of the empty closures of `c` outside
// `skip` as two lone `|`.
void respell_empty_closures(const Cleanups& c, TokenRange skip, Edits& edits) {
  for (const Token* p : c.bars) {
    if (p >= skip.begin() && p < skip.end()) continue;
    TokenStream bars;
    bars.punct('|', Spacing::Alone, p[0].span).punct('|', Spacing::Alone, p[1].span);
    edits.replace(p, p + 2, std::move(bars));
  }
}

// Appends the parameter `param` as an impl's generics print it: without a
// default, and without the colon of a type parameter with no bounds.
void append_impl_param(const Tree& t, const Edits& edits, NodeId param, TokenStream& out) {
  const TokenRange r = t.tokens(param);
  const Token* start = after_attrs(t, param);
  const Token* eq = own_punct(t, param, start, '=');
  const Token* end = eq ? eq : r.end();
  if (t[param].kind != Kind::TypeParam) {
    edits.emit(TokenRange(r.begin(), end), out);
    return;
  }
  bool bounded = false;
  for (NodeId c : t.children(param)) {
    bounded = bounded || (t[c].kind != Kind::Attribute && t.tokens(c).begin() < end);
  }
  edits.emit(TokenRange(r.begin(), bounded ? end : start + 1), out);
}

// The impl's generics as `impl #impl_generics` prints them: lifetimes
// first, without defaults, with the user's comma after each parameter that
// had one.
void append_impl_generics(const Tree& t, const Edits& edits, NodeId generics, TokenStream& out) {
  std::vector<NodeId> params;
  for (NodeId c : t.children(generics)) {
    const Kind k = t[c].kind;
    if (k == Kind::LifetimeParam || k == Kind::TypeParam || k == Kind::ConstParam) params.push_back(c);
  }
  if (params.empty()) return;
  const TokenRange r = t.tokens(generics);
  out.push(*r.begin());
  size_t printed = 0;
  for (int pass = 0; pass < 2; ++pass) {
    for (NodeId param : params) {
      if ((t[param].kind == Kind::LifetimeParam) != (pass == 0)) continue;
      append_impl_param(t, edits, param, out);
      if (++printed == params.size()) continue;
      const Token* sep = t.tokens(param).end();
      if (sep < r.end() && sep->is_punct(',')) {
        out.push(*sep);
      } else {
        out.punct(',', Spacing::Alone);
      }
    }
  }
  out.push(*(r.end() - 1));
}

// `impl<...> ::vantrel::__private::PinnedDrop for Type where ... { unsafe fn drop(..) {} }`
// emitted beside an error, so that the type still has the implementation
// its generated `Drop` calls.
TokenStream placeholder_impl(const Tree& t, const Impl& p) {
  Edits edits;
  const Cleanups c = find_cleanups(t, p.id);
  unwrap_transparent_groups(c, TokenRange(), edits);
  respell_empty_closures(c, TokenRange(), edits);
  TokenStream generics, self_ty, where;
  if (p.generics != kNo) append_impl_generics(t, edits, p.generics, generics);
  edits.emit(t.tokens(p.self_ty), self_ty);
  if (p.where != kNo) edits.emit(t.tokens(p.where), where);
  return quote<
      "impl #impl_generics ::vantrel::__private::PinnedDrop for #self_ty #where_clause {"
      "  unsafe fn drop(self: ::vantrel::__private::Pin<&mut Self>) {}"
      "}">(generics, self_ty, where);
}

// The braces of a block, in the invisible groups they may come in.
const Token* block_brace(const Tree& t, NodeId block) {
  const TokenRange r = t.tokens(block);
  const Token* brace = enter_groups(r.begin(), r.end());
  if (brace >= r.end() || !brace->is_group(Delimiter::Brace)) internal_error("a block without braces");
  return brace;
}

// The first token of a block's statements, after its inner attributes.
const Token* block_stmts(const Tree& t, NodeId block) {
  const Token* brace = block_brace(t, block);
  return skip_attrs(brace + 1, TokenRange::next_tree(brace), true);
}

// The user's method as a free function `__drop_inner` taking the pinned
// value as `__self`, with `Self` and `self` replaced in its signature and
// body; the impl's generics replace the method's own. Its body starts
// with an empty local `__drop_inner`, so that it cannot call itself
// through that name. Appended to `out`.
void inner_fn(const Tree& t, const Impl& p, const Cleanups& c, NodeId method, NodeId sig_id, const Sig& s,
              const Receiver& r, TokenStream& out) {
  const NodeId block = t.child(method, Kind::Block);
  Edits edits;
  ReplaceReceiver replace(t, p.self_path, edits);
  if (p.generics != kNo) replace.visit(p.generics);
  for (NodeId c : t.children(sig_id)) {
    if (c == s.generics || c == s.where) continue;
    if (c == s.inputs[0]) {
      replace.visit_children(c);
    } else {
      replace.visit(c);
    }
  }
  if (p.where != kNo) replace.visit(p.where);
  replace.visit_children(block);
  TokenStream self_param, colon;
  self_param.ident(known_text(known::kUnderscoreSelf), r.self->span);
  colon.punct(':', Spacing::Alone);
  edits.replace(r.self, r.self + 1, std::move(self_param));
  edits.replace(r.colon, r.colon + 1, std::move(colon));
  unwrap_transparent_groups(c, TokenRange(), edits);
  respell_empty_closures(c, TokenRange(), edits);

  // The allow attribute before the user's own attributes; `default`
  // (specialization) stays on the trait method only.
  out.append(quote<"#[allow(clippy::needless_pass_by_value)]">());
  edits.emit(TokenRange(t.tokens(method).begin(), after_attrs(t, method)), out);
  const NodeId vis = t.child(method, Kind::Visibility);
  if (vis != kNo) edits.emit(t.tokens(vis), out);
  edits.emit(TokenRange(t.tokens(sig_id).begin(), s.name), out);
  out.ident("__drop_inner");
  if (p.generics != kNo) edits.emit(t.tokens(p.generics), out);
  edits.emit(TokenRange(s.paren, TokenRange::next_tree(s.paren)), out);
  if (s.output != kNo) edits.emit(t.tokens(s.output), out);
  if (p.where != kNo) edits.emit(t.tokens(p.where), out);
  const Token* brace = block_brace(t, block);
  const Token* stmts = block_stmts(t, block);
  const size_t g = out.open_group(Delimiter::Brace, brace->span, brace->span_close);
  edits.emit(TokenRange(brace + 1, stmts), out);
  out.append(quote<"fn __drop_inner() {}">());
  edits.emit(TokenRange(stmts, TokenRange::next_tree(brace)), out);
  out.close_group(g);
}

// Rewrites a block that validate_impl accepted.
TokenStream expand_impl(const Tree& t, const Impl& p) {
  const NodeId method = p.items.front();
  const NodeId sig_id = t.child(method, Kind::Signature);
  const NodeId block = t.child(method, Kind::Block);
  if (sig_id == kNo || block == kNo) internal_error("internal error: entered unreachable code");
  const Sig s = sig_parts(t, sig_id);
  if (s.inputs.empty() || t[s.inputs[0]].kind != Kind::Receiver) internal_error("drop() should have a receiver");
  const Receiver r = receiver_parts(t, s.inputs[0]);
  if (!r.self || !r.colon) internal_error("drop() should have a receiver");

  Edits edits;
  edits.insert(p.after_attrs, quote<"#[doc(hidden)]">());
  const TokenRange trait_path = t.tokens(p.trait);
  edits.replace(trait_path.begin(), trait_path.end(),
                quote_spanned<"::vantrel::__private::PinnedDrop">(trait_path.begin()->span));
  TokenStream unsafe_kw;
  unsafe_kw.ident("unsafe");
  edits.insert(s.safe ? s.safe : s.abi != kNo ? t.tokens(s.abi).begin() : s.fn, std::move(unsafe_kw));
  if (r.mut) edits.remove(r.mut, r.mut + 1);
  // The method keeps only its braces and inner attributes, which both
  // functions carry, and calls the inner function.
  const Token* brace = block_brace(t, block);
  // The body holds the inner function, a copy of the method with a few
  // tokens more, and the call.
  TokenStream body;
  body.reserve(t.tokens(method).flat_size() + t.tokens(p.id).flat_size() / 8 + 32);
  const size_t g = body.open_group(Delimiter::Brace, brace->span, brace->span_close);
  const Cleanups c = find_cleanups(t, p.id);
  Edits attrs;
  unwrap_transparent_groups(c, TokenRange(), attrs);
  attrs.emit(TokenRange(brace + 1, block_stmts(t, block)), body);
  inner_fn(t, p, c, method, sig_id, s, r, body);
  TokenStream self_ident;
  self_ident.ident("self", r.self->span);
  body.append(quote<"__drop_inner(#self_ident);">(self_ident));
  body.close_group(g);
  const size_t body_size = body.flat_size();
  edits.replace(brace, TokenRange::next_tree(brace), std::move(body));
  unwrap_transparent_groups(c, TokenRange(brace, TokenRange::next_tree(brace)), edits);
  respell_empty_closures(c, TokenRange(brace, TokenRange::next_tree(brace)), edits);
  // The impl with the method's block replaced by the new body.
  const size_t block_size = static_cast<size_t>(TokenRange::next_tree(brace) - brace);
  TokenStream out;
  out.reserve(t.tokens(p.id).flat_size() - block_size + body_size + 16);
  edits.emit(t.tokens(p.id), out);
  return out;
}

}  // namespace
}  // namespace pd

TokenStream pinned_drop_attribute(const TokenStream& args, TokenRange input) {
  Tree t(input);
  ParseStream ps(input);
  const Token* first = ps.cursor();
  Status parsed = parse_item(ps, t);
  if (parsed.ok() && t.back().kind != Kind::ItemImpl) {
    parsed = Error::at(first ? first->span : ps.scope_span(), "expected `impl`");
  }
  if (parsed.ok()) parsed = ps.expect_end();
  if (!parsed.ok()) return parsed.error().to_compile_error();

  const pd::Impl item = pd::impl_parts(t, t.last());
  Status status;
  if (!args.empty()) {
    status = Error::spanned(args.range(), "unexpected argument: `" + to_display_string(args) + "`");
  } else {
    status = pd::validate_impl(t, item);
  }
  if (status.ok()) return pd::expand_impl(t, item);
  TokenStream out = status.error().to_compile_error();
  if (item.self_path != Tree::kNone) out.append(pd::placeholder_impl(t, item));
  return out;
}

}  // namespace vantrel::flat
