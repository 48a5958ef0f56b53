// The derive's input read from the flat tree against the value tree: the
// same pieces (attributes, visibility, name, generics, fields, variants)
// as the same tokens, and the derive's operations on them (split generics,
// projection generics, lifetime name, visibility, attribute lookups and
// arguments) giving the same tokens, spans and spacing, or the same error.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "flat/derive_generics.h"
#include "flat/derive_input.h"
#include "support/test_support.h"
#include "syntax/syntax.h"
#include "utils/attrs.h"
#include "utils/lifetimes.h"
#include "vantrel/args.h"
#include "vantrel/derive/context.h"

namespace vantrel {
namespace {

using flat::DeriveInput;
using flat::NodeId;
using flat::Tree;

// Kind, text and span must match for any pair; only then are the details that belong to one kind
// compared. Because spans count, two tokens that read alike but come from different places in the
// source are different here.
bool same_token(const Token& a, const Token& b) {
  if (a.kind != b.kind || !(a.text == b.text) || !(a.span == b.span)) return false;
  // The tokens inside a group are not visited here. The walk in Diffs::tokens passes each pair of
  // tokens in its ranges to this function separately.
  if (a.is_group()) return a.delim == b.delim && a.extent == b.extent && a.span_close == b.span_close;
  // Spacing tells a joined punctuation mark from a lone one, which kind, text and span alone would
  // not show.
  if (a.is_punct()) return a.spacing == b.spacing;
  if (a.is_ident()) return a.raw == b.raw;
  return true;
}

// Collects one line per piece whose tokens differ.
struct Diffs {
  // Empty means agreement. The checks append and carry on, so one run can report several
  // differences for the same source.
  std::vector<std::string> lines;

