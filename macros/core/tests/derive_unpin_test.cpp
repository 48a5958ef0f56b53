// The Unpin implementation in its three modes.
#include <gtest/gtest.h>

#include <string>

#include "support/derive_test_support.h"
#include "support/test_support.h"
#include "vantrel/derive/enum.h"
#include "vantrel/derive/struct.h"
#include "vantrel/derive/unpin.h"

namespace vantrel::test {
namespace {

// The Unpin items after the struct or enum path has collected the pinned types.
TokenStream unpin_of(Prepared& p) {
  derive::GenerateTokens g;
  Status st = holds_alternative<syntax::ItemStruct>(p.item.kind)
                  ? derive::parse_struct(p.context(), p.strukt().fields, g)
                  : derive::parse_enum(p.context(), p.enm().brace, p.enm().variants, g);
  EXPECT_TRUE(st.ok());
  return derive::make_unpin_impl(p.context());
}

TEST(DeriveUnpin, AutoMode) {
  struct Case {
    const char* args;
    const char* item;
    const char* expected;
  } cases[] = {
      {"", "struct Foo { a: u8 }", R"(
        #[allow(missing_debug_implementations)]
        struct __Foo<'pin> { __vantrel_use_generics: _vantrel::__private::AlwaysUnpin<'pin, ()>, }
        impl<'pin> _vantrel::__private::Unpin for Foo where __Foo<'pin>: _vantrel::__private::Unpin {}
        #[doc(hidden)]
        unsafe impl<'pin> _vantrel::UnsafeUnpin for Foo where __Foo<'pin>: _vantrel::__private::Unpin {})"},
      {"", "struct Foo<'a, T, U> { #[pin] a: T, #[pin] b: Box<U>, c: &'a u8 }", R"(
        #[allow(missing_debug_implementations)]
        struct __Foo<'pin, 'a, T, U> {
          __vantrel_use_generics: _vantrel::__private::AlwaysUnpin<'pin,
              (_vantrel::__private::PhantomData<T>, _vantrel::__private::PhantomData<U>)>,
          __field0: T,
          __field1: Box<U>,
          __lifetime0: &'a (),
        }
        impl<'pin, 'a, T, U> _vantrel::__private::Unpin for Foo<'a, T, U>
            where __Foo<'pin, 'a, T, U>: _vantrel::__private::Unpin {}
        #[doc(hidden)]
        unsafe impl<'pin, 'a, T, U> _vantrel::UnsafeUnpin for Foo<'a, T, U>
            where __Foo<'pin, 'a, T, U>: _vantrel::__private::Unpin {})"},
      // One type parameter: a parenthesised type, not a one-element tuple;
      // const parameters are not listed; the item's where clause is repeated
      // on the struct and extended on the impls; a `pub` item gives a `pub` struct.
      {"", "pub struct Foo<T: ?Sized, const N: usize> where T: Send { #[pin] a: Box<T> }", R"(
        #[allow(missing_debug_implementations)]
        pub struct __Foo<'pin, T: ?Sized, const N: usize> where T: Send {
          __vantrel_use_generics: _vantrel::__private::AlwaysUnpin<'pin, (_vantrel::__private::PhantomData<T>)>,
          __field0: Box<T>,
        }
        impl<'pin, T: ?Sized, const N: usize> _vantrel::__private::Unpin for Foo<T, N>
            where T: Send, __Foo<'pin, T, N>: _vantrel::__private::Unpin {}
        #[doc(hidden)]
        unsafe impl<'pin, T: ?Sized, const N: usize> _vantrel::UnsafeUnpin for Foo<T, N>
            where T: Send, __Foo<'pin, T, N>: _vantrel::__private::Unpin {})"},
      // A trailing comma of the item's where clause separates the bound.
      {"", "struct Foo<T> where T: Send, { #[pin] a: T }", R"(
        #[allow(missing_debug_implementations)]
        struct __Foo<'pin, T> where T: Send, {
          __vantrel_use_generics: _vantrel::__private::AlwaysUnpin<'pin, (_vantrel::__private::PhantomData<T>)>,
          __field0: T,
        }
        impl<'pin, T> _vantrel::__private::Unpin for Foo<T> where T: Send, __Foo<'pin, T>: _vantrel::__private::Unpin {}
        #[doc(hidden)]
        unsafe impl<'pin, T> _vantrel::UnsafeUnpin for Foo<T> where T: Send, __Foo<'pin, T>: _vantrel::__private::Unpin {})"},
      // Across variants in order; the same type twice gives two fields.
      {"project = P", "enum E<T> { A(#[pin] T, u8), B { #[pin] b: T }, C }", R"(
        #[allow(missing_debug_implementations)]
        struct __E<'pin, T> {
          __vantrel_use_generics: _vantrel::__private::AlwaysUnpin<'pin, (_vantrel::__private::PhantomData<T>)>,
          __field0: T,
          __field1: T,
        }
        impl<'pin, T> _vantrel::__private::Unpin for E<T> where __E<'pin, T>: _vantrel::__private::Unpin {}
        #[doc(hidden)]
        unsafe impl<'pin, T> _vantrel::UnsafeUnpin for E<T> where __E<'pin, T>: _vantrel::__private::Unpin {})"},
  };
  for (const Case& c : cases) {
    auto p = prepare(c.args, c.item);
    ASSERT_TRUE(p->cx) << c.item;
    EXPECT_TOKENS(unpin_of(*p), c.expected) << c.item;
  }
}

