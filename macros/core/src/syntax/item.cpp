// Items. Kept as Verbatim tokens instead of parsed: declarative macros 2.0
// (`macro name(..) { .. }`, `pub macro name { .. }`), an unstable form whose
// body is plain tokens anyway, and the self type of a negative inherent impl
// `impl !Trait {}` (which Rust parses and then refuses).
#include "syntax/item.h"

#include "syntax/keywords.h"
#include "syntax/syntax.h"

namespace vantrel::syntax {

// Parses Rust items from a token stream into syntax trees, prints such trees back to tokens, and
// walks them for a mutable visitor. Parsing enters at parse_item, which reads the outer attributes
// and lets parse_item_with_attrs pick a parser by look-ahead; modules, impls, traits and foreign
// blocks then parse their bodies item by item. The ParseStream is the shared state: a parser moves
// it forward as it reads, so the order of calls is the order of the grammar. A where clause is
// stored inside Generics wherever it was written, and the printers here must place it themselves.
// The visit functions at the end hand child nodes back to the visitor in a fixed order.
std::vector<Field>* Fields::fields() {
  if (auto* n = get_if<FieldsNamed>(&kind)) return &n->named.items;
  if (auto* u = get_if<FieldsUnnamed>(&kind)) return &u->unnamed.items;
  return nullptr;
}

// Reuses the non-const lookup by casting const away. This holds as long as that lookup only reads;
// the result becomes const again on return.
const std::vector<Field>* Fields::fields() const { return const_cast<Fields*>(this)->fields(); }

// A unit form counts as zero, so `S;` and `S {}` give the same size. Use fields() to tell them
// apart: it is null for the first and an empty list for the second.
size_t Fields::size() const {
  const auto* f = fields();
  return f ? f->size() : 0;
}

// Looks at the first input alone and gives null when there are no inputs or the first one is a
// typed pattern. The pointer refers into `inputs`, so it must not be kept across changes to that
// list.
const Receiver* Signature::receiver() const {
  if (inputs.empty()) return nullptr;
  return get_if<Receiver>(&inputs[0].kind);
}

// Gives null for a Verbatim item, whose attributes, if it has some, are already part of its
// tokens; callers must test for that. The other kinds must have a member called `attrs`, or this
// does not compile.
std::vector<Attribute>* Item::attrs() {
  return visit(
      [](auto& x) -> std::vector<Attribute>* {
        if constexpr (std::is_same_v<std::decay_t<decltype(x)>, Verbatim>) {
          return nullptr;
        } else {
          return &x.attrs;
        }
      },
      kind);
}

const std::vector<Attribute>* Item::attrs() const { return const_cast<Item*>(this)->attrs(); }

// ---- parsing ----

namespace {

// A missing keyword is not an error: the result holds an empty optional and the stream stays where
// it was. An error can come only from the parse after the successful peek.
Result<std::optional<Span>> opt_kw(ParseStream& ps, std::string_view kw) {
  if (!ps.peek_keyword(kw)) return std::optional<Span>{};
  VT_TRY(s, ps.parse_keyword(kw));
  return std::optional<Span>{s};
}

// The punctuation counterpart of opt_kw, with the same rule: absent means an empty optional and
// nothing consumed.
Result<std::optional<Punct>> opt_punct(ParseStream& ps, std::string_view op) {
  if (!ps.peek_punct(op)) return std::optional<Punct>{};
  VT_TRY(p, ps.parse_punct(op));
  return std::optional<Punct>{p};
}

// An identifier or `_` (const items, extern crate renames).
Result<Ident> parse_ident_or_underscore(ParseStream& ps) {
  // `_` is recognised through the keyword peek, so it is taken with parse_any_ident and not with
  // the plain identifier parser.
  if (ps.peek_keyword("_")) return ps.parse_any_ident();
  return ps.parse_ident();
}

// Assigns only when a clause was found, so a call that finds nothing leaves an earlier clause
// alone. Struct and type alias parsing rely on this, because they try two positions: for `struct
// S<T>(T) where T: Copy;` the first call stores nothing and the second one stores the clause.
Status parse_where_into(ParseStream& ps, Generics& g) {
  VT_TRY(w, parse_where_clause(ps));
  if (w) g.where_clause = std::move(w);
  return {};
}

// Reads `&`, lifetime, `mut`, `self` and an optional type in that order. The caller has already
// read the attributes and should have checked peek_receiver, as a missing `self` is an error here.
Result<Receiver> parse_receiver(ParseStream& ps, std::vector<Attribute> attrs) {
  Receiver r;
  r.attrs = std::move(attrs);
  if (ps.peek_punct("&")) {
    VT_TRY(amp, ps.parse_punct("&"));
    r.and_token = amp;
    // The lifetime is looked for only behind a `&`, as in `&'a self`; it has no place in a
    // receiver taken by value.
    if (ps.peek_lifetime()) {
      VT_TRY(lt, ps.parse_lifetime());
      r.lifetime = std::move(lt);
    }
  }
  VT_TRY(m, opt_kw(ps, "mut"));
  r.mutability = m;
  VT_TRY(self, ps.parse_keyword("self"));
  r.self_token = self;
  // A single colon opens an explicit receiver type such as `self: Box<Self>`. Without it `colon`
  // and `ty` stay empty, and the printer and visitor take that as the short form.
  if (ps.peek_punct(":") && !ps.peek_punct("::")) {
    VT_TRY(colon, ps.parse_punct(":"));
    r.colon = colon;
    VT_TRY(ty, parse_type(ps));
    r.ty = box(std::move(ty));
  }
  return r;
}

// One parameter or the variadic `...`; `variadic` is filled for the latter.
Result<std::optional<FnArg>> parse_fn_arg_or_variadic(ParseStream& ps, std::optional<Variadic>& variadic) {
  // Attributes come before the parameter's form is known, so they are read first and moved into
  // whichever form follows. An empty optional returned without an error means that `variadic` was
  // filled instead.
  VT_TRY(attrs, parse_outer_attrs(ps));
  if (ps.peek_punct("...")) {
    Variadic v;
    v.attrs = std::move(attrs);
    VT_TRY(dots, ps.parse_punct("..."));
    v.dots = dots;
    variadic = std::move(v);
    return std::optional<FnArg>{};
  }
  // This test has to come before the pattern parser, since `self` would otherwise be taken for the
  // start of a pattern. `self::X: T` fails the test and goes on as a pattern path.
  if (peek_receiver(ps)) {
    VT_TRY(r, parse_receiver(ps, std::move(attrs)));
    return std::optional<FnArg>{FnArg{std::move(r)}};
  }
  // A parameter pattern may not have a bare `|` at its top level; alternatives there need
  // parentheses.
  VT_TRY(pat, parse_pat_no_top_alt(ps));
  VT_TRY(colon, ps.parse_punct(":"));
  // The named variadic, `args: ...`. The dots stand where a type would, so this must be tested
  // before parse_type; the pattern and colon are kept for printing.
  if (ps.peek_punct("...")) {
    Variadic v;
    v.attrs = std::move(attrs);
    v.pat = box(std::move(pat));
    v.colon = colon;
    VT_TRY(dots, ps.parse_punct("..."));
    v.dots = dots;
    variadic = std::move(v);
    return std::optional<FnArg>{};
  }
  VT_TRY(ty, parse_type(ps));
  return std::optional<FnArg>{FnArg{PatType{std::move(attrs), box(std::move(pat)), colon, box(std::move(ty))}}};
}

}  // namespace

// For places that take exactly one ordinary argument. FnArg has no variadic form, so a parsed
// `...` is turned into an error here, while parse_signature calls the helper directly and accepts
// it.
Result<FnArg> parse_fn_arg(ParseStream& ps) {
  std::optional<Variadic> variadic;
  VT_TRY(arg, parse_fn_arg_or_variadic(ps, variadic));
  if (!arg) return Error::spanned(ps.rest(), "unexpected variadic");
  return std::move(*arg);
}

// Reads the head of a function up to its where clause and leaves the body or the `;` to the
// caller. The qualifiers are taken in the order that peek_fn_qualifiers tests: `const`, `async`,
// `unsafe` or `safe`, the ABI, then `fn`. With another order in one of them, the look-ahead would
// accept heads that this parser refuses.
Result<Signature> parse_signature(ParseStream& ps) {
  Signature s;
  VT_TRY(c, opt_kw(ps, "const"));
  s.constness = c;
  VT_TRY(a, opt_kw(ps, "async"));
  s.asyncness = a;
  VT_TRY(u, opt_kw(ps, "unsafe"));
  s.unsafety = u;
  // `safe` is tried only when `unsafe` is absent, because the two exclude each other. In `unsafe
  // safe fn f()` the word `safe` is left unread and the later demand for `fn` fails.
  if (!s.unsafety && ps.peek_keyword("safe")) {
    VT_TRY(safe, opt_kw(ps, "safe"));
    s.safety = safe;
  }
  VT_TRY(abi, parse_opt_abi(ps));
  s.abi = std::move(abi);
  VT_TRY(fn, ps.parse_keyword("fn"));
  s.fn_token = fn;
  VT_TRY(ident, ps.parse_ident());
  s.ident = std::move(ident);
  VT_TRY(generics, parse_generics(ps));
  s.generics = std::move(generics);
  VT_TRY(g, ps.parenthesized());
  s.paren = g.span;
  // The parameters are read from the group's own stream, while `ps` already stands behind the
  // closing parenthesis. The reference is valid as long as `g` lives, which is to the end of this
  // function.
  ParseStream& in = g.content;
  while (!in.is_empty()) {
    VT_TRY(arg, parse_fn_arg_or_variadic(in, s.variadic));
    // A variadic must come last: one comma may follow it and then the list has to end. For `(a:
    // i32, ..., b: u8)` the comma is taken and expect_end fails at `b`.
    if (!arg) {
      if (in.peek_punct(",")) {
        VT_TRY(comma, in.parse_punct(","));
        s.variadic->comma = comma;
      }
      VT_CHECK(in.expect_end());
      break;
    }
    s.inputs.push_value(std::move(*arg));
    // Values and commas alternate, and the list may end after either. `(a: A, b: B)` stores two
    // values and one comma, `(a: A, b: B,)` two and two, so a trailing comma survives printing.
    if (in.is_empty()) break;
    VT_TRY(comma, in.parse_punct(","));
    s.inputs.push_punct(comma);
  }
  VT_TRY(out, parse_return_type(ps));
  s.output = std::move(out);
  // The clause stands behind the return type in the source but is stored with the generics, so the
  // signature printer has to emit it after the output.
  VT_CHECK(parse_where_into(ps, s.generics));
  return s;
}

// Reads `attrs vis name: Type` with an optional `= value`. The separating comma belongs to the
// list parser, so the stream stops right behind the type or the value.
Result<Field> parse_field_named(ParseStream& ps) {
  Field f;
  VT_TRY(attrs, parse_outer_attrs(ps));
  f.attrs = std::move(attrs);
  VT_TRY(vis, parse_visibility(ps));
  f.vis = std::move(vis);
  VT_TRY(id, ps.parse_ident());
  f.ident = std::move(id);
  VT_TRY(colon, ps.parse_punct(":"));
  f.colon = colon;
  VT_TRY(ty, parse_type(ps));
  f.ty = std::move(ty);
  // A lone `=` starts a default value, as in `n: u32 = 3`; the second test keeps the first half of
  // `==` from being taken for it.
  if (ps.peek_punct("=") && !ps.peek_punct("==")) {
    VT_TRY(eq, ps.parse_punct("="));
    f.eq = eq;
    VT_TRY(value, parse_expr(ps));
    f.default_value = box(std::move(value));
  }
  return f;
}

// A tuple field has attributes, visibility and a type. `ident` stays empty, which is how the field
// printer knows to leave out the name.
Result<Field> parse_field_unnamed(ParseStream& ps) {
  Field f;
  VT_TRY(attrs, parse_outer_attrs(ps));
  f.attrs = std::move(attrs);
  VT_TRY(vis, parse_visibility(ps));
  f.vis = std::move(vis);
  VT_TRY(ty, parse_type(ps));
  f.ty = std::move(ty);
  return f;
}

namespace {
// Shared by brace and tuple fields, which differ only in `parse_one`. An empty stream gives an
// empty list, a trailing comma is kept, and two fields without a comma between them fail at
// parse_punct.
template <class F>
Status parse_comma_list(ParseStream& in, Punctuated<Field>& out, F&& parse_one) {
  while (!in.is_empty()) {
    VT_TRY(f, parse_one(in));
    out.push_value(std::move(f));
    if (in.is_empty()) break;
    VT_TRY(comma, in.parse_punct(","));
    out.push_punct(comma);
  }
  return {};
}
}  // namespace

// The brace group is taken as a whole and its inner stream is parsed to the end. `{}` therefore
// gives FieldsNamed with an empty list, which is not the same as the unit form and prints its
// braces again.
Result<Fields> parse_fields_named(ParseStream& ps) {
  VT_TRY(g, ps.braced());
  FieldsNamed f;
  f.brace = g.span;
  VT_CHECK(parse_comma_list(g.content, f.named, parse_field_named));
  return Fields{std::move(f)};
}

// As for brace fields, `()` stays a tuple form with no fields, so it is still printed with its
// parentheses.
Result<Fields> parse_fields_unnamed(ParseStream& ps) {
  VT_TRY(g, ps.parenthesized());
  FieldsUnnamed f;
  f.paren = g.span;
  VT_CHECK(parse_comma_list(g.content, f.unnamed, parse_field_unnamed));
  return Fields{std::move(f)};
}

Result<Variant> parse_variant(ParseStream& ps) {
  Variant v;
  VT_TRY(attrs, parse_outer_attrs(ps));
  v.attrs = std::move(attrs);
  VT_TRY(vis, parse_visibility(ps));
  v.vis = std::move(vis);
  VT_TRY(id, ps.parse_ident());
  v.ident = std::move(id);
  // Without a group after the name, `fields` keeps its default value. Nothing is reported here,
  // because a variant may end right after its name.
  if (ps.peek_group(Delimiter::Brace)) {
    VT_TRY(f, parse_fields_named(ps));
    v.fields = std::move(f);
  } else if (ps.peek_group(Delimiter::Parenthesis)) {
    VT_TRY(f, parse_fields_unnamed(ps));
    v.fields = std::move(f);
  }
  // A discriminant may follow a variant with or without fields, so this is tested after the
  // groups: `A = 1` and `B(u8) = 2` both reach it.
  if (ps.peek_punct("=")) {
    VT_TRY(eq, ps.parse_punct("="));
    VT_TRY(e, parse_expr(ps));
    v.discriminant = Discriminant{eq, std::move(e)};
  }
  return v;
}

// Parses one level of a use tree and calls itself for what follows `::` or stands in braces.
// `a::{b, c as d}` becomes a UsePath for `a` whose boxed tree is a UseGroup holding the UseName
// `b` and a UseRename from `c` to `d`. The nesting check bounds this recursion, so that long or
// deep input ends in an error and not in an exhausted stack.
Result<UseTree> parse_use_tree(ParseStream& ps) {
  Nest nest(ps);
  if (nest.too_deep()) return ps.too_deep();
  if (ps.peek_punct("*")) {
    VT_TRY(star, ps.parse_punct("*"));
    return UseTree{UseGlob{star}};
  }
  if (ps.peek_group(Delimiter::Brace)) {
    VT_TRY(g, ps.braced());
    UseGroup group;
    group.brace = g.span;
    ParseStream& in = g.content;
    // Members of a group are full use trees, so groups may nest. An empty `{}` is accepted, and a
    // trailing comma is kept.
    while (!in.is_empty()) {
      VT_TRY(t, parse_use_tree(in));
      group.items.push_value(std::move(t));
      if (in.is_empty()) break;
      VT_TRY(comma, in.parse_punct(","));
      group.items.push_punct(comma);
    }
    return UseTree{std::move(group)};
  }
  Ident ident;
  // These four words are keywords that may stand as path segments, so they take the parser that
  // accepts keywords too. Other names go through parse_ident.
  if (ps.peek_keyword("self") || ps.peek_keyword("super") || ps.peek_keyword("crate") || ps.peek_keyword("Self")) {
    VT_TRY(id, ps.parse_any_ident());
    ident = std::move(id);
  } else {
    VT_TRY(id, ps.parse_ident());
    ident = std::move(id);
  }
  // The path is nested to the right: what follows `::` becomes the child. A glob or a group ends
  // the path, because those branches return without looking for another `::`.
  if (ps.peek_punct("::")) {
    VT_TRY(colon2, ps.parse_punct("::"));
    VT_TRY(rest, parse_use_tree(ps));
    return UseTree{UsePath{std::move(ident), colon2, box(std::move(rest))}};
  }
  // The new name may be `_`, as in `use a::Tr as _;`, hence the helper that accepts it.
  if (ps.peek_keyword("as")) {
    VT_TRY(as, ps.parse_keyword("as"));
    VT_TRY(rename, parse_ident_or_underscore(ps));
    return UseTree{UseRename{std::move(ident), as, std::move(rename)}};
  }
  return UseTree{UseName{std::move(ident)}};
}

namespace {

// `unsafe`? `extern` abi? `{` starts a foreign module.
bool peek_foreign_mod(const ParseStream& ps) {
  // The index skips an optional `unsafe`. For `unsafe extern "C" {` it is 1, so `extern` is at 1,
  // the literal at 2 and the brace at 3. For `extern "C" fn` the last token is an identifier and
  // the answer is false, which leaves the input to the function parser.
  size_t i = ps.peek_keyword("unsafe") ? 1 : 0;
  if (!ps.peek_keyword_at(i, "extern")) return false;
  const Token* t = ps.peek_token(i + 1);
  if (t && t->is_literal()) t = ps.peek_token(i + 2);
  return t && t->is_group(Delimiter::Brace);
}

// `impl<` that opens generics rather than a qualified self type `impl <T>::X`.
bool peek_impl_generics(const ParseStream& ps) {
  // Decides from at most four tokens. `<T: A>` has `:` after the name and opens generics, whereas
  // `<T as A>::X` has `as` there and `<Vec<T> as A>::X` has `<`, so both are left to the type
  // parser.
  if (!ps.peek_punct("<")) return false;
  const Token* t1 = ps.peek_token(1);
  if (!t1) return false;
  // `<>`, an attribute or `const` right behind the `<` can only belong to a parameter list, so no
  // further token is needed.
  if (t1->is_punct('>') || t1->is_punct('#') || t1->is_ident("const")) return true;
  size_t next = 2;
  // A lifetime is two tokens, the quote and its identifier. In `<'a, T>` the quote is token 1 and
  // `a` token 2, so the deciding comma is token 3.
  if (t1->is_punct('\'')) {
    next = 3;
  } else if (!t1->is_ident()) {
    return false;
  }
  const Token* t = ps.peek_token(next);
  return t && (t->is_punct(':') || t->is_punct(',') || t->is_punct('>') || t->is_punct('='));
}

// Takes what the dispatcher has already consumed, including a leading `default`, and needs a body
// block. Functions that end in `;` are handled by the trait and foreign item parsers.
Result<Item> parse_fn_item(ParseStream& ps, std::vector<Attribute> attrs, Visibility vis,
                           std::optional<Span> defaultness) {
  VT_TRY(sig, parse_signature(ps));
  VT_TRY(block, parse_block(ps));
  return Item{ItemFn{std::move(attrs), std::move(vis), defaultness, std::move(sig), std::move(block)}};
}

// Returns the plain ItemConst and not an Item, so that parse_impl_item can move the parts into its
// own type. Name, type and value are all required here; constants without a value exist only in
// traits and are read there.
Result<ItemConst> parse_const_item(ParseStream& ps, std::vector<Attribute> attrs, Visibility vis) {
  ItemConst c;
  c.attrs = std::move(attrs);
  c.vis = std::move(vis);
  VT_TRY(kw, ps.parse_keyword("const"));
  c.const_token = kw;
  VT_TRY(id, parse_ident_or_underscore(ps));
  c.ident = std::move(id);
  VT_TRY(g, parse_generics(ps));
  c.generics = std::move(g);
  VT_TRY(colon, ps.parse_punct(":"));
  c.colon = colon;
  VT_TRY(ty, parse_type(ps));
  c.ty = std::move(ty);
  VT_TRY(eq, ps.parse_punct("="));
  c.eq = eq;
  VT_TRY(e, parse_expr(ps));
  c.expr = std::move(e);
  // The where clause of a constant stands between the value and the semicolon, as in `const N<T>:
  // usize = 3 where T: Copy;`. print_const puts it back in the same place.
  VT_CHECK(parse_where_into(ps, c.generics));
  VT_TRY(semi, ps.parse_punct(";"));
  c.semi = semi;
  return c;
}

// The three struct forms share their head and differ in where the clause goes: before the braces
// or before the `;` of a unit struct, but behind the parentheses of a tuple struct.
Result<Item> parse_struct(ParseStream& ps, std::vector<Attribute> attrs, Visibility vis) {
  ItemStruct s;
  s.attrs = std::move(attrs);
  s.vis = std::move(vis);
  VT_TRY(kw, ps.parse_keyword("struct"));
  s.struct_token = kw;
  VT_TRY(id, ps.parse_ident());
  s.ident = std::move(id);
  VT_TRY(g, parse_generics(ps));
  s.generics = std::move(g);
  VT_CHECK(parse_where_into(ps, s.generics));
  // The Lookahead notes what was peeked for, so the final error can name the tokens that would
  // have been accepted.
  Lookahead la(ps);
  // A clause already read rules out the tuple form, whose clause comes later. Because of the short
  // circuit, parentheses are then not even peeked and do not show up among the expected tokens.
  if (!s.generics.where_clause && la.peek_group(Delimiter::Parenthesis)) {
    VT_TRY(f, parse_fields_unnamed(ps));
    s.fields = std::move(f);
    VT_CHECK(parse_where_into(ps, s.generics));
    VT_TRY(semi, ps.parse_punct(";"));
    s.semi = semi;
  } else if (la.peek_group(Delimiter::Brace)) {
    VT_TRY(f, parse_fields_named(ps));
    s.fields = std::move(f);
  } else if (la.peek_punct(";")) {
    VT_TRY(semi, ps.parse_punct(";"));
    s.semi = semi;
  } else {
    return la.error();
  }
  return Item{std::move(s)};
}

// Reads the head with its where clause, then the variants from the brace group. The list follows
// the same rule as fields: values and commas alternate and a trailing comma is kept.
Result<Item> parse_enum(ParseStream& ps, std::vector<Attribute> attrs, Visibility vis) {
  ItemEnum e;
  e.attrs = std::move(attrs);
  e.vis = std::move(vis);
  VT_TRY(kw, ps.parse_keyword("enum"));
  e.enum_token = kw;
  VT_TRY(id, ps.parse_ident());
  e.ident = std::move(id);
  VT_TRY(g, parse_generics(ps));
  e.generics = std::move(g);
  VT_CHECK(parse_where_into(ps, e.generics));
  VT_TRY(body, ps.braced());
  e.brace = body.span;
  ParseStream& in = body.content;
  while (!in.is_empty()) {
    VT_TRY(v, parse_variant(in));
    e.variants.push_value(std::move(v));
    if (in.is_empty()) break;
    VT_TRY(comma, in.parse_punct(","));
    e.variants.push_punct(comma);
  }
  return Item{std::move(e)};
}

Result<Item> parse_union(ParseStream& ps, std::vector<Attribute> attrs, Visibility vis) {
  ItemUnion u;
  u.attrs = std::move(attrs);
  u.vis = std::move(vis);
  VT_TRY(kw, ps.parse_keyword("union"));
  u.union_token = kw;
  VT_TRY(id, ps.parse_ident());
  u.ident = std::move(id);
  VT_TRY(g, parse_generics(ps));
  u.generics = std::move(g);
  VT_CHECK(parse_where_into(ps, u.generics));
  VT_TRY(f, parse_fields_named(ps));
  // parse_fields_named returns the FieldsNamed alternative whenever it succeeds, so this access
  // cannot miss. A change to that function has to keep this promise.
  u.fields = std::move(get<FieldsNamed>(f.kind));
  return Item{std::move(u)};
}

// `type Name<T>: Bounds where .. = Type where ..;` for items and the three
// associated forms; `bounds` and a missing `= Type` only where `trait_item`.
struct TypeAliasParts {
  Span type_token{};
  Ident ident;
  Generics generics;
  std::optional<Punct> colon;
  Punctuated<TypeParamBound> bounds;
  std::optional<Punct> eq;
  // Null when a trait item gives no `= Type`; set together with `eq`.
  Box<Type> ty;
  // Remembers on which side of `= Type` the clause stood, since the clause itself is stored in
  // `generics` and cannot tell.
  bool where_after_type = false;
  Punct semi;
};

// Reads everything from `type` to the semicolon; attributes, visibility and `default` stay with
// the caller. With `trait_item` false, success guarantees that `eq` and `ty` are set, and the
// callers dereference them without a check.
Result<TypeAliasParts> parse_type_alias(ParseStream& ps, bool trait_item) {
  TypeAliasParts t;
  VT_TRY(kw, ps.parse_keyword("type"));
  t.type_token = kw;
  VT_TRY(id, ps.parse_ident());
  t.ident = std::move(id);
  VT_TRY(g, parse_generics(ps));
  t.generics = std::move(g);
  if (ps.peek_punct(":") && !ps.peek_punct("::")) {
    // The fork marks the position before the colon, so that the error below can cover the colon
    // and the bounds behind it.
    ParseStream start = ps.fork();
    VT_TRY(colon, ps.parse_punct(":"));
    t.colon = colon;
    VT_TRY(bounds, parse_bounds(ps));
    t.bounds = std::move(bounds);
    // Only trait items keep bounds; elsewhere the compiler rejects them, so
    // say so here rather than drop them from the printed item.
    if (!trait_item) {
      return Error::spanned(ps.since(start), "bounds on `type`s in this context have no effect");
    }
  }
  VT_CHECK(parse_where_into(ps, t.generics));
  // For non-trait items the branch is entered even without an `=`, so that parse_punct reports the
  // missing one. A trait item such as `type Item;` skips it and leaves both parts empty.
  if (!trait_item || ps.peek_punct("=")) {
    VT_TRY(eq, ps.parse_punct("="));
    t.eq = eq;
    VT_TRY(ty, parse_type(ps));
    t.ty = box(std::move(ty));
    // The clause may also follow the type, as in `type A<T> = Vec<T> where T: Copy;`, but only if
    // none came before the `=`. With one already read, a second `where` is left in the stream and
    // fails at the semicolon.
    if (!t.generics.where_clause && ps.peek_keyword("where")) {
      VT_CHECK(parse_where_into(ps, t.generics));
      t.where_after_type = true;
    }
  }
  VT_TRY(semi, ps.parse_punct(";"));
  t.semi = semi;
  return t;
}

// A missing semicolon is no error, so that `m! { .. }` can stand as an item by itself.
Result<std::optional<Punct>> parse_macro_semi(ParseStream& ps) { return opt_punct(ps, ";"); }

// The path is read without generic arguments. The body is kept as plain tokens with its delimiter,
// since only the macro knows what they mean.
Result<Item> parse_item_macro(ParseStream& ps, std::vector<Attribute> attrs) {
  VT_TRY(path, parse_path(ps, PathStyle::Mod));
  VT_TRY(bang, ps.parse_punct("!"));
  ItemMacro m;
  m.attrs = std::move(attrs);
  // A name between the bang and the body, as in `macro_rules! name { .. }`. Ordinary invocations
  // have none, and `ident` stays empty.
  if (ps.peek_ident()) {
    VT_TRY(id, ps.parse_ident());
    m.ident = std::move(id);
  }
  VT_TRY(body, parse_delimited_tokens(ps));
  m.mac = Macro{std::move(path), bang, body.first, std::move(body.second)};
  VT_TRY(semi, parse_macro_semi(ps));
  m.semi = semi;
  return Item{std::move(m)};
}

// Handles both `impl Type` and `impl Trait for Type`. Which one it is shows only at `for`, so the
// first type is parsed before that is known and then becomes either the trait path or the self
// type.
Result<Item> parse_impl(ParseStream& ps, std::vector<Attribute> attrs) {
  ItemImpl i;
  i.attrs = std::move(attrs);
  VT_TRY(d, opt_kw(ps, "default"));
  i.defaultness = d;
  VT_TRY(u, opt_kw(ps, "unsafe"));
  i.unsafety = u;
  VT_TRY(kw, ps.parse_keyword("impl"));
  i.impl_token = kw;
  // A `<` here may also begin a qualified self type, so parse_generics must not be called on sight
  // of it. Without generics the member keeps its empty default.
  if (peek_impl_generics(ps)) {
    VT_TRY(g, parse_generics(ps));
    i.generics = std::move(g);
  }
  if (ps.peek_keyword("const") && !ps.peek_punct_at(1, '{')) {
    VT_TRY(c, opt_kw(ps, "const"));
    i.constness = c;
  }
  // Held apart until the type behind it has been read, because it ends up in ImplTrait when `for`
  // follows and in a Verbatim self type otherwise.
  std::optional<Punct> bang;
  // `impl !Trait for T` (a negative impl), but `impl ! {}` is for the never type.
  if (ps.peek_punct("!") && !ps.peek_punct("!=") &&
      !(ps.peek_token(1) && ps.peek_token(1)->is_group(Delimiter::Brace)) && !ps.peek_keyword_at(1, "where")) {
    VT_TRY(b, ps.parse_punct("!"));
    bang = b;
  }
  VT_TRY(first, parse_type(ps));
  if (ps.peek_keyword("for")) {
    // A trait path from a macro_rules `$p:path` arrives in an invisible group.
    while (auto* group = get_if<TypeGroup>(&first.kind)) {
      // The element lives inside `first`, so it is moved out to a separate value before the
      // assignment. Assigning directly would replace the group while its own child is still being
      // read. The loop repeats for groups within groups.
      Type inner = std::move(*group->elem);
      first = std::move(inner);
    }
    auto* tp = get_if<TypePath>(&first.kind);
    // What stands before `for` must be a plain path: `impl &T for U` and a qualified `<T as A>::B`
    // are both refused, with the error placed on the type that was read.
    if (!tp || tp->qself) return Error::spanned(to_token_stream(first), "expected trait path");
    VT_TRY(for_token, ps.parse_keyword("for"));
    i.trait_ = ImplTrait{bang, std::move(tp->path), for_token};
    VT_TRY(self_ty, parse_type(ps));
    i.self_ty = box(std::move(self_ty));
  } else {
    if (bang) {
      // `impl !Trait {}`: parsed by Rust (and refused later); kept as tokens.
      Verbatim v;
      print_punct(v.tokens, "!", *bang);
      to_tokens(first, v.tokens);
      // The bang is now part of the self type's tokens and `trait_` stays empty, so the printer
      // emits it once, through the self type.
      i.self_ty = box(Type{std::move(v)});
    } else {
      i.self_ty = box(std::move(first));
    }
  }
  // The clause follows the self type but is stored with the generics; the printer emits it just
  // before the braces.
  VT_CHECK(parse_where_into(ps, i.generics));
  VT_TRY(body, ps.braced());
  i.brace = body.span;
  // Inner attributes such as `#![..]` stand at the start of the body and have to be read before
  // the loop, as the item parser reads outer attributes only.
  VT_TRY(inner, parse_inner_attrs(body.content));
  i.inner_attrs = std::move(inner);
  while (!body.content.is_empty()) {
    VT_TRY(item, parse_impl_item(body.content));
    i.items.push_back(std::move(item));
  }
  return Item{std::move(i)};
}

// Trait and trait alias share their beginning, so those parts stay in local variables until the
// token after the generics decides between them.
Result<Item> parse_trait(ParseStream& ps, std::vector<Attribute> attrs, Visibility vis) {
  VT_TRY(u, opt_kw(ps, "unsafe"));
  VT_TRY(au, opt_kw(ps, "auto"));
  VT_TRY(kw, ps.parse_keyword("trait"));
  VT_TRY(id, ps.parse_ident());
  VT_TRY(g, parse_generics(ps));
  // `trait A = B + C;` is an alias. With `unsafe` or `auto` in front the alias is not considered,
  // and the `=` then fails where the body's brace is required.
  if (ps.peek_punct("=") && !u && !au) {
    ItemTraitAlias a;
    a.attrs = std::move(attrs);
    a.vis = std::move(vis);
    a.trait_token = kw;
    a.ident = std::move(id);
    a.generics = std::move(g);
    VT_TRY(eq, ps.parse_punct("="));
    a.eq = eq;
    VT_TRY(bounds, parse_bounds(ps));
    a.bounds = std::move(bounds);
    VT_CHECK(parse_where_into(ps, a.generics));
    VT_TRY(semi, ps.parse_punct(";"));
    a.semi = semi;
    return Item{std::move(a)};
  }
  ItemTrait t;
  t.attrs = std::move(attrs);
  t.vis = std::move(vis);
  t.unsafety = u;
  t.auto_token = au;
  t.trait_token = kw;
  t.ident = std::move(id);
  t.generics = std::move(g);
  // Supertraits come before the where clause, in the order the item printer uses. The colon is
  // stored by itself, so `trait A: {}` with no bounds keeps it.
  if (ps.peek_punct(":") && !ps.peek_punct("::")) {
    VT_TRY(colon, ps.parse_punct(":"));
    t.colon = colon;
    VT_TRY(bounds, parse_bounds(ps));
    t.supertraits = std::move(bounds);
  }
  VT_CHECK(parse_where_into(ps, t.generics));
  VT_TRY(body, ps.braced());
  t.brace = body.span;
  VT_TRY(inner, parse_inner_attrs(body.content));
  t.inner_attrs = std::move(inner);
  while (!body.content.is_empty()) {
    VT_TRY(item, parse_trait_item(body.content));
    t.items.push_back(std::move(item));
  }
  return Item{std::move(t)};
}

// `mod a;` leaves `content` empty and `mod a {}` sets it with no items. The printer and the
// visitor rely on that difference.
Result<Item> parse_mod(ParseStream& ps, std::vector<Attribute> attrs, Visibility vis) {
  ItemMod m;
  m.attrs = std::move(attrs);
  m.vis = std::move(vis);
  VT_TRY(u, opt_kw(ps, "unsafe"));
  m.unsafety = u;
  VT_TRY(kw, ps.parse_keyword("mod"));
  m.mod_token = kw;
  VT_TRY(id, ps.parse_ident());
  m.ident = std::move(id);
  Lookahead la(ps);
  if (la.peek_punct(";")) {
    VT_TRY(semi, ps.parse_punct(";"));
    m.semi = semi;
  } else if (la.peek_group(Delimiter::Brace)) {
    VT_TRY(body, ps.braced());
    ModContent c;
    c.brace = body.span;
    VT_TRY(inner, parse_inner_attrs(body.content));
    c.inner_attrs = std::move(inner);
    while (!body.content.is_empty()) {
      // Module items go through parse_item again. The nesting check in parse_item_with_attrs
      // therefore counts modules within modules too.
      VT_TRY(item, parse_item(body.content));
      c.items.push_back(std::move(item));
    }
    m.content = std::move(c);
  } else {
    return la.error();
  }
  return Item{std::move(m)};
}

Result<Item> parse_use(ParseStream& ps, std::vector<Attribute> attrs, Visibility vis) {
  ItemUse u;
  u.attrs = std::move(attrs);
  u.vis = std::move(vis);
  VT_TRY(kw, ps.parse_keyword("use"));
  u.use_token = kw;
  // The leading `::` is kept on the item, as parse_use_tree has no form for it; `use ::a::b;`
  // gives this token and a tree that starts at `a`.
  VT_TRY(lc, opt_punct(ps, "::"));
  u.leading_colon = lc;
  VT_TRY(tree, parse_use_tree(ps));
  u.tree = std::move(tree);
  VT_TRY(semi, ps.parse_punct(";"));
  u.semi = semi;
  return Item{std::move(u)};
}

// Both type and value are required. A static in a foreign block has no value and is read by
// parse_foreign_item.
Result<Item> parse_static(ParseStream& ps, std::vector<Attribute> attrs, Visibility vis) {
  ItemStatic s;
  s.attrs = std::move(attrs);
  s.vis = std::move(vis);
  VT_TRY(kw, ps.parse_keyword("static"));
  s.static_token = kw;
  VT_TRY(m, opt_kw(ps, "mut"));
  s.mutability = m;
  VT_TRY(id, ps.parse_ident());
  s.ident = std::move(id);
  VT_TRY(colon, ps.parse_punct(":"));
  s.colon = colon;
  VT_TRY(ty, parse_type(ps));
  s.ty = std::move(ty);
  VT_TRY(eq, ps.parse_punct("="));
  s.eq = eq;
  VT_TRY(e, parse_expr(ps));
  s.expr = std::move(e);
  VT_TRY(semi, ps.parse_punct(";"));
  s.semi = semi;
  return Item{std::move(s)};
}

// peek_foreign_mod has already checked the shape: optional `unsafe`, `extern` with an optional ABI
// string, then braces. The two must stay in step.
Result<Item> parse_foreign_mod(ParseStream& ps, std::vector<Attribute> attrs) {
  ItemForeignMod f;
  f.attrs = std::move(attrs);
  VT_TRY(u, opt_kw(ps, "unsafe"));
  f.unsafety = u;
  VT_TRY(abi, parse_abi(ps));
  f.abi = std::move(abi);
  VT_TRY(body, ps.braced());
  f.brace = body.span;
  VT_TRY(inner, parse_inner_attrs(body.content));
  f.inner_attrs = std::move(inner);
  while (!body.content.is_empty()) {
    VT_TRY(item, parse_foreign_item(body.content));
    f.items.push_back(std::move(item));
  }
  return Item{std::move(f)};
}

Result<Item> parse_extern_crate(ParseStream& ps, std::vector<Attribute> attrs, Visibility vis) {
  ItemExternCrate e;
  e.attrs = std::move(attrs);
  e.vis = std::move(vis);
  VT_TRY(ext, ps.parse_keyword("extern"));
  e.extern_token = ext;
  VT_TRY(cr, ps.parse_keyword("crate"));
  e.crate_token = cr;
  // `extern crate self as name;` is the one form with a keyword as the crate's name, so it is
  // taken with parse_any_ident.
  if (ps.peek_keyword("self")) {
    VT_TRY(id, ps.parse_any_ident());
    e.ident = std::move(id);
  } else {
    VT_TRY(id, ps.parse_ident());
    e.ident = std::move(id);
  }
  if (ps.peek_keyword("as")) {
    VT_TRY(as, ps.parse_keyword("as"));
    e.as_token = as;
    // `_` is allowed as the new name here, as for use declarations and constants.
    VT_TRY(rename, parse_ident_or_underscore(ps));
    e.rename = std::move(rename);
  }
  VT_TRY(semi, ps.parse_punct(";"));
  e.semi = semi;
  return Item{std::move(e)};
}

// `macro name(..) { .. }` / `macro name { .. }`, kept as tokens.
Result<Item> parse_macro2(ParseStream& ps, const ParseStream& start, const std::vector<Attribute>& attrs) {
  VT_TRY(kw, ps.parse_keyword("macro"));
  (void)kw;
  VT_TRY(id, ps.parse_ident());
  (void)id;
  // The parameter group is stepped over without a look at its contents; the form without
  // parentheses goes straight to the body.
  if (ps.peek_group(Delimiter::Parenthesis)) ps.next_tree();
  VT_TRY(body, ps.braced());
  (void)body;
  Verbatim v;
  // The attributes were read before `start` was taken, so they are not in the copied range and
  // have to be printed first. `start` itself lies before the visibility, so for `#[a] pub macro m
  // { .. }` the second append supplies everything from `pub` on.
  for (const auto& a : attrs) to_tokens(a, v.tokens);
  v.tokens.append(ps.since(start));
  return Item{std::move(v)};
}

bool peek_macro_invocation(const ParseStream& ps) {
  // path `!`: identifiers and `::` up to the bang.
  size_t i = 0;
  // A leading `::` takes two tokens, so the first name is then at index 2.
  if (ps.peek_punct("::")) i = 2;
  for (;;) {
    const Token* t = ps.peek_token(i);
    if (!t || !t->is_ident()) return false;
    if (ps.peek_punct_at(i + 1, '!')) return true;
    if (!ps.peek_punct_at(i + 1, "::")) return false;
    // Steps over a name and the two tokens of `::`. In `a::b!` the names are at 0 and 3 and the
    // bang at 4. The loop ends at the latest when the tokens run out or a name is missing.
    i += 3;
  }
}

}  // namespace

// The order of the tests matters, because several items share their first words. The checks look
// further ahead where one keyword is not enough, and the attributes are moved into the one parser
// that is chosen.
Result<Item> parse_item_with_attrs(ParseStream& ps, std::vector<Attribute> attrs) {
  Nest nest(ps);
  if (nest.too_deep()) return ps.too_deep();
  // Taken before the visibility, so that an item kept as plain tokens also includes its `pub`.
  const ParseStream start = ps.fork();
  VT_TRY(vis, parse_visibility(ps));
  auto kw = [&](size_t at, std::string_view w) { return ps.peek_keyword_at(at, w); };

  // `macro` counts only with a name behind it, so `macro! { .. }` does not come here.
  if (kw(0, "macro") && ps.peek_ident_at(1)) return parse_macro2(ps, start, attrs);
  // `default` is an ordinary identifier elsewhere, so it must be followed by `impl` or `unsafe
  // impl` to count as a qualifier here.
  if (kw(0, "default") && (kw(1, "impl") || (kw(1, "unsafe") && kw(2, "impl")))) {
    if (!vis.is_inherited()) return Error::spanned(to_token_stream(vis), "visibility is not allowed on an impl");
    return parse_impl(ps, std::move(attrs));
  }
  if (kw(0, "impl") || (kw(0, "unsafe") && kw(1, "impl"))) {
    if (!vis.is_inherited()) return Error::spanned(to_token_stream(vis), "visibility is not allowed on an impl");
    return parse_impl(ps, std::move(attrs));
  }
  // Three items can begin with `extern`: `extern "C" { .. }`, `extern crate a;` and `extern "C" fn
  // f() { .. }`. The block and the crate are tested first, then the function.
  if (peek_foreign_mod(ps)) return parse_foreign_mod(ps, std::move(attrs));
  if (kw(0, "extern") && kw(1, "crate")) return parse_extern_crate(ps, std::move(attrs), std::move(vis));
  // Comes before the test for `const`, since `const fn f() {}` also begins with that word and
  // would otherwise be read as a constant named `fn`.
  if (peek_fn_qualifiers(ps)) return parse_fn_item(ps, std::move(attrs), std::move(vis), std::nullopt);
  if (kw(0, "default")) {
    // Looks past `default` on a fork, so the stream has not moved if no function follows and the
    // later tests still see the word.
    ParseStream after = ps.fork();
    after.next_tree();
    if (peek_fn_qualifiers(after)) {
      VT_TRY(d, ps.parse_keyword("default"));
      return parse_fn_item(ps, std::move(attrs), std::move(vis), d);
    }
  }
  if (kw(0, "const")) {
    VT_TRY(c, parse_const_item(ps, std::move(attrs), std::move(vis)));
    return Item{std::move(c)};
  }
  if (kw(0, "struct")) return parse_struct(ps, std::move(attrs), std::move(vis));
  if (kw(0, "enum")) return parse_enum(ps, std::move(attrs), std::move(vis));
  // `union` is a keyword only in front of a name; `union! { .. }` has a bang there and goes on to
  // the macro test.
  if (kw(0, "union") && ps.peek_ident_at(1)) return parse_union(ps, std::move(attrs), std::move(vis));
  if (kw(0, "trait") || (kw(0, "unsafe") && (kw(1, "trait") || kw(1, "auto"))) || (kw(0, "auto") && kw(1, "trait")))
    return parse_trait(ps, std::move(attrs), std::move(vis));
  if (kw(0, "mod") || (kw(0, "unsafe") && kw(1, "mod"))) return parse_mod(ps, std::move(attrs), std::move(vis));
  if (kw(0, "use")) return parse_use(ps, std::move(attrs), std::move(vis));
  if (kw(0, "static")) return parse_static(ps, std::move(attrs), std::move(vis));
  if (kw(0, "type")) {
    VT_TRY(t, parse_type_alias(ps, false));
    // Dereferencing `eq` and `ty` holds because parse_type_alias was called for a non-trait item,
    // where both are required.
    return Item{ItemType{std::move(attrs), std::move(vis), t.type_token, std::move(t.ident), std::move(t.generics),
                         *t.eq, std::move(*t.ty), t.where_after_type, t.semi}};
  }
  // Tested last, since a macro path can start with nearly any identifier. A visibility has no
  // place before a macro call, so `pub m! { .. }` falls through to the error.
  if (vis.is_inherited() && peek_macro_invocation(ps)) return parse_item_macro(ps, std::move(attrs));
  return ps.expected("item");
}

// Kept apart from the main parser so that a caller which has already read the attributes can hand
// them over.
Result<Item> parse_item(ParseStream& ps) {
  VT_TRY(attrs, parse_outer_attrs(ps));
  return parse_item_with_attrs(ps, std::move(attrs));
}

Result<ImplItem> parse_impl_item(ParseStream& ps) {
  Nest nest(ps);
  if (nest.too_deep()) return ps.too_deep();
  VT_TRY(attrs, parse_outer_attrs(ps));
  VT_TRY(vis, parse_visibility(ps));
  std::optional<Span> defaultness;
  // `default` followed by a bang is the call of a macro with that name, not a qualifier, and must
  // stay unread for the macro branch.
  if (ps.peek_keyword("default") && !ps.peek_punct_at(1, '!')) {
    VT_TRY(d, ps.parse_keyword("default"));
    defaultness = d;
  }
  if (peek_fn_qualifiers(ps)) {
    VT_TRY(sig, parse_signature(ps));
    VT_TRY(block, parse_block(ps));
    return ImplItem{ImplItemFn{std::move(attrs), std::move(vis), defaultness, std::move(sig), std::move(block)}};
  }
  if (ps.peek_keyword("const")) {
    // The shared parser gets empty attributes and visibility, because the real ones go straight
    // into the ImplItemConst built from its parts.
    VT_TRY(c, parse_const_item(ps, {}, Visibility{}));
    return ImplItem{ImplItemConst{std::move(attrs), std::move(vis), defaultness, c.const_token, std::move(c.ident),
                                  std::move(c.generics), c.colon, std::move(c.ty), c.eq, std::move(c.expr), c.semi}};
  }
  if (ps.peek_keyword("type")) {
    VT_TRY(t, parse_type_alias(ps, false));
    return ImplItem{ImplItemType{std::move(attrs), std::move(vis), defaultness, t.type_token, std::move(t.ident),
                                 std::move(t.generics), *t.eq, std::move(*t.ty), t.where_after_type, t.semi}};
  }
  // A macro call has nowhere to store a visibility or `default`, so with either one present the
  // input is reported as an error.
  if (vis.is_inherited() && !defaultness && peek_macro_invocation(ps)) {
    VT_TRY(mac, parse_macro(ps));
    VT_TRY(semi, parse_macro_semi(ps));
    return ImplItem{ImplItemMacro{std::move(attrs), std::move(mac), semi}};
  }
  Lookahead la(ps);
  // The results of these peeks are dropped on purpose: they only tell the Lookahead which keywords
  // to list in its error.
  la.peek_keyword("fn");
  la.peek_keyword("const");
  la.peek_keyword("type");
  return la.error();
}

// Trait items have no visibility and no `default` here, so such a word is not consumed and leads
// to the error at the end.
Result<TraitItem> parse_trait_item(ParseStream& ps) {
  Nest nest(ps);
  if (nest.too_deep()) return ps.too_deep();
  VT_TRY(attrs, parse_outer_attrs(ps));
  if (peek_fn_qualifiers(ps)) {
    TraitItemFn f;
    f.attrs = std::move(attrs);
    VT_TRY(sig, parse_signature(ps));
    f.sig = std::move(sig);
    // A method either ends in `;` or has a default body. One of `semi` and `default_block` is set,
    // and the printer chooses by the block.
    if (ps.peek_punct(";")) {
      VT_TRY(semi, ps.parse_punct(";"));
      f.semi = semi;
    } else {
      VT_TRY(block, parse_block(ps));
      f.default_block = std::move(block);
    }
    return TraitItem{std::move(f)};
  }
  if (ps.peek_keyword("const")) {
    TraitItemConst c;
    c.attrs = std::move(attrs);
    VT_TRY(kw, ps.parse_keyword("const"));
    c.const_token = kw;
    VT_TRY(id, parse_ident_or_underscore(ps));
    c.ident = std::move(id);
    VT_TRY(g, parse_generics(ps));
    c.generics = std::move(g);
    VT_TRY(colon, ps.parse_punct(":"));
    c.colon = colon;
    VT_TRY(ty, parse_type(ps));
    c.ty = std::move(ty);
    // The value is optional in a trait, which is why parse_const_item, where it is required, is
    // not used for this branch.
    if (ps.peek_punct("=")) {
      VT_TRY(eq, ps.parse_punct("="));
      c.eq = eq;
      VT_TRY(e, parse_expr(ps));
      c.default_value = box(std::move(e));
    }
    VT_CHECK(parse_where_into(ps, c.generics));
    VT_TRY(semi, ps.parse_punct(";"));
    c.semi = semi;
    return TraitItem{std::move(c)};
  }
  if (ps.peek_keyword("type")) {
    // Passing true allows bounds and a missing type, so `type Item: Clone;` gives a colon and
    // bounds while `eq` and the type stay empty.
    VT_TRY(t, parse_type_alias(ps, true));
    return TraitItem{TraitItemType{std::move(attrs), t.type_token, std::move(t.ident), std::move(t.generics), t.colon,
                                   std::move(t.bounds), t.eq, std::move(t.ty), t.semi}};
  }
  if (peek_macro_invocation(ps)) {
    VT_TRY(mac, parse_macro(ps));
    VT_TRY(semi, parse_macro_semi(ps));
    return TraitItem{TraitItemMacro{std::move(attrs), std::move(mac), semi}};
  }
  Lookahead la(ps);
  la.peek_keyword("fn");
  la.peek_keyword("const");
  la.peek_keyword("type");
  return la.error();
}

// Foreign items have declarations without bodies: a function must end in `;`, a static has no
// value, and a type has neither bounds nor `=`.
Result<ForeignItem> parse_foreign_item(ParseStream& ps) {
  Nest nest(ps);
  if (nest.too_deep()) return ps.too_deep();
  VT_TRY(attrs, parse_outer_attrs(ps));
  VT_TRY(vis, parse_visibility(ps));
  if (peek_fn_qualifiers(ps)) {
    VT_TRY(sig, parse_signature(ps));
    VT_TRY(semi, ps.parse_punct(";"));
    return ForeignItem{ForeignItemFn{std::move(attrs), std::move(vis), std::move(sig), semi}};
  }
  // `safe` and `unsafe` also begin functions, which were tested above, so here the next word must
  // be `static`. This also means that at most one of the two qualifiers read below is present.
  if (ps.peek_keyword("static") ||
      ((ps.peek_keyword("safe") || ps.peek_keyword("unsafe")) && ps.peek_keyword_at(1, "static"))) {
    ForeignItemStatic s;
    s.attrs = std::move(attrs);
    s.vis = std::move(vis);
    VT_TRY(safe, opt_kw(ps, "safe"));
    s.safety = safe;
    VT_TRY(u, opt_kw(ps, "unsafe"));
    s.unsafety = u;
    VT_TRY(kw, ps.parse_keyword("static"));
    s.static_token = kw;
    VT_TRY(m, opt_kw(ps, "mut"));
    s.mutability = m;
    VT_TRY(id, ps.parse_ident());
    s.ident = std::move(id);
    VT_TRY(colon, ps.parse_punct(":"));
    s.colon = colon;
    VT_TRY(ty, parse_type(ps));
    s.ty = std::move(ty);
    VT_TRY(semi, ps.parse_punct(";"));
    s.semi = semi;
    return ForeignItem{std::move(s)};
  }
  if (ps.peek_keyword("type")) {
    ForeignItemType t;
    t.attrs = std::move(attrs);
    t.vis = std::move(vis);
    VT_TRY(kw, ps.parse_keyword("type"));
    t.type_token = kw;
    VT_TRY(id, ps.parse_ident());
    t.ident = std::move(id);
    VT_TRY(g, parse_generics(ps));
    t.generics = std::move(g);
    VT_CHECK(parse_where_into(ps, t.generics));
    VT_TRY(semi, ps.parse_punct(";"));
    t.semi = semi;
    return ForeignItem{std::move(t)};
  }
  if (vis.is_inherited() && peek_macro_invocation(ps)) {
    VT_TRY(mac, parse_macro(ps));
    VT_TRY(semi, parse_macro_semi(ps));
    return ForeignItem{ForeignItemMacro{std::move(attrs), std::move(mac), semi}};
  }
  Lookahead la(ps);
  la.peek_keyword("fn");
  la.peek_keyword("static");
  la.peek_keyword("type");
  return la.error();
}

template <>
Result<Item> parse_node<Item>(ParseStream& ps) {
  return parse_item(ps);
}

template <>
Result<ItemImpl> parse_node<ItemImpl>(ParseStream& ps) {
  // Remembered before parsing, because the stream will have moved past the item by the time its
  // kind is known. The error then points at the item's first token, attributes included.
  const Token* first = ps.cursor();
  VT_TRY(item, parse_item(ps));
  // Parses a full item and then narrows it, so a well-formed item of another kind gets the
  // `expected` error while a malformed one reports its own.
  if (auto* i = get_if<ItemImpl>(&item.kind)) return std::move(*i);
  return Error::at(first ? first->span : ps.scope_span(), "expected `impl`");
}

template <>
Result<ItemFn> parse_node<ItemFn>(ParseStream& ps) {
  // The same method as for ItemImpl: keep the first token, parse whatever item is there, and
  // refuse it if it is not a function.
  const Token* first = ps.cursor();
  VT_TRY(item, parse_item(ps));
  if (auto* i = get_if<ItemFn>(&item.kind)) return std::move(*i);
  return Error::at(first ? first->span : ps.scope_span(), "expected `fn`");
}

template <>
Result<ImplItem> parse_node<ImplItem>(ParseStream& ps) {
  return parse_impl_item(ps);
}

template <>
Result<Signature> parse_node<Signature>(ParseStream& ps) {
  return parse_signature(ps);
}

// A bare Field means the named form, `name: Type`. Tuple fields need parse_field_unnamed.
template <>
Result<Field> parse_node<Field>(ParseStream& ps) {
  return parse_field_named(ps);
}

template <>
Result<Variant> parse_node<Variant>(ParseStream& ps) {
  return parse_variant(ps);
}

template <>
Result<FnArg> parse_node<FnArg>(ParseStream& ps) {
  return parse_fn_arg(ps);
}

// ---- printing ----

namespace {

// Writes no separators, unlike print_punctuated: items in a body bring their own semicolons or
// braces.
template <class T>
void print_list(const std::vector<T>& items, TokenStream& ts) {
  for (const auto& i : items) to_tokens(i, ts);
}

}  // namespace

void to_tokens(const Field& f, TokenStream& ts) {
  outer_attrs_to_tokens(f.attrs, ts);
  to_tokens(f.vis, ts);
  // Absent for a tuple field, which then prints as attributes, visibility and type.
  if (f.ident) print_token(ts, *f.ident);
  print_punct(ts, ":", f.colon);
  to_tokens(f.ty, ts);
  // Both parts must be present. A tree built by hand with only one of them prints no default at
  // all, instead of a lone `=` or a value without it.
  if (f.eq && f.default_value) {
    print_punct(ts, "=", *f.eq);
    to_tokens(*f.default_value, ts);
  }
}

// Prints delimiters and fields but no semicolon, which depends on the owner. The unit form writes
// nothing. open_group returns a handle that must go to close_group once the contents have been
// written.
void to_tokens(const Fields& f, TokenStream& ts) {
  if (auto* n = get_if<FieldsNamed>(&f.kind)) {
    size_t g = open_group(ts, Delimiter::Brace, n->brace);
    print_punctuated(ts, n->named, ",");
    ts.close_group(g);
  } else if (auto* u = get_if<FieldsUnnamed>(&f.kind)) {
    size_t g = open_group(ts, Delimiter::Parenthesis, u->paren);
    print_punctuated(ts, u->unnamed, ",");
    ts.close_group(g);
  }
}

// The discriminant comes after the fields, as in the parser, so `B(u8) = 2` keeps its order.
void to_tokens(const Variant& v, TokenStream& ts) {
  outer_attrs_to_tokens(v.attrs, ts);
  to_tokens(v.vis, ts);
  print_token(ts, v.ident);
  to_tokens(v.fields, ts);
  if (v.discriminant) {
    print_punct(ts, "=", v.discriminant->eq);
    to_tokens(v.discriminant->expr, ts);
  }
}

void to_tokens(const Receiver& r, TokenStream& ts) {
  outer_attrs_to_tokens(r.attrs, ts);
  print_punct(ts, "&", r.and_token);
  if (r.lifetime) to_tokens(*r.lifetime, ts);
  print_keyword(ts, "mut", r.mutability);
  print_keyword(ts, "self", r.self_token);
  // An explicit type needs its colon and the type together; otherwise the short form such as
  // `&self` is printed.
  if (r.colon && r.ty) {
    print_punct(ts, ":", *r.colon);
    to_tokens(*r.ty, ts);
  }
}

void to_tokens(const FnArg& a, TokenStream& ts) {
  if (auto* r = get_if<Receiver>(&a.kind)) {
    to_tokens(*r, ts);
  } else {
    to_tokens(get<PatType>(a.kind), ts);
  }
}

// Mirrors parse_signature. The generics printer leaves the where clause out, so it is written
// last, behind the return type; the body or the semicolon is up to the caller.
void to_tokens(const Signature& s, TokenStream& ts) {
  print_keyword(ts, "const", s.constness);
  print_keyword(ts, "async", s.asyncness);
  print_keyword(ts, "unsafe", s.unsafety);
  print_keyword(ts, "safe", s.safety);
  if (s.abi) to_tokens(*s.abi, ts);
  print_keyword(ts, "fn", s.fn_token);
  print_token(ts, s.ident);
  to_tokens(s.generics, ts);
  size_t g = open_group(ts, Delimiter::Parenthesis, s.paren);
  print_punctuated(ts, s.inputs, ",");
  if (s.variadic) {
    // A parsed `(a: i32, ...)` already stores the comma after `a` as trailing, so nothing is
    // added. For inputs without a trailing comma, as after an argument was appended in code, one
    // is supplied to keep the list valid.
    if (!s.inputs.empty() && !s.inputs.trailing()) print_punct(ts, ",", Punct{});
    outer_attrs_to_tokens(s.variadic->attrs, ts);
    // The colon belongs to the pattern, so the unnamed form prints just the dots and its optional
    // comma.
    if (s.variadic->pat) {
      to_tokens(*s.variadic->pat, ts);
      print_punct(ts, ":", s.variadic->colon);
    }
    print_punct(ts, "...", s.variadic->dots);
    print_punct(ts, ",", s.variadic->comma);
  }
  ts.close_group(g);
  to_tokens(s.output, ts);
  to_tokens(s.generics.where_clause, ts);
}

void to_tokens(const UseTree& u, TokenStream& ts) {
  visit(
      [&](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, UsePath>) {
          print_token(ts, x.ident);
          print_punct(ts, "::", x.colon2);
          // Prints the child through this same function, so a nested path comes out from left to
          // right, one segment per level.
          to_tokens(*x.tree, ts);
        } else if constexpr (std::is_same_v<T, UseName>) {
          print_token(ts, x.ident);
        } else if constexpr (std::is_same_v<T, UseRename>) {
          print_token(ts, x.ident);
          print_keyword(ts, "as", x.as_token);
          print_token(ts, x.rename);
        } else if constexpr (std::is_same_v<T, UseGlob>) {
          print_punct(ts, "*", x.star);
        } else {
          size_t g = open_group(ts, Delimiter::Brace, x.brace);
          print_punctuated(ts, x.items, ",");
          ts.close_group(g);
        }
      },
      u.kind);
}

