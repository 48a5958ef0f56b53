#include "flat/derive_generics.h"

#include <cstddef>
#include <utility>
#include <vector>

#include "syntax/common.h"
#include "utils/tokens.h"

namespace vantrel::flat {

// Helpers in a namespace of their own: the unity builds put every flat
// file in one translation unit.
namespace generics_print {

// A generic parameter and the `,` the user wrote after it (null: none).
// The projection lifetime, which the user did not write, has no node.
struct Param {
  Kind kind;
  NodeId node;
  const Token* sep;
  bool is_lifetime() const { return kind == Kind::LifetimeParam; }
};

// The children are walked last first, into a list made once and turned
// round.
std::vector<Param> params_of(const Tree& t, NodeId generics) {
  std::vector<Param> out;
  if (generics == Tree::kNone) return out;
  size_t n = 0;
  for (NodeId c = t.last_child(generics); c != Tree::kNone; c = t.prev_sibling(generics, c)) ++n;
  out.reserve(n);
  const Token* gt = t.tokens(generics).end() - 1;
  for (NodeId c = t.last_child(generics); c != Tree::kNone; c = t.prev_sibling(generics, c)) {
    const Token* after = t.tokens(c).end();
    out.push_back(Param{t[c].kind, c, after < gt && after->is_punct(',') ? after : nullptr});
  }
  for (size_t i = 0, j = out.size(); i + 1 < j; ++i, --j) std::swap(out[i], out[j - 1]);
  return out;
}

// The user's tokens [begin, end), with the edits inside them applied.
void copy(TokenStream& out, const Token* begin, const Token* end, const Edits* edits) {
  if (edits) {
    edits->emit(TokenRange(begin, end), out);
  } else {
    out.append(TokenRange(begin, end));
  }
}

// The user's punctuation token, or a call-site one where there is none.
void punct_or_default(TokenStream& out, std::string_view op, const Token* tok) {
  if (tok) {
    out.push(*tok);
  } else {
    syntax::print_punct(out, op, syntax::Punct{});
  }
}

void print_lifetime(TokenStream& out, std::string_view lifetime) {
  syntax::to_tokens(syntax::make_lifetime(lifetime), out);
}

// The children are walked last first (`last_child`, `prev_sibling`), which
// needs no list of them.

// The first token of `id` after its outer attributes, which are its first
// children.
const Token* after_attrs(const Tree& t, NodeId id) {
  const Token* at = nullptr;  // the end of the last attribute before which only attributes come
  for (NodeId c = t.last_child(id); c != Tree::kNone; c = t.prev_sibling(id, c)) {
    if (t[c].kind != Kind::Attribute) {
      at = nullptr;
    } else if (!at) {
      at = t.tokens(c).end();
    }
  }
  return at ? at : t.tokens(id).begin();
}

// The first `=` in [begin, end), or null.
const Token* first_eq(const Token* begin, const Token* end) {
  for (const Token* at = begin; at < end; ++at) {
    if (at->is_punct('=')) return at;
  }
  return nullptr;
}

// The `=` of a parameter's default, among the tokens no child covers.
const Token* own_eq(const Tree& t, NodeId id) {
  const Token* found = nullptr;
  const Token* gap_end = t.tokens(id).end();
  for (NodeId c = t.last_child(id); c != Tree::kNone; c = t.prev_sibling(id, c)) {
    if (const Token* eq = first_eq(t.tokens(c).end(), gap_end)) found = eq;
    gap_end = t.tokens(c).begin();
  }
  if (const Token* eq = first_eq(t.tokens(id).begin(), gap_end)) found = eq;
  return found;
}

// A parameter as impl generics have it: bounds kept (a type's `:` only
// with bounds after it), defaults dropped.
void impl_param(const Tree& t, const Param& p, std::string_view lifetime, const Edits* edits, TokenStream& out) {
  if (p.node == Tree::kNone) return print_lifetime(out, lifetime);
  const TokenRange r = t.tokens(p.node);
  if (p.kind == Kind::TypeParam) {
    const Token* ident = after_attrs(t, p.node);
    const Token* eq = own_eq(t, p.node);
    const Token* cut = eq ? eq : r.end();
    bool bounds = false;
    for (NodeId c = t.last_child(p.node); c != Tree::kNone; c = t.prev_sibling(p.node, c)) {
      if (t[c].kind != Kind::Attribute && t.tokens(c).begin() < cut) bounds = true;
    }
    copy(out, r.begin(), bounds ? cut : ident + 1, edits);
    return;
  }
  if (p.kind == Kind::ConstParam) {
    NodeId ty = Tree::kNone;  // the first child that is no attribute
    for (NodeId c = t.last_child(p.node); c != Tree::kNone; c = t.prev_sibling(p.node, c)) {
      if (t[c].kind != Kind::Attribute) ty = c;
    }
    if (ty != Tree::kNone) {
      copy(out, r.begin(), t.tokens(ty).end(), edits);  // up to the end of the type
      return;
    }
  }
  copy(out, r.begin(), r.end(), edits);
}

// A parameter as type generics have it: its lifetime or name.
void ty_param(const Tree& t, const Param& p, std::string_view lifetime, TokenStream& out) {
  if (p.node == Tree::kNone) return print_lifetime(out, lifetime);
  if (p.kind == Kind::LifetimeParam) {
    out.append(t.tokens(t.child(p.node, Kind::Lifetime)));
    return;
  }
  const Token* name = after_attrs(t, p.node);
  out.push(p.kind == Kind::ConstParam ? name[1] : name[0]);
}

// Lifetimes first, then types and constants, each group in declared order,
// with the comma written after each (a call-site one where none was).
template <class F>
void print_reordered(const std::vector<Param>& params, const Token* lt, const Token* gt, TokenStream& out,
                     F&& print_param) {
  if (params.empty()) return;
  punct_or_default(out, "<", lt);
  size_t printed = 0;
  for (int pass = 0; pass < 2; ++pass) {
    for (const Param& p : params) {
      if (p.is_lifetime() != (pass == 0)) continue;
      print_param(p, out);
      if (++printed < params.size()) punct_or_default(out, ",", p.sep);
    }
  }
  punct_or_default(out, ">", gt);
}

void print_split(const Tree& t, const std::vector<Param>& params, const Token* lt, const Token* gt,
                 std::string_view lifetime, const Edits* edits, GenericsTokens& out) {
  print_reordered(params, lt, gt, out.impl_generics,
                  [&](const Param& p, TokenStream& ts) { impl_param(t, p, lifetime, edits, ts); });
  print_reordered(params, lt, gt, out.ty_generics,
                  [&](const Param& p, TokenStream& ts) { ty_param(t, p, lifetime, ts); });
}

// `ident<'a, T, N>: 'lifetime`.
void outlives_predicate(const Tree& t, const std::vector<Param>& params, std::string_view lifetime, const Token& ident,
                        TokenStream& out) {
  out.push(ident);
  if (!params.empty()) {
    out.punct('<', Spacing::Alone);
    bool first = true;
    for (int pass = 0; pass < 2; ++pass) {
      for (const Param& p : params) {
        if (p.is_lifetime() != (pass == 0)) continue;
        if (!first) out.punct(',', Spacing::Alone);
        first = false;
        ty_param(t, p, lifetime, out);
      }
    }
    out.punct('>', Spacing::Alone);
  }
  syntax::print_punct(out, ":", syntax::Punct{});
  print_lifetime(out, lifetime);
}

// Lengthens `lifetime_name` past every lifetime declared in the subtree of
// `root`.
void lengthen_past_declared(const Tree& t, NodeId root, std::string& lifetime_name) {
  if (root == Tree::kNone) return;
  for (NodeId id = t.first_of(root); id <= root; ++id) {
    if (t[id].kind != Kind::LifetimeParam) continue;
    const TokenRange lt = t.tokens(t.child(id, Kind::Lifetime));
    utils::lengthen_past(lifetime_name, lt.begin()[1].text.view());
  }
}

}  // namespace generics_print

GenericsTokens item_generics(const Tree& t, NodeId generics, NodeId where_clause, const Edits* edits) {
  GenericsTokens out;
  item_generics(t, generics, where_clause, edits, out);
  return out;
}

void item_generics(const Tree& t, NodeId generics, NodeId where_clause, const Edits* edits, GenericsTokens& out) {
  const std::vector<generics_print::Param> params = generics_print::params_of(t, generics);
  if (!params.empty()) {
    const TokenRange r = t.tokens(generics);
    // Each form is at most the tokens written, edits aside.
    out.params.reserve(r.flat_size());
    out.impl_generics.reserve(r.flat_size());
    out.ty_generics.reserve(r.flat_size());
    generics_print::copy(out.params, r.begin(), r.end(), edits);
    generics_print::print_split(t, params, r.begin(), r.end() - 1, {}, edits, out);
  }
  if (where_clause != Tree::kNone && t.last_child(where_clause) != Tree::kNone) {
    const TokenRange w = t.tokens(where_clause);
    generics_print::copy(out.where_clause, w.begin(), w.end(), edits);
  }
}

TokenStream item_ty_generics(const Tree& t, NodeId generics) {
  TokenStream out;
  const std::vector<generics_print::Param> params = generics_print::params_of(t, generics);
  if (params.empty()) return out;
  const TokenRange r = t.tokens(generics);
  out.reserve(r.flat_size());
  generics_print::print_reordered(
      params, r.begin(), r.end() - 1, out,
      [&](const generics_print::Param& p, TokenStream& ts) { generics_print::ty_param(t, p, {}, ts); });
  return out;
}

GenericsTokens proj_generics(const Tree& t, NodeId generics, NodeId where_clause, std::string_view lifetime,
                             const Token& ident, const Edits* edits) {
  GenericsTokens out;
  proj_generics(t, generics, where_clause, lifetime, ident, edits, out);
  return out;
}

void proj_generics(const Tree& t, NodeId generics, NodeId where_clause, std::string_view lifetime, const Token& ident,
                   const Edits* edits, GenericsTokens& out) {
  const std::vector<generics_print::Param> params = generics_print::params_of(t, generics);
  const Token* lt = nullptr;
  const Token* gt = nullptr;
  // The written tokens, and the lifetime, its `,`, the `<>` and the
  // predicate's own tokens beside them (edits aside).
  const size_t written = generics == Tree::kNone ? 0 : t.tokens(generics).flat_size();
  constexpr size_t kAdded = 8;
  out.params.reserve(written + kAdded);
  out.impl_generics.reserve(written + kAdded);
  out.ty_generics.reserve(written + kAdded);
  out.where_clause.reserve((where_clause == Tree::kNone ? 0 : t.tokens(where_clause).flat_size()) + written +
                           2 * kAdded);
  if (!params.empty()) {
    lt = t.tokens(generics).begin();
    gt = t.tokens(generics).end() - 1;
  }
  generics_print::punct_or_default(out.params, "<", lt);
  generics_print::print_lifetime(out.params, lifetime);
  if (!params.empty()) {
    syntax::print_punct(out.params, ",", syntax::Punct{});
    generics_print::copy(out.params, lt + 1, gt, edits);
  }
  generics_print::punct_or_default(out.params, ">", gt);

  std::vector<generics_print::Param> all;
  all.reserve(params.size() + 1);
  all.push_back(generics_print::Param{Kind::LifetimeParam, Tree::kNone, nullptr});
  // A loop, not insert: GCC 12 at -O3 warns of an impossible size in the
  // inlined range insertion (-Wstringop-overflow).
  for (const generics_print::Param& p : params) all.push_back(p);
  generics_print::print_split(t, all, lt, gt, lifetime, edits, out);

  TokenStream& w = out.where_clause;
  if (where_clause != Tree::kNone) {
    const TokenRange r = t.tokens(where_clause);
    generics_print::copy(w, r.begin(), r.end(), edits);
    const bool has_predicates = t.last_child(where_clause) != Tree::kNone;
    if (has_predicates && !r.end()[-1].is_punct(',')) syntax::print_punct(w, ",", syntax::Punct{});
  } else {
    syntax::print_keyword(w, "where", Span{});
  }
  generics_print::outlives_predicate(t, params, lifetime, ident, w);
}

void determine_lifetime_name(std::string& lifetime_name, const Tree& t, NodeId generics, NodeId where_clause) {
  generics_print::lengthen_past_declared(t, generics, lifetime_name);
  generics_print::lengthen_past_declared(t, where_clause, lifetime_name);
}

void determine_visibility(const Tree& t, NodeId vis, TokenStream& out) {
  if (vis == Tree::kNone) return;
  const TokenRange r = t.tokens(vis);
  if (r.flat_size() != 1 || !r.begin()->is_ident("pub")) {
    out.append(r);
    return;
  }
  const Span span = r.begin()->span;
  syntax::print_keyword(out, "pub", span);
  const size_t g = out.open_group(Delimiter::Parenthesis, span);
  out.push(syntax::make_ident("crate", span));
  out.close_group(g);
}

}  // namespace vantrel::flat
