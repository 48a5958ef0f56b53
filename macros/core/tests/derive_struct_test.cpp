// The struct path and the field visitor.
#include <gtest/gtest.h>

#include <string>

#include "support/derive_test_support.h"
#include "support/test_support.h"
#include "vantrel/derive/struct.h"

namespace vantrel::test {
namespace {

using derive::GenerateTokens;
using derive::ProjectedFields;

// Drives the struct path of the derive on small Rust items and compares the produced tokens with
// expected Rust text. Each test prepares an argument list and an item, requires that a context
// exists, and then calls either visit_fields, which returns the token fragments of one field list,
// or parse_struct, which fills an outer and an inner stream. The path also records the types of
// pinned fields in the context, so tests read that list only after one of the two calls. Failures
// are checked by message, covered source text and untouched output streams.
TEST(DeriveStruct, FieldFragmentsOfNamedFields) {
  auto p = prepare("project_replace", "struct S<A, B> { #[pin] a: A, b: B }");
  ASSERT_TRUE(p->cx);
  auto r = derive::visit_fields(p->context(), nullptr, p->strukt().fields, Delimiter::Brace);
  ASSERT_TRUE(r.ok());
  const ProjectedFields& f = r.value();
  EXPECT_TOKENS(f.pattern, "{ a, b, }");
  EXPECT_TOKENS(f.initializers, "{ a: _vantrel::__private::Pin::new_unchecked(a), b, }");
  // Types name the runtime by the absolute path `::vantrel`, while the expressions in the
  // initializers and the owned result go through `_vantrel`. The two spellings are different
  // identifiers, and a later test relies on that to search for one without hitting the other.
  EXPECT_TOKENS(f.mut_fields, "{ a: ::vantrel::__private::Pin<&'pin mut (A)>, b: &'pin mut (B), }");
  EXPECT_TOKENS(f.ref_fields, "{ a: ::vantrel::__private::Pin<&'pin (A)>, b: &'pin (B), }");
  EXPECT_TOKENS(f.owned_fields, "{ a: ::vantrel::__private::PhantomData<A>, b: B, }");
  // The order matters here. The unpinned `b` is moved out with `ptr::read` while the pinned `a` is
  // represented by PhantomData, then the guard's own block ends and with it the guard for `a`, and
  // `__result` is returned last.
  EXPECT_TOKENS(f.owned_result,
                "let __result = __SProjectionOwned { a: _vantrel::__private::PhantomData, "
                "b: _vantrel::__private::ptr::read(b), }; "
                "{ let __guard = _vantrel::__private::UnsafeDropInPlaceGuard::new(a); } __result");
  // Every fragment is one group of the field list's delimiter.
  for (const TokenStream* s : {&f.pattern, &f.initializers, &f.mut_fields, &f.ref_fields, &f.owned_fields}) {
    // A group counts as one tree however many tokens it holds, so a count of 1 means that nothing
    // stands before or after the group. Its token is first in the flat sequence and its contents
    // follow it.
    ASSERT_EQ(s->range().tree_count(), 1u);
    EXPECT_TRUE(s->tokens()[0].is_group(Delimiter::Brace));
    EXPECT_EQ(s->tokens()[0].span, Span::call_site());
  }
  // Visiting the fields has a second effect besides the returned fragments: the type of `a` is now
  // in the context, and that of the unpinned `b` is not.
  ASSERT_EQ(p->context().pinned_field_types.size(), 1u);
  EXPECT_TOKENS(syntax::to_token_stream(*p->context().pinned_field_types[0]), "A");
}

TEST(DeriveStruct, BindingsKeepTheFieldsSpansPositionalOnesTheCallSite) {
  auto p = prepare("", "struct S { #[pin] r#type: u8, b: u8 }");
  ASSERT_TRUE(p->cx);
  auto r = derive::visit_fields(p->context(), nullptr, p->strukt().fields, Delimiter::Brace);
  ASSERT_TRUE(r.ok());
  // Index 0 is the brace group itself, so index 1 is the first binding inside it.
  const Token& first = r.value().pattern.tokens()[1];
  EXPECT_TRUE(first.raw);
  // The source text still has its `r#` prefix, which shows that the binding points at the field's
  // name in the item and was not made anew.
  EXPECT_EQ(p->in.text_of(first), "r#type");
  EXPECT_TOKENS(r.value().initializers, "{ r#type: _vantrel::__private::Pin::new_unchecked(r#type), b, }");

  auto q = prepare("", "struct S(#[pin] u8);");
  ASSERT_TRUE(q->cx);
  auto t = derive::visit_fields(q->context(), nullptr, q->strukt().fields, Delimiter::Parenthesis);
  ASSERT_TRUE(t.ok());
  EXPECT_TOKENS(t.value().pattern, "( _0, )");
  // A tuple field has no name in the source to borrow a span from, so the generated `_0` takes the
  // call site.
  EXPECT_EQ(t.value().pattern.tokens()[1].span, Span::call_site());
}

TEST(DeriveStruct, TupleStructWithOwnedProjection) {
  auto p = prepare("project_replace", "struct S<T>(#[pin] T, u8) where T: Copy;");
  ASSERT_TRUE(p->cx);
  GenerateTokens g;
  ASSERT_TRUE(derive::parse_struct(p->context(), p->strukt().fields, g).ok());
  // `project_replace` without a name gives no struct a user-visible name, so all three projection
  // structs stay in the inner stream.
  EXPECT_TRUE(g.outer.empty());
  // The two borrowing structs and their where clauses gain `'pin`, with `S<T>: 'pin` added after
  // the item's own predicate. The owned struct borrows nothing, so it keeps exactly the item's
  // generics and where clause. As in any tuple struct, the where clause comes after the field
  // list.
  EXPECT_TOKENS(g.inner, R"(
    #[allow(dead_code)] #[allow(clippy::mut_mut)]
    struct __SProjection<'pin, T>(::vantrel::__private::Pin<&'pin mut (T)>, &'pin mut (u8), )
        where T: Copy, S<T>: 'pin;
    #[allow(dead_code)] #[allow(clippy::ref_option_ref)]
    struct __SProjectionRef<'pin, T>(::vantrel::__private::Pin<&'pin (T)>, &'pin (u8), )
        where T: Copy, S<T>: 'pin;
    #[allow(dead_code)]
    struct __SProjectionOwned<T>(::vantrel::__private::PhantomData<T>, u8, ) where T: Copy;
    impl<T> S<T> where T: Copy {
      #[allow(dead_code)] #[inline]
      fn project<'pin>(self: _vantrel::__private::Pin<&'pin mut Self>,) -> __SProjection<'pin, T> {
        unsafe {
          let Self(_0, _1, ) = self.get_unchecked_mut();
          __SProjection(_vantrel::__private::Pin::new_unchecked(_0), _1, )
        }
      }
      #[allow(dead_code)] #[allow(clippy::missing_const_for_fn)] #[inline]
      fn project_ref<'pin>(self: _vantrel::__private::Pin<&'pin Self>,) -> __SProjectionRef<'pin, T> {
        unsafe {
          let Self(_0, _1, ) = self.get_ref();
          __SProjectionRef(_vantrel::__private::Pin::new_unchecked(_0), _1, )
        }
      }
      #[allow(dead_code)] #[inline]
      fn project_replace(self: _vantrel::__private::Pin<&mut Self>, __replacement: Self,) -> __SProjectionOwned<T> {
        unsafe {
          let __self_ptr: *mut Self = self.get_unchecked_mut();
          let __guard = _vantrel::__private::UnsafeOverwriteGuard::new(__self_ptr, __replacement,);
          let Self(_0, _1, ) = &mut *__self_ptr;
          let __result = __SProjectionOwned(_vantrel::__private::PhantomData, _vantrel::__private::ptr::read(_1), );
          { let __guard = _vantrel::__private::UnsafeDropInPlaceGuard::new(_0); }
          __result
        }
      }
    }
    #[forbid(unaligned_references, safe_packed_borrows)]
    fn __assert_not_repr_packed<T>(this: &S<T>) where T: Copy { let _ = &this.0; let _ = &this.1; }
  )");
}