namespace {

// Shared by constants in modules, impls and traits. A null `expr` means a trait constant without a
// value; `eq` is then ignored, so callers may pass a placeholder for it.
void print_const(const Ident& ident, Span const_token, const Generics& g, const Punct& colon, const Type& ty,
                 const Punct& eq, const Expr* expr, const Punct& semi, TokenStream& ts) {
  print_keyword(ts, "const", const_token);
  print_token(ts, ident);
  to_tokens(g, ts);
  print_punct(ts, ":", colon);
  to_tokens(ty, ts);
  if (expr) {
    print_punct(ts, "=", eq);
    to_tokens(*expr, ts);
  }
  to_tokens(g.where_clause, ts);
  print_punct(ts, ";", semi);
}

// Shared by the type aliases of modules, impls and traits. Bounds appear only if both `colon` and
// `bounds` are given, and `= Type` only if both `eq` and `ty` are; `where_after_type` selects one
// of two places for the clause, so it is written once.
void print_type_alias(Span type_token, const Ident& ident, const Generics& g, const std::optional<Punct>& colon,
                      const Punctuated<TypeParamBound>* bounds, const std::optional<Punct>& eq, const Type* ty,
                      bool where_after_type, const Punct& semi, TokenStream& ts) {
  print_keyword(ts, "type", type_token);
  print_token(ts, ident);
  to_tokens(g, ts);
  if (colon && bounds) {
    print_punct(ts, ":", *colon);
    print_punctuated(ts, *bounds, "+");
  }
  if (!where_after_type) to_tokens(g.where_clause, ts);
  if (eq && ty) {
    print_punct(ts, "=", *eq);
    to_tokens(*ty, ts);
  }
  if (where_after_type) to_tokens(g.where_clause, ts);
  print_punct(ts, ";", semi);
}

// `ident` is the name in `macro_rules! name`; impl, trait and foreign macros pass none. The body's
// tokens are written back inside their original kind of delimiter.
void print_macro_item(const std::vector<Attribute>& attrs, const std::optional<Ident>& ident, const Macro& mac,
                      const std::optional<Punct>& semi, TokenStream& ts) {
  outer_attrs_to_tokens(attrs, ts);
  to_tokens(mac.path, ts);
  print_punct(ts, "!", mac.bang);
  if (ident) print_token(ts, *ident);
  print_delimited(ts, mac.delimiter, mac.tokens);
  print_punct(ts, ";", semi);
}

}  // namespace

