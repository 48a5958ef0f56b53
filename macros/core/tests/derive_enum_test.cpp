// The enum path: projection enums for given names, matches, enum checks.
#include <gtest/gtest.h>

#include <string>

#include "support/derive_test_support.h"
#include "support/test_support.h"
#include "vantrel/derive/enum.h"

namespace vantrel::test {
namespace {

using derive::GenerateTokens;

// Runs parse_enum on small enums and checks both output streams, the pinned types it records in
// the context, and its errors. Tests build a Prepared, pass it with an empty GenerateTokens
// through run_enum, then read `outer` for the projection enums and `inner` for the impl block with
// the methods. The last test goes through run_derive instead and searches the complete output.
// This shared example has a tuple, a named and a unit variant, with one pinned field beside
// unpinned ones.
constexpr const char* kExample = "enum E<T> { A(#[pin] T, u8), B { x: u8 }, C }";

// Results come back along two paths: generated tokens in `g`, and pinned field types in the
// context owned by `p`. A test that reads pinned_field_types must therefore keep the same Prepared
// it ran. The item in `p` has to be an enum, since its brace and variants are passed on.
Status run_enum(Prepared& p, GenerateTokens& g) {
  return derive::parse_enum(p.context(), p.enm().brace, p.enm().variants, g);
}

TEST(DeriveEnum, ExampleWithAllThreeNames) {
  auto p = prepare("project = P, project_ref = PR, project_replace = PO", kExample);
  ASSERT_TRUE(p->cx);
  GenerateTokens g;
  ASSERT_TRUE(run_enum(*p, g).ok());
  const std::string gl(kGlobalLints);
  // Borrowed projections wrap the pinned `T` in Pin and give the plain `u8` as a reference. The
  // owned enum holds PhantomData<T> instead, because a pinned value must not be moved out, while
  // `u8` is returned by value. Having no borrow, it also lacks the 'pin lifetime and its where
  // clause. The shared lints are expected again before each enum.
  EXPECT_TOKENS(g.outer, gl + R"(
    #[allow(dead_code)] #[allow(clippy::mut_mut)]
    enum P<'pin, T> where E<T>: 'pin {
      A(::vantrel::__private::Pin<&'pin mut (T)>, &'pin mut (u8), ),
      B { x: &'pin mut (u8), },
      C,
    })" + gl + R"(
    #[allow(dead_code)] #[allow(clippy::ref_option_ref)]
    enum PR<'pin, T> where E<T>: 'pin {
      A(::vantrel::__private::Pin<&'pin (T)>, &'pin (u8), ),
      B { x: &'pin (u8), },
      C,
    })" + gl + R"(
    #[allow(dead_code)] #[allow(variant_size_differences)] #[allow(clippy::large_enum_variant)]
    enum PO<T> {
      A(::vantrel::__private::PhantomData<T>, u8, ),
      B { x: u8, },
      C,
    })");
  // Tuple fields have no names to bind, so patterns use _0 and _1, while named fields bind as
  // themselves. In project_replace the order matters: the overwrite guard is bound before the
  // match and so lives until the arms are done, and each arm builds __result from the old fields
  // before the inner block drops the pinned ones in place.
  EXPECT_TOKENS(g.inner, R"(
    impl<T> E<T> {
      #[allow(dead_code)] #[inline]
      fn project<'pin>(self: _vantrel::__private::Pin<&'pin mut Self>,) -> P<'pin, T> {
        unsafe {
          match self.get_unchecked_mut() {
            Self::A(_0, _1, ) => P::A(_vantrel::__private::Pin::new_unchecked(_0), _1, ),
            Self::B { x, } => P::B { x, },
            Self::C => P::C,
          }
        }
      }
      #[allow(dead_code)] #[allow(clippy::missing_const_for_fn)] #[inline]
      fn project_ref<'pin>(self: _vantrel::__private::Pin<&'pin Self>,) -> PR<'pin, T> {
        unsafe {
          match self.get_ref() {
            Self::A(_0, _1, ) => PR::A(_vantrel::__private::Pin::new_unchecked(_0), _1, ),
            Self::B { x, } => PR::B { x, },
            Self::C => PR::C,
          }
        }
      }
      #[allow(dead_code)] #[inline]
      fn project_replace(self: _vantrel::__private::Pin<&mut Self>, __replacement: Self,) -> PO<T> {
        unsafe {
          let __self_ptr: *mut Self = self.get_unchecked_mut();
          let __guard = _vantrel::__private::UnsafeOverwriteGuard::new(__self_ptr, __replacement,);
          match &mut *__self_ptr {
            Self::A(_0, _1, ) => {
              let __result = PO::A(_vantrel::__private::PhantomData, _vantrel::__private::ptr::read(_1), );
              { let __guard = _vantrel::__private::UnsafeDropInPlaceGuard::new(_0); }
              __result
            }
            Self::B { x, } => {
              let __result = PO::B { x: _vantrel::__private::ptr::read(x), };
              { }
              __result
            }
            Self::C => { let __result = PO::C; { } __result }
          }
        }
      }
    })");
  // Only the type of the #[pin] field is recorded; the `u8` next to it in the same variant is not.
  ASSERT_EQ(p->context().pinned_field_types.size(), 1u);
  EXPECT_TOKENS(syntax::to_token_stream(*p->context().pinned_field_types[0]), "T");
}

