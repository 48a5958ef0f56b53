// The derive driver: whole outputs, the context it builds, its own errors.
#include <gtest/gtest.h>

#include <string>

#include "support/derive_test_support.h"
#include "support/test_support.h"

namespace vantrel::test {
namespace {

using derive::Context;

// The field marked `#[pin]` is projected as `Pin<&'pin mut (T)>` and the other as a plain `&'pin
// mut (U)`. Only the pinned type becomes a field of `__S`, so `S` is Unpin exactly when `T` is;
// `U` appears just inside PhantomData, since Rust rejects unused type parameters.
TEST(DeriveDriver, WholeOutputOfAPlainStruct) {
  auto run = run_derive(with_carrier("", "struct S<T, U> { #[pin] pinned: T, unpinned: U }"));
  ASSERT_TRUE(run.out) << run.error->message;
  // block_head() supplies the opening of the block that the final `};` closes. `SMustNotImplDrop`
  // is implemented both for every type with Drop and for `S`, so a Drop impl on `S` would make the
  // two overlap and stop compilation.
  EXPECT_TOKENS(*run.out, block_head() + R"(
      #[allow(dead_code)] #[allow(clippy::mut_mut)]
      struct __SProjection<'pin, T, U> where S<T, U>: 'pin {
        pinned: ::vantrel::__private::Pin<&'pin mut (T)>,
        unpinned: &'pin mut (U),
      }
      #[allow(dead_code)] #[allow(clippy::ref_option_ref)]
      struct __SProjectionRef<'pin, T, U> where S<T, U>: 'pin {
        pinned: ::vantrel::__private::Pin<&'pin (T)>,
        unpinned: &'pin (U),
      }
      impl<T, U> S<T, U> {
        #[allow(dead_code)] #[inline]
        fn project<'pin>(self: _vantrel::__private::Pin<&'pin mut Self>,) -> __SProjection<'pin, T, U> {
          unsafe {
            let Self { pinned, unpinned, } = self.get_unchecked_mut();
            __SProjection { pinned: _vantrel::__private::Pin::new_unchecked(pinned), unpinned, }
          }
        }
        #[allow(dead_code)] #[allow(clippy::missing_const_for_fn)] #[inline]
        fn project_ref<'pin>(self: _vantrel::__private::Pin<&'pin Self>,) -> __SProjectionRef<'pin, T, U> {
          unsafe {
            let Self { pinned, unpinned, } = self.get_ref();
            __SProjectionRef { pinned: _vantrel::__private::Pin::new_unchecked(pinned), unpinned, }
          }
        }
      }
      #[forbid(unaligned_references, safe_packed_borrows)]
      fn __assert_not_repr_packed<T, U>(this: &S<T, U>) {
        let _ = &this.pinned;
        let _ = &this.unpinned;
      }
      #[allow(missing_debug_implementations)]
      struct __S<'pin, T, U> {
        __vantrel_use_generics: _vantrel::__private::AlwaysUnpin<'pin,
            (_vantrel::__private::PhantomData<T>, _vantrel::__private::PhantomData<U>)>,
        __field0: T,
      }
      impl<'pin, T, U> _vantrel::__private::Unpin for S<T, U> where __S<'pin, T, U>: _vantrel::__private::Unpin {}
      #[doc(hidden)]
      unsafe impl<'pin, T, U> _vantrel::UnsafeUnpin for S<T, U> where __S<'pin, T, U>: _vantrel::__private::Unpin {}
      trait SMustNotImplDrop {}
      #[allow(clippy::drop_bounds, drop_bounds)]
      impl<T: _vantrel::__private::Drop> SMustNotImplDrop for T {}
      impl<T, U> SMustNotImplDrop for S<T, U> {}
      #[doc(hidden)]
      impl<T, U> _vantrel::__private::PinnedDrop for S<T, U> {
        unsafe fn drop(self: _vantrel::__private::Pin<&mut Self>) {}
      }
    };)");
}