void to_tokens(const ImplItem& i, TokenStream& ts) {
  visit(
      [&](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, ImplItemConst>) {
          outer_attrs_to_tokens(x.attrs, ts);
          to_tokens(x.vis, ts);
          print_keyword(ts, "default", x.defaultness);
          print_const(x.ident, x.const_token, x.generics, x.colon, x.ty, x.eq, &x.expr, x.semi, ts);
        } else if constexpr (std::is_same_v<T, ImplItemFn>) {
          outer_attrs_to_tokens(x.attrs, ts);
          to_tokens(x.vis, ts);
          print_keyword(ts, "default", x.defaultness);
          to_tokens(x.sig, ts);
          to_tokens(x.block, ts);
        } else if constexpr (std::is_same_v<T, ImplItemType>) {
          outer_attrs_to_tokens(x.attrs, ts);
          to_tokens(x.vis, ts);
          print_keyword(ts, "default", x.defaultness);
          // No colon and no bounds are passed, because parse_type_alias refuses bounds outside
          // traits.
          print_type_alias(x.type_token, x.ident, x.generics, std::nullopt, nullptr, x.eq, &x.ty, x.where_after_type,
                           x.semi, ts);
        } else if constexpr (std::is_same_v<T, ImplItemMacro>) {
          print_macro_item(x.attrs, std::nullopt, x.mac, x.semi, ts);
        } else {
          to_tokens(x, ts);
        }
      },
      i.kind);
}

