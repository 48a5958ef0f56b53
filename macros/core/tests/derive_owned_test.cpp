// The owned part of project_replace: result first, then the in-place drops.
#include <gtest/gtest.h>

#include <string>

#include "support/derive_test_support.h"
#include "support/test_support.h"
#include "vantrel/derive/owned.h"
#include "vantrel/derive/struct.h"

namespace vantrel::test {
namespace {

// Checks the tokens that form the tail of project_replace: first __result is built, with ptr::read
// for plain fields and PhantomData for pinned ones, then a block of guards drops the pinned fields
// in place, and __result is returned. The tests reach this code through visit_fields, which
// derives the initializer and pinned bindings from the item, or call proj_own_body directly with
// both supplied. Since Rust drops locals in reverse order, the guards must be emitted last field
// first.
TEST(DeriveOwned, GuardsRunInDeclarationOrder) {
  struct Case {
    const char* item;
    const char* owned_result;
  } cases[] = {
      // Guards are created last field first, so `a` is dropped before `c`.
      {"struct S<A, B, C> { #[pin] a: A, b: B, #[pin] c: C }",
       "let __result = O { a: _vantrel::__private::PhantomData, b: _vantrel::__private::ptr::read(b), "
       "c: _vantrel::__private::PhantomData, }; "
       "{ let __guard = _vantrel::__private::UnsafeDropInPlaceGuard::new(c); "
       "  let __guard = _vantrel::__private::UnsafeDropInPlaceGuard::new(a); } "
       "__result"},
      {"struct S { a: u8, b: u16 }",
       "let __result = O { a: _vantrel::__private::ptr::read(a), b: _vantrel::__private::ptr::read(b), }; { } "
       "__result"},
      {"struct S<T>(#[pin] T, u8);",
       "let __result = O(_vantrel::__private::PhantomData, _vantrel::__private::ptr::read(_1), ); "
       "{ let __guard = _vantrel::__private::UnsafeDropInPlaceGuard::new(_0); } __result"},
  };
  for (const Case& c : cases) {
    auto p = prepare("project_replace = O", c.item);
    ASSERT_TRUE(p->cx) << c.item;
    const bool named = holds_alternative<syntax::FieldsNamed>(p->strukt().fields.kind);
    // The null variant name makes the constructor path plain `O` instead of `O::Variant`. The
    // delimiter has to match the kind of fields, as it encloses the generated field list.
    auto f = derive::visit_fields(p->context(), nullptr, p->strukt().fields,
                                  named ? Delimiter::Brace : Delimiter::Parenthesis);
    ASSERT_TRUE(f.ok()) << c.item;
    EXPECT_TOKENS(f.value().owned_result, c.owned_result) << c.item;
  }
}

TEST(DeriveOwned, VariantPathsAndUnitVariants) {
  auto p = prepare("project_replace = PO", "enum E { A(u8), C }");
  ASSERT_TRUE(p->cx);
  const syntax::Ident& c = p->enm().variants[1].ident;
  // A unit variant has no initializer, hence the null pointer, and the path stands alone. The
  // guard block is still emitted, only empty.
  EXPECT_TOKENS(derive::proj_own_body(p->context(), &c, nullptr, {}), "let __result = PO::C; { } __result");

  TokenStream init = tokens("(_vantrel::__private::PhantomData, x,)");
  std::vector<syntax::Ident> pinned = {syntax::make_ident("_0"), syntax::make_ident("_2")};
  const syntax::Ident& a = p->enm().variants[0].ident;
  // Output follows the arguments, not the item: variant A has a single unpinned field, yet the
  // given initializer and bindings are used as they are. Bindings _0 and _2 come out as guards for
  // _2 and then _0, so _0 is dropped first.
  EXPECT_TOKENS(derive::proj_own_body(p->context(), &a, &init, pinned),
                "let __result = PO::A(_vantrel::__private::PhantomData, x,); "
                "{ let __guard = _vantrel::__private::UnsafeDropInPlaceGuard::new(_2); "
                "  let __guard = _vantrel::__private::UnsafeDropInPlaceGuard::new(_0); } __result");
}

TEST(DeriveOwned, SpansOfNamesAndBindings) {
  auto p = prepare("project_replace = PO", "enum E { Alpha { #[pin] beta: u8 } }");
  ASSERT_TRUE(p->cx);
  auto f =
      derive::visit_fields(p->context(), &p->enm().variants[0].ident, p->enm().variants[0].fields, Delimiter::Brace);
  ASSERT_TRUE(f.ok());
  const TokenStream& out = f.value().owned_result;
  // `::` is two tokens, which puts the variant name at path[3]. The enum name points at the
  // argument and the variant name at the item.
  const Token* path = find_tokens(out, {"PO", ":", ":", "Alpha"});
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(p->in.text_of(path[0]), "PO");
  EXPECT_EQ(path[1].span, Span::call_site());
  EXPECT_EQ(p->in.text_of(path[3]), "Alpha");
  const Token* guard = find_tokens(out, {"new"});
  ASSERT_NE(guard, nullptr);
  EXPECT_EQ(guard[0].span, Span::call_site());
  // guard[1] is the parenthesis group, so its first inner token, the binding, is at guard[2].
  EXPECT_EQ(p->in.text_of(guard[2]), "beta");
  EXPECT_EQ(out.tokens()[0].span, Span::call_site());  // `let`
}

}  // namespace
}  // namespace vantrel::test
