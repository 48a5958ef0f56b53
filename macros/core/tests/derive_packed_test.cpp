// The packed-representation check and guard.
#include <gtest/gtest.h>

#include <string>

#include "support/derive_test_support.h"
#include "support/test_support.h"
#include "vantrel/derive/packed.h"

namespace vantrel::test {
namespace {

// Looks for packed representations with ensure_not_packed, which returns either an error or the
// tokens of a guard function. This helper picks the call by item kind: a struct passes its fields,
// anything else passes null, which yields no guard. The tests cover rejected attributes with the
// source text they point at, the guards of accepted structs, and the empty result for accepted
// enums.
Result<TokenStream> check(Prepared& p) {
  const bool is_struct = holds_alternative<syntax::ItemStruct>(p.item.kind);
  return derive::ensure_not_packed(p.context(), is_struct ? &p.strukt().fields : nullptr);
}

// The item kind is decided before the form of the entry: `packed = 1` on an enum gets the
// struct-or-union message, while `packed = 2` on a struct gets the name-value one.
TEST(DerivePacked, Rejections) {
  struct Case {
    const char* item;
    const char* message;
    // The span covers just the offending entry with its argument or value, so `align(8), packed,`
    // reports only `packed`.
    const char* covers;
  } cases[] = {
      {"#[repr(C, packed)] struct S { a: u8 }", "#[vantrel] attribute may not be used on #[repr(packed)] types",
       "packed"},
      {"#[repr(packed(2))] struct S { a: u8 }", "#[vantrel] attribute may not be used on #[repr(packed)] types",
       "packed(2)"},
      {"#[repr(packed = 2)] struct S { a: u8 }", "#[repr(packed)] attribute should not be name-value pair",
       "packed = 2"},
      {"#[repr(C)] #[repr(align(8), packed,)] struct S { a: u8 }",
       "#[vantrel] attribute may not be used on #[repr(packed)] types", "packed"},
      {"#[repr(packed)] enum E { A(u8) }", "#[repr(packed)] attribute should be applied to a struct or union",
       "packed"},
      {"#[repr(packed = 1)] enum E { A(u8) }", "#[repr(packed)] attribute should be applied to a struct or union",
       "packed = 1"},
      // The whole list is read before any entry is looked at.
      {"#[repr(packed, 1)] struct S { a: u8 }", "expected identifier", "1"},
      {"#[repr(1)] struct S { a: u8 }", "expected identifier", "1"},
  };
  for (const Case& c : cases) {
    auto p = prepare("", c.item);
    ASSERT_TRUE(p->cx) << c.item;
    auto r = check(*p);
    ASSERT_FALSE(r.ok()) << c.item;
    EXPECT_EQ(r.error().message, c.message) << c.item;
    EXPECT_EQ(error_covers(r.error(), p->in.map), c.covers) << c.item;
  }
}

// The guard borrows each field under forbidden lints, so a struct that turns out packed by a route
// the attribute check cannot see fails to compile there. Generics, bounds and the where clause are
// repeated on the function, because `&S<T>` would not be valid without them.
TEST(DerivePacked, GuardsOfStructsThatPass) {
  struct Case {
    const char* item;
    // Named fields are borrowed by name, tuple fields by index from 0. The unit struct still gets
    // a function, with an empty body; its row also shows that `repr = "packed"`, a bare `repr`,
    // `a::repr` and `reprx` do not count as packed.
    const char* guard;
  } cases[] = {
      {"struct S<T> { a: T, b: u8 }",
       "#[forbid(unaligned_references, safe_packed_borrows)] "
       "fn __assert_not_repr_packed<T>(this: &S<T>) { let _ = &this.a; let _ = &this.b; }"},
      {"#[repr(C)] struct S(u8, u16);",
       "#[forbid(unaligned_references, safe_packed_borrows)] "
       "fn __assert_not_repr_packed(this: &S) { let _ = &this.0; let _ = &this.1; }"},
      {"#[repr(align(4))] #[repr = \"packed\"] #[repr] #[a::repr(packed)] #[reprx(packed)] struct S;",
       "#[forbid(unaligned_references, safe_packed_borrows)] fn __assert_not_repr_packed(this: &S) {}"},
      {"struct S<'a, T: Clone + 'a> where T: Copy { a: &'a T }",
       "#[forbid(unaligned_references, safe_packed_borrows)] "
       "fn __assert_not_repr_packed<'a, T: Clone + 'a>(this: &S<'a, T>) where T: Copy { let _ = &this.a; }"},
  };
  for (const Case& c : cases) {
    auto p = prepare("", c.item);
    ASSERT_TRUE(p->cx) << c.item;
    auto r = check(*p);
    ASSERT_TRUE(r.ok()) << c.item << ": " << r.error().message;
    EXPECT_TOKENS(r.value(), c.guard) << c.item;
  }
  // A field name keeps its span; the index literal is the call site's.
  auto p = prepare("", "struct S { alpha: u8 }");
  auto r = check(*p);
  ASSERT_TRUE(r.ok());
  // The match begins at `this`, so field[0] is template text and field[2] is the user's field
  // name.
  const Token* field = find_tokens(r.value(), {"this", ".", "alpha"});
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(p->in.text_of(field[2]), "alpha");
  EXPECT_EQ(field[0].span, Span::call_site());
}

// Other representations such as `u8` and `C` are accepted, and success here means an empty stream,
// unlike a unit struct, which still gets a function.
TEST(DerivePacked, EnumsThatPassGetNothing) {
  auto p = prepare("", "#[repr(u8)] #[repr(C)] enum E { A(u8) }");
  ASSERT_TRUE(p->cx);
  auto r = check(*p);
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(r.value().empty());
}

}  // namespace
}  // namespace vantrel::test