// Named projections come first, outside the block, each with the global
// allowances; `Self` in a field type is the concrete type everywhere.
TEST(DeriveDriver, WholeOutputWithAllNamesConstGenericsAndSelf) {
  // Type arguments are repeated without their bounds or defaults, so `S<'a, T: Clone, U, const N:
  // usize>` is referred to as `S<'a, T, U, N>`.
  auto run = run_derive(with_carrier("project = Proj, project_ref = ProjRef, project_replace = ProjOwn",
                                     "struct S<'a, T: Clone, U, const N: usize> where U: Copy "
                                     "{ #[pin] a: T, b: &'a U, c: [u8; N], d: Option<Box<Self>> }"));
  ASSERT_TRUE(run.out) << run.error->message;
  // Made a std::string so that it can be joined with the raw literals; it precedes each of the
  // three named types.
  const std::string g(kGlobalLints);
  // `Self` must be replaced in the projection types, where it would mean the projection itself.
  // ProjOwn has no `'pin`: its pinned field is only PhantomData, because that value is dropped in
  // place, while the others are moved out with ptr::read. `__lifetime0` uses `'a`, as Rust rejects
  // unused lifetime parameters; `N` needs no such field.
  EXPECT_TOKENS(*run.out, g + R"(
      #[allow(dead_code)] #[allow(clippy::mut_mut)]
      struct Proj<'pin, 'a, T: Clone, U, const N: usize> where U: Copy, S<'a, T, U, N>: 'pin {
        a: ::vantrel::__private::Pin<&'pin mut (T)>,
        b: &'pin mut (&'a U),
        c: &'pin mut ([u8; N]),
        d: &'pin mut (Option<Box<S<'a, T, U, N>>>),
      })" + g + R"(
      #[allow(dead_code)] #[allow(clippy::ref_option_ref)]
      struct ProjRef<'pin, 'a, T: Clone, U, const N: usize> where U: Copy, S<'a, T, U, N>: 'pin {
        a: ::vantrel::__private::Pin<&'pin (T)>,
        b: &'pin (&'a U),
        c: &'pin ([u8; N]),
        d: &'pin (Option<Box<S<'a, T, U, N>>>),
      })" + g + R"(
      #[allow(dead_code)]
      struct ProjOwn<'a, T: Clone, U, const N: usize> where U: Copy {
        a: ::vantrel::__private::PhantomData<T>,
        b: &'a U,
        c: [u8; N],
        d: Option<Box<S<'a, T, U, N>>>,
      })" + block_head() + R"(
      impl<'a, T: Clone, U, const N: usize> S<'a, T, U, N> where U: Copy {
        #[allow(dead_code)] #[inline]
        fn project<'pin>(self: _vantrel::__private::Pin<&'pin mut Self>,) -> Proj<'pin, 'a, T, U, N> {
          unsafe {
            let Self { a, b, c, d, } = self.get_unchecked_mut();
            Proj { a: _vantrel::__private::Pin::new_unchecked(a), b, c, d, }
          }
        }
        #[allow(dead_code)] #[allow(clippy::missing_const_for_fn)] #[inline]
        fn project_ref<'pin>(self: _vantrel::__private::Pin<&'pin Self>,) -> ProjRef<'pin, 'a, T, U, N> {
          unsafe {
            let Self { a, b, c, d, } = self.get_ref();
            ProjRef { a: _vantrel::__private::Pin::new_unchecked(a), b, c, d, }
          }
        }
        #[allow(dead_code)] #[inline]
        fn project_replace(self: _vantrel::__private::Pin<&mut Self>, __replacement: Self,)
            -> ProjOwn<'a, T, U, N> {
          unsafe {
            let __self_ptr: *mut Self = self.get_unchecked_mut();
            let __guard = _vantrel::__private::UnsafeOverwriteGuard::new(__self_ptr, __replacement,);
            let Self { a, b, c, d, } = &mut *__self_ptr;
            let __result = ProjOwn {
              a: _vantrel::__private::PhantomData,
              b: _vantrel::__private::ptr::read(b),
              c: _vantrel::__private::ptr::read(c),
              d: _vantrel::__private::ptr::read(d),
            };
            { let __guard = _vantrel::__private::UnsafeDropInPlaceGuard::new(a); }
            __result
          }
        }
      }
      #[forbid(unaligned_references, safe_packed_borrows)]
      fn __assert_not_repr_packed<'a, T: Clone, U, const N: usize>(this: &S<'a, T, U, N>) where U: Copy {
        let _ = &this.a; let _ = &this.b; let _ = &this.c; let _ = &this.d;
      }
      #[allow(missing_debug_implementations)]
      struct __S<'pin, 'a, T: Clone, U, const N: usize> where U: Copy {
        __vantrel_use_generics: _vantrel::__private::AlwaysUnpin<'pin,
            (_vantrel::__private::PhantomData<T>, _vantrel::__private::PhantomData<U>)>,
        __field0: T,
        __lifetime0: &'a (),
      }
      impl<'pin, 'a, T: Clone, U, const N: usize> _vantrel::__private::Unpin for S<'a, T, U, N>
          where U: Copy, __S<'pin, 'a, T, U, N>: _vantrel::__private::Unpin {}
      #[doc(hidden)]
      unsafe impl<'pin, 'a, T: Clone, U, const N: usize> _vantrel::UnsafeUnpin for S<'a, T, U, N>
          where U: Copy, __S<'pin, 'a, T, U, N>: _vantrel::__private::Unpin {}
      trait SMustNotImplDrop {}
      #[allow(clippy::drop_bounds, drop_bounds)]
      impl<T: _vantrel::__private::Drop> SMustNotImplDrop for T {}
      impl<'a, T: Clone, U, const N: usize> SMustNotImplDrop for S<'a, T, U, N> where U: Copy {}
      #[doc(hidden)]
      impl<'a, T: Clone, U, const N: usize> _vantrel::__private::PinnedDrop for S<'a, T, U, N> where U: Copy {
        unsafe fn drop(self: _vantrel::__private::Pin<&mut Self>) {}
      }
    };)");
}