// Which projection struct goes where, by argument.
TEST(DeriveStruct, PlacementOfTheProjectionStructs) {
  struct Case {
    const char* args;
    const char* outer;  // names of the structs declared outside, in order
    const char* inner;  // names declared inside the block
  } cases[] = {
      {"", "", "__SProjection __SProjectionRef"},
      {"project = P", "P", "__SProjectionRef"},
      {"project_ref = R", "R", "__SProjection"},
      {"project = P, project_ref = R", "P R", ""},
      {"project_replace", "", "__SProjection __SProjectionRef __SProjectionOwned"},
      {"project_replace = O", "O", "__SProjection __SProjectionRef"},
      {"project = P, project_replace = O", "P O", "__SProjectionRef"},
  };
  // The names after each top-level `struct`.
  auto declared = [](const TokenStream& ts) {
    std::string names;
    for (const Token& t : ts.trees()) {
      // For an identifier the next tree is simply the following token, which after `struct` is the
      // declared name.
      const Token* next = TokenRange::next_tree(&t);
      // The end check comes before the read of `next->text`, since `struct` could be the last
      // token. Only top-level trees are visited, so a `struct` inside a group is not listed. Names
      // are joined by one space, so P followed by R gives "P R".
      if (t.is_ident("struct") && next != ts.range().end()) names += (names.empty() ? "" : " ") + next->text;
    }
    return names;
  };
  for (const Case& c : cases) {
    auto p = prepare(c.args, "struct S { #[pin] a: u8 }");
    ASSERT_TRUE(p->cx) << c.args;
    GenerateTokens g;
    ASSERT_TRUE(derive::parse_struct(p->context(), p->strukt().fields, g).ok());
    EXPECT_EQ(declared(g.outer), c.outer) << c.args;
    EXPECT_EQ(declared(g.inner), c.inner) << c.args;
    // The method exists exactly when the argument does.
    const bool replace = std::string(c.args).find("project_replace") != std::string::npos;
    // Naming the owned struct moves only its declaration outside. The method stays in the inner
    // stream, so it is looked for there in both forms.
    EXPECT_EQ(find_tokens(g.inner, {"fn", "project_replace"}) != nullptr, replace) << c.args;
  }
}

