// ReplaceReceiver: `Self` to the self type and `self` to `__self`, in syntax
// and inside macro tokens.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/test_support.h"
#include "syntax/syntax.h"
#include "utils/replace_receiver.h"

namespace vantrel {
namespace {

// Runs the visitor that replaces `Self` by a given type path and `self` by `__self`, and compares
// the printed result with expected tokens. Many tests go through `replace`, which parses an input
// as one kind of node, visits it in place and prints it; others call a single visitor method or
// token helper directly. The form that `Self` takes depends on where it stands, so inputs are
// tagged with their node kind. Macro arguments are rewritten as plain tokens and follow rules of
// their own. parse_ok reports a failed parse and carries on with a default node.
template <class T>
T parse_ok(const test::Lexed& src) {
  auto r = syntax::parse_all<T>(src.range());
  EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message) << " in: " << src.tokens.to_string();
  return r.ok() ? std::move(r).value() : T{};
}

// Chooses both the parser and the visit method. The kind matters for equal text: `Self` becomes
// `Struct<T>` as a type but `Struct::<T>` as an expression or pattern.
enum class Node { Type, Expr, Pat, Block, Generics };

// Visits `source` parsed as `node` with the self type `self_ty`, returns the
// printed result.
TokenStream replace(std::string_view self_ty, Node node, const test::Lexed& src) {
  test::Lexed self_src = test::lex_ok(self_ty);
  syntax::TypePath self_path = parse_ok<syntax::TypePath>(self_src);
  // Each call builds its own visitor from the self type, so no row can depend on an earlier one.
  utils::ReplaceReceiver visitor(self_path);
  TokenStream out;
  // The arms follow one pattern: parse to a node, let the visitor change that node, then print the
  // same node. A failed parse shows up as a reported error and as a mismatch in the caller.
  switch (node) {
    case Node::Type: {
      auto n = parse_ok<syntax::Type>(src);
      visitor.visit_type(n);
      syntax::to_tokens(n, out);
      break;
    }
    case Node::Expr: {
      auto n = parse_ok<syntax::Expr>(src);
      visitor.visit_expr(n);
      syntax::to_tokens(n, out);
      break;
    }
    case Node::Pat: {
      auto n = parse_ok<syntax::Pat>(src);
      visitor.visit_pat(n);
      syntax::to_tokens(n, out);
      break;
    }
    case Node::Block: {
      auto n = parse_ok<syntax::Block>(src);
      visitor.visit_block(n);
      syntax::to_tokens(n, out);
      break;
    }
    case Node::Generics: {
      auto n = parse_ok<syntax::Generics>(src);
      visitor.visit_generics(n);
      syntax::to_tokens(n, out);
      // Printing generics omits the where clause, so without this line rewritten predicates such
      // as `Self: Copy` would not be compared.
      syntax::to_tokens(n.where_clause, out);
      break;
    }
  }
  return out;
}

struct Case {
  Node node;
  const char* input;
  const char* expected;
  // Rows give their own self type where the result depends on its arguments: none, types only, or
  // lifetimes among them.
  const char* self_ty = "Struct<T>";
};

// A `Self` that leads a longer type path is wrapped, as in `<Struct<T>>::Assoc`. Expression paths
// use the same wrapping, but struct literals and tuple patterns take `Struct::<T>::V`. The `::`
// before the arguments is needed because in an expression a bare `<` after a path reads as
// less-than.
TEST(ReplaceReceiver, RewritesSelfAndSelfValueInEveryPosition) {
  // Only a plain leading `Self` counts, so `a::Self`, `::Self::A` and `Self<X>::A` stay as
  // written. The path `self::f()` is kept in parsed code, but inside macro arguments no path is
  // recognised and `self` is renamed there too. A macro whose arguments hold `fn` at any depth is
  // left whole, even the `self.a` after the function, since `self` may belong to that function.
  const Case cases[] = {
      // Types.
      {Node::Type, "Self", "Struct<T>"},
      {Node::Type, "Option<Box<Self>>", "Option<Box<Struct<T>>>"},
      {Node::Type, "Self::Assoc", "<Struct<T>>::Assoc"},
      {Node::Type, "Self::A::B<C>", "<Struct<T>>::A::B<C>"},
      {Node::Type, "[u8; Self::LEN]", "[u8; <Struct<T>>::LEN]"},
      {Node::Type, "&'a mut (Self, [Self])", "&'a mut (Struct<T>, [Struct<T>])"},
      {Node::Type, "fn(Self) -> Self", "fn(Struct<T>) -> Struct<T>"},
      {Node::Type, "<Self as Tr>::A", "<Struct<T> as Tr>::A"},
      {Node::Type, "<Self>::A", "<Struct<T>>::A"},
      {Node::Type, "Self<X>::A", "Self<X>::A"},
      {Node::Type, "::Self::A", "::Self::A"},
      {Node::Type, "a::Self", "a::Self"},
      {Node::Type, "m!(Self)", "m!(Struct::<T>)"},
      {Node::Type, "Self", "Struct", "Struct"},
      {Node::Type, "Self", "a::Struct<'a, T, N>", "a::Struct<'a, T, N>"},
      // Expressions and paths.
      {Node::Expr, "Self::new()", "<Struct<T>>::new()"},
      {Node::Expr, "Self", "Struct::<T>"},
      {Node::Expr, "Self(a)", "Struct::<T>(a)"},
      {Node::Expr, "Self { a: 1 }", "Struct::<T> { a: 1 }"},
      {Node::Expr, "Self::V { a }", "Struct::<T>::V { a }"},
      {Node::Expr, "Self::V { a }", "Struct::V { a }", "Struct"},
      {Node::Expr, "Self", "Struct", "Struct"},
      {Node::Expr, "Self", "a::Struct::<T>", "a::Struct<T>"},
      {Node::Expr, "self.a + self.f()", "__self.a + __self.f()"},
      {Node::Expr, "self::f()", "self::f()"},
      {Node::Expr, "f::<Self>(self)", "f::<Struct<T>>(__self)"},
      {Node::Expr, "|x: Self| -> Self { x }", "|x: Struct<T>| -> Struct<T> { x }"},
      {Node::Expr, "self as Self", "__self as Struct<T>"},
      // Macro invocations: token-level rewriting unless they contain `fn`.
      {Node::Expr, "println!(\"{}\", self.a)", "println!(\"{}\", __self.a)"},
      {Node::Expr, "m!(Self::X)", "m!(Struct::<T>::X)"},
      {Node::Expr, "m!(Self)", "m!(Struct::<T>)"},
      {Node::Expr, "m!([self], {Self: self})", "m!([__self], {Struct::<T>: __self})"},
      // In macro arguments (expressions, patterns or types alike) `Self` takes
      // the expression form, which rustc accepts in all three; struct paths
      // of a self type with lifetime arguments take none, as outside macros.
      {Node::Expr, "matches!(x, Self::V { .. } | Self::W(_) | Self::U)",
       "matches!(x, E::<T>::V { .. } | E::<T>::W(_) | E::<T>::U)", "E<T>"},
      {Node::Expr, "matches!(x, Self::V { .. } | Self::W(_))", "matches!(x, E::V { .. } | E::W(_))", "E"},
      {Node::Expr, "m!(Self::V { a }, Self::V(b), Self::new(), Self { c })",
       "m!(E::V { a }, E::<'a, T>::V(b), E::<'a, T>::new(), E::<'a, T> { c })", "E<'a, T>"},
      {Node::Expr, "m!(Self::V::W {}, Self::V)", "m!(E::<'a>::V::W {}, E::<'a>::V)", "E<'a>"},
      {Node::Expr, "m!(Self)", "m!(a::B::<C>::E::<'a>)", "a::B<C>::E<'a>"},
      {Node::Expr, "m!(self::f())", "m!(__self::f())"},
      {Node::Expr, "m!(fn f(&self) {} self.a)", "m!(fn f(&self) {} self.a)"},
      {Node::Expr, "m!((fn) Self self)", "m!((fn) Self self)"},
      {Node::Expr, "self::m!(self)", "self::m!(__self)"},
      // Patterns.
      {Node::Pat, "Self { a, .. }", "Struct::<T> { a, .. }"},
      {Node::Pat, "Self::V(x)", "Struct::<T>::V(x)"},
      {Node::Pat, "Self::V", "<Struct<T>>::V"},
      {Node::Pat, "Self", "Struct::<T>"},
      {Node::Pat, "Self::A | Self::B(_)", "<Struct<T>>::A | Struct::<T>::B(_)"},
      {Node::Pat, "Self(a, Self::V { b })", "Struct::<T>(a, Struct::<T>::V { b })"},
      {Node::Pat, "m!(Self)", "m!(Struct::<T>)"},
      // With lifetime arguments a variant's struct path takes no arguments
      // (rustc refuses them on an enum's segment there and on the variant of
      // a type alias), other paths take them on the type as for any path.
      {Node::Expr, "Self::V { a }", "E::V { a }", "E<'a, T, N>"},
      {Node::Pat, "Self::V { a, .. }", "E::V { a, .. }", "E<'a, T, N>"},
      {Node::Pat, "Self::V { a }", "m::E::V { a }", "m::E<'_>"},
      {Node::Pat, "Self::V { a }", "Alias::V { a }", "Alias<'a, T>"},
      {Node::Expr, "Self { a }", "S::<'a, T, N> { a }", "S<'a, T, N>"},
      {Node::Pat, "Self { a }", "S::<'a> { a }", "S<'a>"},
      {Node::Pat, "Self::V(x)", "E::<'a, T, N>::V(x)", "E<'a, T, N>"},
      {Node::Expr, "Self::V(x)", "<E<'a, T, N>>::V(x)", "E<'a, T, N>"},
      {Node::Pat, "Self::V", "<E<'a>>::V", "E<'a>"},
      {Node::Expr, "Self::V::<X> { a }", "E::<'a>::V::<X> { a }", "E<'a>"},
      {Node::Expr, "Self::A::B { a }", "E::<'a>::A::B { a }", "E<'a>"},
      {Node::Expr, "Self::V { a }", "E::<T, N>::V { a }", "E<T, N>"},
      // Statements, nested items and local macros.
      {Node::Block, "{ let x: Self = Self::new(); x.g(self) }",
       "{ let x: Struct<T> = <Struct<T>>::new(); x.g(__self) }"},
      {Node::Block, "{ m!(self); }", "{ m!(__self); }"},
      {Node::Block, "{ m! { self.a } }", "{ m! { __self.a } }"},  // a statement macro, not an item
      {Node::Block, "{ fn f(&self) -> Self { Self } }", "{ fn f(&self) -> Self { Self } }"},
      {Node::Block, "{ impl S { fn g(self) -> Self { self } } }", "{ impl S { fn g(self) -> Self { self } } }"},
      {Node::Block, "{ struct X(Box<Self>); const C: Self = Self; }", "{ struct X(Box<Self>); const C: Self = Self; }"},
      {Node::Block, "{ macro_rules! m { () => { self.a + Self::C } } }",
       "{ macro_rules! m { () => { __self.a + Struct::<T>::C } } }"},
      {Node::Block, "{ macro_rules! m { () => { fn f(&self) {} } } }",
       "{ macro_rules! m { () => { fn f(&self) {} } } }"},
      // Generics and bounds.
      {Node::Generics, "<U: PartialEq<Self>> where Self: Copy, [Self; 2]: Tr<Self::A>",
       "<U: PartialEq<Struct<T>>> where Struct<T>: Copy, [Struct<T>; 2]: Tr<<Struct<T>>::A>"},
  };
  for (const Case& c : cases) {
    test::Lexed src = test::lex_ok(c.input);
    // The self type is part of the message because several rows share an input such as `Self::V {
    // a }` and differ only in that type.
    EXPECT_TOKENS(replace(c.self_ty, c.node, src), c.expected) << c.input << " with self type " << c.self_ty;
  }
}

// `prefix` followed by `fragment` in an invisible group, as macro_rules
// passes an `$e:expr` or `$t:ty`.
test::Lexed with_fragment(std::string_view prefix, std::string_view fragment) {
  test::Lexed src = test::lex_ok(prefix);
  const TokenStream inner = test::tokens(fragment);
  // Invisible delimiters cannot be written in source text, so the group is built by hand. The
  // value returned by open_group identifies the group to close, and what is appended in between
  // becomes its contents.
  size_t g = src.tokens.open_group(Delimiter::None);
  src.tokens.append(inner);
  src.tokens.close_group(g);
  return src;
}

// Grouping has to survive the rewrite: without it, `2 * <S>::N + 1` would multiply before adding.
// A fragment that changed gets real parentheses, while one without `Self` or `self` keeps its
// invisible group.
TEST(ReplaceReceiver, ChangedFragmentsAreParenthesised) {
  const struct {
    Node node;
    const char* prefix;
    const char* fragment;
    const char* expected;  // an invisible group stays where this is null
  } cases[] = {
      {Node::Expr, "2 *", "Self::N + 1", "2 * (<S>::N + 1)"},
      {Node::Expr, "2 *", "self.x + 1", "2 * (__self.x + 1)"},
      {Node::Expr, "2 *", "N + 1", nullptr},
      {Node::Type, "&", "dyn Tr<Self> + Send", "&(dyn Tr<S> + Send)"},
      {Node::Type, "&", "dyn Tr<u8> + Send", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.prefix) + " " + c.fragment);
    test::Lexed src = with_fragment(c.prefix, c.fragment);
    TokenStream out = replace("S", c.node, src);
    if (c.expected) {
      EXPECT_TOKENS(out, c.expected);
    } else {
      // Guards the call to `last()` and makes sure that the group can have contents.
      ASSERT_GT(out.flat_size(), 1u);
      // The fragment was appended last, so the last tree at the top level is its group. This is
      // not the last token of the flat list, which lies inside the group.
      const Token* group = TokenRange(out).last();
      EXPECT_TRUE(group->is_group(Delimiter::None)) << out.to_string();
      EXPECT_TRUE(same_tokens(TokenRange::group_contents(group), test::tokens(c.fragment)));
    }
  }
}