// Without a name there is neither a projection enum nor its method.
TEST(DeriveEnum, MethodsOnlyForGivenNames) {
  // `methods` and `enums` list the expected names in output order, separated by spaces; an empty
  // string means that none may appear.
  struct Case {
    const char* args;
    const char* methods;
    const char* enums;
  } cases[] = {
      {"", "", ""},
      {"project = A", "project", "A"},
      {"project_ref = B", "project_ref", "B"},
      {"project = A, project_replace = C", "project project_replace", "A C"},
      {"project_ref = B, project_replace = C", "project_ref project_replace", "B C"},
  };
  // Token streams are flat, with a group's contents following the group token, so one linear scan
  // also reaches a `fn` inside the impl block. The name is the token right after the keyword, and
  // the bounds test keeps a keyword at the very end from reading past the range. For `fn project`
  // and `fn project_replace` the result is "project project_replace".
  auto names_after = [](const TokenStream& ts, std::string_view kw) {
    std::string names;
    const Token* e = ts.range().end();
    for (const Token* t = ts.range().begin(); t != e; ++t) {
      if (t->is_ident(kw) && t + 1 != e) names += (names.empty() ? "" : " ") + t[1].text;
    }
    return names;
  };
  for (const Case& c : cases) {
    auto p = prepare(c.args, kExample);
    ASSERT_TRUE(p->cx) << c.args;
    GenerateTokens g;
    ASSERT_TRUE(run_enum(*p, g).ok()) << c.args;
    EXPECT_EQ(names_after(g.inner, "fn"), c.methods) << c.args;
    EXPECT_EQ(names_after(g.outer, "enum"), c.enums) << c.args;
  }
  // The empty impl block still carries the item's generics and where clause.
  auto p = prepare("", "enum E<T: Clone> where T: Copy { A(#[pin] T) }");
  GenerateTokens g;
  ASSERT_TRUE(run_enum(*p, g).ok());
  EXPECT_TRUE(g.outer.empty());
  EXPECT_TOKENS(g.inner, "impl<T: Clone> E<T> where T: Copy {}");
}

// Types are collected in declaration order across variants, and repeats are kept: two pinned `T`
// fields give two entries. Unpinned fields between them, such as `c: u8`, leave no trace.
TEST(DeriveEnum, PinnedFieldTypesAcrossVariants) {
  struct Case {
    const char* item;
    const char* types;
  } cases[] = {
      {"enum E<T, U> { A(#[pin] T), B(#[pin] U) }", "; T; U"},
      {"enum E<T> { A(#[pin] T), B(#[pin] T) }", "; T; T"},
      {"enum E<T, U> { A(u8), B { #[pin] b: Option<U>, c: u8, #[pin] d: T }, C }", "; Option<U>; T"},
  };
  for (const Case& c : cases) {
    auto p = prepare("", c.item);
    GenerateTokens g;
    ASSERT_TRUE(run_enum(*p, g).ok()) << c.item;
    TokenStream types;
    for (const syntax::Type* t : p->context().pinned_field_types) {
      // The separator goes in front of each type, which is why the expected strings begin with
      // `;`.
      syntax::to_tokens(*t, types.punct(';', Spacing::Alone));
    }
    EXPECT_TOKENS(types, c.types) << c.item;
  }
}