TEST(DeriveStruct, OwnedStructTakesTheItemsGenerics) {
  auto p = prepare("project_replace = O", "struct S<T: Clone> where T: Copy { #[pin] a: T, b: u8 }");
  ASSERT_TRUE(p->cx);
  GenerateTokens g;
  ASSERT_TRUE(derive::parse_struct(p->context(), p->strukt().fields, g).ok());
  // The bound `T: Clone` and the predicate `T: Copy` are both repeated and no `'pin` is added. A
  // struct placed outside is also preceded by the shared lint attributes.
  EXPECT_TOKENS(g.outer, std::string(kGlobalLints) + R"(
    #[allow(dead_code)]
    struct O<T: Clone> where T: Copy { a: ::vantrel::__private::PhantomData<T>, b: u8, }
  )");
}

TEST(DeriveStruct, FieldVisibilityStaysAttributesGo) {
  auto p =
      prepare("", "pub struct S {\n /// doc\n #[cfg(all())] pub a: u8,\n #[pin] #[doc(hidden)] pub(crate) b: u8 }");
  ASSERT_TRUE(p->cx);
  GenerateTokens g;
  ASSERT_TRUE(derive::parse_struct(p->context(), p->strukt().fields, g).ok());
  ASSERT_GT(g.inner.flat_size(), 0u);
  EXPECT_NE(find_tokens(g.inner, {"struct", "__SProjection"}), nullptr);
  auto r = derive::visit_fields(p->context(), nullptr, p->strukt().fields, Delimiter::Brace);
  ASSERT_TRUE(r.ok());
  EXPECT_TOKENS(r.value().mut_fields,
                "{ pub a: &'pin mut (u8), pub(crate) b: ::vantrel::__private::Pin<&'pin mut (u8)>, }");
  EXPECT_TOKENS(r.value().owned_fields, "{ pub a: u8, pub(crate) b: ::vantrel::__private::PhantomData<u8>, }");
  // The search also looks inside groups, so this covers attributes on fields as well as on the
  // structs themselves.
  EXPECT_EQ(find_tokens(g.inner, {"cfg"}), nullptr);
  EXPECT_EQ(find_tokens(g.inner, {"doc"}), nullptr);
  // The projection types are pub(crate), the fields as written.
  EXPECT_NE(find_tokens(g.inner, {"struct", "__SProjectionRef"}), nullptr);
  // The first `pub` belongs to a projection struct's own visibility. In flat order `pub`, the
  // parenthesis group, `crate` and `struct` sit at offsets 0 to 3, which is why `struct` is
  // expected at 3.
  const Token* decl = find_tokens(g.inner, {"pub"});
  ASSERT_NE(decl, nullptr);
  EXPECT_TRUE(decl[1].is_group(Delimiter::Parenthesis));
  EXPECT_TRUE(decl[3].is_ident("struct"));
}

