// Items, fields, variants and use trees. Kept as Verbatim tokens instead
// of parsed, as the value parser keeps them: declarative macros 2.0 and the
// self type of a negative inherent impl `impl !Trait {}`.
#include "flat/item_internal.h"
#include "flat/parse.h"
#include "syntax/keywords.h"

namespace vantrel::flat {

namespace item_detail {

namespace {

// Whether a node from `mark` on starts at `tok`.
bool starts_node(const Tree& t, uint32_t mark, const Token* tok) {
  // Nodes store their start as an offset from the tree's base token, so the pointer is converted
  // before the comparison.
  const auto at = static_cast<uint32_t>(tok - t.base());
  for (NodeId id = mark; id < t.size(); ++id) {
    if (t[id].begin == at) return true;
  }
  return false;
}

}  // namespace

// Moves the start of a node about to be closed past leading invisible groups: for a group token
// followed by `struct`, the item starts at `struct`. The skipping stops at a group where a node
// added since `o.mark` begins, because the parent would otherwise start after its own child. It
// also stops at the stream position, so a node that consumed nothing keeps its start.
Open read_through(const Open& o, const Tree& t, const ParseStream& ps) {
  Open r = o;
  const Token* end = ps.position();
  while (r.begin < end && r.begin->is_group(Delimiter::None) && !starts_node(t, o.mark, r.begin)) ++r.begin;
  return r;
}

// Closes the node opened at `o` over everything `ps` has consumed since then. Call it once the
// children are in the tree, because `read_through` consults them to choose the start. Children
// therefore precede their parent, and the last node is the outermost one just parsed.
Status close_as(const Open& o, Kind kind, const ParseStream& ps, Tree& t) {
  t.close(read_through(o, t, ps), kind, ps);
  return {};
}

Status parse_vis(ParseStream& ps, Tree& t) {
  const Open o = t.open(ps);
  // At the end of the stream there is no token to look at.
  const bool grouped = ps.peek_invisible_group();
  VT_CHECK(parse_visibility(ps, t));
  // When no visibility was written, the last node may belong to something parsed earlier. The size
  // check against `o.mark` keeps that node from being replaced.
  if (grouped && t.size() > o.mark && t.back().kind == Kind::Visibility &&
      t.back().begin == static_cast<uint32_t>(o.begin - t.base())) {
    // The old node must go before `read_through` runs: it begins at the group token itself and
    // would keep the start from moving. Truncating at the last node removes that one alone and
    // leaves its children in place.
    t.truncate(t.last());
    t.close(read_through(o, t, ps), Kind::Visibility, ps);
  }
  return {};
}

// Consumes an optional keyword and reports whether it was there. The peek comes first, so a stream
// without the keyword stays where it is and no error reaches the caller.
bool eat_keyword(ParseStream& ps, const TextRef& kw) { return ps.peek_keyword(kw) && ps.expect_keyword(kw).ok(); }

bool eat_punct(ParseStream& ps, std::string_view op) { return ps.peek_punct(op) && ps.expect_punct(op).ok(); }

Status parse_ident_or_underscore(ParseStream& ps) {
  if (ps.peek_keyword("_")) {
    VT_CHECK(ps.parse_any_ident());
  } else {
    VT_CHECK(ps.parse_ident());
  }
  return {};
}

// Looks ahead for `a::b!` without consuming anything. `::` takes two tokens, so each further
// segment lies three tokens on: in `a::b!` the index goes from 0 to 3 and the `!` is found at 4. A
// path with generic arguments gives false, since `<` is not an identifier.
bool peek_macro_invocation(const ParseStream& ps) {
  size_t i = 0;
  if (ps.peek_punct("::")) i = 2;
  for (;;) {
    const Token* t = ps.peek_token(i);
    if (!t || !t->is_ident()) return false;
    if (ps.peek_punct_at(i + 1, '!')) return true;
    if (!ps.peek_punct_at(i + 1, "::")) return false;
    i += 3;
  }
}

// Shared by free and impl constants, which both need a value; trait constants have their own
// parser because theirs is optional. It closes no node, so the caller picks the kind.
Status parse_const_rest(ParseStream& ps, Tree& t) {
  VT_CHECK(ps.expect_keyword("const"));
  VT_CHECK(parse_ident_or_underscore(ps));
  VT_CHECK(parse_generics(ps, t));
  VT_CHECK(ps.expect_punct(":"));
  VT_CHECK(parse_type(ps, t));
  VT_CHECK(ps.expect_punct("="));
  VT_CHECK(parse_expr(ps, t));
  VT_CHECK(parse_where_clause(ps, t));
  VT_CHECK(ps.expect_punct(";"));
  return {};
}

// Parses the alias for free items, impl items and trait items, and leaves closing the node to the
// caller. With `trait_item` set, bounds are kept and the `= Type` part may be missing, as in `type
// A: Bound;`. Otherwise the type is required.
Status parse_type_alias(ParseStream& ps, Tree& t, bool trait_item) {
  VT_CHECK(ps.expect_keyword("type"));
  VT_CHECK(ps.parse_ident());
  VT_CHECK(parse_generics(ps, t));
  // A peek for `:` also matches the first half of `::`, hence the second test.
  if (ps.peek_punct(":") && !ps.peek_punct("::")) {
    const Token* start = ps.position();
    VT_CHECK(ps.expect_punct(":"));
    VT_CHECK(parse_bounds(ps, t));
    // Only trait items keep bounds; elsewhere the compiler rejects them.
    if (!trait_item) {
      return Error::spanned(TokenRange(start, ps.position()), "bounds on `type`s in this context have no effect");
    }
  }
  // The where clause may stand before the `=` or after the type, but not in both places. Once one
  // was read in front, a second is left in the stream and fails at the `;` below.
  const bool where_before = ps.peek_keyword("where");
  VT_CHECK(parse_where_clause(ps, t));
  if (!trait_item || ps.peek_punct("=")) {
    VT_CHECK(ps.expect_punct("="));
    VT_CHECK(parse_type(ps, t));
    if (!where_before && ps.peek_keyword("where")) VT_CHECK(parse_where_clause(ps, t));
  }
  VT_CHECK(ps.expect_punct(";"));
  return {};
}

namespace {

using syntax::Lookahead;

// `a, b, c` up to the end of `in`, each element parsed by `one`.
template <class F>
Status parse_comma_list(ParseStream& in, Tree& t, F&& one) {
  // An empty list is accepted and so is a trailing comma, because the end is tested both before an
  // element and after it. A lone comma is passed to `one` as if it were an element.
  while (!in.is_empty()) {
    VT_CHECK(one(in, t));
    if (in.is_empty()) break;
    VT_CHECK(in.expect_punct(","));
  }
  return {};
}

// The inner attributes and items of a braced body, each item parsed by `one`.
template <class F>
Status parse_body(ParseStream& ps, Tree& t, F&& one) {
  // `enter_group` puts the contents into `body` and moves `ps` past the closing brace, so a caller
  // can close its node with `ps` right afterwards. The copy only gives `body` a value to start
  // from.
  ParseStream body = ps;
  VT_CHECK(ps.enter_group(Delimiter::Brace, body));
  VT_CHECK(parse_inner_attrs(body, t));
  while (!body.is_empty()) VT_CHECK(one(body, t));
  return {};
}

// A where clause, and whether there was one.
Status parse_where(ParseStream& ps, Tree& t, bool& written) {
  // This must be read before parsing, which consumes the keyword. A `where` with no predicates
  // still counts as written.
  written = ps.peek_keyword("where");
  return parse_where_clause(ps, t);
}

// `unsafe`? `extern` abi? `{` starts a foreign module.
bool peek_foreign_mod(const ParseStream& ps) {
  // In `unsafe extern "C" {` the keyword is at 1, the literal at 2 and the brace at 3. With no ABI
  // string the brace directly follows `extern`. `extern "C" fn` gives false and is left to the
  // function branch.
  size_t i = ps.peek_keyword("unsafe") ? 1 : 0;
  if (!ps.peek_keyword_at(i, "extern")) return false;
  const Token* t = ps.peek_token(i + 1);
  if (t && t->is_literal()) t = ps.peek_token(i + 2);
  return t && t->is_group(Delimiter::Brace);
}

// `impl<` that opens generics rather than a qualified self type `impl <T>::X`.
bool peek_impl_generics(const ParseStream& ps) {
  // Decides on the first few tokens only. `<T: X>` has an identifier followed by `:` and opens
  // generics, while `<T as X>::Y` has `as` in that place and is parsed as a type.
  if (!ps.peek_punct("<")) return false;
  const Token* t1 = ps.peek_token(1);
  if (!t1) return false;
  if (t1->is_punct('>') || t1->is_punct('#') || syntax::is_word(*t1, "const")) return true;
  size_t next = 2;
  // A lifetime is two tokens, the quote and its name, so in `<'a, T>` the deciding comma is at 3
  // rather than 2.
  if (t1->is_punct('\'')) {
    next = 3;
  } else if (!t1->is_ident()) {
    return false;
  }
  const Token* t = ps.peek_token(next);
  return t && (t->is_punct(':') || t->is_punct(',') || t->is_punct('>') || t->is_punct('='));
}

Status parse_struct(ParseStream& ps, Tree& t, const Open& o) {
  VT_CHECK(ps.expect_keyword("struct"));
  VT_CHECK(ps.parse_ident());
  VT_CHECK(parse_generics(ps, t));
  bool where = false;
  VT_CHECK(parse_where(ps, t, where));
  // A tuple struct carries its where clause after the fields. Once a clause was read before the
  // body, parentheses are no longer accepted, and only braces or `;` may follow.
  if (!where && ps.peek_group(Delimiter::Parenthesis)) {
    VT_CHECK(parse_fields_unnamed(ps, t));
    VT_CHECK(parse_where_clause(ps, t));
    VT_CHECK(ps.expect_punct(";"));
  } else if (ps.peek_group(Delimiter::Brace)) {
    VT_CHECK(parse_fields_named(ps, t));
  } else if (ps.peek_punct(";")) {
    VT_CHECK(ps.expect_punct(";"));
  } else {
    // The peeks are repeated on a `Lookahead` so that the error can list what would have been
    // accepted. Parentheses are listed under the same condition as above.
    Lookahead la(ps);
    if (!where) la.peek_group(Delimiter::Parenthesis);
    la.peek_group(Delimiter::Brace);
    la.peek_punct(";");
    return la.error();
  }
  return close_as(o, Kind::ItemStruct, ps, t);
}

Status parse_enum(ParseStream& ps, Tree& t, const Open& o) {
  VT_CHECK(ps.expect_keyword("enum"));
  VT_CHECK(ps.parse_ident());
  VT_CHECK(parse_generics(ps, t));
  VT_CHECK(parse_where_clause(ps, t));
  ParseStream body = ps;
  VT_CHECK(ps.enter_group(Delimiter::Brace, body));
  VT_CHECK(parse_comma_list(body, t, parse_variant));
  return close_as(o, Kind::ItemEnum, ps, t);
}

Status parse_union(ParseStream& ps, Tree& t, const Open& o) {
  VT_CHECK(ps.expect_keyword("union"));
  VT_CHECK(ps.parse_ident());
  VT_CHECK(parse_generics(ps, t));
  VT_CHECK(parse_where_clause(ps, t));
  VT_CHECK(parse_fields_named(ps, t));
  return close_as(o, Kind::ItemUnion, ps, t);
}

// The signature becomes a child node of its own. Attributes, visibility and a `default` already
// consumed lie in front of it and belong to the item alone.
Status parse_fn_item(ParseStream& ps, Tree& t, const Open& o) {
  VT_CHECK(parse_signature(ps, t));
  VT_CHECK(parse_block(ps, t));
  return close_as(o, Kind::ItemFn, ps, t);
}

// `path! name? group ;?`
Status parse_item_macro(ParseStream& ps, Tree& t, const Open& o) {
  // Two nodes are built: the inner one covers the path, the optional name as in `macro_rules!
  // name`, and the group. The outer one adds the attributes and the `;`, which is optional after
  // any delimiter.
  const Open mac = t.open(ps);
  VT_CHECK(parse_path(ps, t, PathStyle::Mod));
  VT_CHECK(ps.expect_punct("!"));
  if (ps.peek_ident()) VT_CHECK(ps.parse_ident());
  VT_CHECK(ps.parse_any_group());
  VT_CHECK(close_as(mac, Kind::Macro, ps, t));
  eat_punct(ps, ";");
  return close_as(o, Kind::ItemMacro, ps, t);
}

// The trait path of `impl Trait for`, from the type parsed at its place
// (its nodes from `first` on): its node becomes the path's (a path from a
// macro_rules fragment arrives in an invisible group, which is dropped).
Status take_trait_path(Tree& t, uint32_t first) {
  while (t.size() > first + 1 && t.back().kind == Kind::TypeGroup) t.truncate(t.last());
  // The last node is the outermost type, and the loop above has peeled off the groups around it
  // while keeping at least one node. Removing the `TypePath` leaves the path node it contained as
  // the last. A type starting with `<` is refused because a qualified path cannot name a trait.
  TokenRange ty = t.tokens(t.last());
  if (t.back().kind != Kind::TypePath || ty.begin()->is_punct('<')) return Error::spanned(ty, "expected trait path");
  t.truncate(t.last());
  return {};
}

// The trait and the self type can't be told apart until `for` is seen or missing, so the first one
// is parsed as a type in both cases and turned into a trait path afterwards.
Status parse_impl(ParseStream& ps, Tree& t, const Open& o) {
  eat_keyword(ps, "default");
  eat_keyword(ps, "unsafe");
  VT_CHECK(ps.expect_keyword("impl"));
  if (peek_impl_generics(ps)) VT_CHECK(parse_generics(ps, t));
  if (ps.peek_keyword("const") && !ps.peek_punct_at(1, '{')) eat_keyword(ps, "const");
  const Token* bang = nullptr;
  // `impl !Trait for T` (a negative impl), but `impl ! {}` is for the never type.
  if (ps.peek_punct("!") && !ps.peek_punct("!=") &&
      !(ps.peek_token(1) && ps.peek_token(1)->is_group(Delimiter::Brace)) && !ps.peek_keyword_at(1, "where")) {
    bang = ps.peek_token();
    VT_CHECK(ps.expect_punct("!"));
  }
  // Taken after the generics, so that dropping or rewriting the type below leaves their nodes
  // alone.
  const uint32_t first = t.mark();
  VT_CHECK(parse_type(ps, t));
  if (ps.peek_keyword("for")) {
    // This has to precede the self type, because `take_trait_path` works on the last node in the
    // tree.
    VT_CHECK(take_trait_path(t, first));
    VT_CHECK(ps.expect_keyword("for"));
    VT_CHECK(parse_type(ps, t));
  } else if (bang) {
    // `impl !Trait {}`: parsed by Rust (and refused later); kept as tokens.
    t.truncate(first);
    t.leaf(Kind::Verbatim, bang, ps.position());
  }
  VT_CHECK(parse_where_clause(ps, t));
  VT_CHECK(parse_body(ps, t, parse_impl_item));
  return close_as(o, Kind::ItemImpl, ps, t);
}

Status parse_trait(ParseStream& ps, Tree& t, const Open& o) {
  const bool unsafety = eat_keyword(ps, "unsafe");
  const bool auto_token = eat_keyword(ps, "auto");
  VT_CHECK(ps.expect_keyword("trait"));
  VT_CHECK(ps.parse_ident());
  VT_CHECK(parse_generics(ps, t));
  // An alias such as `trait A = B;` is recognised only without `unsafe` and `auto`. With either of
  // them the `=` is left in place and the body parser reports it.
  if (ps.peek_punct("=") && !unsafety && !auto_token) {
    VT_CHECK(ps.expect_punct("="));
    VT_CHECK(parse_bounds(ps, t));
    VT_CHECK(parse_where_clause(ps, t));
    VT_CHECK(ps.expect_punct(";"));
    return close_as(o, Kind::ItemTraitAlias, ps, t);
  }
  if (ps.peek_punct(":") && !ps.peek_punct("::")) {
    VT_CHECK(ps.expect_punct(":"));
    VT_CHECK(parse_bounds(ps, t));
  }
  VT_CHECK(parse_where_clause(ps, t));
  VT_CHECK(parse_body(ps, t, parse_trait_item));
  return close_as(o, Kind::ItemTrait, ps, t);
}

Status parse_mod(ParseStream& ps, Tree& t, const Open& o) {
  eat_keyword(ps, "unsafe");
  VT_CHECK(ps.expect_keyword("mod"));
  VT_CHECK(ps.parse_ident());
  if (!eat_punct(ps, ";")) {
    if (!ps.peek_group(Delimiter::Brace)) {
      Lookahead la(ps);
      la.peek_punct(";");
      la.peek_group(Delimiter::Brace);
      return la.error();
    }
    VT_CHECK(parse_body(ps, t, parse_item));
  }
  return close_as(o, Kind::ItemMod, ps, t);
}

Status parse_use(ParseStream& ps, Tree& t, const Open& o) {
  VT_CHECK(ps.expect_keyword("use"));
  // A leading `::` is consumed here and covered by the item's range; the tree node starts after
  // it.
  eat_punct(ps, "::");
  VT_CHECK(parse_use_tree(ps, t));
  VT_CHECK(ps.expect_punct(";"));
  return close_as(o, Kind::ItemUse, ps, t);
}

Status parse_static(ParseStream& ps, Tree& t, const Open& o) {
  VT_CHECK(ps.expect_keyword("static"));
  eat_keyword(ps, "mut");
  VT_CHECK(ps.parse_ident());
  VT_CHECK(ps.expect_punct(":"));
  VT_CHECK(parse_type(ps, t));
  VT_CHECK(ps.expect_punct("="));
  VT_CHECK(parse_expr(ps, t));
  VT_CHECK(ps.expect_punct(";"));
  return close_as(o, Kind::ItemStatic, ps, t);
}

Status parse_foreign_mod(ParseStream& ps, Tree& t, const Open& o) {
  eat_keyword(ps, "unsafe");
  VT_CHECK(parse_abi(ps, t));
  VT_CHECK(parse_body(ps, t, parse_foreign_item));
  return close_as(o, Kind::ItemForeignMod, ps, t);
}

Status parse_extern_crate(ParseStream& ps, Tree& t, const Open& o) {
  VT_CHECK(ps.expect_keyword("extern"));
  VT_CHECK(ps.expect_keyword("crate"));
  // `self` is tried first because it is a reserved word, as in `extern crate self as name;`.
  if (!eat_keyword(ps, "self")) VT_CHECK(ps.parse_ident());
  if (eat_keyword(ps, "as")) VT_CHECK(parse_ident_or_underscore(ps));
  VT_CHECK(ps.expect_punct(";"));
  return close_as(o, Kind::ItemExternCrate, ps, t);
}

// `macro name(..) { .. }` / `macro name { .. }`, kept as tokens (the outer
// attributes with them).
Status parse_macro2(ParseStream& ps, Tree& t, const Open& o) {
  VT_CHECK(ps.expect_keyword("macro"));
  VT_CHECK(ps.parse_ident());
  if (ps.peek_group(Delimiter::Parenthesis)) ps.next_tree();
  VT_CHECK(ps.braced());
  // The nodes of the attributes and the visibility are dropped, and one leaf from the item's first
  // token to the end of the body stands for all of them.
  t.truncate(o.mark);
  t.leaf(Kind::Verbatim, o.begin, ps.position());
  return {};
}

// The items that follow a visibility (a macro invocation only where it is
// inherited).
Status parse_item_after_vis(ParseStream& ps, Tree& t, const Open& o, bool inherited) {
  // The order of the tests matters. `extern crate` comes before functions, which may also begin
  // with `extern`, and functions come before constants, so that `const fn` is not taken for a
  // constant. Macro invocations come last.
  auto kw = [&](size_t at, const TextRef& w) { return ps.peek_keyword_at(at, w); };
  if (kw(0, "extern") && kw(1, "crate")) return parse_extern_crate(ps, t, o);
  if (syntax::peek_fn_qualifiers(ps)) return parse_fn_item(ps, t, o);
  if (kw(0, "default")) {
    // The fork looks past `default` without moving `ps`, so if no function follows, the word is
    // still there for the later tests, such as a macro path that begins with it.
    ParseStream after = ps.fork();
    after.next_tree();
    if (syntax::peek_fn_qualifiers(after)) {
      eat_keyword(ps, "default");
      return parse_fn_item(ps, t, o);
    }
  }
  if (kw(0, "const")) {
    VT_CHECK(item_detail::parse_const_rest(ps, t));
    return close_as(o, Kind::ItemConst, ps, t);
  }
  if (kw(0, "struct")) return parse_struct(ps, t, o);
  if (kw(0, "enum")) return parse_enum(ps, t, o);
  // `union` is an ordinary identifier elsewhere, so a name must follow; `union!(..)` goes on to
  // the macro test.
  if (kw(0, "union") && ps.peek_ident_at(1)) return parse_union(ps, t, o);
  if (kw(0, "trait") || (kw(0, "unsafe") && (kw(1, "trait") || kw(1, "auto"))) || (kw(0, "auto") && kw(1, "trait")))
    return parse_trait(ps, t, o);
  if (kw(0, "mod") || (kw(0, "unsafe") && kw(1, "mod"))) return parse_mod(ps, t, o);
  if (kw(0, "use")) return parse_use(ps, t, o);
  if (kw(0, "static")) return parse_static(ps, t, o);
  if (kw(0, "type")) {
    VT_CHECK(item_detail::parse_type_alias(ps, t, false));
    return close_as(o, Kind::ItemType, ps, t);
  }
  if (inherited && peek_macro_invocation(ps)) return parse_item_macro(ps, t, o);
  return ps.expected("item");
}

}  // namespace
}  // namespace item_detail

Status parse_item(ParseStream& ps, Tree& t) {
  // Opened before the attributes, so that the item's node covers them.
  const Open o = t.open(ps);
  VT_CHECK(parse_outer_attrs(ps, t));
  return parse_item_with_attrs(ps, t, o);
}

// Parses an item whose outer attributes were already read; `attrs` must be the position opened
// before them. `Nest` bounds the recursion through modules, so deeply nested input ends in an
// error rather than exhausting the stack.
Status parse_item_with_attrs(ParseStream& ps, Tree& t, const Open& attrs) {
  syntax::Nest nest(ps);
  if (nest.too_deep()) return ps.too_deep();
  const Token* vis_first = ps.peek_token();
  const Token* vis_begin = ps.position();
  const uint32_t vis_mark = t.mark();
  VT_CHECK(item_detail::parse_vis(ps, t));
  // A visibility counts as inherited when parsing it consumed no token. Impl blocks require that,
  // and so do macro invocations further down.
  const bool inherited = ps.position() == vis_begin;
  auto kw = [&](size_t at, const TextRef& w) { return ps.peek_keyword_at(at, w); };

  if (kw(0, "macro") && ps.peek_ident_at(1)) return item_detail::parse_macro2(ps, t, attrs);
  if ((kw(0, "default") && (kw(1, "impl") || (kw(1, "unsafe") && kw(2, "impl")))) || kw(0, "impl") ||
      (kw(0, "unsafe") && kw(1, "impl"))) {
    if (!inherited) {
      return Error::spanned(TokenRange(vis_first, ps.position()), "visibility is not allowed on an impl");
    }
    return item_detail::parse_impl(ps, t, attrs);
  }
  if (item_detail::peek_foreign_mod(ps)) {
    // The value tree's foreign module drops a visibility written before it.
    t.truncate(vis_mark);
    // With the visibility gone, the node must not start at it. `pub extern "C" {}` begins at
    // `extern`, but `#[a] pub extern "C" {}` keeps its start at the attribute, and the range then
    // still spans `pub`.
    const Open o{attrs.mark, attrs.begin == vis_begin ? ps.position() : attrs.begin};
    return item_detail::parse_foreign_mod(ps, t, o);
  }
  return item_detail::parse_item_after_vis(ps, t, attrs, inherited);
}

Status parse_field_named(ParseStream& ps, Tree& t) {
  const Open o = t.open(ps);
  VT_CHECK(parse_outer_attrs(ps, t));
  VT_CHECK(item_detail::parse_vis(ps, t));
  VT_CHECK(ps.parse_ident());
  VT_CHECK(ps.expect_punct(":"));
  VT_CHECK(parse_type(ps, t));
  // A field may carry a default value, as in `a: u8 = 1`. The second test keeps `==` from being
  // split into a `=` and a rest.
  if (ps.peek_punct("=") && !ps.peek_punct("==")) {
    VT_CHECK(ps.expect_punct("="));
    VT_CHECK(parse_expr(ps, t));
  }
  return item_detail::close_as(o, Kind::Field, ps, t);
}

Status parse_field_unnamed(ParseStream& ps, Tree& t) {
  const Open o = t.open(ps);
  VT_CHECK(parse_outer_attrs(ps, t));
  VT_CHECK(item_detail::parse_vis(ps, t));
  VT_CHECK(parse_type(ps, t));
  return item_detail::close_as(o, Kind::Field, ps, t);
}

Status parse_fields_named(ParseStream& ps, Tree& t) {
  // Opened on the brace itself and closed with `ps`, which is past the group by then, so the node
  // covers the delimiters. `g` only walks the contents.
  const Open o = t.open(ps);
  ParseStream g = ps;
  VT_CHECK(ps.enter_group(Delimiter::Brace, g));
  VT_CHECK(item_detail::parse_comma_list(g, t, parse_field_named));
  return item_detail::close_as(o, Kind::FieldsNamed, ps, t);
}

Status parse_fields_unnamed(ParseStream& ps, Tree& t) {
  const Open o = t.open(ps);
  ParseStream g = ps;
  VT_CHECK(ps.enter_group(Delimiter::Parenthesis, g));
  VT_CHECK(item_detail::parse_comma_list(g, t, parse_field_unnamed));
  return item_detail::close_as(o, Kind::FieldsUnnamed, ps, t);
}

Status parse_variant(ParseStream& ps, Tree& t) {
  const Open o = t.open(ps);
  VT_CHECK(parse_outer_attrs(ps, t));
  VT_CHECK(item_detail::parse_vis(ps, t));
  VT_CHECK(ps.parse_ident());
  if (ps.peek_group(Delimiter::Brace)) {
    VT_CHECK(parse_fields_named(ps, t));
  } else if (ps.peek_group(Delimiter::Parenthesis)) {
    VT_CHECK(parse_fields_unnamed(ps, t));
  }
  // The discriminant follows the fields, so `A(u8) = 3` is accepted as well as `A = 3`.
  if (item_detail::eat_punct(ps, "=")) VT_CHECK(parse_expr(ps, t));
  return item_detail::close_as(o, Kind::Variant, ps, t);
}

// Recurses once per path segment, not just per brace, so a long path uses up nesting depth too.
// `a::{b, c as _}` gives four nodes in the order `b`, `c as _`, the braces, and then `a` covering
// the whole.
Status parse_use_tree(ParseStream& ps, Tree& t) {
  syntax::Nest nest(ps);
  if (nest.too_deep()) return ps.too_deep();
  const Open o = t.open(ps);
  if (item_detail::eat_punct(ps, "*")) return item_detail::close_as(o, Kind::UseTree, ps, t);
  if (ps.peek_group(Delimiter::Brace)) {
    ParseStream g = ps;
    VT_CHECK(ps.enter_group(Delimiter::Brace, g));
    VT_CHECK(item_detail::parse_comma_list(g, t, parse_use_tree));
    return item_detail::close_as(o, Kind::UseTree, ps, t);
  }
  // These path words are reserved, so they go through `parse_any_ident` instead of `parse_ident`.
  if (ps.peek_keyword("self") || ps.peek_keyword("super") || ps.peek_keyword("crate") || ps.peek_keyword("Self")) {
    VT_CHECK(ps.parse_any_ident());
  } else {
    VT_CHECK(ps.parse_ident());
  }
  if (item_detail::eat_punct(ps, "::")) {
    VT_CHECK(parse_use_tree(ps, t));
  } else if (item_detail::eat_keyword(ps, "as")) {
    VT_CHECK(item_detail::parse_ident_or_underscore(ps));
  }
  return item_detail::close_as(o, Kind::UseTree, ps, t);
}

}  // namespace vantrel::flat