// `m!(prefix <fragment> suffix)`, the fragment in an invisible group.
test::Lexed macro_with_fragment(std::string_view prefix, std::string_view fragment, std::string_view suffix) {
  // Only `m!` comes from the lexer; the argument list is assembled by hand so that it can hold an
  // invisible group.
  test::Lexed src = test::lex_ok("m!");
  size_t args = src.tokens.open_group(Delimiter::Parenthesis);
  src.tokens.append(test::tokens(prefix));
  size_t g = src.tokens.open_group(Delimiter::None);
  src.tokens.append(test::tokens(fragment));
  // The inner group is closed before the suffix is added, which puts the suffix beside the
  // fragment but still within the macro's parentheses. The outer group is closed last.
  src.tokens.close_group(g);
  src.tokens.append(test::tokens(suffix));
  src.tokens.close_group(args);
  return src;
}

// Inside a macro a changed fragment is parenthesised only if its shape calls for it. `-Self::N`
// followed by `.pow(2)` becomes `(-S::N).pow(2)`, because a method call binds tighter than the
// minus. A path, a postfix chain or a single bracketed tree is one operand already and keeps its
// invisible group. So does `let y = Self::N`, which cannot stand in parentheses as a value.
TEST(ReplaceReceiver, ChangedFragmentsInMacroArgumentsAreParenthesised) {
  // Each row fills exactly one of `expected` and `contents`, and the loop uses a null `expected`
  // to choose the second kind of check. The paths read `S::N` here and not `<S>::N`, since macro
  // tokens take the plain form.
  const struct {
    const char* prefix;
    const char* fragment;
    const char* suffix;
    const char* expected;  // the whole output, when the group became parentheses
    const char* contents;  // else the contents of the invisible group that stays
  } cases[] = {
      {"2 *", "Self::N + 1", "", "m!(2 * (S::N + 1))", nullptr},
      {"2 *", "self.x + 1", "", "m!(2 * (__self.x + 1))", nullptr},
      {"", "-Self::N", ".pow(2)", "m!((-S::N).pow(2))", nullptr},
      {"&", "dyn Tr<Self> + Send", "", "m!(&(dyn Tr<S> + Send))", nullptr},
      {"x, &", "Self::A | Self::B", "", "m!(x, &(S::A | S::B))", nullptr},
      {"", "Self { a: 1 }", "", "m!((S { a: 1 }))", nullptr},
      // One operand as it is: a path, postfix forms, a single tree.
      {"2 *", "Self::N", "", nullptr, "S::N"},
      {"2 *", "Self::f(1)", "", nullptr, "S::f(1)"},
      {"2 *", "self.x.f()[0]?", "", nullptr, "__self.x.f()[0]?"},
      {"2 *", "[Self::N]", "", nullptr, "[S::N]"},
      {"", "let y = Self::N", "", nullptr, "let y = S::N"},
      // Unchanged, though the tokens after it change.
      {"2 *", "N + 1", "* Self::N", nullptr, "N + 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.prefix) + " " + c.fragment + " " + c.suffix);
    test::Lexed src = macro_with_fragment(c.prefix, c.fragment, c.suffix);
    TokenStream out = replace("S", Node::Expr, src);
    if (c.expected) {
      EXPECT_TOKENS(out, c.expected);
      continue;
    }
    const Token* group = nullptr;
    // The group sits inside the macro's parentheses, so all tokens are searched and not just the
    // top level. Each input has one invisible group, so it does not matter that the last hit wins.
    for (const Token& t : out.tokens()) {
      if (t.is_group(Delimiter::None)) group = &t;
    }
    // Fails here if the group was turned into parentheses, before the null pointer could be used
    // below.
    ASSERT_NE(group, nullptr) << out.to_string();
    EXPECT_TRUE(same_tokens(TokenRange::group_contents(group), test::tokens(c.contents))) << out.to_string();
  }
}

// The `self` in `pub(self)` names a module, not a value, and `pub(__self)` would not be valid
// Rust. In the same field the element type becomes `Struct<T>`, and the array length, being an
// expression path, becomes `<Struct<T>>::N`.
TEST(ReplaceReceiver, FieldsKeepTheirVisibility) {
  test::Lexed self_src = test::lex_ok("Struct<T>");
  syntax::TypePath self_path = parse_ok<syntax::TypePath>(self_src);
  utils::ReplaceReceiver visitor(self_path);
  test::Lexed src = test::lex_ok("pub(self) a: [Self; Self::N]");
  syntax::Field field = parse_ok<syntax::Field>(src);
  visitor.visit_field(field);
  EXPECT_TOKENS(syntax::to_token_stream(field), "pub(self) a: [Struct<T>; <Struct<T>>::N]");
}

// Nested items have their own meaning of `Self`, so they are skipped. A `macro_rules!` body is
// different: it expands within the surrounding function and has to see the renamed `self`.
TEST(ReplaceReceiver, NestedItemsOtherThanMacroRulesAreLeftAlone) {
  test::Lexed self_src = test::lex_ok("Struct<T>");
  syntax::TypePath self_path = parse_ok<syntax::TypePath>(self_src);
  utils::ReplaceReceiver visitor(self_path);
  struct ItemCase {
    const char* input;
    const char* expected;
  };
  // `m! { self.a }` is parsed as an item here and stays unchanged, while the same text as a
  // statement in a block is rewritten. `a::macro_rules!` shows that the name must be a path of one
  // segment.
  const ItemCase cases[] = {
      {"m! { self.a }", "m! { self.a }"},
      {"a::macro_rules! m { () => { self } }", "a::macro_rules! m { () => { self } }"},
      {"macro_rules! m { () => { self } }", "macro_rules! m { () => { __self } }"},
      {"static X: Self = Self;", "static X: Self = Self;"},
  };
  for (const ItemCase& c : cases) {
    test::Lexed src = test::lex_ok(c.input);
    syntax::Item item = parse_ok<syntax::Item>(src);
    visitor.visit_item(item);
    EXPECT_TOKENS(syntax::to_token_stream(item), c.expected) << c.input;
  }
}

TEST(ReplaceReceiver, UnchangedNodesKeepTheirTokensAndSpans) {
  for (const char* input :
       {"{ let x = a::b::<T>(c); m!(x, y); <T as Tr>::f(x) }", "{ match x { S { a, .. } => f!(a), _ => {} } }"}) {
    // Neither input contains `Self` or `self`, so any difference comes from the visit itself.
    test::Lexed src = test::lex_ok(input);
    TokenStream out = replace("Struct<T>", Node::Block, src);
    // Against the same block printed without visiting (the printer decides
    // the spacing of punctuation).
    TokenStream unvisited = syntax::to_token_stream(parse_ok<syntax::Block>(src));
    // This check and the next are fatal because the loop reads three token lists with one index.
    ASSERT_TRUE(same_tokens(out.range(), src.range())) << input;
    ASSERT_EQ(out.flat_size(), unvisited.flat_size());
    for (size_t i = 0; i < out.flat_size(); ++i) {
      // Spans are compared with the source, but spacing with the unvisited print, since printing
      // alone may already change the spacing.
      EXPECT_EQ(out.tokens()[i].span, src.tokens.tokens()[i].span) << input << " token " << i;
      EXPECT_EQ(out.tokens()[i].spacing, unvisited.tokens()[i].spacing) << input << " token " << i;
    }
  }
}

// Replacement tokens carry the span of the `Self` they replace; added `::`
// separators the call site.
TEST(ReplaceReceiver, ReplacementsCarryTheSpanOfTheirSelf) {
  struct SpanCase {
    Node node;
    const char* input;
    const char* expected;
    // For each output token: 'S' the span of `Self`, 'c' the call site, 'u'
    // the span of the same text in the input, '.' not checked.
    const char* spans;
    const char* self_ty = "Struct<T>";
  };
  // The `::` added before the arguments is at the call site in parsed code but takes the span of
  // `Self` in macro arguments: compare `SccSSS` for the expression with the `SSSSSS` inside
  // `uuuSSSSSSuuu`. A `::` that the user wrote can also be printed anew, as in `E::V { a }`, where
  // it is marked `c`.
  const SpanCase cases[] = {
      {Node::Type, "Self", "Struct<T>", "SSSS"},
      {Node::Type, "Self::A", "<Struct<T>>::A", "SSSSSSuuu"},
      {Node::Expr, "Self", "Struct::<T>", "SccSSS"},
      {Node::Expr, "Self::V", "<Struct<T>>::V", "SSSSSSuuu"},
      {Node::Pat, "Self::V(x)", "Struct::<T>::V(x)", "SccSSSccu.."},
      {Node::Expr, "m!(Self::X)", "m!(Struct::<T>::X)", "uuuSSSSSSuuu"},
      {Node::Expr, "m!(Self::V {})", "m!(E::V {})", "uuuSuuuu", "E<'a>"},
      {Node::Expr, "m!(self)", "m!(__self)", "uuuu"},
      {Node::Expr, "Self::V { a }", "E::V { a }", "Sccuuu", "E<'a>"},
  };
  for (const SpanCase& c : cases) {
    test::Lexed src = test::lex_ok(c.input);
    TokenStream out = replace(c.self_ty, c.node, src);
    ASSERT_TOKENS(out, c.expected) << c.input;
    // A row whose letters do not match the token count stops here, so the loop never reads past
    // the end of `spans`.
    ASSERT_EQ(out.flat_size(), std::string_view(c.spans).size()) << c.input;
    Span self_span{};
    // Each input has a single `Self` or `self`, so the last match found is the one that was
    // replaced.
    for (const Token& t : src.tokens.tokens()) {
      if (t.is_ident("Self") || t.is_ident("self")) self_span = t.span;
    }
    for (size_t i = 0; i < out.flat_size(); ++i) {
      const Token& t = out.tokens()[i];
      switch (c.spans[i]) {
        case 'S': EXPECT_EQ(t.span, self_span) << c.input << " token " << i << " " << t.text; break;
        case 'c': EXPECT_EQ(t.span, Span::call_site()) << c.input << " token " << i << " " << t.text; break;
        case 'u': {
          // A renamed token still points at the user's `self`, so that is the text to expect under
          // its span. For a group no text is compared and the string stays empty.
          std::string want = t.text == "__self" ? "self" : t.is_group() ? "" : std::string(t.text);
          if (t.is_group()) {
            // For a group the check is weaker: it must have a span other than the call site.
            EXPECT_NE(t.span, Span::call_site()) << c.input << " token " << i;
          } else {
            // Looks up the source text under the token's span, which shows that the token still
            // points at a piece of input with the same spelling.
            EXPECT_EQ(src.text_of(t), want) << c.input << " token " << i;
          }
          break;
        }
        default: break;
      }
    }
  }
}

// The stream is edited in place and the result tells whether anything was replaced. That has to
// hold for changes deep inside groups as well, as in `x(((self)))`. Longer identifiers such as
// `selfish`, and a `__self` already in place, do not count.
TEST(VisitTokenStream, ReportsWhetherItChangedAnything) {
  test::Lexed self_src = test::lex_ok("Struct<T>");
  syntax::TypePath self_path = parse_ok<syntax::TypePath>(self_src);
  utils::ReplaceReceiver visitor(self_path);
  struct TokCase {
    const char* input;
    bool changed;
    const char* expected;
  };
  const TokCase cases[] = {
      {"a + b::c (d [e])", false, "a + b::c (d [e])"},
      {"Self::new()", true, "Struct::<T>::new()"},
      {"Self: Tr", true, "Struct::<T>: Tr"},
      {"Self", true, "Struct::<T>"},
      {"x(((self)))", true, "x(((__self)))"},
      {"self::f", true, "__self::f"},
      {"__self selfish r#Selfish", false, "__self selfish r#Selfish"},
  };
  for (const TokCase& c : cases) {
    TokenStream tokens = test::tokens(c.input);
    // The visitor overwrites its argument, so a copy is kept for the comparison below.
    const TokenStream before = tokens;
    EXPECT_EQ(visitor.visit_token_stream(tokens), c.changed) << c.input;
    EXPECT_TOKENS(tokens, c.expected) << c.input;
    // When no change is reported, the spans must be untouched too, not just the text.
    if (!c.changed) {
      ASSERT_EQ(tokens.flat_size(), before.flat_size()) << c.input;
      for (size_t i = 0; i < tokens.flat_size(); ++i) EXPECT_EQ(tokens.tokens()[i].span, before.tokens()[i].span);
    }
  }
  // `Self:` followed by `:` with a joint first colon only.
  TokenStream tokens;
  // Built token by token because lexing `::` would join the colons. With both colons standing
  // alone there is no path separator, yet `Self` is still replaced and the two colons come out
  // separate.
  tokens.ident("Self").punct(':', Spacing::Alone).punct(':', Spacing::Alone).ident("x");
  EXPECT_TRUE(visitor.visit_token_stream(tokens));
  EXPECT_TOKENS(tokens, "Struct::<T> : : x");
}

// Only the exact identifier `fn` counts, at whatever depth. The raw `r#fn`, the string literal
// `"fn"` and longer names such as `fnord` do not, so macros that contain only those are still
// rewritten.
TEST(ContainsFn, FindsFnAtAnyDepth) {
  struct FnCase {
    const char* input;
    bool expected;
  };
  const FnCase cases[] = {
      {"", false},     {"fn", true},      {"a (b [c {fn}])", true}, {"fnord f_n \"fn\"", false},
      {"r#fn", false}, {"self.a", false}, {"x fn y", true},
  };
  for (const FnCase& c : cases) EXPECT_EQ(utils::contains_fn(test::tokens(c.input).range()), c.expected) << c.input;
}

TEST(PrependUnderscoreToSelf, RenamesOnlyTheSelfIdentifier) {
  test::Lexed src = test::lex_ok("self Self selfish __self");
  // Works on a copy, which leaves the lexed tokens as the reference for the original text and
  // spans.
  std::vector<Token> toks = src.tokens.tokens();
  EXPECT_TRUE(utils::prepend_underscore_to_self(toks[0]));
  EXPECT_EQ(toks[0].text, "__self");
  // The longer name keeps the old span, so diagnostics still point at the `self` the user wrote.
  EXPECT_EQ(toks[0].span, src.tokens.tokens()[0].span);
  // The remaining tokens must return false and keep their text. The last one, `__self`, shows that
  // a token already renamed gets no second prefix.
  for (size_t i = 1; i < toks.size(); ++i) {
    EXPECT_FALSE(utils::prepend_underscore_to_self(toks[i])) << toks[i].text;
    EXPECT_EQ(toks[i].text, src.tokens.tokens()[i].text);
  }
}

}  // namespace
}  // namespace vantrel
