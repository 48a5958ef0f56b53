// Types and paths: every type form with its generic arguments, printing
// back with spans, reparsing, errors and deep nesting.
#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <string>
#include <string_view>

#include "syntax_test_helpers.h"

namespace vantrel {
namespace {

using namespace syntax;

// Gives the position of T among the alternatives of `Type::kind` at compile time, so a table can
// name the expected form and compare it with `kind.index()`, with no hand-written numbers to go
// stale when the alternatives are reordered.
template <class T>
constexpr size_t type_kind = decltype(Type::kind)::index_of<T>;

// Round-tripping alone can't tell forms apart that print the same tokens, so each row also pins
// the parsed alternative: `(u8)` must be TypeParen while `(u8,)` is TypeTuple, and `dyn` alone is
// a path while `dyn 'a` is a trait object.
TEST(SyntaxTy, EveryForm) {
  struct Case {
    std::string_view source;
    // Covers the outermost form only: `&dyn Tr` expects TypeReference and says nothing about the
    // trait object inside.
    size_t kind;
  };
  const Case cases[] = {
      {"u8", type_kind<TypePath>},
      {"::std::vec::Vec<T>", type_kind<TypePath>},
      {"Vec<Vec<u8>>", type_kind<TypePath>},
      {"Vec::<u8>", type_kind<TypePath>},
      {"Self", type_kind<TypePath>},
      {"Self::Assoc", type_kind<TypePath>},
      {"crate::a::B<'a, T, 3, true, -1, { N + 1 }>", type_kind<TypePath>},
      {"<T as Iterator>::Item", type_kind<TypePath>},
      {"<T>::Assoc", type_kind<TypePath>},
      {"<Vec<T> as a::B<C>>::D::E<F>", type_kind<TypePath>},
      {"Tr<Item = u8, Assoc<'a> = T, N = 3, M = { 1 }, Bound: Clone + 'a, Gat<T>: Copy>", type_kind<TypePath>},
      {"Fn(u8, &str) -> Vec<u8>", type_kind<TypePath>},
      {"FnOnce()", type_kind<TypePath>},
      {"&'a mut T", type_kind<TypeReference>},
      {"&&T", type_kind<TypeReference>},
      {"&dyn Tr", type_kind<TypeReference>},
      {"*const T", type_kind<TypePtr>},
      {"*mut [u8]", type_kind<TypePtr>},
      {"[u8]", type_kind<TypeSlice>},
      {"[u8; 4]", type_kind<TypeArray>},
      {"[[u8; N * 2]; Self::LEN]", type_kind<TypeArray>},
      {"()", type_kind<TypeTuple>},
      {"(u8,)", type_kind<TypeTuple>},
      {"(u8, (u16, u32),)", type_kind<TypeTuple>},
      {"(u8)", type_kind<TypeParen>},
      {"fn()", type_kind<TypeBareFn>},
      {"unsafe extern \"C\" fn(a: u8, b: ::c_int, ...) -> !", type_kind<TypeBareFn>},
      {"extern fn(_: u8, #[attr] u16)", type_kind<TypeBareFn>},
      {"for<'a> fn(&'a u8) -> &'a u8", type_kind<TypeBareFn>},
      {"!", type_kind<TypeNever>},
      {"_", type_kind<TypeInfer>},
      {"impl Iterator<Item = u8> + Send + 'a", type_kind<TypeImplTrait>},
      {"impl Fn(u8) -> u8", type_kind<TypeImplTrait>},
      {"impl Tr + use<'a, T>", type_kind<TypeImplTrait>},
      {"impl ?Sized + ~const Tr + for<'a> Tr2<'a>", type_kind<TypeImplTrait>},
      {"dyn Fn(u8) -> u8 + Send", type_kind<TypeTraitObject>},
      {"dyn for<'a> Tr<'a> + 'static", type_kind<TypeTraitObject>},
      {"dyn (Tr) + Send", type_kind<TypeTraitObject>},
      {"dyn ::a::Tr", type_kind<TypeTraitObject>},
      {"dyn 'a", type_kind<TypeTraitObject>},
      // `dyn` where no bound follows: the 2015 identifier.
      {"dyn", type_kind<TypePath>},
      {"dyn<T>", type_kind<TypePath>},
      {"Vec<dyn>", type_kind<TypePath>},
      {"Tr + Send", type_kind<TypeTraitObject>},  // a bare trait object
      {"m!(x)", type_kind<TypeMacro>},
      {"a::m![x y]", type_kind<TypeMacro>},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.source));
    EXPECT_TRUE(test::round_trips<Type>(c.source));
    // The source is parsed a second time because `round_trips` hands back only a verdict, not the
    // tree.
    EXPECT_EQ(test::parse_ok<Type>(c.source).kind.index(), c.kind);
  }
}