// Looks at the prepared context instead of the printed output, so the names, generics and flags
// can be checked one by one.
TEST(DeriveDriver, ContextOfAGenericStruct) {
  auto p = prepare("", "struct Foo<T> { #[pin] a: T }");
  ASSERT_TRUE(p->cx) << p->covers();
  const Context& cx = p->context();
  // Default names are `__`, the item's name and a suffix for the mutable, shared or owned
  // projection.
  EXPECT_EQ(cx.proj.mut_name.text, "__FooProjection");
  EXPECT_EQ(cx.proj.ref_name.text, "__FooProjectionRef");
  EXPECT_EQ(cx.proj.own_name.text, "__FooProjectionOwned");
  EXPECT_EQ(cx.proj.lifetime.name(), "'pin");
  // The new lifetime goes in front of the item's own parameters, as Rust wants lifetimes before
  // types.
  EXPECT_TOKENS(syntax::to_token_stream(cx.proj.generics), "<'pin, T>");
  // The added bound lets the projection hold references of lifetime `'pin` into the item.
  EXPECT_TOKENS(syntax::to_token_stream(cx.proj.where_clause), "where Foo<T>: 'pin");
  // The item's own generics got an empty where clause, which prints nothing.
  ASSERT_TRUE(cx.item.generics->where_clause);
  EXPECT_TRUE(cx.item.generics->where_clause->predicates.empty());
  // Both flags say whether the user gave a name; the default names checked above leave them false.
  EXPECT_FALSE(cx.project_named);
  EXPECT_FALSE(cx.project_ref_named);
  EXPECT_EQ(cx.kind, derive::TypeKind::Struct);
}

// The expected names grow by `_` for as long as some lifetime of the item starts with them. With
// `'pin_a`, both `'pin` and `'pin_` are prefixes, so the result is `'pin__`; with `'pinned` a
// single `_` is enough. A lifetime bound by `for<'pin>` counts too, but the shorter `'p` does not.
TEST(DeriveDriver, LifetimeAvoidsTheItemsLifetimes) {
  struct Case {
    const char* item;
    const char* lifetime;
  } cases[] = {
      {"struct S<'a, 'p, T> { a: &'a &'p T }", "'pin"},
      {"struct S<'pin> { a: &'pin u8 }", "'pin_"},
      {"struct S<'pin, 'pin_> { a: &'pin &'pin_ u8 }", "'pin__"},
      {"struct S<'pinned> { a: &'pinned u8 }", "'pin_"},
      {"struct S<'pin_a> { a: &'pin_a u8 }", "'pin__"},
      {"struct S<F> where F: for<'pin> Fn(&'pin ()) { f: F }", "'pin_"},
  };
  for (const Case& c : cases) {
    auto p = prepare("", c.item);
    // context() needs a prepared context, so a row whose item is rejected ends the test with the
    // reported source text.
    ASSERT_TRUE(p->cx) << c.item << ": " << p->covers();
    EXPECT_EQ(p->context().proj.lifetime.name(), c.lifetime) << c.item;
  }
  // The methods use the lengthened lifetime in their parameter and receiver.
  auto run = run_derive(with_carrier("", "struct S<'pin> { #[pin] a: &'pin u8 }"));
  ASSERT_TRUE(run.out);
  // A lifetime is two tokens in the stream, the quote and the name, and has to be searched for
  // that way.
  EXPECT_NE(find_tokens(*run.out, {"fn", "project", "<", "'", "pin_", ">"}), nullptr);
  EXPECT_NE(find_tokens(*run.out, {"Pin", "<", "&", "'", "pin_", "mut", "Self", ">"}), nullptr);
}