TEST(DeriveUnpin, AutoModeSpans) {
  auto p = prepare("", "struct Foo<T> { #[pin] a: T }");
  ASSERT_TRUE(p->cx);
  TokenStream out = unpin_of(*p);
  const Token* name = find_tokens(out, {"struct", "__Foo"});
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(p->in.text_of(name[1]), "Foo");
  EXPECT_EQ(name[0].span, Span::call_site());
  const Token* field = find_tokens(out, {"__field0"});
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->span, Span::call_site());
  EXPECT_EQ(p->in.text_of(field[2]), "T");  // the field's type keeps its span
  // Without a where clause of the item, the impls' `where` is generated;
  // with one, it is the item's.
  const Token* where = find_tokens(out, {"where", "__Foo"});
  ASSERT_NE(where, nullptr);
  EXPECT_EQ(where->span, Span::call_site());
  auto q = prepare("", "struct Foo<T> where T: Send { #[pin] a: T }");
  ASSERT_TRUE(q->cx);
  TokenStream with_where = unpin_of(*q);
  const Token* impl_where = find_tokens(with_where, {"for", "Foo", "<", "T", ">", "where"});
  ASSERT_NE(impl_where, nullptr);
  EXPECT_EQ(q->in.text_of(impl_where[5]), "where");
}

TEST(DeriveUnpin, UnsafeUnpinMode) {
  const std::string args = "UnsafeUnpin";
  auto p = prepare(args, "struct Foo<T: Clone> where T: Copy { #[pin] a: T }");
  ASSERT_TRUE(p->cx);
  TokenStream out = unpin_of(*p);
  EXPECT_TOKENS(out, R"(
    impl<'pin, T: Clone> _vantrel::__private::Unpin for Foo<T>
        where T: Copy, _vantrel::__private::Wrapper<'pin, Self>: _vantrel::UnsafeUnpin {})");
  // Every template token is at the argument; the interpolated pieces keep theirs.
  for (const char* word : {"impl", "Unpin", "for", "Wrapper", "Self", "UnsafeUnpin"}) {
    const Token* t = find_tokens(out, {word});
    ASSERT_NE(t, nullptr) << word;
    EXPECT_EQ(p->in.text_of(*t), "UnsafeUnpin") << word;
  }
  const Token* foo = find_tokens(out, {"Foo"});
  EXPECT_EQ(p->in.text_of(*foo), "Foo");
  EXPECT_EQ(p->in.text_of(*find_tokens(out, {"where"})), "where");  // the item's own where clause
}

TEST(DeriveUnpin, NotUnpinMode) {
  auto p = prepare("!Unpin", "struct Foo<T> { #[pin] a: T }");
  ASSERT_TRUE(p->cx);
  TokenStream out = unpin_of(*p);
  EXPECT_TOKENS(out, R"(
    #[doc(hidden)]
    impl<'pin, T> _vantrel::__private::Unpin for Foo<T>
        where _vantrel::__private::Wrapper<'pin, _vantrel::__private::PhantomPinned>: _vantrel::__private::Unpin {}
    #[doc(hidden)]
    unsafe impl<'pin, T> _vantrel::UnsafeUnpin for Foo<T>
        where _vantrel::__private::Wrapper<'pin, _vantrel::__private::PhantomPinned>: _vantrel::__private::Unpin {})");
  // The impls are at the `!Unpin` argument (its first token), except `unsafe`;
  // the predicate is at the call site.
  EXPECT_EQ(p->in.text_of(out.tokens()[0]), "!");
  const Token* impl = find_tokens(out, {"impl"});
  EXPECT_EQ(p->in.text_of(*impl), "!");
  const Token* unsafe_kw = find_tokens(out, {"unsafe", "impl"});
  ASSERT_NE(unsafe_kw, nullptr);
  EXPECT_EQ(unsafe_kw[0].span, Span::call_site());
  EXPECT_EQ(p->in.text_of(unsafe_kw[1]), "!");
  const Token* wrapper = find_tokens(out, {"Wrapper"});
  EXPECT_EQ(wrapper->span, Span::call_site());
}

}  // namespace
}  // namespace vantrel::test