// Several rows carry two faults and so fix the order of the checks. A valueless project_replace
// and a packed repr are both reported before the lack of variants, and a discriminant is reported
// before a misplaced #[pin] and before the zero-fields error: `A, B = 2` has no fields, yet the
// message is about `2`.
TEST(DeriveEnum, Errors) {
  struct Case {
    const char* args;
    const char* item;
    const char* message;
    // Source text under the error's span. For an enum without variants that is the brace pair
    // itself, for one without fields the variants inside the braces, and for a discriminant the
    // whole expression, such as `1 + 2`.
    const char* covers;
  } cases[] = {
      {"project_replace", "enum E { A(u8) }", "`project_replace` argument requires a value when used on enums",
       "project_replace"},
      {"project_replace", "enum E {}", "`project_replace` argument requires a value when used on enums",
       "project_replace"},
      {"", "#[repr(packed)] enum E { A(u8) }", "#[repr(packed)] attribute should be applied to a struct or union",
       "packed"},
      {"", "#[repr(packed)] enum E {}", "#[repr(packed)] attribute should be applied to a struct or union", "packed"},
      {"", "#[repr(C, packed = 2)] enum E { A = 1 }",
       "#[repr(packed)] attribute should be applied to a struct or union", "packed = 2"},
      {"", "enum E {}", "#[vantrel] attribute may not be used on enums without variants", "{}"},
      {"", "enum E { A, B }", "#[vantrel] attribute may not be used on enums with zero fields", "A, B"},
      {"", "enum E { A, B(), C {}, }", "#[vantrel] attribute may not be used on enums with zero fields",
       "A, B(), C {},"},
      {"", "enum E { A = 1, B(u8) }", "#[vantrel] attribute may not be used on enums with discriminants", "1"},
      {"", "enum E { A, B = 2 }", "#[vantrel] attribute may not be used on enums with discriminants", "2"},
      {"", "enum E { A(u8), B = 1 + 2 }", "#[vantrel] attribute may not be used on enums with discriminants", "1 + 2"},
      {"", "enum E { #[pin] A(u8) }", "#[pin] attribute may only be used on fields of structs or variants", "#[pin]"},
      {"", "enum E { A(u8), #[doc = \"x\"] #[pin(x)] B }",
       "#[pin] attribute may only be used on fields of structs or variants", "#[pin(x)]"},
      {"", "enum E { #[pin] A = 1 }", "#[vantrel] attribute may not be used on enums with discriminants", "1"},
      {"", "enum E { A(#[pin] #[pin] u8) }", "duplicate #[pin] attribute", "#[pin]"},
      {"", "enum E { A(u8), B { #[pin(x)] b: u8 } }", "unexpected token in attribute", "(x)"},
  };
  for (const Case& c : cases) {
    auto p = prepare(c.args, c.item);
    // Preparation must succeed even for these items, so that the error under test comes from
    // parse_enum.
    ASSERT_TRUE(p->cx) << c.item << ": " << p->covers();
    GenerateTokens g;
    auto st = run_enum(*p, g);
    ASSERT_FALSE(st.ok()) << c.item;
    EXPECT_EQ(st.error().message, c.message) << c.item;
    EXPECT_EQ(error_covers(st.error(), p->in.map), c.covers) << c.item;
    // Failure leaves no partial output, even when the bad attribute is in variant B and A was
    // fine.
    EXPECT_TRUE(g.outer.empty() && g.inner.empty()) << c.item;
  }
}

// An enum gets no packed guard, neither in the output nor elsewhere.
TEST(DeriveEnum, NoPackedGuard) {
  auto run = run_derive(with_carrier("project = P", "#[repr(C)] enum E { A(#[pin] u8) }"));
  ASSERT_TRUE(run.out);
  // A null result means that the word sequence occurs nowhere in the complete output.
  EXPECT_EQ(find_tokens(*run.out, {"__assert_not_repr_packed"}), nullptr);
}

}  // namespace
}  // namespace vantrel::test