// The added bound comes last, and a trailing comma in the user's clause must not be doubled:
// `where T: Copy,` turns into `where T: Copy, S<T>: 'pin`.
TEST(DeriveDriver, ExistingWhereClauseKeepsItsPredicatesFirst) {
  auto p = prepare("", "struct S<T> where T: Copy, { a: T }");
  ASSERT_TRUE(p->cx);
  EXPECT_TOKENS(syntax::to_token_stream(p->context().proj.where_clause), "where T: Copy, S<T>: 'pin");
  auto q = prepare("", "struct S<'a, T: 'a + ?Sized> where T: Send { a: &'a T }");
  ASSERT_TRUE(q->cx);
  // Bounds, including `?Sized`, stay in the declared parameters, while the bound on the item in
  // the next check names only `S<'a, T>`.
  EXPECT_TOKENS(syntax::to_token_stream(q->context().proj.generics), "<'pin, 'a, T: 'a + ?Sized>");
  EXPECT_TOKENS(syntax::to_token_stream(q->context().proj.where_clause), "where T: Send, S<'a, T>: 'pin");
}

// An empty `<>` or a bare `where` prints nothing anywhere in the output: the
// output is the one of the same item written without them.
TEST(DeriveDriver, EmptyGenericsAndWhereClausePrintNothing) {
  struct Case {
    const char* item;
    const char* same_as;
  } cases[] = {
      {"struct S<T> where { #[pin] a: T }", "struct S<T> { #[pin] a: T }"},
      {"struct S<> { #[pin] a: u8 }", "struct S { #[pin] a: u8 }"},
      {"struct S<> where { #[pin] a: u8 }", "struct S { #[pin] a: u8 }"},
      {"struct S<T>(#[pin] T) where;", "struct S<T>(#[pin] T);"},
      {"enum E<> where { A(#[pin] u8), B }", "enum E { A(#[pin] u8), B }"},
  };
  // Five argument sets against five items give 25 comparisons. `PinnedDrop` and `project_replace`
  // stand in different sets because the argument checks refuse them together.
  const char* arg_sets[] = {"", "PinnedDrop", "!Unpin", "UnsafeUnpin",
                            "project = P, project_ref = R, project_replace = O"};
  for (const Case& c : cases) {
    for (const char* args : arg_sets) {
      SCOPED_TRACE(std::string(c.item) + " with (" + args + ")");
      auto run = run_derive(with_carrier(args, c.item));
      // The expected output is produced by the same driver, so this shows that both spellings
      // agree, not that the output is right; the whole-output tests cover that.
      auto want = run_derive(with_carrier(args, c.same_as));
      ASSERT_TRUE(run.out) << run.error->message;
      ASSERT_TRUE(want.out) << want.error->message;
      // The expected side is passed as text, so only the tokens are compared. Spans necessarily
      // differ between the two sources.
      EXPECT_TOKENS(*run.out, want.out->to_string());
    }
  }
}

// Only a plain `pub` is narrowed, to `pub(crate)`. Restricted and private visibilities are carried
// over unchanged.
TEST(DeriveDriver, ProjectionVisibility) {
  struct Case {
    const char* vis;
    const char* proj;
  } cases[] = {
      {"pub", "pub(crate)"},
      {"pub(crate)", "pub(crate)"},
      {"pub(super)", "pub(super)"},
      {"", ""},
      {"pub(in crate::a)", "pub(in crate::a)"},
      {"pub(self)", "pub(self)"},
  };
  for (const Case& c : cases) {
    auto p = prepare("", std::string(c.vis) + " struct S { a: u8 }");
    ASSERT_TRUE(p->cx) << c.vis;
    EXPECT_TOKENS(syntax::to_token_stream(p->context().proj.vis), c.proj) << c.vis;
  }
}