TEST(DeriveStruct, NoPinnedFields) {
  auto p = prepare("", "struct S { a: u8, b: u16 }");
  ASSERT_TRUE(p->cx);
  GenerateTokens g;
  ASSERT_TRUE(derive::parse_struct(p->context(), p->strukt().fields, g).ok());
  EXPECT_TRUE(p->context().pinned_field_types.empty());
  // The runtime's `Pin` by absolute path appears only in pinned field types.
  EXPECT_EQ(find_tokens(g.inner, {"vantrel", ":", ":", "__private", ":", ":", "Pin"}), nullptr);
  // A lifetime is two tokens, a quote and an identifier, so `&'pin mut` is searched for as four.
  EXPECT_NE(find_tokens(g.inner, {"&", "'", "pin", "mut"}), nullptr);
}

TEST(DeriveStruct, PinnedFieldTypesInDeclarationOrder) {
  auto p = prepare("", "struct S<T, U> { #[pin] a: T, b: u8, #[pin] c: Box<U>, #[pin] d: T }");
  ASSERT_TRUE(p->cx);
  GenerateTokens g;
  ASSERT_TRUE(derive::parse_struct(p->context(), p->strukt().fields, g).ok());
  TokenStream types;
  // The separator is written before each type, so the expected text starts with a semicolon. `T`
  // appears twice because equal types are not merged.
  for (const syntax::Type* t : p->context().pinned_field_types) syntax::to_tokens(*t, types.punct(';', Spacing::Alone));
  EXPECT_TOKENS(types, "; T; Box<U>; T");
}

TEST(DeriveStruct, Errors) {
  // The packed unit struct has two faults, no fields and a packed representation, and the expected
  // message shows that the representation is checked first.
  struct Case {
    const char* item;
    const char* message;
    const char* covers;
  } cases[] = {
      {"struct S;", "#[vantrel] attribute may not be used on structs with zero fields", "S"},
      {"struct S {}", "#[vantrel] attribute may not be used on structs with zero fields", "{}"},
      {"struct S();", "#[vantrel] attribute may not be used on structs with zero fields", "()"},
      {"#[repr(packed)] struct S;", "#[vantrel] attribute may not be used on #[repr(packed)] types", "packed"},
      {"struct S<T> { #[pin] #[pin] x: T }", "duplicate #[pin] attribute", "#[pin]"},
      {"struct S<T> { #[pin(x)] x: T }", "unexpected token in attribute", "(x)"},
      {"struct S<T> { #[pin = 1] x: T }", "unexpected token in attribute", "="},
      {"struct S<T> { #[pin] a: T, #[pin] #[pin] x: T }", "duplicate #[pin] attribute", "#[pin]"},
      {"struct S(u8, #[pin(x)] u8);", "unexpected token in attribute", "(x)"},
  };
  for (const Case& c : cases) {
    auto p = prepare("", c.item);
    // The context is built for all of these items, so the error has to come from parse_struct.
    ASSERT_TRUE(p->cx) << c.item;
    GenerateTokens g;
    auto st = derive::parse_struct(p->context(), p->strukt().fields, g);
    ASSERT_FALSE(st.ok()) << c.item;
    EXPECT_EQ(st.error().message, c.message) << c.item;
    EXPECT_EQ(error_covers(st.error(), p->in.map), c.covers) << c.item;
    // Nothing may be left in the streams even when an earlier field was fine, as in `struct S(u8,
    // #[pin(x)] u8);`, where only the second field fails.
    EXPECT_TRUE(g.inner.empty() && g.outer.empty()) << c.item;
  }
  // The duplicate is the second `#[pin]` of the field.
  const std::string item = "struct S<T> { #[pin] #[pin] x: T }";
  auto p = prepare("", item);
  GenerateTokens g;
  auto st = derive::parse_struct(p->context(), p->strukt().fields, g);
  ASSERT_FALSE(st.ok());
  const std::string src = with_carrier("", item);
  // Both attributes read `#[pin]`, so the covered text cannot tell them apart and the byte offset
  // is compared instead. The source is rebuilt with the same carrier so that offsets line up, and
  // rfind gives the second occurrence.
  EXPECT_EQ(p->in.map.range(st.error().start).begin, src.rfind("#[pin]"));
}

}  // namespace
}  // namespace vantrel::test
