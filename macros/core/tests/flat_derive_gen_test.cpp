// The derive's context and generators over the flat input against the
// value-tree ones: on each input the same tokens (texts, kinds, delimiters,
// both delimiter spans, spacing) or the same error.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "flat/derive_context.h"
#include "flat/derive_drop.h"
#include "flat/derive_enum.h"
#include "flat/derive_expand.h"
#include "flat/derive_input.h"
#include "flat/derive_packed.h"
#include "flat/derive_struct.h"
#include "flat/derive_unpin.h"
#include "support/derive_test_support.h"
#include "support/test_support.h"
#include "syntax/syntax.h"
#include "vantrel/attribute.h"
#include "vantrel/derive/drop.h"
#include "vantrel/derive/enum.h"
#include "vantrel/derive/packed.h"
#include "vantrel/derive/struct.h"
#include "vantrel/derive/unpin.h"
#include "vantrel/vantrel.h"

namespace vantrel::test {
namespace {

// Runs the derive over the flat input and over the value tree and collects each difference as a
// line of text, so an empty list means agreement. Inputs come from a case table, from items with
// macro fragments spliced in, and from the Rust test sources on disk. The table cases are compared
// piece by piece, going through the whole expansion, then the context and replaced fields, then
// the generators, which need the struct or enum path to have run first. The other two sources
// compare only the whole expansion.
bool same_token(const Token& a, const Token& b) {
  if (a.kind != b.kind || !(a.text == b.text) || !(a.span == b.span)) return false;
  // Beyond kind, text and span, what counts depends on the kind of token. Spacing is compared only
  // for punctuation and rawness only for identifiers, so a difference in a field that means
  // nothing for the kind is ignored.
  if (a.is_group()) return a.delim == b.delim && a.extent == b.extent && a.span_close == b.span_close;
  if (a.is_punct()) return a.spacing == b.spacing;
  if (a.is_ident()) return a.raw == b.raw;
  return true;
}

// One line per piece whose tokens differ, the first differing token named.
struct Diffs {
  // Stays empty as long as both sides agree. Each entry becomes one test failure.
  std::vector<std::string> lines;

  void tokens(const std::string& what, TokenRange value, TokenRange flat) {
    const size_t n = std::min(value.flat_size(), flat.flat_size());
    // Ends at the first differing token, or at `n` when one side is a prefix of the other. With 5
    // and 7 tokens of which the first 5 agree, `i` is 5 and the difference is reported at token 5.
    size_t i = 0;
    while (i < n && same_token(value.begin()[i], flat.begin()[i])) ++i;
    if (i == n && value.flat_size() == flat.flat_size()) return;
    auto near = [&](TokenRange r) {
      // The subtraction is guarded because the index is unsigned. At `i` = 3 the excerpt covers
      // tokens 0 to 10, and at `i` = 20 it covers 12 to 27 if the range is that long.
      const size_t from = i < 8 ? 0 : i - 8;
      const size_t to = std::min(r.flat_size(), i + 8);
      std::string text;
      for (size_t k = from; k < to; ++k) {
        const Token& tok = r.begin()[k];
        // The differing token is put in brackets. When this side has already ended at `i`, no
        // token in its excerpt is marked.
        text += (k == i ? "[" : "") + (tok.is_group() ? std::string("<group>") : std::string(tok.text.view())) +
                (k == i ? "]" : "") + " ";
      }
      return text;
    };
    lines.push_back(what + ": differ at token " + std::to_string(i) + ": value `" + near(value) + "`, flat `" +
                    near(flat) + "`; value `" + to_string(value) + "`, flat `" + to_string(flat) + "`");
  }
  void error(const std::string& what, const Error& value, const Error& flat) {
    // Positions count as well as the message, but the line below prints only messages. Two
    // identical messages in a failure therefore mean that the spans or the end flag differ.
    if (value.message == flat.message && value.start == flat.start && value.end == flat.end &&
        value.end_spans_group == flat.end_spans_group)
      return;
    lines.push_back(what + ": value \"" + value.message + "\", flat \"" + flat.message + "\"");
  }
};

struct Flat {
  Result<flat::DeriveInput> in;
  // Starts out as an error, so if the input does not parse, `cx` is still a failed result and not
  // an uninitialised one.
  Result<flat::DeriveContext> cx = Error{};

