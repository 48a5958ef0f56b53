// Items: every kind with its parts (fields, variants, signatures and
// receivers, impl/trait/foreign items, use trees), printing back with
// spans, reparsing, error placement, and the reach of the default traversal.
#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "syntax_test_helpers.h"

namespace vantrel {
namespace {

using namespace syntax;

// Parses Rust items from source text and checks the form chosen, the parts stored, the printed
// tokens, the errors and the visitor's path through the tree. An item's form is a variant, so
// item_kind turns a node type into its index there, and tables can list the expected form as a
// number. The traversal tests take their list of node kinds from nodes.def, which also generates
// the recording visitor, so the two stay in step. The last test builds very deep sources and
// parses them on a thread with a fixed stack size.
template <class T>
constexpr size_t item_kind = decltype(Item::kind)::index_of<T>;

TEST(SyntaxItem, EveryKind) {
  struct Case {
    std::string_view source;
    size_t kind;
  };
  // Several rows differ by little but must be told apart. In `impl <T as Tr>::A {}` the `<` opens
  // a qualified path and not a parameter list, and in `impl ! {}` the `!` is the type itself. The
  // two `macro m` rows are kept as Verbatim, while `macro_rules! m` is an ItemMacro.
  const Case cases[] = {
      {"struct S;", item_kind<ItemStruct>},
      {"struct S<T>(pub T, u8) where T: Copy;", item_kind<ItemStruct>},
      {"pub struct S<'a, T: 'a> where T: Clone { pub a: &'a T, pub(crate) b: u8, #[pin] c: () }",
       item_kind<ItemStruct>},
      {"struct S {}", item_kind<ItemStruct>},
      {"enum E<T> { A, B(T), C { x: u8 }, D = 1 << 3, #[attr] E, }", item_kind<ItemEnum>},
      {"enum E {}", item_kind<ItemEnum>},
      {"union U<T: Copy> where T: Clone { a: u8, b: T }", item_kind<ItemUnion>},
      {"impl<T> Tr for S<T> where T: Copy { type A = u8; const C: u8 = 1; fn f(&self) {} m!(); }", item_kind<ItemImpl>},
      {"unsafe impl<T: Send> Send for S<T> {}", item_kind<ItemImpl>},
      {"impl !Send for S {}", item_kind<ItemImpl>},
      {"impl S { #![allow(x)] pub fn new() -> Self { S } pub(crate) const X: u8 = 1; }", item_kind<ItemImpl>},
      {"impl<T> const Tr for T {}", item_kind<ItemImpl>},
      {"default unsafe impl<T> Tr for T { default fn f() {} default type A = u8; }", item_kind<ItemImpl>},
      {"impl dyn Tr + Send {}", item_kind<ItemImpl>},
      {"impl<T> Tr for [T; 2] {}", item_kind<ItemImpl>},
      {"impl <T as Tr>::A {}", item_kind<ItemImpl>},
      {"impl ! {}", item_kind<ItemImpl>},
      {"impl !Tr {}", item_kind<ItemImpl>},
      {"impl Tr for S { type A<T> = Vec<T> where T: Copy; type B<T> where T: Copy = T; }", item_kind<ItemImpl>},
      {"fn f() {}", item_kind<ItemFn>},
      {"fn f() -> Self::Q where { x }", item_kind<ItemFn>},  // a bare `where` is kept
      {"pub const async unsafe extern \"C\" fn f<'a, T: 'a>(x: &'a T, (a, b): (u8, u8), _: u8, mut y: u8) "
       "-> impl Tr + 'a where T: Copy { x }",
       item_kind<ItemFn>},
      {"unsafe extern \"C\" fn v(a: u8, mut args: ...) {}", item_kind<ItemFn>},
      {"pub(crate) trait Tr<T>: Sized + Clone where T: Copy { const C: u8; const D: u8 = 1; "
       "type A: Clone where Self: Sized; type B = u8; fn f(&self); fn g() {} m! {} }",
       item_kind<ItemTrait>},
      {"pub unsafe auto trait Tr {}", item_kind<ItemTrait>},
      {"trait A<T> = B + C where T: D;", item_kind<ItemTraitAlias>},
      {"mod m;", item_kind<ItemMod>},
      {"pub mod m { #![allow(x)] use a::b; fn f() {} mod n {} }", item_kind<ItemMod>},
      {"use a::b::{self, c as d, e::*, f::{g, h}, i as _};", item_kind<ItemUse>},
      {"pub use ::std::io;", item_kind<ItemUse>},
      {"use {a, b,};", item_kind<ItemUse>},
      {"use super::super::a;", item_kind<ItemUse>},
      {"pub(crate) use crate::a as b;", item_kind<ItemUse>},
      {"const X: u8 = 1;", item_kind<ItemConst>},
      {"pub const _: () = ();", item_kind<ItemConst>},
      {"static mut X: u8 = 1;", item_kind<ItemStatic>},
      {"pub static S: &str = \"\";", item_kind<ItemStatic>},
      {"type A<T> = Vec<T>;", item_kind<ItemType>},
      {"pub type B = dyn Fn() + Send;", item_kind<ItemType>},
      {"type D<T> = T where T: Copy;", item_kind<ItemType>},
      {"extern crate std;", item_kind<ItemExternCrate>},
      {"extern crate self as me;", item_kind<ItemExternCrate>},
      {"pub extern crate a as _;", item_kind<ItemExternCrate>},
      {"extern \"C\" { fn f(x: u8, ...) -> u8; static X: u8; static mut Y: u8; type T; pub fn g(); m!(); }",
       item_kind<ItemForeignMod>},
      {"unsafe extern { #![a] safe fn f(); unsafe static X: u8; pub safe static Y: u8; }", item_kind<ItemForeignMod>},
      {"m!(a b);", item_kind<ItemMacro>},
      {"m! { a }", item_kind<ItemMacro>},
      {"a::m![x];", item_kind<ItemMacro>},
      {"macro_rules! m { () => {}; }", item_kind<ItemMacro>},
      {"#[macro_export] macro_rules! m ( () => {} );", item_kind<ItemMacro>},
      {"pub macro m($x:expr) { $x }", item_kind<Verbatim>},
      {"#[a] macro m { () => {} }", item_kind<Verbatim>},
      {"/// doc\n#[derive(Clone)] #[repr(C)] pub struct S { /** a */ a: u8 }", item_kind<ItemStruct>},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.source));
    EXPECT_TRUE(test::round_trips<Item>(c.source));
    // Printing back does not show which form was chosen, because a Verbatim item also prints the
    // tokens it was given. The index check catches an item that fell into the wrong form.
    EXPECT_EQ(test::parse_ok<Item>(c.source).kind.index(), c.kind);
  }
}