// The spans that errors about generated items depend on.
TEST(DeriveDriver, SpansOfNamesAndVisibility) {
  // Kept in a variable because the offsets from the source map are compared with positions found
  // in this same string.
  const std::string src = with_carrier("project_ref = R", "pub struct Foo { #[pin] a: u8 }");
  auto run = run_derive(src);
  ASSERT_TRUE(run.out);
  // Default names carry the span of the item's name; given names their own.
  const Token* mut_name = find_tokens(*run.out, {"struct", "__FooProjection"});
  // find_tokens gives null when the sequence is absent, so each result is checked before it is
  // indexed.
  ASSERT_NE(mut_name, nullptr);
  // Index 0 is `struct` and index 1 the name. The arguments contain no `Foo`, so the first one in
  // the source is the item's name.
  EXPECT_EQ(run.in.map.range(mut_name[1].span).begin, src.find("Foo"));
  const Token* ref_name = find_tokens(*run.out, {"struct", "R"});
  ASSERT_NE(ref_name, nullptr);
  // Adding 2 skips `= ` and lands on the `R` of the argument.
  EXPECT_EQ(run.in.map.range(ref_name[1].span).begin, src.find("= R") + 2);
  // `pub(crate)` of the projection types: all three tokens at the user's `pub`.
  const Token* pub = find_tokens(*run.out, {"pub"});
  ASSERT_NE(pub, nullptr);
  // The contents of a group follow its token directly, so pub[1] is the parenthesis and pub[2] the
  // `crate` inside it.
  ASSERT_TRUE(pub[1].is_group(Delimiter::Parenthesis));
  EXPECT_EQ(run.in.text_of(pub[0]), "pub");
  EXPECT_EQ(run.in.text_of(pub[1]), "pub");
  EXPECT_EQ(pub[2].text, "crate");
  // The token reads `crate`, but its span leads back to the `pub` in the source, since the user
  // wrote no `crate` there.
  EXPECT_EQ(run.in.text_of(pub[2]), "pub");
  // The pinned-fields struct keeps the item's own `pub`.
  const Token* fields_struct = find_tokens(*run.out, {"pub", "struct", "__Foo"});
  ASSERT_NE(fields_struct, nullptr);
  EXPECT_EQ(run.in.map.range(fields_struct[2].span).begin, src.find("Foo"));
  // The marker trait's name is at the item's name too.
  const Token* marker = find_tokens(*run.out, {"trait", "FooMustNotImplDrop"});
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(run.in.text_of(marker[1]), "Foo");
}

// `__r#FooProjection` would not be an identifier, so the name is built from the bare `Foo`. The
// span still covers `r#Foo` as written.
TEST(DeriveDriver, DefaultNamesDropTheRawPrefix) {
  auto p = prepare("", "struct r#Foo { a: u8 }");
  ASSERT_TRUE(p->cx);
  EXPECT_EQ(p->context().proj.mut_name.ident_text(), "__FooProjection");
  EXPECT_EQ(p->in.text_of(p->context().proj.mut_name), "r#Foo");
}

