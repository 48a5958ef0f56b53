#include "flat/derive_packed.h"

#include <utility>
#include <vector>

#include "flat/parse.h"
#include "quote/quote.h"

namespace vantrel::flat {

// Helpers in a namespace of their own: the unity builds put every flat
// file in one translation unit.
namespace derive_packed {

// The path node of a meta node (a bare path is its own meta).
NodeId meta_path(const Tree& t, NodeId meta) {
  if (t[meta].kind == Kind::Path) return meta;
  NodeId first = Tree::kNone;
  for (NodeId c = t.last_child(meta); c != Tree::kNone; c = t.prev_sibling(meta, c)) first = c;
  return first;
}

bool path_is(const Tree& t, NodeId path, std::string_view ident) {
  const TokenRange r = t.tokens(path);
  return r.flat_size() == 1 && r.begin()->is_ident(ident);
}

// The group of a `#[repr(...)]` attribute (any delimiter); null for
// another attribute.
const Token* repr_group(const Tree& t, NodeId attr) {
  const NodeId meta = t.last_child(attr);
  if (meta == Tree::kNone || t[meta].kind != Kind::Meta) return nullptr;
  const NodeId path = meta_path(t, meta);
  const Token* next = t.tokens(path).end();
  return next->is_group() && path_is(t, path, "repr") ? next : nullptr;
}

// The comma-separated meta items of a `#[repr(...)]` list, as roots of `t`.
Status parse_repr_items(const Token* group, Tree& t) {
  ParseStream ps = ParseStream::in_group(TokenRange::group_contents(group),
                                         syntax::DelimSpan(group->span, group->span_close), group->delim);
  while (!ps.is_empty()) {
    VT_CHECK(parse_meta(ps, t));
    if (ps.is_empty()) break;
    VT_CHECK(ps.parse_punct(","));
  }
  return {};
}

Status check_repr(const Token* group, bool is_struct) {
  Tree t(TokenRange::group_contents(group));
  VT_CHECK(parse_repr_items(group, t));
  for (NodeId item : t.roots()) {
    const NodeId path = meta_path(t, item);
    if (!path_is(t, path, "packed")) continue;
    const TokenRange tokens = t.tokens(item);
    if (!is_struct) return Error::spanned(tokens, "#[repr(packed)] attribute should be applied to a struct or union");
    if (t[item].kind == Kind::Meta && t.tokens(path).end()->is_punct('=')) {
      return Error::spanned(tokens, "#[repr(packed)] attribute should not be name-value pair");
    }
    return Error::spanned(tokens, "#[vantrel] attribute may not be used on #[repr(packed)] types");
  }
  return {};
}

}  // namespace derive_packed

Result<TokenStream> ensure_not_packed(const DeriveContext& cx) {
  const DeriveInput& in = *cx.in;
  const Tree& t = in.tree;
  for (NodeId attr : in.attrs) {
    if (const Token* group = derive_packed::repr_group(t, attr))
      VT_CHECK(derive_packed::check_repr(group, !cx.is_enum));
  }
  if (cx.is_enum) return TokenStream{};

  // Each field's name or index.
  std::vector<Token> members;
  members.reserve(in.fields.fields.size());
  for (size_t i = 0; i < in.fields.fields.size(); ++i) {
    const FieldView& field = in.fields.fields[i];
    members.push_back(field.ident ? *field.ident : index_literal(i));
  }
  const GenericsTokens& g = cx.item_printed;
  return quote<
      "#[forbid(unaligned_references, safe_packed_borrows)]"
      "fn __assert_not_repr_packed #impl_generics (this: &#ident #ty_generics) #where_clause {"
      "  #(let _ = &this.#members;)*"
      "}">(g.impl_generics, *in.ident, g.ty_generics, g.where_clause, members);
}

}  // namespace vantrel::flat