TEST(SyntaxItem, ReceiverForms) {
  struct Case {
    std::string_view source;
    bool reference, lifetime, mut, typed;
  };
  // The flags describe the receiver and not its type: `mut self: Pin<&mut Self>` has `mut` set
  // from the word before `self`, while the `&mut` inside the type sets neither `reference` nor
  // `mut`. `&mut self` and `mut self` both set `mut` and differ in `reference`.
  const Case cases[] = {
      {"self", false, false, false, false},
      {"mut self", false, false, true, false},
      {"&self", true, false, false, false},
      {"&mut self", true, false, true, false},
      {"&'a self", true, true, false, false},
      {"&'a mut self", true, true, true, false},
      {"self: Box<Self>", false, false, false, true},
      {"mut self: Pin<&mut Self>", false, false, true, true},
      {"self: ::core::pin::Pin<&mut Self>", false, false, false, true},
      {"#[attr] self", false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.source));
    // The extra parameter shows that the receiver ends at the comma. Both then count as inputs,
    // hence the size of 2 below.
    std::string item = "fn f(" + std::string(c.source) + ", x: u8) {}";
    EXPECT_TRUE(test::round_trips<Item>(item));
    Item i = test::parse_ok<Item>(item);
    const Receiver* r = get<ItemFn>(i.kind).sig.receiver();
    // A function without a receiver gives null, as the last check of this test shows, so the
    // pointer is tested before its fields are read.
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->and_token.has_value(), c.reference);
    EXPECT_EQ(r->lifetime.has_value(), c.lifetime);
    EXPECT_EQ(r->mutability.has_value(), c.mut);
    EXPECT_EQ(static_cast<bool>(r->ty), c.typed);
    EXPECT_EQ(get<ItemFn>(i.kind).sig.inputs.size(), 2u);
  }
  // `self::a` and a pattern are not receivers.
  Item i = test::parse_ok<Item>("fn f(self::A(x): A) {}");
  // Here `self` begins a path, and the `::` after it makes the parameter a tuple struct pattern of
  // type `A`. Deciding on the first token alone would get this wrong.
  EXPECT_EQ(get<ItemFn>(i.kind).sig.receiver(), nullptr);
}