TEST(SyntaxTy, GenericArgumentKinds) {
  TypePath t = test::parse_ok<TypePath>("Tr<'a, u8, 3, -1, { N }, Item = u8, N = 1, Bound: Clone>");
  const auto& args = get<AngleBracketedGenericArguments>(t.path.segments[0].arguments.kind).args;
  // Fatal, because the checks below index up to `args[7]`.
  ASSERT_EQ(args.size(), 8u);
  EXPECT_TRUE(holds_alternative<Lifetime>(args[0].kind));
  EXPECT_TRUE(holds_alternative<Box<Type>>(args[1].kind));
  // The literal `3`, the negative `-1` and the block `{ N }` all end up as expressions.
  for (size_t i : {2, 3, 4}) EXPECT_TRUE(holds_alternative<Box<Expr>>(args[i].kind)) << i;
  // `Item = u8` and `N = 1` share the shape `name = value`; what follows the `=` decides between
  // AssocType and AssocConst, while a `:` makes a Constraint.
  EXPECT_TRUE(holds_alternative<AssocType>(args[5].kind));
  EXPECT_TRUE(holds_alternative<AssocConst>(args[6].kind));
  EXPECT_TRUE(holds_alternative<Constraint>(args[7].kind));
  // A plain identifier is a type (it may name a const parameter).
  TypePath n = test::parse_ok<TypePath>("A<N>");
  const auto& n_args = get<AngleBracketedGenericArguments>(n.path.segments[0].arguments.kind).args;
  EXPECT_TRUE(holds_alternative<Box<Type>>(n_args[0].kind));
}

TEST(SyntaxTy, QualifiedSelfAndPathShapes) {
  TypePath t = test::parse_ok<TypePath>("<Vec<T> as a::Tr<U>>::Assoc::More");
  ASSERT_TRUE(t.qself);
  EXPECT_TOKENS(to_token_stream(*t.qself->ty), "Vec<T>");
  ASSERT_TRUE(t.qself->trait_path);
  EXPECT_TOKENS(to_token_stream(*t.qself->trait_path), "a::Tr<U>");
  EXPECT_TRUE(t.path.leading_colon);  // the `::` after `>`
  // Only `Assoc` and `More` count here; the segments `a` and `Tr<U>` stay in `qself->trait_path`
  // and are not merged into the path.
  EXPECT_EQ(t.path.segments.size(), 2u);
  EXPECT_TRUE(test::parse_ok<Path>("Self").is_ident("Self"));
  EXPECT_FALSE(test::parse_ok<Path>("::Self").is_ident("Self"));
  EXPECT_FALSE(test::parse_ok<Path>("Self<>").is_ident("Self"));
  // Empty brackets count as empty arguments, yet `is_ident` above still rejects `Self<>`, so the
  // two questions are not interchangeable.
  EXPECT_TRUE(test::parse_ok<Path>("Self<>").segments[0].arguments.is_empty());
  EXPECT_FALSE(test::parse_ok<Path>("r#Self2").is_ident("Self"));
  // Expression-style paths take arguments only after a turbofish.
  test::Lexed src = test::lex_ok("a::<T>::b < c");
  // The path is read from a stream directly, since the test needs to see which tokens are left
  // behind it.
  ParseStream ps(src.range());
  auto p = parse_path(ps, PathStyle::Expr);
  ASSERT_TRUE(p.ok());
  EXPECT_TOKENS(to_token_stream(p.value()), "a::<T>::b");
  // Without a `::` before it, the `<` stays unread, so `b < c` can go on as a comparison.
  EXPECT_TRUE(ps.peek_punct("<"));
}