  // Compares the two ranges position by position and stops at the first mismatch. The line shows
  // both sides as text only, so when two printed texts look alike, the difference lies in
  // something not printed, such as a span.
  void tokens(const std::string& what, TokenRange value, TokenRange flat) {
    bool same = value.flat_size() == flat.flat_size();
    // The size test above seeds `same`, so ranges of unequal length never enter the loop and
    // neither side is indexed past its end.
    for (size_t i = 0; same && i < value.flat_size(); ++i) same = same_token(value.begin()[i], flat.begin()[i]);
    if (!same) lines.push_back(what + ": value `" + to_string(value) + "`, flat `" + to_string(flat) + "`");
  }
  // Tree::kNone becomes an empty range. A piece missing from the tree therefore agrees with a
  // value piece that prints no tokens, and disagrees with one that prints any.
  void node(const std::string& what, TokenRange value, const Tree& t, NodeId id) {
    tokens(what, value, id == Tree::kNone ? TokenRange() : t.tokens(id));
  }
  // Treats a pointer as a range of one token, and null as an empty range. Two nulls agree, while
  // null against a token is reported as a length difference.
  void token(const std::string& what, const Token* value, const Token* flat) {
    tokens(what, value ? TokenRange(value, value + 1) : TokenRange(), flat ? TokenRange(flat, flat + 1) : TokenRange());
  }
  void check(const std::string& what, bool same) {
    if (!same) lines.push_back(what);
  }
  // An error matches only if its message, both ends of its location and the end_spans_group flag
  // match. The line quotes the messages alone, so two identical messages in a report mean that the
  // location part differs.
  void error(const std::string& what, const Error& value, const Error& flat) {
    check(what + ": value \"" + value.message + "\", flat \"" + flat.message + "\"",
          value.message == flat.message && value.start == flat.start && value.end == flat.end &&
              value.end_spans_group == flat.end_spans_group);
  }
  template <class V, class F, class Same>
  void results(const std::string& what, const Result<V>& value, const Result<F>& flat, Same&& same) {
    // Exactly one side failed. The failing side is the opposite of the one that is ok: with
    // value.ok() true, the line says that only the flat side fails and quotes the flat error.
    if (value.ok() != flat.ok()) {
      lines.push_back(what + ": only the " + (value.ok() ? "flat" : "value") +
                      " side fails: " + (value.ok() ? flat.error().message : value.error().message));
    } else if (!value.ok()) {
      error(what, value.error(), flat.error());
    } else {
      // `same` is called only here, where both sides hold a value, so the callbacks passed in need
      // not handle errors.
      check(what + ": different results", same(value.value(), flat.value()));
    }
  }
};

// Turns a value node back into tokens, which gives the value side the form that Diffs::node
// compares with the range of a tree node.
template <class T>
TokenStream print(const T& node) {
  return syntax::to_token_stream(node);
}

// The driver's reading of its input.
Result<syntax::Item> value_input(TokenRange input) {
  syntax::ParseStream ps(input);
  {
    // The fork reads past attributes and visibility to reach the item keyword while `ps` stays at
    // the start, so that parse_item can read the same attributes and visibility again as part of
    // the item.
    syntax::ParseStream ahead = ps.fork();
    // The parsed values are dropped, but a failure in either of these two steps is returned at
    // once, ahead of the keyword check.
    VT_TRY(attrs, syntax::parse_outer_attrs(ahead));
    VT_TRY(vis, syntax::parse_visibility(ahead));
    (void)attrs;
    (void)vis;
    // Only the three keywords go on to parse_item. For `fn f() {}` none of the peeks matches, so
    // the result is the lookahead's own error and the function item is never parsed.
    syntax::Lookahead look(ahead);
    if (!look.peek_keyword("struct") && !look.peek_keyword("enum") && !look.peek_keyword("union")) {
      return look.error();
    }
  }
  VT_TRY(item, syntax::parse_item(ps));
  // Rejects tokens after a complete item: `struct S { a: u8 } struct T;` gets through parse_item
  // for the first struct and fails here on the second.
  VT_CHECK(ps.expect_end());
  return item;
}

// Shared by structs, unions and each enum variant; `what` prefixes the report lines so that they
// tell which one differed.
void compare_fields(Diffs& d, const std::string& what, const syntax::Fields& value, const flat::FieldsView& flat,
                    const Tree& t) {
  // Needed besides the count, since `struct S;` and `struct S {}` both have zero fields and differ
  // only in being unit or not.
  d.check(what + ": unit", holds_alternative<syntax::FieldsUnit>(value.kind) == flat.is_unit());
  // The pointer may be null, which counts as zero fields.
  const std::vector<syntax::Field>* fields = value.fields();
  const size_t n = fields ? fields->size() : 0;
  d.check(what + ": field count", n == flat.fields.size());
  // The loop below indexes both lists with the same `i`, so unequal counts must end the comparison
  // here.
  if (n != flat.fields.size()) return;
  if (const auto* named = get_if<syntax::FieldsNamed>(&value.kind)) {
    // For named fields, the tree node's first token has to be the opening brace, recognised by its
    // span.
    d.check(what + ": braces",
            flat.kind == flat::Kind::FieldsNamed && t.tokens(flat.node).begin()->span == named->brace.open);
  }
  for (size_t i = 0; i < n; ++i) {
    const syntax::Field& v = (*fields)[i];
    const flat::FieldView& f = flat.fields[i];
    const std::string at = what + " field " + std::to_string(i);
    d.check(at + ": attribute count", v.attrs.size() == f.attrs.size());
    // Bounded by both lengths: a count mismatch is already reported, and the attributes both sides
    // have are still compared.
    for (size_t a = 0; a < v.attrs.size() && a < f.attrs.size(); ++a)
      d.node(at + " attr", print(v.attrs[a]), t, f.attrs[a]);
    d.node(at + " vis", print(v.vis), t, f.vis);
    // A tuple field has no ident, so null goes in for the value side and the flat ident has to be
    // null too.
    d.token(at + " ident", v.ident ? &*v.ident : nullptr, f.ident);
    d.node(at + " type", print(v.ty), t, f.ty);
    // The `#[pin]` lookup of the struct and enum generators.
    d.results(at + " #[pin]", utils::SliceExt::position_exact(v.attrs, "pin"), flat::position_exact(t, f.attrs, "pin"),
              [](const auto& a, const auto& b) { return a == b; });
  }
}

// The derive's context on the value side against the flat operations.
void compare_context(Diffs& d, const syntax::Item& item, const DeriveInput& in, TokenRange input) {
  const std::vector<syntax::Attribute>* attrs = nullptr;
  const syntax::Visibility* vis = nullptr;
  const syntax::Ident* ident = nullptr;
  // Holds a copy of the item's generics, whereas attributes, visibility and ident are pointers
  // into `item`.
  syntax::Generics generics;
  derive::TypeKind kind = derive::TypeKind::Struct;
  if (const auto* s = get_if<syntax::ItemStruct>(&item.kind)) {
    attrs = &s->attrs, vis = &s->vis, ident = &s->ident, generics = s->generics;
  } else if (const auto* e = get_if<syntax::ItemEnum>(&item.kind)) {
    attrs = &e->attrs, vis = &e->vis, ident = &e->ident, generics = e->generics;
    kind = derive::TypeKind::Enum;
  } else {
    // A union stops here, so the arguments, generics and lifetime comparisons below cover structs
    // and enums only.
    return;
  }
  const Tree& t = in.tree;
  d.results("arguments", args::parse_args(*attrs), flat::parse_args(t, in.attrs),
            [](const args::Args& a, const args::Args& b) {
              // Two absent names are equal; otherwise both must be present with the same text and
              // the same span. The has_value comparison comes first, so `y` is dereferenced only
              // when it holds a name.
              auto same_ident = [](const std::optional<syntax::Ident>& x, const std::optional<syntax::Ident>& y) {
                return x.has_value() == y.has_value() && (!x || (x->text == y->text && x->span == y->span));
              };
              // Either pointer may be null. The test that both are null or neither is precedes the
              // text comparison, which makes reading `rb` valid whenever `ra` is set.
              const syntax::Ident* ra = a.project_replace.ident();
              const syntax::Ident* rb = b.project_replace.ident();
              return a.pinned_drop == b.pinned_drop && a.unpin_mode.kind == b.unpin_mode.kind &&
                     a.unpin_mode.span == b.unpin_mode.span && same_ident(a.project, b.project) &&
                     same_ident(a.project_ref, b.project_ref) && a.project_replace.kind() == b.project_replace.kind() &&
                     a.project_replace.span() == b.project_replace.span() && (ra == nullptr) == (rb == nullptr) &&
                     (!ra || (ra->text == rb->text && ra->span == rb->span));
            });
  d.node("#[vantrel]",
         utils::SliceExt::find(*attrs, "vantrel") ? print(*utils::SliceExt::find(*attrs, "vantrel")) : TokenStream(), t,
         flat::find_attr(t, in.attrs, "vantrel"));
  d.results("#[pin] on the item", utils::SliceExt::position_exact(*attrs, "pin"),
            flat::position_exact(t, in.attrs, "pin"), [](const auto& a, const auto& b) { return a == b; });

  // If the value side cannot build its context, there is nothing to hold the flat results against
  // and the function ends. The arguments were compared above by then, errors included.
  Result<derive::Context> cx = derive::Context::make(*attrs, *vis, *ident, generics, kind, input);
  if (!cx.ok()) return;
  // Both calls below update this one string. The flat call gets only the generics and where
  // clause, then the second call gets the whole input and starts from the name the first one left.
  // In `struct S { a: &'pin u8, b: m!('pin_) }` the lifetimes stand only in the body, so just the
  // second call is given them.
  std::string name = "'pin";
  flat::determine_lifetime_name(name, t, in.generics, in.where_clause);
  utils::determine_lifetime_name(name, input);
  // The name goes into proj_generics further down, so a mismatch reported here can also bring
  // mismatches in the projection generics.
  d.check("lifetime: value " + cx->proj.lifetime.name() + ", flat " + name, cx->proj.lifetime.name() == name);

  const flat::GenericsTokens item_g = flat::item_generics(t, in.generics, in.where_clause);
  const derive::PrintedGenerics& vi = cx->item_printed;
  d.tokens("item params", vi.params, item_g.params);
  d.tokens("item impl generics", vi.impl_generics, item_g.impl_generics);
  d.tokens("item type generics", vi.ty_generics, item_g.ty_generics);
  // The type generics can also be obtained by a call that takes no where clause; it has to give
  // the same tokens as the full item_generics result.
  d.tokens("item type generics alone", vi.ty_generics, flat::item_ty_generics(t, in.generics));
  d.tokens("item where clause", vi.where_clause, item_g.where_clause);
  const flat::GenericsTokens proj = flat::proj_generics(t, in.generics, in.where_clause, name, *in.ident);
  const derive::PrintedGenerics& vp = cx->proj_printed;
  d.tokens("projection params", vp.params, proj.params);
  d.tokens("projection impl generics", vp.impl_generics, proj.impl_generics);
  d.tokens("projection type generics", vp.ty_generics, proj.ty_generics);
  d.tokens("projection where clause", vp.where_clause, proj.where_clause);
  TokenStream flat_vis;
  // Appends its tokens to the stream passed in, which is why an empty one is declared just before.
  flat::determine_visibility(t, in.vis, flat_vis);
  d.tokens("projection visibility", print(cx->proj.vis), flat_vis);
}

// Parses the same tokens both ways and returns the differences, so an empty list means agreement.
// Two failures with equal errors also give an empty list, so a caller that expects a refusal must
// check for it separately.
std::vector<std::string> compare(const test::Lexed& src) {
  Diffs d;
  Result<syntax::Item> value = value_input(src.range());
  Result<DeriveInput> flat = flat::parse_derive_input(src.range());
  if (value.ok() != flat.ok() || !value.ok()) {
    // At least one side has failed here, so the callback that accepts any two values is never
    // reached.
    d.results("parse", value, flat, [](const auto&, const auto&) { return true; });
    return d.lines;
  }
  const DeriveInput& in = flat.value();
  const Tree& t = in.tree;
  const syntax::Item& item = value.value();
  const syntax::Visibility* vis = nullptr;
  const std::vector<syntax::Attribute>* attrs = nullptr;
  const syntax::Ident* ident = nullptr;
  const syntax::Generics* generics = nullptr;
  // Stays Other, with the pointers below left null, if the value item is none of the three kinds
  // handled.
  flat::InputKind kind = flat::InputKind::Other;
  if (const auto* s = get_if<syntax::ItemStruct>(&item.kind)) {
    kind = flat::InputKind::Struct, vis = &s->vis, attrs = &s->attrs, ident = &s->ident, generics = &s->generics;
    compare_fields(d, "struct", s->fields, in.fields, t);
    // Comparing the keyword's span checks that the tree points at the keyword in the source and
    // not merely at an equal word.
    d.check("struct keyword", in.keyword->span == s->struct_token);
  } else if (const auto* e = get_if<syntax::ItemEnum>(&item.kind)) {
    kind = flat::InputKind::Enum, vis = &e->vis, attrs = &e->attrs, ident = &e->ident, generics = &e->generics;
    d.check("enum keyword", in.keyword->span == e->enum_token);
    // The pointer is tested first, so an absent brace is reported as a difference instead of being
    // dereferenced.
    d.check("enum braces", in.brace && in.brace->is_group(Delimiter::Brace) && in.brace->span == e->brace.open &&
                               in.brace->span_close == e->brace.close);
    d.check("variant count", e->variants.size() == in.variants.size());
    for (size_t i = 0; i < e->variants.size() && i < in.variants.size(); ++i) {
      const syntax::Variant& v = e->variants[i];
      const flat::VariantView& f = in.variants[i];
      const std::string at = "variant " + std::to_string(i);
      d.check(at + ": attribute count", v.attrs.size() == f.attrs.size());
      for (size_t a = 0; a < v.attrs.size() && a < f.attrs.size(); ++a) {
        d.node(at + " attr", print(v.attrs[a]), t, f.attrs[a]);
      }
      d.token(at + " ident", &v.ident, f.ident);
      compare_fields(d, at, v.fields, f.fields, t);
      // Only the expression is compared, without the `=`: for `C = 1 + 2` the expected tokens are
      // `1 + 2`. A variant without a discriminant has to have no tokens on the flat side.
      d.node(at + " discriminant", v.discriminant ? print(v.discriminant->expr) : TokenStream(), t, f.discriminant);
      // The enum generator refuses a `#[pin]` on a variant.
      d.node(at + " #[pin]",
             utils::SliceExt::find(v.attrs, "pin") ? print(*utils::SliceExt::find(v.attrs, "pin")) : TokenStream(), t,
             flat::find_attr(t, f.attrs, "pin"));
    }
  } else if (const auto* u = get_if<syntax::ItemUnion>(&item.kind)) {
    kind = flat::InputKind::Union, vis = &u->vis, attrs = &u->attrs, ident = &u->ident, generics = &u->generics;
    // Wraps the union's field list in a Fields so that compare_fields can handle it like a
    // struct's.
    syntax::Fields fields{u->fields};
    compare_fields(d, "union", fields, in.fields, t);
  }
  d.check("kind", kind == in.kind);
  // Null only for an item of none of the three kinds, where the other pointers are null as well;
  // the code below dereferences them.
  if (!ident) return d.lines;
  d.token("ident", ident, in.ident);
  d.node("vis", print(*vis), t, in.vis);
  d.check("attribute count", attrs->size() == in.attrs.size());
  for (size_t a = 0; a < attrs->size() && a < in.attrs.size(); ++a) d.node("attr", print((*attrs)[a]), t, in.attrs[a]);
  d.node("generics", print(*generics), t, in.generics);
  TokenStream where;
  // The where clause is a separate node in the flat input, so it is printed on its own and
  // compared apart from the generics.
  syntax::to_tokens(generics->where_clause, where);
  d.node("where clause", where, t, in.where_clause);
  compare_context(d, item, in, src.range());
  return d.lines;
}

TEST(FlatDeriveInput, AgreesWithTheValueTreeOnEveryPieceAndOperation) {
  // Put in front of each item for one of its two runs; the other run uses the bare item, so
  // attribute and argument lookups are compared both with and without it.
  const std::string carrier = "#[pin(__private())] ";
  const std::vector<std::string> items = {
      // Fields and their pieces.
      "struct S { #[pin] pinned: T, unpinned: U }",
      "pub struct Foo { #[pin] a: u8 }",
      "pub(crate) struct S { #[pin] pub a: u8, pub(in crate::m) b: (u8, [u16; 2]), #[doc = \"x\"] #[cfg(x)] c: u8, }",
      "struct S(#[pin] u8);",
      "struct S<T>(#[pin] T, pub u8) where T: Copy;",
      "struct S;",
      "struct S {}",
      "struct S();",
      "struct r#Foo { #[pin] r#type: u8, b: u8 }",
      "struct S { a: u8 = 1, #[pin] b: fn(u8) -> u8 }",
      "struct S { a: <T as Tr>::A, b: dyn Fn(&u8) + Send, c: impl Sized, d: m!(x), e: ! }",
      // Generics and where clauses.
      "struct S<'a, T: Clone, U, const N: usize> where U: Copy { a: &'a T, u: U }",
      "struct S<'a, 'p, T> { a: &'a &'p T }",
      "struct S<'pin> { a: &'pin u8 }",
      "struct S<'pin, 'pin_> { a: &'pin &'pin_ u8 }",
      "struct S<'pinned> { a: &'pinned u8 }",
      "struct S<'pin_a> { a: &'pin_a u8 }",
      "struct S<F> where F: for<'pin> Fn(&'pin ()) { f: F }",
      "struct S<F: for<'pin_x> Fn(&'pin_x ())> { f: F }",
      "struct S<T = for<'pin> fn(&'pin ())> { t: T }",
      "struct S<T> where for<'pin> &'pin T: Copy { t: T }",
      "struct S { a: &'pin u8, b: m!('pin_) }",
      "struct S<T> where T: Copy, { a: T }",
      "struct S<'a, T: 'a + ?Sized> where T: Send { a: &'a T }",
      "struct S<T> where { #[pin] a: T }",
      "struct S<> { #[pin] a: u8 }",
      "struct S<> where { #[pin] a: u8 }",
      "struct S<T>(#[pin] T) where;",
      "struct S<T, 'a, const N: usize, 'b,>(&'a &'b [T; N]);",
      "struct S<T: Clone, 'a: 'b + 'c, 'b, 'c: , U: = u8, V: Tr<u8>>(T, &'a &'b &'c (U, V));",
      "struct S<#[cfg(x)] 'a, #[cfg(y)] T: Clone + = u8, #[cfg(z)] const N: usize = { 3 }>(&'a [T; N]);",
      "struct S<T: Iterator<Item = u8> + ?Sized, const N: bool = true> where T::Item: Copy, for<'x> &'x T: Tr<'x>, "
      "'static: 'static { t: T }",
      "struct S<T> where T: Tr<A = u8,>, { t: T }",
      "struct Foo<T: Clone> where T: Copy { #[pin] a: T }",
      // Enums and unions.
      "enum E { A, B(u8), C { x: u16 } }",
      "pub enum E<T> { #[doc = \"a\"] A(#[pin] T, u8), B { #[pin] x: T } = 3, C = 1 + 2, }",
      "enum E<'a, T: 'a> where T: Copy { V(&'a T) }",
      "enum E {}",
      "union U<T: Copy> { a: T, #[pin] b: u8 }",
  };
  for (const std::string& item : items) {
    for (const std::string& source : {carrier + item, item}) {
      SCOPED_TRACE(source);
      test::Lexed src = test::lex_ok(source);
      // ADD_FAILURE does not end the test, so every difference of every source is reported, with
      // the trace above naming the source.
      for (const std::string& line : compare(src)) ADD_FAILURE() << line;
    }
  }
}

// Each attribute list is tried in three sources, so the same lookups run on a struct, on a field,
// and on an enum together with its variant.
TEST(FlatDeriveInput, FindsAndChecksTheDerivesAttributesAsTheValueHelpersDo) {
  // Each: the item's attributes, on `struct S { <attrs> a: u8 }` too.
  const char* const attrs[] = {
      "",
      "#[doc = \"x\"] #[derive(Debug)]",
      "#[pin]",
      "#[::pin] #[a::pin] #[pin::a] #[r#pin]",
      "#[a::pin] #[pin] #[::pin]",
      "#[pin] #[pin /* 2nd */]",
      "#[pin(x)]",
      "#[pin[x]]",
      "#[pin{x}]",
      "#[pin()]",
      "#[pin = 1]",
      "#[pin] #[pin(x)]",
      "#[pin] #[pin = 1]",
      "#[pin(x)] #[pin]",
      "#[pin] #[doc = \"a\"] #[pin] #[pin(y)]",
      // The carrier and its arguments.
      "#[vantrel] #[pin(__private())]",
      "#[pin(__private(Replace))] #[vantrel(x)]",
      "#[doc = \"x\"] #[a::pin(__private())] #[::pin(__private())]",
      "#[pin(__private() x)]",
      "#[pin(__private() ,)]",
      "#[pin(__private[x])]",
      "#[pin(1)]",
      "#[pin(x y)]",
      "#[pin(r#__private())]",
      "#[pin(__private())] #[pin(__private() /* 2nd */)]",
      "#[pin(__private(PinnedDrop))] #[pin(x)]",
      "#[pin(x)] #[pin(__private())]",
      "#[pin(__private())] #[pin]",
      "#[pin(__private())] #[pin(x y)]",
      "#[pin] #[pin(__private())]",
      "#[pin(__private(Replace))] #[pin(__private())]",
      "#[pin(__private(PinnedDrop, UnsafeUnpin))]",
      "#[pin(__private(!Unpin, project = P, project_ref = R, project_replace = O))]",
      "#[pin(__private(project_replace))]",
      "#[pin(__private(project = S))]",
      "#[pin(__private(project_replace = S))]",
      "#[pin(__private(project =))]",
      "#[pin(__private(project))]",
      "#[pin(__private(!))]",
      "#[pin(__private(!Send))]",
      "#[pin(__private(UnsafeUnpin, !Unpin))]",
      "#[pin(__private(PinnedDrop, project_replace))]",
      "#[pin(__private(project = A, project_ref = A))]",
      "#[pin(__private(x))]",
      "#[pin(__private(PinnedDrop PinnedDrop))]",
      "#[pin(__private(PinnedDrop,,))]",
  };
  for (const char* a : attrs) {
    // For `#[pin]` the sources are `#[pin] struct S { a: u8 }`, `struct S { #[pin] a: u8 }` and
    // `#[pin] enum E { #[pin] V }`. The std::string conversions are needed because two C strings
    // cannot be joined with `+`.
    for (const std::string& source :
         {std::string(a) + " struct S { a: u8 }", "struct S { " + std::string(a) + " a: u8 }",
          std::string(a) + " enum E { " + std::string(a) + " V }"}) {
      SCOPED_TRACE(source);
      test::Lexed src = test::lex_ok(source);
      for (const std::string& line : compare(src)) ADD_FAILURE() << line;
    }
  }
}

TEST(FlatDeriveInput, RefusesWhatTheDriverRefusesWithItsError) {
  const char* const inputs[] = {
      "",
      "fn f() {}",
      "#[a] pub",
      "pub(crate) impl X {}",
      "struct",
      "struct S { a: u8 } struct T;",
      "struct S { a: u8, a }",
      "enum E { A(,) }",
      "struct S<T: > where T: { a: + }",
      "union",
      "union U;",
      "struct S<T,,> {}",
  };
  for (const char* source : inputs) {
    SCOPED_TRACE(source);
    test::Lexed src = test::lex_ok(source);
    // compare alone would accept an input that both sides parse alike. This line demands that the
    // flat side refuse it, and compare then demands that the value side refuse it with the same
    // error.
    EXPECT_FALSE(flat::parse_derive_input(src.range()).ok());
    for (const std::string& line : compare(src)) ADD_FAILURE() << line;
  }
}

}  // namespace
}  // namespace vantrel