// `async`, `await`, `dyn` and `try` are identifiers in 2015 code: names of
// items, fields, parameters and locals, path segments, macro names.
TEST(SyntaxItem, Edition2015IdentifiersRoundTrip) {
  // The rows put these words where a parser that treats them as keywords would go astray:
  // `try!(x)` is a macro call, `async.await` a field access on a local, and `S { try: 1, async }`
  // uses one as a field name and one as shorthand.
  const char* items[] = {
      "struct S<async, dyn> { async: async, await: u8, dyn: dyn, try: Vec<dyn> }",
      "enum E<try> { A { try: try }, B(async), await }",
      "macro_rules! try { ($e:expr) => { $e }; }",
      "use try;",
      "use self::try::{replacement, async as await};",
      "mod try;",
      "fn try(async: u8, (await, dyn): (u8, u8)) -> dyn { let try = async + await; try::f(try, dyn) }",
      "impl PinnedDrop for S { fn drop(self: Pin<&mut Self>) { let try = &self.try; let async = try; } }",
      "fn f() { try!(x); async.await; x.try; S { try: 1, async }; }",
  };
  for (const char* item : items) {
    SCOPED_TRACE(item);
    EXPECT_TRUE(test::round_trips<Item>(item));
  }
  // `dyn` appears here as a field name, as a type argument, as a whole type and as the start of a
  // trait object, so the checks below can show that its surroundings decide the meaning.
  const Item item = test::parse_ok<Item>("struct S<async> { try: async, dyn: Box<dyn>, d: dyn, o: dyn Tr }");
  const auto& s = get<ItemStruct>(item.kind);
  const auto& fields = get<FieldsNamed>(s.fields.kind).named;
  EXPECT_EQ(get<TypeParam>(s.generics.params[0].kind).ident.text, "async");
  EXPECT_EQ(fields[0].ident->text, "try");
  EXPECT_TRUE(holds_alternative<TypePath>(fields[0].ty.kind));
  EXPECT_EQ(fields[1].ident->text, "dyn");
  // In `d: dyn` a comma follows, so `dyn` is the name of a type.
  EXPECT_TRUE(holds_alternative<TypePath>(fields[2].ty.kind));
  // In `o: dyn Tr` a path follows, so `dyn` introduces a trait object.
  EXPECT_TRUE(holds_alternative<TypeTraitObject>(fields[3].ty.kind));
}

TEST(SyntaxItem, FieldsAndVariants) {
  Item s = test::parse_ok<Item>("struct S<T>(pub T, u8) where T: Copy;");
  const auto& st = get<ItemStruct>(s.kind);
  EXPECT_EQ(st.fields.size(), 2u);
  EXPECT_TRUE(holds_alternative<FieldsUnnamed>(st.fields.kind));
  // In a tuple struct the where clause is written after the fields, yet it is stored with the
  // generics, as for the other struct forms.
  EXPECT_TRUE(st.generics.where_clause);
  Item e = test::parse_ok<Item>("enum E { A, B(u8), C { x: u8 } = 3 }");
  const auto& en = get<ItemEnum>(e.kind);
  ASSERT_EQ(en.variants.size(), 3u);
  EXPECT_TRUE(holds_alternative<FieldsUnit>(en.variants[0].fields.kind));
  EXPECT_TRUE(holds_alternative<FieldsUnnamed>(en.variants[1].fields.kind));
  EXPECT_TRUE(holds_alternative<FieldsNamed>(en.variants[2].fields.kind));
  // A discriminant may follow a variant with named fields. It is stored beside the fields, and its
  // `expr` holds the value without the `=`.
  EXPECT_TRUE(en.variants[2].discriminant);
  EXPECT_TOKENS(to_token_stream(en.variants[2].discriminant->expr), "3");
  EXPECT_TRUE(test::round_trips<Field>("#[pin] pub(crate) r#type: Vec<u8>"));
  EXPECT_TRUE(test::round_trips<Variant>("#[default] V { a: u8 } "));
}

