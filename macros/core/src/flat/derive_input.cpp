/*
 * Parses one derive item into a flat tree and sorts its nodes into views, then searches attribute
 * lists for markers and for the arguments carried by `#[pin(...)]`. A fork first checks the item's
 * keyword, the real parse fills the tree, and one pass over the item's children files them by
 * kind. Names, the keyword and an enum's braces are found by position, next to the nodes or tokens
 * around them. The views hold node ids and token pointers, so they mean something only together
 * with the tree and input they came from.
 */
#include "flat/derive_input.h"

#include <string>
#include <utility>

#include "flat/parse.h"
#include "syntax/common.h"
#include "syntax/parse_stream.h"

namespace vantrel::flat {

// Helpers in a namespace of their own: the unity builds put every flat
// file in one translation unit.
namespace input_views {

bool is_fields(Kind k) { return k == Kind::FieldsNamed || k == Kind::FieldsUnnamed; }

// The first token after the leading attributes and visibility of `id`.
const Token* after_prefix(const Tree& t, NodeId id, const std::vector<NodeId>& children) {
  // Without a prefix the answer is the node's own first token; for `#[a] pub struct S` it is
  // `struct`, where `pub` ends.
  const Token* at = t.tokens(id).begin();
  for (NodeId c : children) {
    if (t[c].kind != Kind::Attribute && t[c].kind != Kind::Visibility) break;
    at = t.tokens(c).end();
  }
  return at;
}

// The children are walked last first (`last_child`, `prev_sibling`), which
// needs no list of them: a field is its attributes, a visibility, its type
// and perhaps a default value, which is not read.
FieldView field_view(const Tree& t, NodeId id, bool named) {
  // Traced on `#[pin] pub a: T = x`: `x` is taken as the type, `T` replaces it, then `pub` sets
  // the prefix end and the visibility, and `#[pin]` is added, leaving `T` as the type and `a` as
  // the name.
  FieldView f;
  f.node = id;
  const Token* prefix_end = nullptr;  // the end of the attributes and visibility before the type
  for (NodeId c = t.last_child(id); c != Tree::kNone; c = t.prev_sibling(id, c)) {
    const Kind k = t[c].kind;
    if (k == Kind::Attribute || k == Kind::Visibility) {
      // The walk runs backwards, so the first prefix node met is the last one in the source, and
      // the name starts where it ends.
      if (!prefix_end) prefix_end = t.tokens(c).end();
      if (k == Kind::Attribute) {
        f.attrs.push_back(c);
      } else if (f.vis == Tree::kNone) {
        f.vis = c;
      }
    } else {
      // An earlier child than any seen so far: what came after it is no prefix.
      f.ty = c;
      f.attrs.clear();
      f.vis = Tree::kNone;
      prefix_end = nullptr;
    }
  }
  // Back to source order, without <algorithm> in this unit.
  for (size_t i = 0, j = f.attrs.size(); i + 1 < j; ++i, --j) std::swap(f.attrs[i], f.attrs[j - 1]);
  if (named) f.ident = prefix_end ? prefix_end : t.tokens(id).begin();
  return f;
}

FieldsView fields_view(const Tree& t, NodeId id) {
  FieldsView out;
  if (id == Tree::kNone) return out;
  out.kind = t[id].kind;
  out.node = id;
  const bool named = out.kind == Kind::FieldsNamed;
  size_t count = 0;
  for (NodeId c = t.last_child(id); c != Tree::kNone; c = t.prev_sibling(id, c)) ++count;
  out.fields.reserve(count);
  for (NodeId c : t.children(id)) out.fields.push_back(field_view(t, c, named));
  return out;
}

VariantView variant_view(const Tree& t, NodeId id) {
  VariantView v;
  v.node = id;
  const std::vector<NodeId> children = t.children(id);
  NodeId fields = Tree::kNone;
  for (NodeId c : children) {
    const Kind k = t[c].kind;
    if (k == Kind::Attribute) {
      v.attrs.push_back(c);
    } else if (is_fields(k)) {
      fields = c;
    } else if (k != Kind::Visibility) {
      v.discriminant = c;
    }
  }
  v.ident = after_prefix(t, id, children);
  v.fields = fields_view(t, fields);
  return v;
}

InputKind input_kind(Kind k) {
  switch (k) {
    case Kind::ItemStruct: return InputKind::Struct;
    case Kind::ItemEnum: return InputKind::Enum;
    case Kind::ItemUnion: return InputKind::Union;
    default: return InputKind::Other;
  }
}

void read_item(DeriveInput& in) {
  const Tree& t = in.tree;
  const std::vector<NodeId> children = t.children(in.item);
  in.keyword = after_prefix(t, in.item, children);
  // The name is taken to be the token right after the keyword, as it is for the three kinds that
  // reach this function.
  in.ident = in.keyword + 1;
  NodeId fields = Tree::kNone;
  for (NodeId c : children) {
    const Kind k = t[c].kind;
    if (k == Kind::Attribute) in.attrs.push_back(c);
    if (k == Kind::Visibility) in.vis = c;
    if (k == Kind::Generics) in.generics = c;
    if (k == Kind::WhereClause) in.where_clause = c;
    if (is_fields(k)) fields = c;
    if (k == Kind::Variant) in.variants.push_back(variant_view(t, c));
  }
  if (in.kind == InputKind::Enum) {
    // The braces follow the name, generics and where clause.
    const Token* p = in.ident + 1;
    // The later assignment wins because a where clause stands after the generics: in `enum E<T>
    // where T: X { A }` the pointer moves from `<` to `where` to the braces.
    if (in.generics != Tree::kNone) p = t.tokens(in.generics).end();
    if (in.where_clause != Tree::kNone) p = t.tokens(in.where_clause).end();
    in.brace = p;
  }
  in.fields = fields_view(t, fields);
}

// The meta (a Path or Meta node) of an attribute node.
NodeId attr_meta(const Tree& t, NodeId attr) { return t.last_child(attr); }

// The path node of a meta node.
NodeId meta_path(const Tree& t, NodeId meta) {
  if (t[meta].kind == Kind::Path) return meta;
  NodeId c = t.last_child(meta);
  for (NodeId p = c; p != Tree::kNone; p = t.prev_sibling(meta, p)) c = p;
  return c;
}

// The token after the path of a list or name-value meta: its group or `=`.
const Token* after_path(const Tree& t, NodeId attr) {
  const NodeId meta = attr_meta(t, attr);
  if (t[meta].kind == Kind::Path) return nullptr;
  return t.tokens(meta_path(t, meta)).end();
}

Error spanned_attr(const Tree& t, NodeId attr, std::string message) {
  return Error::spanned(t.tokens(attr), std::move(message));
}

std::string path_text(const Tree& t, NodeId path) {
  const TokenRange tokens = t.tokens(path);
  // A leading `::` belongs to no segment, so it is restored here. Generic arguments inside a
  // segment are dropped, because its first token alone is read.
  std::string text = tokens.begin()->is_punct(':') ? "::" : "";
  bool first = true;
  for (NodeId seg : t.children(path)) {
    if (!first) text += "::";
    first = false;
    text += t.tokens(seg).begin()->ident_text();
  }
  return text;
}

// The argument tokens of a list-form attribute as a stream for a custom
// grammar (args.cpp's list_arguments).
Result<ParseStream> list_arguments(const Tree& t, NodeId attr) {
  const Token* next = after_path(t, attr);
  if (next && next->is_group()) {
    return ParseStream::in_group(TokenRange::group_contents(next), syntax::DelimSpan(next->span, next->span_close),
                                 Delimiter::None);
  }
  const NodeId path = meta_path(t, attr_meta(t, attr));
  const std::string text = path_text(t, path);
  if (next) return Error::at(next->span, "expected parentheses: #[" + text + "(...)]");
  const std::vector<NodeId> segments = t.children(path);
  return Error{"expected attribute arguments in parentheses: #[" + text + "(...)]",
               t.tokens(segments.front()).begin()->span, t.tokens(segments.back()).begin()->span};
}

// The payload of `__private(...)`, when the arguments have that form.
std::optional<TokenRange> carrier_payload(ParseStream& input) {
  ParseStream ahead = input.fork();
  Result<syntax::Ident> private_ident = ahead.parse_ident();
  if (!private_ident) return std::nullopt;
  // Advancing before the name is compared leaves the verdict to read_carrier's end check:
  // `#[pin(x)]` is used up and yields no payload, while in `#[pin(x y)]` the `y` remains and
  // becomes an error. `#[pin()]` consumes nothing and also yields no payload.
  input.advance_to(ahead);
  if (!private_ident->is_ident("__private")) return std::nullopt;
  Result<syntax::GroupStream> group = ahead.parenthesized();
  if (!group) return std::nullopt;
  input.advance_to(ahead);
  return group->content.rest();
}

Result<std::optional<TokenRange>> read_carrier(const Tree& t, NodeId attr) {
  VT_TRY(input, list_arguments(t, attr));
  std::optional<TokenRange> payload = carrier_payload(input);
  VT_CHECK(input.expect_end());
  return payload;
}

}  // namespace input_views

Result<DeriveInput> parse_derive_input(TokenRange input) {
  DeriveInput in(input);
  Tree& t = in.tree;
  ParseStream ps(input);
  {
    ParseStream ahead = ps.fork();
    VT_CHECK(parse_outer_attrs(ahead, t));
    VT_CHECK(parse_visibility(ahead, t));
    // The fork's attributes and visibility put nodes in the tree, and parse_item below reads the
    // same tokens again from `ps`; without emptying the tree they would be there twice.
    t.truncate(0);
    syntax::Lookahead look(ahead);
    if (!look.peek_keyword("struct") && !look.peek_keyword("enum") && !look.peek_keyword("union")) {
      return look.error();
    }
  }
  VT_CHECK(parse_item(ps, t));
  VT_CHECK(ps.expect_end());
  in.item = t.last();
  in.kind = input_views::input_kind(t.back().kind);
  // `union` is no reserved word in Rust, so passing the keyword check does not settle the kind.
  // For Other the views stay empty, since the token positions read_item relies on need not exist.
  if (in.kind != InputKind::Other) input_views::read_item(in);
  return in;
}

bool attr_is(const Tree& t, NodeId attr, std::string_view ident) {
  // The path ends before any arguments, so both `#[pin]` and `#[pin(x)]` match `pin`, whereas
  // `::pin` and `a::pin` have more than one token and do not.
  const TokenRange path = t.tokens(input_views::meta_path(t, input_views::attr_meta(t, attr)));
  return path.flat_size() == 1 && path.begin()->is_ident(ident);
}

Result<std::optional<size_t>> position_exact(const Tree& t, std::span<const NodeId> attrs, std::string_view ident) {
  std::optional<size_t> found;
  for (size_t i = 0; i < attrs.size(); ++i) {
    if (!attr_is(t, attrs[i], ident)) continue;
    // The duplicate test comes before the argument test: `#[pin] #[pin(x)]` reports the duplicate,
    // but `#[pin(x)] #[pin]` already stops at the first attribute's parenthesis.
    if (found) return input_views::spanned_attr(t, attrs[i], "duplicate #[" + std::string(ident) + "] attribute");
    found = i;
    if (const Token* next = input_views::after_path(t, attrs[i]))
      return Error::at(next->span, "unexpected token in attribute");
  }
  return found;
}

NodeId find_attr(const Tree& t, std::span<const NodeId> attrs, std::string_view ident) {
  for (NodeId a : attrs) {
    if (attr_is(t, a, ident)) return a;
  }
  return Tree::kNone;
}

Result<args::Args> parse_args(const Tree& t, std::span<const NodeId> attrs) {
  // This test comes first, so a repeated `#[vantrel]` is reported even when the `pin` carrier is
  // absent or malformed.
  if (NodeId attr = find_attr(t, attrs, "vantrel"); attr != Tree::kNone) {
    return input_views::spanned_attr(t, attr, "duplicate #[vantrel] attribute");
  }
  NodeId first = Tree::kNone;
  NodeId second = Tree::kNone;
  for (NodeId a : attrs) {
    if (!attr_is(t, a, "pin")) continue;
    if (first != Tree::kNone) {
      second = a;
      break;
    }
    first = a;
  }
  if (first == Tree::kNone) return Error::spanned(TokenRange(), "#[vantrel] attribute has been removed");

  VT_TRY(payload, input_views::read_carrier(t, first));
  if (second != Tree::kNone) {
    // Read just for its errors: a malformed second carrier is reported ahead of the duplicate.
    VT_TRY(other, input_views::read_carrier(t, second));
    (void)other;
    // The blame goes to the second attribute when the first holds the payload, and to the first
    // otherwise.
    return input_views::spanned_attr(t, payload ? second : first, "duplicate #[pin] attribute");
  }
  if (!payload) {
    return input_views::spanned_attr(t, first, "#[pin] attribute may only be used on fields of structs or variants");
  }
  ParseStream input(*payload);
  VT_TRY(args, args::parse_args_payload(input));
  VT_CHECK(input.expect_end());
  return args;
}

}  // namespace vantrel::flat