void to_tokens(const TraitItem& i, TokenStream& ts) {
  visit(
      [&](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, TraitItemConst>) {
          outer_attrs_to_tokens(x.attrs, ts);
          // The placeholder covers an absent `eq`. It reaches the output only if a default value
          // was set without one, in which case a fresh `=` is printed.
          print_const(x.ident, x.const_token, x.generics, x.colon, x.ty, x.eq ? *x.eq : Punct{}, x.default_value.get(),
                      x.semi, ts);
        } else if constexpr (std::is_same_v<T, TraitItemFn>) {
          outer_attrs_to_tokens(x.attrs, ts);
          to_tokens(x.sig, ts);
          if (x.default_block) {
            to_tokens(*x.default_block, ts);
          } else {
            // Without a block the declaration must end in a semicolon, so one is made up if the
            // tree holds none.
            print_punct(ts, ";", x.semi ? *x.semi : Punct{});
          }
        } else if constexpr (std::is_same_v<T, TraitItemType>) {
          outer_attrs_to_tokens(x.attrs, ts);
          print_type_alias(x.type_token, x.ident, x.generics, x.colon, &x.bounds, x.eq, x.default_type.get(), false,
                           x.semi, ts);
        } else if constexpr (std::is_same_v<T, TraitItemMacro>) {
          print_macro_item(x.attrs, std::nullopt, x.mac, x.semi, ts);
        } else {
          to_tokens(x, ts);
        }
      },
      i.kind);
}

