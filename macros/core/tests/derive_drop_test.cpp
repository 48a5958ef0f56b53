// The Drop side: the guard against a plain Drop, or the real one.
#include <gtest/gtest.h>

#include <string>

#include "support/derive_test_support.h"
#include "support/test_support.h"
#include "vantrel/derive/drop.h"

namespace vantrel::test {
namespace {

// Compares the tokens that make_drop_impl produces with expected Rust text, then checks where
// selected tokens get their spans. Each test has prepare() build a context from an argument string
// and an item, and passes that context on. Without `PinnedDrop` among the arguments the output is
// a helper trait with two impls and an empty PinnedDrop impl; with it, the output is one real Drop
// impl that pins `self` and forwards to PinnedDrop::drop.
TEST(DeriveDrop, WithoutPinnedDrop) {
  // The blanket impl's own parameter is `T` even beside the item's `T`.
  for (const char* item : {"struct Foo<T: Clone> { a: T }", "enum Foo<T: Clone> { A(T) }"}) {
    auto p = prepare("", item);
    ASSERT_TRUE(p->cx);
    TokenStream out = derive::make_drop_impl(p->context());
    // The two trait impls are disjoint only while Foo<T> has no Drop. A handwritten Drop would
    // make both apply to Foo<T>, and Rust rejects overlapping impls.
    EXPECT_TOKENS(out, R"(
      trait FooMustNotImplDrop {}
      #[allow(clippy::drop_bounds, drop_bounds)]
      impl<T: _vantrel::__private::Drop> FooMustNotImplDrop for T {}
      impl<T: Clone> FooMustNotImplDrop for Foo<T> {}
      #[doc(hidden)]
      impl<T: Clone> _vantrel::__private::PinnedDrop for Foo<T> {
        unsafe fn drop(self: _vantrel::__private::Pin<&mut Self>) {}
      })")
        << item;
    // The match starts at `trait`, so name[1] is the generated trait name, which must carry the
    // span of the item's `Foo`.
    const Token* name = find_tokens(out, {"trait", "FooMustNotImplDrop"});
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(p->in.text_of(name[1]), "Foo");
    EXPECT_EQ(name[0].span, Span::call_site());
  }
}

TEST(DeriveDrop, WithPinnedDrop) {
  auto p = prepare("PinnedDrop", "struct Foo<T: Clone> where T: Copy { #[pin] a: T }");
  ASSERT_TRUE(p->cx);
  TokenStream out = derive::make_drop_impl(p->context());
  EXPECT_TOKENS(out, R"(
    impl<T: Clone> _vantrel::__private::Drop for Foo<T> where T: Copy {
      fn drop(&mut self) {
        unsafe {
          let __pinned_self = _vantrel::__private::Pin::new_unchecked(self);
          _vantrel::__private::PinnedDrop::drop(__pinned_self);
        }
      }
    })");
  for (const char* word : {"impl", "_vantrel", "Drop", "for", "fn", "drop", "self", "let", "__pinned_self", "Pin",
                           "new_unchecked", "PinnedDrop"}) {
    const Token* t = find_tokens(out, {word});
    ASSERT_NE(t, nullptr) << word;
    EXPECT_EQ(p->in.text_of(*t), "PinnedDrop") << word;
  }
  // The keyword and its block differ on purpose here: `unsafe` sits at the call site, its braces
  // at the `PinnedDrop` argument.
  const Token* unsafe_kw = find_tokens(out, {"unsafe"});
  ASSERT_NE(unsafe_kw, nullptr);
  EXPECT_EQ(unsafe_kw->span, Span::call_site());
  EXPECT_EQ(p->in.text_of(unsafe_kw[1]), "PinnedDrop");  // the block after it
  EXPECT_EQ(p->in.text_of(*find_tokens(out, {"Foo"})), "Foo");
  EXPECT_EQ(p->in.text_of(*find_tokens(out, {"where"})), "where");  // the item's own where clause
}

}  // namespace
}  // namespace vantrel::test