// A generated type may not take the item's own name, whichever of the three name arguments asks
// for it. Errors about the kind of item cover it together with its carrier attribute.
TEST(DeriveDriver, Errors) {
  struct Case {
    std::string source;
    const char* message;
    const char* covers;
  } cases[] = {
      {with_carrier("project = Foo", "struct Foo { a: u8 }"), "name `Foo` is the same as the original type name",
       "Foo"},
      {with_carrier("project = A, project_ref = Foo", "struct Foo { a: u8 }"),
       "name `Foo` is the same as the original type name", "Foo"},
      {with_carrier("project_replace = Foo", "enum Foo { A(u8) }"), "name `Foo` is the same as the original type name",
       "Foo"},
      {with_carrier("", "union U { a: u8 }"), "#[vantrel] attribute may only be used on structs or enums",
       "#[pin(__private())] union U { a: u8 }"},
      // A union is rejected before the arguments are read.
      {with_carrier("bogus", "union U { a: u8 }"), "#[vantrel] attribute may only be used on structs or enums",
       "#[pin(__private(bogus))] union U { a: u8 }"},
      {"struct S { a: u8 }", "#[vantrel] attribute has been removed", "<call site>"},
      {with_carrier("", "fn f() {}"), "expected one of: `struct`, `enum`, `union`", "fn"},
      {with_carrier("", "struct S { a: u8 } struct T;"), "unexpected token", "struct"},
  };
  for (const Case& c : cases) {
    auto run = run_derive(c.source);
    // The driver must have reported an error before its message can be read; a source that
    // succeeds ends the test here.
    ASSERT_TRUE(run.error) << c.source;
    EXPECT_EQ(run.error->message, c.message) << c.source;
    EXPECT_EQ(run.covers(), c.covers) << c.source;
  }
  // The clash is reported on the argument, not on the item's name.
  const std::string src = with_carrier("project = A, project_ref = Foo", "struct Foo { a: u8 }");
  auto run = run_derive(src);
  ASSERT_TRUE(run.error);
  // The carrier stands in front of the item, so the first `Foo` in the source is the argument's
  // value and the item's name is the second.
  EXPECT_EQ(run.in.map.range(run.error->start).begin, src.find("Foo"));
}

// macro_rules hands fragments over in invisible groups: `$vis`, `$ty` and a
// whole `$name`; they are read through and keep their groups in the output.
TEST(DeriveDriver, InvisibleGroupsFromMacroRules) {
  // Source text cannot spell an invisible group, so only the carrier is lexed here and the rest of
  // the input is put together by hand.
  auto in = lex_ok("#[pin(__private(project_replace))]");
  TokenStream input = in.tokens;
  // What is appended between open_group and close_group becomes the group's contents. The lambda
  // writes to `input` by reference, so each call extends the item at its current end.
  auto wrap = [&](std::string_view text) {
    size_t g = input.open_group(Delimiter::None);
    input.append(tokens(text));
    input.close_group(g);
  };
  wrap("pub");
  input.append(tokens("struct"));
  wrap("S");
  // Built as a separate stream because the field list goes into the brace group as a whole. Here
  // only the field's type, `Vec<u8>`, gets an invisible group, like a `$ty` fragment.
  TokenStream fields = tokens("#[pin] a:");
  {
    size_t g = fields.open_group(Delimiter::None);
    fields.append(tokens("Vec<u8>"));
    fields.close_group(g);
  }
  fields.append(tokens(", b: u8"));
  // Completes the item: visibility and name in invisible groups, then a brace group with the
  // pinned field `a` and the plain field `b`.
  input.group(Delimiter::Brace, fields.range());

  // Calls the derive directly, since the input exists only as tokens and not as a source string.
  auto r = derive::parse_derive(input);
  ASSERT_TRUE(r.ok()) << r.error().message;
  const TokenStream& out = r.value();
  // `pub` lowered for the projection types, kept for the pinned-fields struct.
  const Token* proj = find_tokens(out, {"struct", "__SProjection"});
  ASSERT_NE(proj, nullptr);
  // The indexes count back from `struct`: `crate` is one before it, the parenthesis group two and
  // `pub` three. Groups have no closing token in this sequence, otherwise the offsets would be
  // shifted.
  EXPECT_TRUE(proj[-3].is_ident("pub"));
  EXPECT_TRUE(proj[-2].is_group(Delimiter::Parenthesis));
  EXPECT_TRUE(proj[-1].is_ident("crate"));
  EXPECT_NE(find_tokens(out, {"pub", "struct", "__S"}), nullptr);
  // The pinned field's type keeps its invisible group inside the parentheses.
  const Token* pin = find_tokens(out, {"Pin", "<", "&", "'", "pin", "mut"});
  ASSERT_NE(pin, nullptr);
  // The pattern is six tokens long, with the lifetime taking two of them, so index 6 is the token
  // right after `mut` and index 7 the first one inside the parentheses.
  ASSERT_TRUE(pin[6].is_group(Delimiter::Parenthesis));
  EXPECT_TRUE(pin[7].is_group(Delimiter::None));
}

}  // namespace
}  // namespace vantrel::test