void to_tokens(const ForeignItem& i, TokenStream& ts) {
  visit(
      [&](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, ForeignItemFn>) {
          outer_attrs_to_tokens(x.attrs, ts);
          to_tokens(x.vis, ts);
          to_tokens(x.sig, ts);
          // The signature is followed directly by the semicolon, as a foreign function has no
          // body.
          print_punct(ts, ";", x.semi);
        } else if constexpr (std::is_same_v<T, ForeignItemStatic>) {
          outer_attrs_to_tokens(x.attrs, ts);
          to_tokens(x.vis, ts);
          print_keyword(ts, "safe", x.safety);
          print_keyword(ts, "unsafe", x.unsafety);
          print_keyword(ts, "static", x.static_token);
          print_keyword(ts, "mut", x.mutability);
          print_token(ts, x.ident);
          print_punct(ts, ":", x.colon);
          to_tokens(x.ty, ts);
          print_punct(ts, ";", x.semi);
        } else if constexpr (std::is_same_v<T, ForeignItemType>) {
          outer_attrs_to_tokens(x.attrs, ts);
          to_tokens(x.vis, ts);
          print_keyword(ts, "type", x.type_token);
          print_token(ts, x.ident);
          to_tokens(x.generics, ts);
          to_tokens(x.generics.where_clause, ts);
          print_punct(ts, ";", x.semi);
        } else if constexpr (std::is_same_v<T, ForeignItemMacro>) {
          print_macro_item(x.attrs, std::nullopt, x.mac, x.semi, ts);
        } else {
          to_tokens(x, ts);
        }
      },
      i.kind);
}