TEST(SyntaxItem, ErrorsAndTheirPlacement) {
  struct Case {
    std::string_view source, message, covers;
  };
  // When the source ends outside any group there is no token to point at, so the error covers
  // `<call site>`. Inside a group it covers the closing delimiter: `trait T { fn }` is reported at
  // `}`. For a refused bound the span runs from the colon to the last bound, as in `: Copy +
  // Send`, even though the bounds themselves are well formed; the trait row in EveryKind shows a
  // place where they are accepted.
  const Case cases[] = {
      {"", "unexpected end of input, expected item", "<call site>"},
      {"1", "expected item", "1"},
      {"#[a]", "unexpected end of input, expected item", "<call site>"},
      {"struct", "unexpected end of input, expected identifier", "<call site>"},
      {"struct fn;", "expected identifier, found keyword `fn`", "fn"},
      {"struct S", "unexpected end of input, expected one of: parentheses, curly braces, `;`", "<call site>"},
      {"struct S { a u8 }", "expected `:`", "u8"},
      {"struct S { a: u8 b: u8 }", "expected `,`", "b"},
      {"struct S(u8)", "expected `;`", "<call site>"},
      {"enum E { A B }", "expected `,`", "B"},
      {"enum E;", "expected curly braces", ";"},
      {"union U(u8);", "expected curly braces", "(u8)"},
      {"fn f()", "unexpected end of input, expected curly braces", "<call site>"},
      {"fn f(a) {}", "expected `:`", ")"},
      {"fn f(x: u8 y: u8) {}", "expected `,`", "y"},
      {"fn fn() {}", "expected identifier, found keyword `fn`", "fn"},
      {"impl X for {}", "expected type", "{}"},
      {"impl S { x }", "expected one of: `fn`, `const`, `type`", "x"},
      {"trait T { fn }", "unexpected end of input, expected identifier", "}"},
      {"trait T { x }", "expected one of: `fn`, `const`, `type`", "x"},
      {"extern \"C\" { x }", "expected one of: `fn`, `static`, `type`", "x"},
      {"mod m", "unexpected end of input, expected `;` or curly braces", "<call site>"},
      {"use a::;", "expected identifier", ";"},
      {"use a", "expected `;`", "<call site>"},
      {"const X: u8;", "expected `=`", ";"},
      {"type A;", "expected `=`", ";"},
      {"type A: Copy + Send = u8;", "bounds on `type`s in this context have no effect", ": Copy + Send"},
      {"impl S { type A: Copy = u8; }", "bounds on `type`s in this context have no effect", ": Copy"},
      {"static S = 1;", "expected `:`", "="},
      {"extern crate;", "expected identifier", ";"},
      {"pub m!();", "expected item", "m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.source));
    EXPECT_TRUE(test::fails_with<Item>(c.source, c.message, c.covers));
  }
}

TEST(SyntaxItem, FilesHoldInnerAttributesAndItems) {
  // The line break in the string ends the `//!` comment. Without it the items that follow would be
  // part of the comment and would not be parsed.
  EXPECT_TRUE(test::round_trips<File>("#![no_std] //! crate docs\n use a; fn f() {} mod m { fn g() {} }"));
  // An empty file is valid, although an empty source is an error when a single Item is asked for.
  EXPECT_TRUE(test::round_trips<File>(""));
  File f = test::parse_ok<File>("#![a] #![b] struct S; enum E {}");
  // Both inner attributes belong to the file and not to the struct after them.
  EXPECT_EQ(f.attrs.size(), 2u);
  EXPECT_EQ(f.items.size(), 2u);
  EXPECT_TRUE(test::fails_with<File>("struct S; 1", "expected item", "1"));
}

// Every node kind the visitor knows, from nodes.def.
const std::vector<std::string_view> kAllKinds = {
#define VT_NODE(T, name) #name,
#include "syntax/nodes.def"
};

// nodes.def is expanded into one override per node kind. Each notes its kind and then calls the
// matching `visit_..._mut` function, which walks the children. Leaving out that call would end the
// walk at the node, and kinds found just below it would be missing from `seen`.
struct RecordingVisitor : VisitMut {
  // The views point at string literals made by `#name`, so they stay valid for the whole run. A
  // set is enough because the test asks whether a kind was reached, not how often.
  std::set<std::string_view> seen;
  std::vector<std::string> types;  // printed types, in visiting order
#define VT_NODE(T, name)                \
  void visit_##name(T& node) override { \
    seen.insert(#name);                 \
    visit_##name##_mut(*this, node);    \
  }
#include "syntax/nodes.def"
};

// One file that holds every node kind (invisible groups are added by hand).
constexpr std::string_view kEveryKind = R"rust(
#![inner]
pub(crate) mod m {
  use a::{b as c, d::*};
  extern crate std as s;
  const C: [u8; 2] = [1, 2];
  const G: u8 = 1;
  m!();
  static S: *const u8 = 0 as *const u8;
  type A<'a, T: ?Sized + for<'b> Tr<'b>, const N: usize = 3> = &'a (dyn Tr<X = u8, Y: Copy, Z = 1> + use<'a>);
  struct St<T>(pub T, fn(u8, ...) -> !, (u8,), [u8], _, m!()) where T: 'static, 'a: 'b;
  enum E { A { x: u8 } = 1, B(u16) }
  union U { a: u8 }
  trait Tr: Fn(u8) -> u8 { const K: u8; type T; fn f(&self); m!(); }
  trait Alias = Tr;
  extern "C" { fn ff(x: u8, ...); static FS: u8; type FT; m!(); }
  impl<T> Tr for <T as Tr>::A {
    const K: u8 = 1;
    type T = impl Tr;
    m!();
    fn f(&self, mut p: u8) -> u8 {
      let (a, ..): (u8, u8) = (1, 2) else { return 0; };
      fn inner() {}
      m!();
      let _ = [1; 2];
      _ = a = b;
      async move { x.await };
      'l: { break 'l 1 };
      loop { continue };
      f(x as u8);
      let c = |a: u8| -> u8 { a };
      const { 1 };
      for q in it { x.f += 1 }
      if let Some(r) = y && z { } else { };
      a[0];
      match x { 1 | 2 if c => 1, -1 => 2, 1..=5 => 3, ref mut k @ _ => 4, &mut (v) => 5,
        [s, t @ ..] => 6, P { f, g: h, .. } => 7, Q(w) => 8, None => 9, n!() => 10, const { 1 } => 11 }
      x.f::<u8>(1);
      (a);
      &raw const a;
      &mut a;
      return S { a: 1, b, ..base }.0;
      x?;
      try { 1 };
      !a;
      unsafe { };
      while x { };
      yield 1;
      p
    }
  }
}
)rust";