  explicit Flat(TokenRange input) : in(flat::parse_derive_input(input)) {
    // The context is built from the parsed input, so it can only be made once `in` is known to
    // hold a value.
    if (in.ok()) cx = flat::make_context(in.value(), input);
  }
};

// The value side's fields and variants after `Self` replacement, against
// the flat input's nodes printed through the context's edits.
void compare_replaced(Diffs& d, Prepared& p, const flat::DeriveContext& cx) {
  const flat::DeriveInput& in = *cx.in;
  auto fields = [&](const std::string& what, const syntax::Fields& value, const flat::FieldsView& f) {
    // A unit item has no field list to print, so there is nothing to compare.
    if (f.is_unit()) return;
    TokenStream out;
    // emit writes the node with the context's edits applied, which is where `Self` has been
    // replaced. The value side has already made the replacement in its tree.
    cx.emit(f.node, out);
    d.tokens(what, syntax::to_token_stream(value), out);
    // A field type read as the input's range where no edit is inside it
    // prints as emit prints it.
    for (const flat::FieldView& field : f.fields) {
      TokenStream emitted;
      // Declared outside the call so that it is still alive while the range returned by printed is
      // being compared.
      TokenStream scratch;
      cx.emit(field.ty, emitted);
      d.tokens(what + " type", emitted, cx.printed(field.ty, scratch));
    }
  };
  if (auto* s = get_if<syntax::ItemStruct>(&p.item.kind)) fields("fields", s->fields, in.fields);
  if (auto* e = get_if<syntax::ItemEnum>(&p.item.kind)) {
    // Bounded by both lists so that neither is indexed past its end.
    for (size_t i = 0; i < e->variants.size() && i < in.variants.size(); ++i) {
      TokenStream out;
      cx.emit(in.variants[i].node, out);
      d.tokens("variant " + std::to_string(i), syntax::to_token_stream(e->variants[i]), out);
    }
  }
  const derive::Context& v = p.context();
  d.tokens("item params", v.item_printed.params, cx.item_printed.params);
  d.tokens("item impl generics", v.item_printed.impl_generics, cx.item_printed.impl_generics);
  d.tokens("item where clause", v.item_printed.where_clause, cx.item_printed.where_clause);
  d.tokens("projection params", v.proj_printed.params, cx.proj_printed.params);
  d.tokens("projection impl generics", v.proj_printed.impl_generics, cx.proj_printed.impl_generics);
  d.tokens("projection where clause", v.proj_printed.where_clause, cx.proj_printed.where_clause);
  d.tokens("projection visibility", syntax::to_token_stream(v.proj.vis), cx.proj_vis);
  // Each pair holds the value side's name first and the flat side's second, the order in which the
  // difference is labelled.
  const Token* names[][2] = {
      {&v.proj.mut_name, &cx.mut_name}, {&v.proj.ref_name, &cx.ref_name}, {&v.proj.own_name, &cx.own_name}};
  // A single token is wrapped as a range of length one so that names go through the same
  // comparison and report as longer pieces.
  for (const auto& n : names) d.tokens("projection name", TokenRange(n[0], n[0] + 1), TokenRange(n[1], n[1] + 1));
  if (v.proj.lifetime.name() != cx.lifetime) d.lines.push_back("lifetime " + cx.lifetime);
}

// The generators after the struct or enum path has run on both sides.
void compare_generators(Diffs& d, Prepared& p, flat::DeriveContext& cx) {
  {
    const bool is_struct = holds_alternative<syntax::ItemStruct>(p.item.kind);
    // The value side needs the struct's fields passed in and gets a null pointer for an enum,
    // while the flat side takes everything from its context.
    const Result<TokenStream> value = derive::ensure_not_packed(p.context(), is_struct ? &p.strukt().fields : nullptr);
    const Result<TokenStream> flat = flat::ensure_not_packed(cx);
    if (value.ok() != flat.ok()) {
      // Reached only when exactly one side succeeded, so a good value result means that the flat
      // side is the one that failed.
      d.lines.push_back(std::string("packed: only the ") + (value.ok() ? "flat" : "value") + " side fails");
    } else if (!value.ok()) {
      d.error("packed", value.error(), flat.error());
    } else {
      d.tokens("packed", value.value(), flat.value());
    }
  }
  derive::GenerateTokens g;
  flat::GenerateTokens fg;
  const bool is_struct = holds_alternative<syntax::ItemStruct>(p.item.kind);
  // This has to come before the Unpin items are made, because the struct or enum path is what
  // collects the pinned field types they are built from.
  const Status value = is_struct ? derive::parse_struct(p.context(), p.strukt().fields, g)
                                 : derive::parse_enum(p.context(), p.enm().brace, p.enm().variants, g);
  const Status flat = is_struct ? flat::parse_struct(cx, fg) : flat::parse_enum(cx, fg);
  // Exactly one of the three lines below applies: only flat failed, only value failed, or both did
  // and their errors are compared. The function then returns, since a failed path leaves no
  // streams worth comparing.
  if (!flat.ok() || !value.ok()) {
    if (value.ok()) d.lines.push_back("only the flat side fails: " + flat.error().message);
    if (flat.ok()) d.lines.push_back("only the value side fails: " + value.error().message);
    if (!value.ok() && !flat.ok()) d.error("struct or enum", value.error(), flat.error());
    return;
  }
  d.tokens("outer", g.outer, fg.outer);
  d.tokens("inner", g.inner, fg.inner);
  d.tokens("unpin", derive::make_unpin_impl(p.context()), flat::make_unpin_impl(cx));
  d.tokens("drop", derive::make_drop_impl(p.context()), flat::make_drop_impl(cx));
}

// The whole expansion against the derive entry point's, compile errors
// included.
void compare_expansion(Diffs& d, TokenRange in) {
  TokenStream copy;
  // The value-side entry takes ownership of its stream, so it is given a copy and the caller's
  // range stays usable for the flat side.
  copy.append(in);
  // A failed expansion comes back as compile-error tokens, so both outcomes go through this one
  // comparison.
  d.tokens("expansion", vantrel_mod::derive(std::move(copy)), flat::derive_expand(in));
}

std::vector<std::string> compare(std::string_view args, std::string_view item) {
  Diffs d;
  std::unique_ptr<Prepared> p = prepare(args, item);
  // Done first and for each input, so the end-to-end result is compared even when one of the early
  // returns below is taken.
  compare_expansion(d, p->in.range());
  Flat f(p->in.range());
  if (!f.in.ok()) {
    // Reported whatever the value side does, so an item in the table has to be one that the flat
    // parser accepts. Errors are expected from the context or the generators.
    d.lines.push_back("flat input refused: " + f.in.error().message);
    return d.lines;
  }
  if (!f.cx.ok() || !p->cx) {
    // The derive's first error is the context's.
    const DeriveRun run = run_derive(with_carrier(args, item));
    if (!run.error) {
      d.lines.push_back("only the flat side fails: " + f.cx.error().message);
    } else if (f.cx.ok()) {
      d.lines.push_back("only the value side fails: " + run.error->message);
    } else {
      d.error("context", *run.error, f.cx.error());
    }
    return d.lines;
  }
  // Compared before the generators run, because those take the contexts as mutable and add to
  // them.
  compare_replaced(d, *p, f.cx.value());
  compare_generators(d, *p, f.cx.value());
  return d.lines;
}

TEST(FlatDeriveGen, ContextAndGeneratorsGiveTheValueTreesTokens) {
  struct Case {
    const char* args;
    const char* item;
  } cases[] = {
      // Unpin modes, generics and where clauses.
      {"", "struct Foo { a: u8 }"},
      {"", "struct Foo<'a, T, U> { #[pin] a: T, #[pin] b: Box<U>, c: &'a u8 }"},
      {"", "pub struct Foo<T: ?Sized, const N: usize> where T: Send { #[pin] a: Box<T> }"},
      {"", "struct Foo<T> where T: Send, { #[pin] a: T }"},
      {"", "struct Foo<T> where { #[pin] a: T }"},
      {"", "struct Foo<> where { #[pin] a: u8 }"},
      {"", "pub(crate) struct Foo<'a, 'b: 'a, T: Clone + 'a = u8>(#[pin] &'a T, &'b ()) where T: Copy;"},
      {"", "struct Foo<'pin, #[cfg(x)] T>(#[pin] &'pin T);"},
      {"project = P", "enum E<T> { A(#[pin] T, u8), B { #[pin] b: T }, C }"},
      {"UnsafeUnpin", "struct Foo<T> { #[pin] a: T }"},
      {"UnsafeUnpin", "pub struct Foo<'a, T> where T: Copy { #[pin] a: &'a T }"},
      {"UnsafeUnpin", "struct Foo<T> where { a: T }"},
      {"UnsafeUnpin", "struct Foo<T> where T: Copy, { a: T }"},
      {"!Unpin", "struct Foo<T> { #[pin] a: T }"},
      {"!Unpin", "enum E<'a, T: 'a> where T: Copy { V(#[pin] &'a T) }"},
      {"!Unpin, project = A, project_ref = B, project_replace = C", "pub struct Foo { a: u8 }"},
      // Drop with and without PinnedDrop.
      {"PinnedDrop", "struct Foo<'a, T: Clone> where T: Copy { #[pin] a: &'a T }"},
      {"PinnedDrop, UnsafeUnpin", "enum E<T> where Self: Sized { A(#[pin] T) }"},
      {"project_replace", "struct r#Foo { #[pin] r#type: u8 }"},
      // `Self` in types, paths, expressions and macros.
      {"", "struct Foo<T> { #[pin] a: Option<Box<Self>>, b: <Self as Tr>::A, c: Self::Assoc }"},
      {"", "struct Foo<'a, T> { #[pin] a: [u8; Self::LEN], b: &'a mut (Self, [Self]), c: fn(Self) -> Self }"},
      {"", "struct Foo<T> { #[pin] a: Self::A::B<C>, b: <Self>::A, c: ::Self::A, d: a::Self }"},
      {"", "struct Foo<T> where Self: Sized, T: Into<Self> { #[pin] a: T }"},
      {"", "struct Foo<T: Tr<Self>, const N: usize = { Self::N }> { #[pin] a: [T; N] }"},
      {"", "struct Foo<'a> { #[pin] a: m!(Self), b: n!(Self::X, self), c: m!((fn) Self self) }"},
      {"", "struct Foo<'a> { #[pin] a: m!(Self::V { a }, 'Self), b: [u8; { self::N }] }"},
      {"", "struct Foo { #[pin] a: [u8; { struct X(Self); 1 }], pub(self) b: Self }"},
      {"", "enum E<T> { A(#[pin] Box<Self>), B { #[pin] b: [T; Self::N] }, C = Self::D }"},
      {"", "struct Foo { #[doc = \"x\"] #[cfg(self)] #[pin] a: Self<> }"},
      {"", "struct Foo<'a, T> { #[pin] a: [u8; { let Self { a } = Self { a: 1 }; Self::V { b } }] }"},
      {"", "struct Foo<T> { #[pin] a: [u8; { let Self(a) = Self::V(1); Self::V { b }; Self::V::W {} }] }"},
      {"", "struct Foo<'a> { #[pin] a: [u8; { match x { Self::V(a) | Self::W { a } => Self::X::<u8> {} } }] }"},
      // Struct projections.
      {"project = P, project_ref = R, project_replace = O",
       "pub struct Foo<'a, T: Clone> where T: Copy { "
       "#[pin] pub a: T, pub(crate) b:&'a u8, c: (T, [Self; 2]) }"},
      {"project_replace", "pub(crate) struct Foo<T, const N: usize>(#[pin] pub T, [u8; N], #[pin] Box<Self>);"},
      {"project_replace = O", "struct Foo<T>(T) where T: Copy,;"},
      {"PinnedDrop, !Unpin", "pub struct Foo<T: ?Sized> { #[pin] a: Box<T>, r#b: u8, #[pin] c: () }"},
      {"", "struct r#Foo<'pin>(&'pin u8, #[pin] u8);"},
      {"project_ref = R", "struct Foo { #[pin] #[cfg(x)] a: u8, #[doc = \"b\"] b: u8 = 1 }"},
      {"", "struct Foo();"},
      {"project = P", "struct Foo<T> where T: Copy {}"},
      {"", "#[repr(packed)] struct Foo;"},
      {"", "struct Foo { a: u8, #[pin = 1] b: u8 }"},
      {"", "struct Foo(#[pin] u8, #[pin()] u8);"},
      // Enum projections.
      {"project = P, project_ref = R, project_replace = O",
       "pub enum E<'a, T: Clone> where T: Copy { A, B(#[pin] T, &'a u8), C { #[pin] x: Box<Self>, y:&'a T }, }"},
      {"project = P", "pub(crate) enum E { A(u8) }"},
      {"project_ref = R, PinnedDrop", "enum E<T> { #[doc = \"a\"] #[cfg(x)] A { #[pin] a: T }, B() }"},
      {"project_replace = O, UnsafeUnpin", "enum E<const N: usize> { A([u8; N]), B {} }"},
      {"", "enum E<T> { A(#[pin] T) }"},
      {"project_replace", "enum E { A(u8) }"},
      {"", "enum E {}"},
      {"", "enum E<T> where T: Copy {}"},
      {"", "enum E { A, B }"},
      {"", "enum E { A(), B {}, }"},
      {"", "enum E { #[doc = \"x\"] A, B = 2 }"},
      {"", "enum E { A(u8) = 1 + 2, B }"},
      {"", "enum E { #[pin] A(u8) }"},
      {"", "enum E { A(u8), #[doc = \"x\"] #[pin(x)] B(u8) }"},
      {"", "#[repr(packed)] enum E {}"},
      {"project_replace", "enum E {}"},
      // Packed representations.
      {"", "#[repr(C)] #[repr(align(8), C)] struct Foo<T>(#[pin] T, u8, (u16, u8)) where T: Copy;"},
      {"", "struct Foo;"},
      {"", "struct Foo {}"},
      {"", "#[repr(packed)] struct Foo { a: u8 }"},
      {"", "#[repr(C, packed(2))] struct Foo { a: u8 }"},
      {"", "#[repr(packed = 2)] struct Foo { a: u8 }"},
      {"", "#[repr[packed]] struct Foo { a: u8 }"},
      {"", "#[repr(packed)] enum E { A(u8) }"},
      {"", "#[repr(u8)] #[repr(C)] enum E { A(#[pin] u8) }"},
      {"", "#[::repr(packed)] #[a::repr(packed)] #[r#repr(packed)] #[repr = packed] #[repr] struct Foo { a: u8 }"},
      {"", "#[repr(C,, packed)] struct Foo { a: u8 }"},
      {"", "#[repr(C packed)] struct Foo { a: u8 }"},
      {"", "#[repr(1)] struct Foo { a: u8 }"},
      {"", "#[repr(a::packed, r#packed)] struct Foo { a: u8 }"},
      {"", "#[repr(C,)] #[repr()] struct Foo { a: u8 }"},
      // The context's errors.
      {"project = Foo", "struct Foo { a: u8 }"},
      {"project_ref = Foo", "enum Foo { A(u8) }"},
      {"project_replace = r#Foo", "struct r#Foo { a: u8 }"},
      {"project = Foo, project_ref = Foo", "struct Foo { a: u8 }"},
      {"", "union U { a: u8 }"},
      {"x", "struct Foo { a: u8 }"},
      // A misused `#[pin]` on a field.
      {"", "struct Foo { #[pin] #[pin] a: u8 }"},
      {"", "enum E { A { #[pin(x)] a: u8 } }"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(with_carrier(c.args, c.item));
    // Each difference is a non-fatal failure, so one run shows all differing pieces of a case and
    // still goes on to the remaining cases.
    for (const std::string& line : compare(c.args, c.item)) ADD_FAILURE() << line;
  }
}

// `source` with each identifier `$0`, `$1`, ... (lexed as `$` and a
// number, so written `X0`, `X1`) replaced by an invisible group holding
// `fragments[i]`, as a macro_rules fragment arrives.
TokenStream with_fragments(const Lexed& source, const std::vector<Lexed>& fragments) {
  TokenStream out;
  const TokenRange r = source.range();
  // Works as a stack of the groups now open in the output. The innermost is at the back and is the
  // first to be closed.
  std::vector<std::pair<const Token*, size_t>> open;  // source group end, output group
  for (const Token* p = r.begin(); p < r.end(); ++p) {
    // A loop and not a single test, because several groups can end at the same token. In `(T, [T])
    // x` both the bracket and the parenthesis group end at `x`, and the bracket group has to be
    // closed first.
    while (!open.empty() && p == open.back().first) {
      out.close_group(open.back().second);
      open.pop_back();
    }
    if (p->is_group()) {
      // Only the group's opening is handled here. The pointer moves on by one flat token, so the
      // contents are visited next and can themselves hold placeholders.
      open.emplace_back(TokenRange::next_tree(p), out.open_group(p->delim, p->span, p->span_close));
      continue;
    }
    const std::string text(p->text.view());
    // Any two-character identifier starting with X is taken as a placeholder, so the items must
    // not use such a name otherwise. The second character has to be a digit below the number of
    // fragments: `X2` gives index 2, the third fragment.
    if (p->is_ident() && text.size() == 2 && text[0] == 'X') {
      // The undelimited group keeps a fragment together as one operand. With `2 * X2` and the
      // fragment `Self::N + 1`, the product is over the whole sum, although no parentheses are
      // visible in the printed text.
      const size_t g = out.open_group(Delimiter::None, p->span);
      out.append(fragments[static_cast<size_t>(text[1] - '0')].range());
      out.close_group(g);
      continue;
    }
    out.push(*p);
  }
  // A group that reaches to the end of the source has no following token to trigger the closing in
  // the loop, as with the braces of a struct item, so it is closed here.
  while (!open.empty()) {
    out.close_group(open.back().second);
    open.pop_back();
  }
  return out;
}

TEST(FlatDeriveGen, RewritesSelfInMacroFragmentsAsTheEntryPointDoes) {
  struct Case {
    const char* item;
    std::vector<const char*> fragments;
  } cases[] = {
      {"struct Foo<T> { #[pin] a: X0, b: X1, c: [u8; 2 * X2], d: [u8; X3] }",
       {"Self", "Option<Self>", "Self::N + 1", "Self::N"}},
      {"struct Foo<'a> { #[pin] a: m!(X0 X1), b: m!(2 * X2), c: X3 }", {"Self::N + 1", "Self::f(x)", "self", "u8"}},
      {"enum E<T> { A(#[pin] X0), B { b: [X1; X2] } }", {"Box<Self>", "T", "{ Self::N }"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    // The carrier is added before the fragments are spliced in, so the input has the same layout
    // as the table cases.
    const Lexed source = lex_ok(with_carrier("project = P", c.item));
    std::vector<Lexed> fragments;
    for (const char* f : c.fragments) fragments.push_back(lex_ok(f));
    const TokenStream input = with_fragments(source, fragments);
    Diffs d;
    compare_expansion(d, input.range());
    for (const std::string& line : d.lines) ADD_FAILURE() << line;
  }
}

// The derive's input for each `#[vantrel(...)]` struct or enum of Rust
// sources: the attribute stage's output without its `#[derive(...)]`.
class SourceItems {
 public:
  // Keeps a reference to the caller's vector, which must outlive this object. Results are
  // appended, and what is already there is left alone.
  explicit SourceItems(std::vector<TokenStream>& inputs) : inputs_(inputs) {}

  void scan(TokenRange level) {
    const Token* run = nullptr;   // the first of the current outer attributes
    const Token* attr = nullptr;  // the `#` of the `#[vantrel...]` among them
    // Steps from tree to tree, so one call sees a single nesting level. Deeper levels are reached
    // by the recursive call below.
    for (const Token* p = level.begin(); p < level.end(); p = TokenRange::next_tree(p)) {
      const Token* next = TokenRange::next_tree(p);
      // An inner attribute such as `#![allow(x)]` has `!` between the `#` and the bracket, so it
      // does not match and ends the run like any other token.
      if (p->is_punct('#') && next < level.end() && next->is_group(Delimiter::Bracket)) {
        if (!run) run = p;
        const TokenRange contents = TokenRange::group_contents(next);
        // The size is tested first because an empty `#[]` has no first token to look at.
        if (contents.flat_size() > 0 && contents.begin()->is_ident("vantrel")) attr = p;
        // Moves onto the bracket group, so that the loop's own step goes past it and the next
        // attribute of the run is seen.
        p = next;
        continue;
      }
      // Here `p` is the first token after the attributes. The item's end is not known yet, so the
      // rest of the level is handed over and the parser finds where it stops.
      if (attr) item(run, attr, level.end());
      // Attributes belong only to what directly follows them, so both pointers are cleared at each
      // other token.
      run = attr = nullptr;
      // Finds items nested in modules, function bodies and macro arguments.
      if (p->is_group()) scan(TokenRange::group_contents(p));
    }
  }

 private:
  void item(const Token* run, const Token* attr, const Token* end) {
    syntax::ParseStream ps(TokenRange(run, end));
    // Attributes can also stand before something that is not an item, and such places are passed
    // over silently.
    if (!syntax::parse_item(ps).ok()) return;
    // The bracket group directly follows its `#` in the flat sequence.
    const Token* group = attr + 1;
    const Token* after = TokenRange::next_tree(group);
    TokenStream args;
    const TokenRange contents = TokenRange::group_contents(group);
    // In `#[vantrel(project = P)]` the contents are `vantrel` at index 0 and the parenthesis group
    // at index 1. A bare `#[vantrel]` has one token, and its arguments stay empty.
    if (contents.flat_size() > 1 && contents.begin()[1].is_group()) {
      args.append(TokenRange::group_contents(contents.begin() + 1));
    }
    TokenStream input;
    input.append(TokenRange(run, attr));
    // The `#[vantrel]` attribute itself is left out, because the attribute stage reports one still
    // present on the item as a duplicate. The parser has consumed the item, so what it has left
    // marks the item's end.
    input.append(TokenRange(after, ps.rest().begin()));
    Result<TokenStream> out = attribute::parse_attribute(args, std::move(input));
    // Items that the attribute stage rejects never reach the derive, so they give no input.
    if (!out.ok()) return;
    TokenStream derive_input;
    const TokenRange r = out->range();
    for (const Token* p = r.begin(); p < r.end(); p = TokenRange::next_tree(p)) {
      const Token* next = TokenRange::next_tree(p);
      // Only attributes at the top level of the item are removed. This takes out both the item's
      // own derives and the internal one that the attribute stage has just added.
      if (p->is_punct('#') && next < r.end() && next->is_group() &&
          TokenRange::group_contents(next).begin()->is_ident("derive")) {
        p = next;
        continue;
      }
      // Copies one whole tree at a time, groups with their contents included.
      derive_input.append(TokenRange(p, next));
    }
    inputs_.push_back(std::move(derive_input));
  }

  std::vector<TokenStream>& inputs_;
};

TEST(FlatDeriveGen, ExpandsTheUiAndRuntimeTestItemsAsTheEntryPointDoes) {
  // Four steps up from this file: `tests`, `core`, `macros` and then the root that holds the `ui`
  // and `vantrel` directories. The sources must still be at their compile-time location when the
  // test runs.
  const std::filesystem::path root =
      std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path();
  size_t files = 0;
  std::vector<TokenStream> inputs;
  for (const char* dir : {"ui/tests/ui", "vantrel/tests"}) {
    // This form of the iterator throws when the directory does not exist, so a missing source tree
    // fails the test.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / dir)) {
      if (entry.path().extension() != ".rs") continue;
      std::ifstream file(entry.path());
      std::stringstream text;
      text << file.rdbuf();
      lex::SourceMap map;
      Result<TokenStream> tokens = lex::lex(text.str(), map);
      if (!tokens.ok()) continue;  // a lexer failure case
      ++files;
      // The vector grows over all files, so this marks where the items of the present one begin.
      const size_t before = inputs.size();
      SourceItems(inputs).scan(tokens->range());
      for (size_t i = before; i < inputs.size(); ++i) {
        SCOPED_TRACE(entry.path().string() + ": " + to_string(inputs[i].range()));
        Diffs d;
        compare_expansion(d, inputs[i].range());
        // A line holds both complete expansions, which can be very long, so it is cut to its first
        // 600 characters. The index and the excerpts come at the front.
        for (const std::string& line : d.lines) ADD_FAILURE() << line.substr(0, 600);
      }
    }
  }
  // Without these lower bounds the test would pass if the search found no files or recognised no
  // items.
  EXPECT_GT(files, 50U);
  EXPECT_GT(inputs.size(), 150U);
}

}  // namespace
}  // namespace vantrel::test
