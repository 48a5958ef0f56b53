// The flat parser's items against the value-tree parser's: every item kind
// with its parts (fields, variants, signatures and receivers, impl, trait
// and foreign items, use trees), their errors, and nesting too deep.
#include <gtest/gtest.h>

#include <string>

#include "support/flat_agree.h"

namespace vantrel {
namespace {

using flat::Tree;
using syntax::ParseStream;

// Where the input starts in the grammar.
enum class At {
  // The enumerators choose which pair of parsers agree_at runs. Smaller rules can be entered
  // directly, so their cases need no item around them: `V(u8) = 1` is a complete input for
  // Variant, and `fn f(self)` for Signature, without the body or `;` that a whole function would
  // need.
  Item,
  ItemWithAttrs,  // the outer attributes parsed by the caller
  File,
  FieldsNamed,
  FieldsUnnamed,
  FieldNamed,
  FieldUnnamed,
  Variant,
  UseTree,
  ImplItem,
  TraitItem,
  ForeignItem,
  Signature,
  FnArg
};

::testing::AssertionResult agree_at(At at, std::string_view source) {
  switch (at) {
    // Whole items and files go through agree_as, which picks the parsers from an Entry value; the
    // other entries name their two functions here. Both routes give the same AssertionResult, so
    // the caller does not see the difference.
    case At::Item: return test::agree_as(test::Entry::Item, source);
    case At::File: return test::agree_as(test::Entry::File, source);
    case At::ItemWithAttrs:
      return test::agree(
          source,
          [](ParseStream& ps) -> Result<syntax::Item> {
            // Here the caller parses the attributes and gives up ownership of them with the move,
            // so parse_item_with_attrs receives a stream that already stands behind them. With
            // `#[a]` alone, the item parser starts at the end of the input.
            VT_TRY(attrs, syntax::parse_outer_attrs(ps));
            return syntax::parse_item_with_attrs(ps, std::move(attrs));
          },
          [](ParseStream& ps, Tree& t) -> Status {
            // The flat side hands over a position instead of a list of attributes. The Open must
            // be taken before they are parsed: for `#[a] #[b] pub struct S(u8);` it marks the
            // first `#`, and the item recorded from it takes in both attributes. Opened
            // afterwards, it would start at `pub`.
            const flat::Open attrs = t.open(ps);
            VT_CHECK(flat::parse_outer_attrs(ps, t));
            return flat::parse_item_with_attrs(ps, t, attrs);
          });
    // From here on the function pairs need no adapter. The order of the arguments counts: the
    // source, then the value-tree parser, then the flat one, whose extra Tree parameter receives
    // the nodes. Both must name the same grammar rule, or valid inputs would be reported as
    // disagreements.
    case At::FieldsNamed: return test::agree(source, syntax::parse_fields_named, flat::parse_fields_named);
    case At::FieldsUnnamed: return test::agree(source, syntax::parse_fields_unnamed, flat::parse_fields_unnamed);
    case At::FieldNamed: return test::agree(source, syntax::parse_field_named, flat::parse_field_named);
    case At::FieldUnnamed: return test::agree(source, syntax::parse_field_unnamed, flat::parse_field_unnamed);
    case At::Variant: return test::agree(source, syntax::parse_variant, flat::parse_variant);
    case At::UseTree: return test::agree(source, syntax::parse_use_tree, flat::parse_use_tree);
    case At::ImplItem: return test::agree(source, syntax::parse_impl_item, flat::parse_impl_item);
    case At::TraitItem: return test::agree(source, syntax::parse_trait_item, flat::parse_trait_item);
    case At::ForeignItem: return test::agree(source, syntax::parse_foreign_item, flat::parse_foreign_item);
    case At::Signature: return test::agree(source, syntax::parse_signature, flat::parse_signature);
    case At::FnArg: return test::agree(source, syntax::parse_fn_arg, flat::parse_fn_arg);
  }
  // The cases above all return, so this is reached only by a value that has none. It yields a
  // failure, which keeps an entry without a case from passing.
  return ::testing::AssertionFailure() << "unknown entry";
}

struct Case {
  At at;
  const char* source;
};

// Valid and invalid inputs share the table, since a case asks only that the parsers agree. Several
// errors are valid cases with one part moved, dropped or added: a tuple struct takes its `where`
// after the fields, so `struct S where T: Copy (u8);` stands under errors, and `struct S(u8)`
// lacks just the semicolon. Names such as `async`, `try` and `dyn` are used as fields, types and
// parameters because whether they are keywords depends on the place and the edition.
const Case kCases[] = {
    // structs, enums, unions: the derive's input
    {At::Item, "struct S;"},
    {At::Item, "struct S<T>(pub T, u8) where T: Copy;"},
    {At::Item, "pub struct S<'a, T: 'a> where T: Clone { pub a: &'a T, pub(crate) b: u8, #[pin] c: () }"},
    {At::Item, "struct S {}"},
    {At::Item, "struct S();"},
    {At::Item, "struct S<T> where T: Copy;"},
    {At::Item, "struct S { a: u8 = 1, b: bool = a == b, c: u8, }"},
    {At::Item, "/// doc\n#[derive(Clone)] #[repr(C)] pub struct S { /** a */ a: u8 }"},
    {At::Item, "pub(in a::b) struct S(pub(crate) u8, pub (u8, u16));"},
    {At::Item, "enum E<T> { A, B(T), C { x: u8 }, D = 1 << 3, #[attr] E, }"},
    {At::Item, "enum E {}"},
    {At::Item, "enum E where Self: Sized { pub A(), B {} = 2 }"},
    {At::Item, "union U<T: Copy> where T: Clone { a: u8, b: T }"},
    {At::Item, "union U {}"},
    {At::Item, "pub union U { #[a] pub a: u8, }"},
    {At::Item, "struct S<async, dyn> { async: async, await: u8, dyn: dyn, try: Vec<dyn> }"},
    {At::Item, "enum E<try> { A { try: try }, B(async), await }"},
    {At::Item, "struct S<async> { try: async, dyn: Box<dyn>, d: dyn, o: dyn Tr }"},
    {At::FieldsNamed, "{ #[pin] pub(crate) r#type: Vec<u8>, b: u8 }"},
    {At::FieldsNamed, "{}"},
    {At::FieldsUnnamed, "(pub T, #[a] u8,)"},
    {At::FieldsUnnamed, "()"},
    {At::FieldNamed, "#[pin] pub(crate) r#type: Vec<u8>"},
    {At::FieldNamed, "a: u8 = 0"},
    {At::FieldUnnamed, "pub(self) &'a T"},
    {At::Variant, "#[default] V { a: u8 }"},
    {At::Variant, "V(u8) = 1"},
    {At::Variant, "pub V"},
    // impls
    {At::Item, "impl<T> Tr for S<T> where T: Copy { type A = u8; const C: u8 = 1; fn f(&self) {} m!(); }"},
    {At::Item, "unsafe impl<T: Send> Send for S<T> {}"},
    {At::Item, "impl !Send for S {}"},
    {At::Item, "impl S { #![allow(x)] pub fn new() -> Self { S } pub(crate) const X: u8 = 1; }"},
    {At::Item, "impl<T> const Tr for T {}"},
    {At::Item, "impl const { 1 } {}"},
    {At::Item, "default unsafe impl<T> Tr for T { default fn f() {} default type A = u8; }"},
    {At::Item, "default impl Tr for S { default const C: u8 = 1; default!(); }"},
    {At::Item, "impl dyn Tr + Send {}"},
    {At::Item, "impl<T> Tr for [T; 2] {}"},
    {At::Item, "impl <T as Tr>::A {}"},
    {At::Item, "impl<'a, #[a] T, const N: usize> Tr<'a> for S<T, N> {}"},
    {At::Item, "impl ! {}"},
    {At::Item, "impl ! where T: Copy {}"},
    {At::Item, "impl !Tr {}"},
    {At::Item, "impl ::a::Tr<u8> for S {}"},
    {At::Item, "impl Tr for S { type A<T> = Vec<T> where T: Copy; type B<T> where T: Copy = T; }"},
    {At::ImplItem, "#[a] pub(crate) default async unsafe fn f<T>(mut self, x: T) -> u8 where T: Copy { 1 }"},
    {At::ImplItem, "const _: u8 = 1;"},
    {At::ImplItem, "a::m! { x }"},
    {At::ImplItem, "type A = u8 where Self: Sized;"},
    // functions, signatures, receivers and parameters
    {At::Item, "fn f() {}"},
    {At::Item, "fn f() -> Self::Q where { x }"},
    {At::Item,
     "pub const async unsafe extern \"C\" fn f<'a, T: 'a>(x: &'a T, (a, b): (u8, u8), _: u8, mut y: u8) "
     "-> impl Tr + 'a where T: Copy { x }"},
    {At::Item, "unsafe extern \"C\" fn v(a: u8, mut args: ...) {}"},
    {At::Item, "extern fn f(#[a] self: Box<Self>, #[b] x: u8,) {}"},
    {At::Item, "default fn f() {}"},
    {At::Item, "fn try(async: u8, (await, dyn): (u8, u8)) -> dyn { let try = async + await; try::f(try, dyn) }"},
    {At::Item, "fn f(self::A(x): A) {}"},
    {At::Item, "impl PinnedDrop for S { fn drop(self: Pin<&mut Self>) { let try = &self.try; let async = try; } }"},
    {At::Item, "fn f() { try!(x); async.await; x.try; S { try: 1, async }; }"},
    {At::Signature, "fn f(self)"},
    {At::Signature, "fn f(mut self)"},
    {At::Signature, "fn f(&self)"},
    {At::Signature, "fn f(&mut self)"},
    {At::Signature, "fn f(&'a self)"},
    {At::Signature, "fn f(&'a mut self, x: u8)"},
    {At::Signature, "fn f(self: Box<Self>)"},
    {At::Signature, "fn f(mut self: Pin<&mut Self>)"},
    {At::Signature, "fn f(self: ::core::pin::Pin<&mut Self>)"},
    {At::Signature, "fn f(#[attr] self)"},
    {At::Signature, "safe fn f(x: u8, ...)"},
    {At::Signature, "unsafe extern \"C\" fn f(x: u8, ...,)"},
    {At::Signature, "fn f(...)"},
    {At::Signature, "fn f(#[a] ...)"},
    {At::Signature, "fn f(x: u8, #[a] args: ...,)"},
    {At::Signature, "fn f(x: u8, ..., y: u8)"},
    {At::Signature, "const unsafe fn f<T>() -> T where T: Default"},
    {At::FnArg, "#[a] (x, y): (u8, u8)"},
    {At::FnArg, "&'a mut self"},
    {At::FnArg, "x: ..."},
    {At::FnArg, "..."},
    // traits
    {At::Item,
     "pub(crate) trait Tr<T>: Sized + Clone where T: Copy { const C: u8; const D: u8 = 1; "
     "type A: Clone where Self: Sized; type B = u8; fn f(&self); fn g() {} m! {} }"},
    {At::Item, "pub unsafe auto trait Tr {}"},
    {At::Item, "auto trait Tr {}"},
    {At::Item, "trait A<T> = B + C where T: D;"},
    {At::Item, "trait Tr { #![a] const _: u8 where Self: Sized; type A<T>: Tr<T> where T: Copy = u8; }"},
    {At::TraitItem, "#[a] async fn f(&self) -> u8;"},
    {At::TraitItem, "type A: Copy + 'static;"},
    {At::TraitItem, "m!();"},
    // modules, uses, consts, statics, type aliases, extern crates
    {At::Item, "mod m;"},
    {At::Item, "pub mod m { #![allow(x)] use a::b; fn f() {} mod n {} }"},
    {At::Item, "unsafe mod m {}"},
    {At::Item, "use a::b::{self, c as d, e::*, f::{g, h}, i as _};"},
    {At::Item, "pub use ::std::io;"},
    {At::Item, "use {a, b,};"},
    {At::Item, "use super::super::a;"},
    {At::Item, "pub(crate) use crate::a as b;"},
    {At::Item, "use self::try::{replacement, async as await};"},
    {At::Item, "use ::{};"},
    {At::Item, "use try;"},
    {At::Item, "mod try;"},
    {At::UseTree, "Self::*"},
    {At::UseTree, "{a::{b, c}, *}"},
    {At::Item, "const X: u8 = 1;"},
    {At::Item, "pub const _: () = ();"},
    {At::Item, "const C<T>: u8 = 1 where T: Copy;"},
    {At::Item, "static mut X: u8 = 1;"},
    {At::Item, "pub static S: &str = \"\";"},
    {At::Item, "type A<T> = Vec<T>;"},
    {At::Item, "pub type B = dyn Fn() + Send;"},
    {At::Item, "type D<T> = T where T: Copy;"},
    {At::Item, "extern crate std;"},
    {At::Item, "extern crate self as me;"},
    {At::Item, "pub extern crate a as _;"},
    // extern blocks and foreign items
    {At::Item, "extern \"C\" { fn f(x: u8, ...) -> u8; static X: u8; static mut Y: u8; type T; pub fn g(); m!(); }"},
    {At::Item, "unsafe extern { #![a] safe fn f(); unsafe static X: u8; pub safe static Y: u8; }"},
    {At::Item, "pub extern \"C\" {}"},
    {At::Item, "#[a] pub(crate) unsafe extern {}"},
    {At::ForeignItem, "#[a] pub type T<U> where U: Copy;"},
    {At::ForeignItem, "m! {}"},
    // macros
    {At::Item, "m!(a b);"},
    {At::Item, "m! { a }"},
    {At::Item, "a::m![x];"},
    {At::Item, "::a::m!();"},
    {At::Item, "macro_rules! m { () => {}; }"},
    {At::Item, "#[macro_export] macro_rules! m ( () => {} );"},
    {At::Item, "macro_rules! try { ($e:expr) => { $e }; }"},
    {At::Item, "pub macro m($x:expr) { $x }"},
    {At::Item, "#[a] macro m { () => {} }"},
    {At::Item, "#[a] pub(crate) macro m { () => {} }"},
    {At::File, "#![no_std] //! crate docs\n use a; fn f() {} mod m { fn g() {} }"},
    {At::File, "#![a] #![b] struct S; enum E {}"},
    {At::File, ""},
    {At::File, "struct S; 1"},
    {At::ItemWithAttrs, "#[a] #[b] pub struct S(u8);"},
    {At::ItemWithAttrs, "#[a] pub extern \"C\" {}"},
    {At::ItemWithAttrs, "#[a] macro m {}"},
    {At::ItemWithAttrs, "#[a] pub impl S {}"},
    {At::ItemWithAttrs, "#[a]"},
    // errors
    {At::Item, ""},
    {At::Item, "1"},
    {At::Item, "#[a]"},
    {At::Item, "struct"},
    {At::Item, "struct fn;"},
    {At::Item, "struct S"},
    {At::Item, "struct S where T: Copy (u8);"},
    {At::Item, "struct S { a u8 }"},
    {At::Item, "struct S { a: u8 b: u8 }"},
    {At::Item, "struct S(u8)"},
    {At::Item, "struct S(u8) where T: Copy"},
    {At::Item, "enum E { A B }"},
    {At::Item, "enum E;"},
    {At::Item, "enum E { A = }"},
    {At::Item, "union U(u8);"},
    {At::Item, "fn f()"},
    {At::Item, "fn f(a) {}"},
    {At::Item, "fn f(x: u8 y: u8) {}"},
    {At::Item, "fn fn() {}"},
    {At::Item, "fn f(&'a) {}"},
    {At::Item, "fn f(self: ) {}"},
    {At::Item, "pub impl S {}"},
    {At::Item, "pub(crate) default impl S {}"},
    {At::Item, "impl X for {}"},
    {At::Item, "impl <T as Tr>::A for S {}"},
    {At::Item, "impl &S for T {}"},
    {At::Item, "impl !S"},
    {At::Item, "impl S { x }"},
    {At::Item, "impl S { pub m!(); }"},
    {At::Item, "impl S { default m!(); }"},
    {At::Item, "trait T { fn }"},
    {At::Item, "trait T { x }"},
    {At::Item, "trait T { const C: u8 }"},
    {At::Item, "unsafe trait T = U;"},
    {At::Item, "extern \"C\" { x }"},
    {At::Item, "extern \"C\" { pub m!(); }"},
    {At::Item, "extern \"C\" { fn f() {} }"},
    {At::Item, "mod m"},
    {At::Item, "mod m = 1;"},
    {At::Item, "use a::;"},
    {At::Item, "use a"},
    {At::Item, "use a::b as;"},
    {At::Item, "use a::{b c};"},
    {At::Item, "const X: u8;"},
    {At::Item, "const X: u8 = 1"},
    {At::Item, "type A;"},
    {At::Item, "type A: Copy + Send = u8;"},
    {At::Item, "impl S { type A: Copy = u8; }"},
    {At::Item, "static S = 1;"},
    {At::Item, "extern crate;"},
    {At::Item, "extern crate a as;"},
    {At::Item, "pub m!();"},
    {At::Item, "m! x;"},
    {At::Item, "macro_rules! fn {}"},
    {At::Item, "macro m() ;"},
    {At::FieldsNamed, "(a: u8)"},
    {At::FieldsUnnamed, "(u8 u16)"},
    {At::FieldNamed, "pub: u8"},
    {At::UseTree, "a::b::"},
    {At::TraitItem, "pub fn f();"},
    {At::ForeignItem, "safe unsafe static X: u8;"},
    {At::Signature, "fn f(x: u8,,)"},
    {At::FnArg, "x: u8"},
};

TEST(FlatItem, AgreesWithTheValueParser) {
  // The source is streamed after the result, so a failure names its input, and the remaining cases
  // still run.
  for (const Case& c : kCases) EXPECT_TRUE(agree_at(c.at, c.source)) << c.source;
}

// Modules, use groups and impl blocks nested deeper than the stack allows
// are refused by both parsers; nested a little, both take them.
TEST(FlatItem, DeepNestingIsRefusedByBoth) {
  // 40 levels must parse and 20,000 must be refused. The small count shows that the generated text
  // is valid, so that the refusal of the large one comes from its depth and not from a mistake in
  // building it.
  for (const int n : {40, 20000}) {
    std::string mods, uses, impls;
    for (int i = 0; i < n; ++i) mods += "mod m { ";
    // The count and character constructor gives n closing braces, one for each `mod m { `. For n =
    // 2 the text is `mod m { mod m { }}`.
    mods += std::string(n, '}');
    uses = "use ";
    for (int i = 0; i < n; ++i) uses += "a::{";
    // For n = 2 this completes `use a::{a::{b}};`. The innermost `b` gives the deepest group a
    // name to import, and the semicolon belongs to the one `use` around all the groups.
    uses += "b" + std::string(n, '}') + ";";
    for (int i = 0; i < n; ++i) impls += "impl S { fn f() { ";
    // Each round opens two braces, one for the impl and one for the function body, so twice as
    // many have to be closed: 80 for n = 40 and 40,000 for n = 20,000.
    impls += std::string(2 * n, '}');
    for (const std::string* src : {&mods, &uses, &impls}) {
      // Only the first 20 characters go into the trace, because the module text alone is 180,000
      // characters long at the larger count: 8 for each opening and 1 for each closing brace,
      // 20,000 times.
      SCOPED_TRACE(src->substr(0, 20) + " nested " + std::to_string(n));
      test::Lexed lexed = test::lex_ok(*src);
      ParseStream ps(lexed.range());
      auto v = syntax::parse_item(ps);
      // Fixes the verdict itself, which agree_at does not do: it would also be content if both
      // parsers refused 40 levels or both took 20,000. The 100 merely separates the two counts in
      // the loop, so a count added there has to be chosen with this comparison in mind.
      EXPECT_EQ(v.ok(), n < 100);
      if (!v.ok()) {
        EXPECT_EQ(v.error().message, syntax::kTooDeepMessage);
      }
      // Parses the text again, now with both parsers. As the value-tree parser's verdict was
      // checked just above, agreement here settles the flat parser's verdict too.
      EXPECT_TRUE(agree_at(At::Item, *src));
    }
  }
}

// Fragments handed over by macro_rules arrive in invisible groups (written
// here as square brackets): trait paths, types, visibilities (also empty
// ones), names.
TEST(FlatItem, InvisibleGroupsAgree) {
  // The list mixes inputs that parse with inputs that may not, such as a visibility in front of an
  // impl, and does not mark which is which. Brackets can stand for nothing but invisible groups
  // here: `a: [u8]` is the type `u8` in a group, not a slice, and the brackets of `#[a]` are
  // changed like the others.
  const char* sources[] = {
      "impl [a::Tr] for S {}",
      "impl [[Tr<u8>]] for S {}",
      "struct S { a: [u8], b: [Vec<u8>] }",
      "struct S { [pub] a: u8 }",
      "struct S([pub(crate)] u8);",
      "fn f([x]: u8) {}",
      "[pub] struct S;",
      "[] struct S;",
      "#[a] [pub(crate)] fn f() {}",
      "[pub] extern \"C\" { [pub] fn f(); [] static S: u8; }",
      "[pub] macro m {}",
      "impl S { [pub] fn f(&self, [y]: u8) {} [] const C: u8 = 1; }",
      "use [a]::{[b], c};",
      "enum E { [A], B([u8]) }",
      "impl [&S] for T {}",
      "[pub] impl S {}",
      "impl [] for S {}",
      "impl<T: Tr> [] for S {}",
      "impl<T: Tr> [[]] for S {}",
      "struct S { a: [] }",
  };
  for (const char* source : sources) {
    SCOPED_TRACE(source);
    test::Lexed src = test::lex_ok(source);
    for (Token& tok : src.tokens.tokens_mut()) {
      // Changes the delimiter in place after lexing, since an invisible group cannot be written in
      // the source. The token list is flat, so the loop also reaches nested groups: both pairs in
      // `[[Tr<u8>]]` become invisible. It has to finish before the streams below read the tokens.
      if (tok.is_group(Delimiter::Bracket)) tok.delim = Delimiter::None;
    }
    ParseStream vps(src.range());
    auto v = syntax::parse_item(vps);
    Tree tree(src.range());
    ParseStream fps(src.range());
    Status f = flat::parse_item(fps, tree);
    // Compares the verdicts without demanding success. It has to be an ASSERT, because the code
    // below reads either both errors or the value, and with differing verdicts one of those would
    // not exist.
    ASSERT_EQ(v.ok(), f.ok());
    if (!v.ok()) {
      // For a refused input the message and both ends of the reported range must match, so the
      // same text placed on another token still counts as a difference.
      EXPECT_EQ(v.error().message, f.error().message);
      EXPECT_EQ(v.error().start, f.error().start);
      EXPECT_EQ(v.error().end, f.error().end);
      // A failed parse has no value to record, so the tree comparison is skipped and the next
      // source is taken.
      continue;
    }
    // The value tree is converted to the flat form first and then compared with what the flat
    // parser built. Each difference becomes a failure of its own, and the trace set above adds the
    // source it belongs to.
    for (const std::string& d : flat::differences(flat::record(v.value()), tree)) ADD_FAILURE() << d;
  }
}

}  // namespace
}  // namespace vantrel