void to_tokens(const ItemStruct& s, TokenStream& ts) {
  outer_attrs_to_tokens(s.attrs, ts);
  to_tokens(s.vis, ts);
  print_keyword(ts, "struct", s.struct_token);
  print_token(ts, s.ident);
  to_tokens(s.generics, ts);
  // The clause goes behind the fields of a tuple struct, `struct S<T>(T) where ..;`, and before
  // them otherwise. For a unit struct the fields print nothing, so the clause ends up before the
  // semicolon.
  if (holds_alternative<FieldsUnnamed>(s.fields.kind)) {
    to_tokens(s.fields, ts);
    to_tokens(s.generics.where_clause, ts);
  } else {
    to_tokens(s.generics.where_clause, ts);
    to_tokens(s.fields, ts);
  }
  // A struct with braces takes no semicolon, while tuple and unit structs need one; a default is
  // used if none was stored, for instance after the fields were changed from one form to another.
  if (!holds_alternative<FieldsNamed>(s.fields.kind)) print_punct(ts, ";", s.semi ? *s.semi : Punct{});
}

void to_tokens(const ItemEnum& e, TokenStream& ts) {
  outer_attrs_to_tokens(e.attrs, ts);
  to_tokens(e.vis, ts);
  print_keyword(ts, "enum", e.enum_token);
  print_token(ts, e.ident);
  to_tokens(e.generics, ts);
  to_tokens(e.generics.where_clause, ts);
  size_t g = open_group(ts, Delimiter::Brace, e.brace);
  print_punctuated(ts, e.variants, ",");
  ts.close_group(g);
}