TEST(SyntaxItem, DefaultTraversalReachesEveryNodeKind) {
  File file = test::parse_ok<File>(kEveryKind);
  // Invisible groups come from macro_rules fragments; add one of each.
  auto& items = get<ItemMod>(file.items[0].kind).content->items;
  Type u8 = test::parse_ok<Type>("u8");
  // The index counts items inside `mod m`: `use` is 0, `extern crate` 1, `C` 2 and `G` 3. An item
  // added above `G` in the source shifts it, and the check of the name below then stops the test
  // before the wrong constant is changed.
  auto& g = get<ItemConst>(items[3].kind);
  ASSERT_EQ(g.ident.text, "G");
  // `G` was already `u8` with the value 1, so wrapping both in groups adds the two missing kinds
  // and leaves what they hold the same. The change is made in `file` itself, through references,
  // so it must come before the visit.
  g.ty = Type{TypeGroup{Span{}, box(u8)}};
  g.expr = Expr{ExprGroup{{}, Span{}, box(test::parse_ok<Expr>("1"))}};
  RecordingVisitor v;
  v.visit_file(file);
  // The loop names each kind that was not reached. A kind added to nodes.def enters kAllKinds by
  // itself, so kEveryKind then needs a sample of it, or this check fails.
  for (std::string_view kind : kAllKinds) EXPECT_TRUE(v.seen.count(kind)) << "not reached: " << kind;
}

