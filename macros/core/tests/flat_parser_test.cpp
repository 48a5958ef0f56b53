// The flat parser against the value-tree parser on inputs of every family,
// and the flat tree's building blocks.
#include <gtest/gtest.h>

#include <vector>

#include "flat/tree.h"
#include "support/flat_agree.h"
#include "support/test_support.h"

namespace vantrel {
namespace {

using flat::Tree;
using syntax::ParseStream;
using test::Entry;

struct Case {
  Entry entry;
  const char* source;
};

// Inputs each family's port must agree on: every form of the family, its
// errors, and the places where it hands over to another family. Accepted
// and refused inputs alike.
const Case kCases[] = {
    {Entry::Attr, "#[a] #[b::c(d, e = 1)] #[doc = \"x\"]"},
    {Entry::Attr, "#[a = ]"},
    {Entry::Vis, "pub(crate)"},
    {Entry::Vis, "pub(in a::b)"},
    {Entry::Path, "a::<T>::b<'a, U = V, W: X, 1, { N }>"},
    {Entry::Path, "Fn(A, B) -> C"},
    {Entry::Generics, "<'a: 'b, T: Clone + 'a = u8, const N: usize = 3> where T: for<'x> Fn(&'x u8), 'a: 'b"},
    {Entry::Type, "&'a mut [(dyn Fn(u8) -> u8 + Send, [u8; 4]); 2]"},
    {Entry::Type, "<T as Trait>::Assoc"},
    {Entry::Type, "impl Iterator<Item = u8> + use<'a, T>"},
    {Entry::Type, "unsafe extern \"C\" fn(x: u8, ...) -> !"},
    {Entry::Pat, "Some(ref mut x @ 1..=5) | S { a, b: [c, .., d], .. } | (&y, _)"},
    {Entry::Expr, "a + b * c - -d as u8 .. e"},
    {Entry::Expr, "x.f::<u8>(1).0.1.await? [i]"},
    {Entry::Expr, "|a, b: u8| -> u8 { a + b }"},
    {Entry::Expr, "match x { Some(y) if y > 0 => y, _ => { 0 } }"},
    {Entry::Expr, "if let Some(x) = y && z { 1 } else if w { 2 } else { 3 }"},
    {Entry::Expr, "'l: loop { break 'l S { a: 1, ..s }; }"},
    {Entry::Expr, "a +"},
    {Entry::Stmt, "let x: u8 = 1 else { return };"},
    {Entry::Stmt, "m!(x).f();"},
    {Entry::Block, "{ #![inner] let a = 1; fn f() {} a }"},
    {Entry::Item, "#[derive(X)] pub(crate) struct S<T: Clone> where T: Copy { #[pin] pub a: T, b: u8 }"},
    {Entry::Item, "enum E<'a> { A, B(u8, &'a str), C { x: i32 } = 3 }"},
    {Entry::Item,
     "impl<T> Tr for S<T> where T: Tr { type A = u8; const C: u8 = 1; fn f(&mut self, x: u8) -> u8 { x } m!(); }"},
    {Entry::Item, "pub trait Tr: Sized { fn f(self: Pin<&mut Self>); type T: Clone = u8; }"},
    {Entry::Item, "extern \"C\" { fn f(x: u8, ...); static S: u8; type T; }"},
    {Entry::Item, "use a::{b, c::*, d as e};"},
    {Entry::Item, "struct S { a: u8 b: u8 }"},
    {Entry::File,
     "#![no_std] mod m { const C: u8 = 1; static mut S: u8 = 2; type T = u8; macro_rules! m { () => {} } }"},
};

TEST(FlatParser, AgreesWithTheValueParser) {
  for (const Case& c : kCases) EXPECT_TRUE(test::agree_as(c.entry, c.source)) << c.source;
}

// Building: postorder with subtree sizes; an empty node is dropped; a
// speculative parse rolls back by truncating.
TEST(FlatTree, PostorderChildrenAndRollback) {
  test::Lexed src = test::lex_ok("a + b");
  Tree t(src.range());
  ParseStream ps(src.range());
  flat::Open whole = t.open(ps);
  const Token* p = src.range().begin();
  ASSERT_TRUE(t.leaf(flat::Kind::ExprPath, p, p + 1));
  EXPECT_FALSE(t.leaf(flat::Kind::Visibility, p + 1, p + 1));
  ASSERT_TRUE(t.leaf(flat::Kind::ExprPath, p + 2, p + 3));
  ASSERT_TRUE(t.close_at(whole, flat::Kind::ExprBinary, p + 3));
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t.back().size, 3u);
  EXPECT_EQ(t.children(2), (std::vector<flat::NodeId>{0, 1}));
  EXPECT_EQ(t.roots(), (std::vector<flat::NodeId>{2}));
  EXPECT_EQ(t.tokens(2).flat_size(), 3u);
  t.truncate(1);
  EXPECT_EQ(t.roots(), (std::vector<flat::NodeId>{0}));
}

// Nodes past the room reserved from the token count (here many nested
// nodes over one token) are kept as the tree grows, and moving a tree
// keeps them too.
TEST(FlatTree, GrowsPastItsReservationAndMoves) {
  test::Lexed src = test::lex_ok("a");
  const Token* p = src.range().begin();
  Tree t(src.range());
  for (uint32_t i = 0; i < 300; ++i) {
    ASSERT_TRUE(t.close_at(flat::Open{0, p}, i % 2 ? flat::Kind::ExprParen : flat::Kind::ExprPath, p + 1,
                           static_cast<uint8_t>(i)));
  }
  ASSERT_EQ(t.size(), 300u);
  for (flat::NodeId id = 0; id < 300; ++id) {
    EXPECT_EQ(t[id].size, id + 1);
    EXPECT_EQ(t[id].flags, static_cast<uint8_t>(id));
    EXPECT_EQ(t[id].kind, id % 2 ? flat::Kind::ExprParen : flat::Kind::ExprPath);
  }
  Tree moved(std::move(t));
  EXPECT_EQ(t.size(), 0u);  // NOLINT(bugprone-use-after-move)
  ASSERT_EQ(moved.size(), 300u);
  EXPECT_EQ(moved.roots(), (std::vector<flat::NodeId>{299}));
  Tree other(p);
  other = std::move(moved);
  ASSERT_EQ(other.size(), 300u);
  EXPECT_EQ(other.first_of(299), 0u);
  EXPECT_EQ(other.tokens(150).flat_size(), 1u);
}

// `$vis` from macro_rules arrives in an invisible group; the visibility is
// read through it and starts inside, where the value tree's does.
TEST(FlatParser, VisibilityInAnInvisibleGroupStartsInside) {
  TokenStream ts;
  const size_t g = ts.open_group(Delimiter::None, Span{900});
  ts.ident("pub", Span{1});
  const size_t p = ts.open_group(Delimiter::Parenthesis, Span{2}, Span{4});
  ts.ident("crate", Span{3});
  ts.close_group(p);
  ts.close_group(g);
  ParseStream vps(ts.range());
  auto v = syntax::parse_visibility(vps);
  ASSERT_TRUE(v.ok());
  Tree tree(ts.range());
  ParseStream fps(ts.range());
  ASSERT_TRUE(flat::parse_visibility(fps, tree).ok());
  EXPECT_EQ(tree[tree.last()].begin, 1u);
  EXPECT_TRUE(flat::differences(flat::record(v.value()), tree).empty());
}

// Reading a node: its children by kind and the tokens that are its own.
TEST(FlatTree, ChildrenByKindAndOwnTokens) {
  test::Lexed src = test::lex_ok("impl<T> Tr for S<T> { fn f(&self) {} }");
  Tree t(src.range());
  ParseStream ps(src.range());
  ASSERT_TRUE(flat::parse_item(ps, t).ok());
  const flat::NodeId impl = t.last();
  ASSERT_EQ(t[impl].kind, flat::Kind::ItemImpl);
  EXPECT_NE(t.child(impl, flat::Kind::Generics), Tree::kNone);
  EXPECT_NE(t.child(impl, flat::Kind::ImplItemFn), Tree::kNone);
  EXPECT_EQ(t.child(impl, flat::Kind::WhereClause), Tree::kNone);
  const flat::NodeId trait = t.child(impl, flat::Kind::Path);
  ASSERT_NE(trait, Tree::kNone);
  EXPECT_EQ(to_string(t.tokens(trait)), "Tr");
  std::string own;
  for (const Token* tok : t.own_tokens(impl)) own += tok->is_group() ? "{} " : std::string(tok->text.view()) + " ";
  EXPECT_EQ(own, "impl for {} ");
}

}  // namespace
}  // namespace vantrel