// Messages are compared whole, so rewording one in the parser breaks its row. Angle brackets are
// plain punctuation, not groups, which is why the unclosed `Vec<u8` still lexes and its error
// falls on the call site, the end of the input.
TEST(SyntaxTy, ErrorsAndTheirPlacement) {
  struct Case {
    std::string_view source, message, covers;
  };
  const Case cases[] = {
      {"", "unexpected end of input, expected type", "<call site>"},
      {"1", "expected type", "1"},
      {"fn", "unexpected end of input, expected parentheses", "<call site>"},
      {"*u8", "expected `const` or `mut`", "u8"},
      {"&'a", "unexpected end of input, expected type", "<call site>"},
      {"Vec<u8", "expected `,`", "<call site>"},
      {"Vec<u8 u16>", "expected `,`", "u16"},
      {"(u8 u16)", "expected `,`", "u16"},
      {"[u8 u16]", "expected `;`", "u16"},
      {"<T as>::A", "expected identifier", ">"},
      {"<T>", "expected `::`", "<call site>"},
      {"a::", "unexpected end of input, expected identifier", "<call site>"},
      {"a::fn", "expected identifier, found keyword `fn`", "fn"},
      {"dyn ?", "unexpected end of input, expected identifier", "<call site>"},
      {"impl 1", "expected trait bound", "1"},
      {"fn(a: u8 b)", "expected `,`", "b"},
      {"Fn(u8) ->", "unexpected end of input, expected type", "<call site>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.source));
    EXPECT_TRUE(test::fails_with<Type>(c.source, c.message, c.covers));
  }
}

// Runs `f` on a thread with an 8 MiB stack, as rustc gives a proc macro.
void on_small_stack(const std::function<void()>& f) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 8u << 20);
  pthread_t th;
  // A lambda without captures converts to the plain function pointer that `pthread_create` takes,
  // so `f` has to travel through the `void*` argument.
  auto run = [](void* p) -> void* {
    (*static_cast<const std::function<void()>*>(p))();
    return nullptr;
  };
  // The `const_cast` only fits the parameter type; the thread casts back to const before calling.
  ASSERT_EQ(pthread_create(&th, &attr, run, const_cast<std::function<void()>*>(&f)), 0);
  // The thread holds just a pointer to the caller's `f`, so it must finish before this function
  // returns.
  pthread_join(th, nullptr);
  pthread_attr_destroy(&attr);
}

// Four shapes nested 100000 deep must each come back as an ordinary error with `kTooDeepMessage`.
// A stack overflow would take down the whole test process instead of failing one test.
TEST(SyntaxTy, DeepTypesAreRefusedNotCrashing) {
  on_small_stack([] {
    const int n = 100000;
    std::string generic, refs;
    // Builds `V<V<...u8...>>`, with one closing `>` for each opening `V<`.
    for (int i = 0; i < n; ++i) generic += "V<";
    generic += "u8" + std::string(n, '>');
    for (int i = 0; i < n; ++i) refs += "& ";
    refs += "u8";
    // These two are built group by group, so the nesting reaches the type parser without any
    // source text being lexed. The parentheses stay empty at the centre, while the brackets hold a
    // `u8`.
    TokenStream parens, slices;
    std::vector<size_t> open;
    for (int i = 0; i < n; ++i) open.push_back(parens.open_group(Delimiter::Parenthesis));
    // Groups close innermost first, in the reverse of the order they were opened. Testing `i`
    // before decrementing it lets the unsigned index reach 0 and stop there.
    for (size_t i = open.size(); i-- > 0;) parens.close_group(open[i]);
    // The handles belong to `parens`; left in place, they would be passed to `slices.close_group`
    // below.
    open.clear();
    for (int i = 0; i < n; ++i) open.push_back(slices.open_group(Delimiter::Bracket));
    slices.ident("u8");
    for (size_t i = open.size(); i-- > 0;) slices.close_group(open[i]);
    for (const TokenStream* ts : {&parens, &slices}) {
      auto r = parse_all<Type>(ts->range());
      ASSERT_FALSE(r.ok());
      EXPECT_EQ(r.error().message, kTooDeepMessage);
    }
    for (const std::string* src : {&generic, &refs}) {
      auto r = parse_all<Type>(test::tokens(*src).range());
      ASSERT_FALSE(r.ok());
      EXPECT_EQ(r.error().message, kTooDeepMessage);
    }
    // Just within the limit: parses, prints, copies and visits.
    std::string ok;
    for (int i = 0; i < 100; ++i) ok += "V<";
    ok += "u8" + std::string(100, '>');
    Type t = test::parse_ok<Type>(ok);
    Type copy = t;
    struct Count : VisitMut {
      int n = 0;
      void visit_type(Type& ty) override {
        ++n;
        // Walks the children, which come back through the overridden `visit_type`; without this
        // call the count would stop at 1.
        visit_type_mut(*this, ty);
      }
    } v;
    v.visit_type(copy);
    // One visit for each of the 100 `V<...>` layers and one for the innermost `u8`.
    EXPECT_EQ(v.n, 101);
    // Printing the copy after the visit shows that neither copying nor visiting changed its
    // tokens.
    EXPECT_TOKENS(to_token_stream(copy), ok);
  });
}

}  // namespace
}  // namespace vantrel