TEST(SyntaxItem, DefaultTraversalVisitsTypesInSourceOrder) {
  struct Types : VisitMut {
    std::vector<std::string> seen;
    void visit_type(Type& t) override {
      // The type is noted before its children are visited, so an outer type comes before the types
      // inside it: `& C` and then `C`.
      seen.push_back(to_token_stream(t).to_string());
      // Without this call the walk would stop at the outer type, and `C` would be missing from the
      // result.
      visit_type_mut(*this, t);
    }
  } v;
  // Each letter marks one place a type can stand. `Tr` and `F` are bounds, not types, so they are
  // not in the list. `E` is written after `D` but comes second, since the where clause is visited
  // together with the parameters.
  Item i = test::parse_ok<Item>("fn f<T: Tr<A>>(x: B, y: &C) -> D where E: F { let z: G = h::<I>(); }");
  v.visit_item(i);
  // Generics are one node, visited where their parameter list starts (the
  // where clause with them).
  EXPECT_EQ(v.seen, (std::vector<std::string>{"A", "E", "B", "& C", "C", "D", "G", "I"}));
}

// Runs `f` on a thread with an 8 MiB stack, as rustc gives a proc macro.
void on_small_stack(const std::function<void()>& f) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  // The size is 8 * 1048576 = 8388608 bytes. It is an attribute of the thread, so it must be set
  // before pthread_create.
  pthread_attr_setstacksize(&attr, 8u << 20);
  pthread_t th;
  // pthread_create takes a plain function pointer, which a lambda can become just when it captures
  // nothing. The callable therefore travels through the `void*` argument.
  auto run = [](void* p) -> void* {
    (*static_cast<const std::function<void()>*>(p))();
    return nullptr;
  };
  // The const_cast is there because the argument is a plain `void*`. `run` casts it back to a
  // pointer to const, so the callable is not modified.
  ASSERT_EQ(pthread_create(&th, &attr, run, const_cast<std::function<void()>*>(&f)), 0);
  // The thread uses `f` through a pointer to the caller's object, so this function must not return
  // before the thread has ended.
  pthread_join(th, nullptr);
  pthread_attr_destroy(&attr);
}

TEST(SyntaxItem, DeepItemsAreRefusedNotCrashing) {
  on_small_stack([] {
    const int n = 100000;
    std::string mods, uses, impls;
    for (int i = 0; i < n; ++i) mods += "mod m { ";
    // As many braces are closed as were opened, so the source is balanced and nesting depth is
    // what is left to refuse.
    mods += std::string(n, '}');
    uses = "use ";
    // Each round nests one more use tree, giving `use a::{a::{ ... b}};` with `b` in the innermost
    // braces.
    for (int i = 0; i < n; ++i) uses += "a::{";
    uses += "b" + std::string(n, '}') + ";";
    for (int i = 0; i < n; ++i) impls += "impl S { fn f() { ";
    // Each round above opens two braces, one for the impl and one for the function body, so twice
    // as many are needed to close them.
    impls += std::string(2 * n, '}');
    for (const std::string* src : {&mods, &uses, &impls}) {
      auto r = parse_all<File>(test::tokens(*src).range());
      ASSERT_FALSE(r.ok());
      // The exact message matters: some other parse error would also make `ok()` false without
      // showing that the depth limit answered. Running out of stack would end the whole test
      // program and not just this test.
      EXPECT_EQ(r.error().message, kTooDeepMessage);
    }
  });
}

}  // namespace
}  // namespace vantrel