void to_tokens(const ItemUnion& u, TokenStream& ts) {
  outer_attrs_to_tokens(u.attrs, ts);
  to_tokens(u.vis, ts);
  print_keyword(ts, "union", u.union_token);
  print_token(ts, u.ident);
  to_tokens(u.generics, ts);
  to_tokens(u.generics.where_clause, ts);
  // A union holds FieldsNamed directly and not the general Fields, so its braces are printed here.
  size_t g = open_group(ts, Delimiter::Brace, u.fields.brace);
  print_punctuated(ts, u.fields.named, ",");
  ts.close_group(g);
}

void to_tokens(const ItemImpl& i, TokenStream& ts) {
  outer_attrs_to_tokens(i.attrs, ts);
  print_keyword(ts, "default", i.defaultness);
  print_keyword(ts, "unsafe", i.unsafety);
  print_keyword(ts, "impl", i.impl_token);
  to_tokens(i.generics, ts);
  print_keyword(ts, "const", i.constness);
  // Covers `impl Trait for Type` and, with a bang, the negative form. Without a trait the self
  // type follows at once.
  if (i.trait_) {
    print_punct(ts, "!", i.trait_->bang);
    to_tokens(i.trait_->path, ts);
    print_keyword(ts, "for", i.trait_->for_token);
  }
  // Dereferenced without a check: the parser sets the self type on both of its paths, and a tree
  // built by hand has to do the same.
  to_tokens(*i.self_ty, ts);
  to_tokens(i.generics.where_clause, ts);
  size_t g = open_group(ts, Delimiter::Brace, i.brace);
  inner_attrs_to_tokens(i.inner_attrs, ts);
  print_list(i.items, ts);
  ts.close_group(g);
}

void to_tokens(const ItemFn& f, TokenStream& ts) {
  outer_attrs_to_tokens(f.attrs, ts);
  to_tokens(f.vis, ts);
  print_keyword(ts, "default", f.defaultness);
  to_tokens(f.sig, ts);
  to_tokens(f.block, ts);
}

// Prints the kinds that have no printer of their own and passes the rest, such as structs and
// functions, to their overloads in the last branch. The order of tokens in a branch must match the
// corresponding parser, or printed items would not parse back.
void to_tokens(const Item& item, TokenStream& ts) {
  visit(
      [&](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, ItemConst>) {
          outer_attrs_to_tokens(x.attrs, ts);
          to_tokens(x.vis, ts);
          print_const(x.ident, x.const_token, x.generics, x.colon, x.ty, x.eq, &x.expr, x.semi, ts);
        } else if constexpr (std::is_same_v<T, ItemExternCrate>) {
          outer_attrs_to_tokens(x.attrs, ts);
          to_tokens(x.vis, ts);
          print_keyword(ts, "extern", x.extern_token);
          print_keyword(ts, "crate", x.crate_token);
          print_token(ts, x.ident);
          // The rename is written only with both its parts, so a half-filled pair cannot leave a
          // lone `as`.
          if (x.as_token && x.rename) {
            print_keyword(ts, "as", *x.as_token);
            print_token(ts, *x.rename);
          }
          print_punct(ts, ";", x.semi);
        } else if constexpr (std::is_same_v<T, ItemForeignMod>) {
          outer_attrs_to_tokens(x.attrs, ts);
          print_keyword(ts, "unsafe", x.unsafety);
          to_tokens(x.abi, ts);
          size_t g = open_group(ts, Delimiter::Brace, x.brace);
          inner_attrs_to_tokens(x.inner_attrs, ts);
          print_list(x.items, ts);
          ts.close_group(g);
        } else if constexpr (std::is_same_v<T, ItemMacro>) {
          print_macro_item(x.attrs, x.ident, x.mac, x.semi, ts);
        } else if constexpr (std::is_same_v<T, ItemMod>) {
          outer_attrs_to_tokens(x.attrs, ts);
          to_tokens(x.vis, ts);
          print_keyword(ts, "unsafe", x.unsafety);
          print_keyword(ts, "mod", x.mod_token);
          print_token(ts, x.ident);
          // The presence of `content` decides the form, not the number of items: an empty inline
          // module still prints its braces, and a module without content ends in a semicolon.
          if (x.content) {
            size_t g = open_group(ts, Delimiter::Brace, x.content->brace);
            inner_attrs_to_tokens(x.content->inner_attrs, ts);
            print_list(x.content->items, ts);
            ts.close_group(g);
          } else {
            print_punct(ts, ";", x.semi ? *x.semi : Punct{});
          }
        } else if constexpr (std::is_same_v<T, ItemStatic>) {
          outer_attrs_to_tokens(x.attrs, ts);
          to_tokens(x.vis, ts);
          print_keyword(ts, "static", x.static_token);
          print_keyword(ts, "mut", x.mutability);
          print_token(ts, x.ident);
          print_punct(ts, ":", x.colon);
          to_tokens(x.ty, ts);
          print_punct(ts, "=", x.eq);
          to_tokens(x.expr, ts);
          print_punct(ts, ";", x.semi);
        } else if constexpr (std::is_same_v<T, ItemTrait>) {
          outer_attrs_to_tokens(x.attrs, ts);
          to_tokens(x.vis, ts);
          print_keyword(ts, "unsafe", x.unsafety);
          print_keyword(ts, "auto", x.auto_token);
          print_keyword(ts, "trait", x.trait_token);
          print_token(ts, x.ident);
          to_tokens(x.generics, ts);
          // The colon decides whether supertraits are printed, so code that adds one to a trait
          // which had none must set the colon too.
          if (x.colon) {
            print_punct(ts, ":", *x.colon);
            print_punctuated(ts, x.supertraits, "+");
          }
          to_tokens(x.generics.where_clause, ts);
          size_t g = open_group(ts, Delimiter::Brace, x.brace);
          inner_attrs_to_tokens(x.inner_attrs, ts);
          print_list(x.items, ts);
          ts.close_group(g);
        } else if constexpr (std::is_same_v<T, ItemTraitAlias>) {
          outer_attrs_to_tokens(x.attrs, ts);
          to_tokens(x.vis, ts);
          print_keyword(ts, "trait", x.trait_token);
          print_token(ts, x.ident);
          to_tokens(x.generics, ts);
          print_punct(ts, "=", x.eq);
          print_punctuated(ts, x.bounds, "+");
          to_tokens(x.generics.where_clause, ts);
          print_punct(ts, ";", x.semi);
        } else if constexpr (std::is_same_v<T, ItemType>) {
          outer_attrs_to_tokens(x.attrs, ts);
          to_tokens(x.vis, ts);
          print_type_alias(x.type_token, x.ident, x.generics, std::nullopt, nullptr, x.eq, &x.ty, x.where_after_type,
                           x.semi, ts);
        } else if constexpr (std::is_same_v<T, ItemUse>) {
          outer_attrs_to_tokens(x.attrs, ts);
          to_tokens(x.vis, ts);
          print_keyword(ts, "use", x.use_token);
          print_punct(ts, "::", x.leading_colon);
          to_tokens(x.tree, ts);
          print_punct(ts, ";", x.semi);
        } else {
          to_tokens(x, ts);
        }
      },
      item.kind);
}

// ---- visiting ----

namespace {}  // namespace

// Sends an item to the visitor's method for its kind. Verbatim matches none of the tests, so
// unparsed items are passed over. The calls go through `v`, which lets a visitor replace the
// handling of a kind; the functions below then walk the children.
void visit_item_mut(VisitMut& v, Item& item) {
  visit(
      [&](auto& x) {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, ItemConst>) v.visit_item_const(x);
        if constexpr (std::is_same_v<T, ItemEnum>) v.visit_item_enum(x);
        if constexpr (std::is_same_v<T, ItemExternCrate>) v.visit_item_extern_crate(x);
        if constexpr (std::is_same_v<T, ItemFn>) v.visit_item_fn(x);
        if constexpr (std::is_same_v<T, ItemForeignMod>) v.visit_item_foreign_mod(x);
        if constexpr (std::is_same_v<T, ItemImpl>) v.visit_item_impl(x);
        if constexpr (std::is_same_v<T, ItemMacro>) v.visit_item_macro(x);
        if constexpr (std::is_same_v<T, ItemMod>) v.visit_item_mod(x);
        if constexpr (std::is_same_v<T, ItemStatic>) v.visit_item_static(x);
        if constexpr (std::is_same_v<T, ItemStruct>) v.visit_item_struct(x);
        if constexpr (std::is_same_v<T, ItemTrait>) v.visit_item_trait(x);
        if constexpr (std::is_same_v<T, ItemTraitAlias>) v.visit_item_trait_alias(x);
        if constexpr (std::is_same_v<T, ItemType>) v.visit_item_type(x);
        if constexpr (std::is_same_v<T, ItemUnion>) v.visit_item_union(x);
        if constexpr (std::is_same_v<T, ItemUse>) v.visit_item_use(x);
      },
      item.kind);
}

// Children are visited in the order attributes, visibility, generics, type, value. The where
// clause has no step of its own, as it is part of the generics.
void visit_item_const_mut(VisitMut& v, ItemConst& i) {
  visit_attributes(v, i.attrs);
  v.visit_visibility(i.vis);
  v.visit_generics(i.generics);
  v.visit_type(i.ty);
  v.visit_expr(i.expr);
}

void visit_item_enum_mut(VisitMut& v, ItemEnum& i) {
  visit_attributes(v, i.attrs);
  v.visit_visibility(i.vis);
  v.visit_generics(i.generics);
  for (auto& var : i.variants) v.visit_variant(var);
}

// The crate's name and its rename are not handed to the visitor; a visitor that wants them must
// handle the whole item.
void visit_item_extern_crate_mut(VisitMut& v, ItemExternCrate& i) {
  visit_attributes(v, i.attrs);
  v.visit_visibility(i.vis);
}

