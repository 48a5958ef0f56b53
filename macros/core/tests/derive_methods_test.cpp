// The inherent impl with the projection methods.
#include <gtest/gtest.h>

#include <string>

#include "support/derive_test_support.h"
#include "support/test_support.h"
#include "vantrel/derive/methods.h"

namespace vantrel::test {
namespace {

TEST(DeriveMethods, HeaderAndReturnTypesOfABoundedItem) {
  auto p = prepare("project_replace", "struct S<T: Clone> where T: Copy { a: T }");
  ASSERT_TRUE(p->cx);
  TokenStream out = derive::make_proj_impl(p->context(), tokens("A"), tokens("B"), tokens("C"));
  EXPECT_TOKENS(out, R"(
    impl<T: Clone> S<T> where T: Copy {
      #[allow(dead_code)] #[inline]
      fn project<'pin>(self: _vantrel::__private::Pin<&'pin mut Self>,) -> __SProjection<'pin, T> { unsafe { A } }
      #[allow(dead_code)] #[allow(clippy::missing_const_for_fn)] #[inline]
      fn project_ref<'pin>(self: _vantrel::__private::Pin<&'pin Self>,) -> __SProjectionRef<'pin, T> { unsafe { B } }
      #[allow(dead_code)] #[inline]
      fn project_replace(self: _vantrel::__private::Pin<&mut Self>, __replacement: Self,) -> __SProjectionOwned<T> {
        unsafe {
          let __self_ptr: *mut Self = self.get_unchecked_mut();
          let __guard = _vantrel::__private::UnsafeOverwriteGuard::new(__self_ptr, __replacement,);
          C
        }
      }
    })");
}

TEST(DeriveMethods, WhichMethodsExist) {
  struct Case {
    const char* args;
    const char* item;
    const char* methods;
  } cases[] = {
      {"", "struct S { a: u8 }", "project project_ref"},
      {"project_replace", "struct S { a: u8 }", "project project_ref project_replace"},
      {"project_replace = O", "struct S { a: u8 }", "project project_ref project_replace"},
      {"project = P", "struct S { a: u8 }", "project project_ref"},
      {"", "enum E { A(u8) }", ""},
      {"project = A, project_replace = C", "enum E { A(u8) }", "project project_replace"},
      {"project_ref = B", "enum E { A(u8) }", "project_ref"},
      // Unreachable through the enum path, which rejects it first: omitted.
      {"project_replace", "enum E { A(u8) }", ""},
  };
  for (const Case& c : cases) {
    auto p = prepare(c.args, c.item);
    ASSERT_TRUE(p->cx) << c.args;
    TokenStream out = derive::make_proj_impl(p->context(), {}, {}, {});
    std::string names;
    const Token* e = out.range().end();
    for (const Token* t = out.range().begin(); t != e; ++t) {
      if (t->is_ident("fn")) names += (names.empty() ? "" : " ") + t[1].text;
    }
    EXPECT_EQ(names, c.methods) << c.args << " " << c.item;
  }
}

TEST(DeriveMethods, ProjectReplaceSignatureCarriesTheArgumentsSpan) {
  auto p = prepare("project_replace", "pub struct S { a: u8 }");
  ASSERT_TRUE(p->cx);
  TokenStream out = derive::make_proj_impl(p->context(), {}, {}, tokens("body"));
  const Token* fn = find_tokens(out, {"fn", "project_replace"});
  ASSERT_NE(fn, nullptr);
  // From `#[inline]` to the return type's name: template tokens at the
  // argument, interpolated ones (visibility, names) at their own spans.
  const Token* inline_attr = find_tokens(out, {"inline"}, 2);
  ASSERT_NE(inline_attr, nullptr);
  EXPECT_EQ(p->in.text_of(inline_attr[-2]), "project_replace");  // `#`
  EXPECT_EQ(p->in.text_of(inline_attr[-1]), "project_replace");  // the `[ ]` group
  EXPECT_EQ(p->in.text_of(inline_attr[0]), "project_replace");
  for (const char* word : {"fn", "project_replace", ":", "Self"}) {
    const Token* t = find_tokens(TokenRange(fn, out.range().end()), {word});
    ASSERT_NE(t, nullptr) << word;
    EXPECT_EQ(p->in.text_of(*t), "project_replace") << word;
  }
  // The parameter names are the call site's, as are their uses in the body:
  // one binding each, also when the argument comes from a macro's caller.
  for (const char* word : {"self", "__replacement"}) {
    const Token* param = find_tokens(TokenRange(fn, out.range().end()), {word});
    ASSERT_NE(param, nullptr) << word;
    const Token* use = find_tokens(TokenRange(param + 1, out.range().end()), {word});
    ASSERT_NE(use, nullptr) << word;
    EXPECT_EQ(param->span, Span::call_site()) << word;
    EXPECT_EQ(use->span, Span::call_site()) << word;
  }
  EXPECT_EQ(p->in.text_of(fn[-3]), "pub");  // the visibility `pub(crate)` keeps the user's `pub`
  const Token* ret = find_tokens(TokenRange(fn, out.range().end()), {"__SProjectionOwned"});
  ASSERT_NE(ret, nullptr);
  EXPECT_EQ(p->in.text_of(*ret), "S");
  // The dead-code allowance before it, the body block, `unsafe` and the
  // guard statements keep the call site.
  const Token* body = TokenRange::next_tree(ret);
  ASSERT_TRUE(body->is_group(Delimiter::Brace));
  EXPECT_EQ(body->span, Span::call_site());
  EXPECT_TRUE(body[1].is_ident("unsafe"));
  EXPECT_EQ(body[1].span, Span::call_site());
  const Token* guard = find_tokens(out, {"let", "__guard"});
  ASSERT_NE(guard, nullptr);
  EXPECT_EQ(guard[0].span, Span::call_site());
  // `project` and `project_ref` are entirely at the call site.
  const Token* project = find_tokens(out, {"fn", "project"});
  ASSERT_NE(project, nullptr);
  EXPECT_EQ(project[0].span, Span::call_site());
  EXPECT_EQ(project[1].span, Span::call_site());
}

TEST(DeriveMethods, DeadCodeAllowanceOfProjectReplaceKeepsTheCallSite) {
  auto p = prepare("project_replace", "struct S { a: u8 }");
  ASSERT_TRUE(p->cx);
  TokenStream out = derive::make_proj_impl(p->context(), {}, {}, {});
  // `allow`s: project's one, project_ref's two, then project_replace's.
  const Token* dead = find_tokens(out, {"allow"}, 3);
  ASSERT_NE(dead, nullptr);
  ASSERT_NE(find_tokens(TokenRange(dead, out.range().end()), {"dead_code"}), nullptr);
  EXPECT_EQ(dead->span, Span::call_site());
  EXPECT_EQ(dead[-1].span, Span::call_site());  // its `[ ]` group
}

}  // namespace
}  // namespace vantrel::test