void visit_item_fn_mut(VisitMut& v, ItemFn& i) {
  visit_attributes(v, i.attrs);
  v.visit_visibility(i.vis);
  v.visit_signature(i.sig);
  v.visit_block(i.block);
}

void visit_item_foreign_mod_mut(VisitMut& v, ItemForeignMod& i) {
  visit_attributes(v, i.attrs);
  v.visit_abi(i.abi);
  visit_attributes(v, i.inner_attrs);
  for (auto& f : i.items) v.visit_foreign_item(f);
}

void visit_item_impl_mut(VisitMut& v, ItemImpl& i) {
  visit_attributes(v, i.attrs);
  v.visit_generics(i.generics);
  // An inherent impl has no trait and goes straight to the self type. The trait is visited as a
  // path, not as a type, since that is how it is stored.
  if (i.trait_) v.visit_path(i.trait_->path);
  v.visit_type(*i.self_ty);
  visit_attributes(v, i.inner_attrs);
  for (auto& it : i.items) v.visit_impl_item(it);
}

void visit_item_macro_mut(VisitMut& v, ItemMacro& i) {
  visit_attributes(v, i.attrs);
  v.visit_macro(i.mac);
}

void visit_item_mod_mut(VisitMut& v, ItemMod& i) {
  visit_attributes(v, i.attrs);
  v.visit_visibility(i.vis);
  // A module declared with `;` has no contents to walk.
  if (i.content) {
    visit_attributes(v, i.content->inner_attrs);
    for (auto& it : i.content->items) v.visit_item(it);
  }
}

void visit_item_static_mut(VisitMut& v, ItemStatic& i) {
  visit_attributes(v, i.attrs);
  v.visit_visibility(i.vis);
  v.visit_type(i.ty);
  v.visit_expr(i.expr);
}

void visit_item_struct_mut(VisitMut& v, ItemStruct& i) {
  visit_attributes(v, i.attrs);
  v.visit_visibility(i.vis);
  v.visit_generics(i.generics);
  v.visit_fields(i.fields);
}

// Supertraits come after the generics and before the body, as they are written.
void visit_item_trait_mut(VisitMut& v, ItemTrait& i) {
  visit_attributes(v, i.attrs);
  v.visit_visibility(i.vis);
  v.visit_generics(i.generics);
  for (auto& b : i.supertraits) v.visit_type_param_bound(b);
  visit_attributes(v, i.inner_attrs);
  for (auto& it : i.items) v.visit_trait_item(it);
}

void visit_item_trait_alias_mut(VisitMut& v, ItemTraitAlias& i) {
  visit_attributes(v, i.attrs);
  v.visit_visibility(i.vis);
  v.visit_generics(i.generics);
  for (auto& b : i.bounds) v.visit_type_param_bound(b);
}

void visit_item_type_mut(VisitMut& v, ItemType& i) {
  visit_attributes(v, i.attrs);
  v.visit_visibility(i.vis);
  v.visit_generics(i.generics);
  v.visit_type(i.ty);
}

void visit_item_union_mut(VisitMut& v, ItemUnion& i) {
  visit_attributes(v, i.attrs);
  v.visit_visibility(i.vis);
  v.visit_generics(i.generics);
  // Calls the visitor for named fields directly; visit_fields is not involved, so a visitor that
  // changes only that method does not see the fields of a union.
  v.visit_fields_named(i.fields);
}

void visit_item_use_mut(VisitMut& v, ItemUse& i) {
  visit_attributes(v, i.attrs);
  v.visit_visibility(i.vis);
  v.visit_use_tree(i.tree);
}

// Descends through paths and groups by way of the visitor. Names, renames and globs are leaves and
// trigger no further call.
void visit_use_tree_mut(VisitMut& v, UseTree& u) {
  if (auto* p = get_if<UsePath>(&u.kind)) v.visit_use_tree(*p->tree);
  if (auto* g = get_if<UseGroup>(&u.kind))
    for (auto& t : g->items) v.visit_use_tree(t);
}

// At most one of the tests can match, since the kind holds one alternative. An item of another
// kind is left untouched.
void visit_foreign_item_mut(VisitMut& v, ForeignItem& f) {
  if (auto* x = get_if<ForeignItemFn>(&f.kind)) v.visit_foreign_item_fn(*x);
  if (auto* x = get_if<ForeignItemStatic>(&f.kind)) v.visit_foreign_item_static(*x);
  if (auto* x = get_if<ForeignItemType>(&f.kind)) v.visit_foreign_item_type(*x);
  if (auto* x = get_if<ForeignItemMacro>(&f.kind)) v.visit_foreign_item_macro(*x);
}

void visit_foreign_item_fn_mut(VisitMut& v, ForeignItemFn& f) {
  visit_attributes(v, f.attrs);
  v.visit_visibility(f.vis);
  v.visit_signature(f.sig);
}

// A foreign static has no value, so the walk ends with its type.
void visit_foreign_item_static_mut(VisitMut& v, ForeignItemStatic& f) {
  visit_attributes(v, f.attrs);
  v.visit_visibility(f.vis);
  v.visit_type(f.ty);
}

void visit_foreign_item_type_mut(VisitMut& v, ForeignItemType& f) {
  visit_attributes(v, f.attrs);
  v.visit_visibility(f.vis);
  v.visit_generics(f.generics);
}

void visit_foreign_item_macro_mut(VisitMut& v, ForeignItemMacro& f) {
  visit_attributes(v, f.attrs);
  v.visit_macro(f.mac);
}

void visit_impl_item_mut(VisitMut& v, ImplItem& i) {
  if (auto* x = get_if<ImplItemConst>(&i.kind)) v.visit_impl_item_const(*x);
  if (auto* x = get_if<ImplItemFn>(&i.kind)) v.visit_impl_item_fn(*x);
  if (auto* x = get_if<ImplItemType>(&i.kind)) v.visit_impl_item_type(*x);
  if (auto* x = get_if<ImplItemMacro>(&i.kind)) v.visit_impl_item_macro(*x);
}

void visit_impl_item_const_mut(VisitMut& v, ImplItemConst& i) {
  visit_attributes(v, i.attrs);
  v.visit_visibility(i.vis);
  v.visit_generics(i.generics);
  v.visit_type(i.ty);
  v.visit_expr(i.expr);
}

void visit_impl_item_fn_mut(VisitMut& v, ImplItemFn& i) {
  visit_attributes(v, i.attrs);
  v.visit_visibility(i.vis);
  v.visit_signature(i.sig);
  v.visit_block(i.block);
}

void visit_impl_item_type_mut(VisitMut& v, ImplItemType& i) {
  visit_attributes(v, i.attrs);
  v.visit_visibility(i.vis);
  v.visit_generics(i.generics);
  v.visit_type(i.ty);
}

void visit_impl_item_macro_mut(VisitMut& v, ImplItemMacro& i) {
  visit_attributes(v, i.attrs);
  v.visit_macro(i.mac);
}

void visit_trait_item_mut(VisitMut& v, TraitItem& i) {
  if (auto* x = get_if<TraitItemConst>(&i.kind)) v.visit_trait_item_const(*x);
  if (auto* x = get_if<TraitItemFn>(&i.kind)) v.visit_trait_item_fn(*x);
  if (auto* x = get_if<TraitItemType>(&i.kind)) v.visit_trait_item_type(*x);
  if (auto* x = get_if<TraitItemMacro>(&i.kind)) v.visit_trait_item_macro(*x);
}

void visit_trait_item_const_mut(VisitMut& v, TraitItemConst& i) {
  visit_attributes(v, i.attrs);
  v.visit_generics(i.generics);
  v.visit_type(i.ty);
  // A trait constant may lack its value, and the pointer is then null.
  if (i.default_value) v.visit_expr(*i.default_value);
}

void visit_trait_item_fn_mut(VisitMut& v, TraitItemFn& i) {
  visit_attributes(v, i.attrs);
  v.visit_signature(i.sig);
  // A required method has no default body, so only its signature is visited.
  if (i.default_block) v.visit_block(*i.default_block);
}

void visit_trait_item_type_mut(VisitMut& v, TraitItemType& i) {
  visit_attributes(v, i.attrs);
  v.visit_generics(i.generics);
  // Bounds are visited before the default type, matching `type A: B = C;`.
  for (auto& b : i.bounds) v.visit_type_param_bound(b);
  if (i.default_type) v.visit_type(*i.default_type);
}

void visit_trait_item_macro_mut(VisitMut& v, TraitItemMacro& i) {
  visit_attributes(v, i.attrs);
  v.visit_macro(i.mac);
}

// The ABI is visited first and the return type last. The function's name is not handed over, and
// the generics are visited before the arguments and the output although their where clause is
// written after both.
void visit_signature_mut(VisitMut& v, Signature& s) {
  if (s.abi) v.visit_abi(*s.abi);
  v.visit_generics(s.generics);
  for (auto& a : s.inputs) v.visit_fn_arg(a);
  if (s.variadic) v.visit_variadic(*s.variadic);
  v.visit_return_type(s.output);
}

void visit_fn_arg_mut(VisitMut& v, FnArg& a) {
  if (auto* r = get_if<Receiver>(&a.kind)) v.visit_receiver(*r);
  if (auto* p = get_if<PatType>(&a.kind)) v.visit_pat_type(*p);
}

void visit_receiver_mut(VisitMut& v, Receiver& r) {
  visit_attributes(v, r.attrs);
  if (r.lifetime) v.visit_lifetime(*r.lifetime);
  // Set only for a receiver with an explicit type, such as `self: Box<Self>`; `self` and `&self`
  // have nothing to visit here.
  if (r.ty) v.visit_type(*r.ty);
}

void visit_variadic_mut(VisitMut& v, Variadic& var) {
  visit_attributes(v, var.attrs);
  // An unnamed `...` has no pattern.
  if (var.pat) v.visit_pat(*var.pat);
}

// The unit form matches neither test, so a unit struct or variant causes no further calls.
void visit_fields_mut(VisitMut& v, Fields& f) {
  if (auto* n = get_if<FieldsNamed>(&f.kind)) v.visit_fields_named(*n);
  if (auto* u = get_if<FieldsUnnamed>(&f.kind)) v.visit_fields_unnamed(*u);
}

void visit_fields_named_mut(VisitMut& v, FieldsNamed& f) {
  for (auto& x : f.named) v.visit_field(x);
}

void visit_fields_unnamed_mut(VisitMut& v, FieldsUnnamed& f) {
  for (auto& x : f.unnamed) v.visit_field(x);
}

// The same walk serves named and tuple fields. The name is not visited, so the two cannot be told
// apart by the calls alone.
void visit_field_mut(VisitMut& v, Field& f) {
  visit_attributes(v, f.attrs);
  v.visit_visibility(f.vis);
  v.visit_type(f.ty);
  if (f.default_value) v.visit_expr(*f.default_value);
}

void visit_variant_mut(VisitMut& v, Variant& var) {
  visit_attributes(v, var.attrs);
  v.visit_visibility(var.vis);
  v.visit_fields(var.fields);
  // The discriminant's expression is visited after the fields, in source order.
  if (var.discriminant) v.visit_expr(var.discriminant->expr);
}

}  // namespace vantrel::syntax
