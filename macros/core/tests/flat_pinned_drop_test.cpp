// #[pinned_drop] on the flat tree against the value tree's expansion: on
// every input both give the same tokens (texts, kinds, delimiters, both
// delimiter spans, spacing, extents), rewritten blocks and errors with
// their placeholders alike.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "../fuzz/corpus.h"
#include "../fuzz/pipeline.h"
#include "flat/pinned_drop.h"
#include "lex/lexer.h"
#include "lex/source_map.h"
#include "pinned_drop/pinned_drop.h"
#include "support/test_support.h"
#include "syntax/syntax.h"

namespace vantrel {
namespace {

// The value tree's expansion as the entry point runs it.
TokenStream value_expansion(const TokenStream& args, TokenRange input) {
  // The whole input has to parse as one impl block. If it does not, the parser's error is the
  // output and `args` is never looked at, so for bad arguments on a bad item the flat version must
  // report the item's error too. Otherwise the parsed block is moved into the expansion.
  Result<syntax::ItemImpl> item = syntax::parse_all<syntax::ItemImpl>(input);
  if (!item.ok()) return item.error().to_compile_error();
  return pinned_drop::attribute(args, std::move(item).value());
}

// Renders one token for a failure message, showing what matters for its kind, so that two tokens
// that print alike in source, such as a joint and an alone `+`, can be told apart.
std::string describe(const Token& t) {
  std::ostringstream s;
  switch (t.kind) {
    case TokenKind::Ident: s << "ident `" << t.ident_text() << "`"; break;
    case TokenKind::Punct:
      // Joint means that the next punctuation character follows directly, as between the two
      // colons of `::`. Printing the stream as text may hide this difference.
      s << "punct `" << t.text.view() << "` " << (t.spacing == Spacing::Joint ? "joint" : "alone");
      break;
    case TokenKind::Literal: s << "literal " << t.text.view(); break;
    case TokenKind::Group:
      // The delimiter is printed as its enumerator's number. The closing span is shown here and
      // the opening one below, because a group carries two spans and either may be the one that
      // differs.
      s << "group " << static_cast<int>(t.delim) << " extent " << t.extent << " close span " << t.span_close.id;
      break;
  }
  s << " span " << t.span.id;
  return s.str();
}

// Every field of every token equal.
::testing::AssertionResult same_output(const TokenStream& want, const TokenStream& got) {
  const std::vector<Token>& a = want.tokens();
  const std::vector<Token>& b = got.tokens();
  // The `||` carries the loop to the end of the longer stream. With 3 tokens against 5 and the
  // first three equal, i = 3 reaches the length report; if token 1 already differs, that token is
  // reported instead, which is usually nearer to the cause.
  for (size_t i = 0; i < a.size() || i < b.size(); ++i) {
    // Also keeps the indexing below in bounds, since past this point both streams have a token at
    // i.
    if (i >= a.size() || i >= b.size()) {
      return ::testing::AssertionFailure() << "lengths differ (" << a.size() << " and " << b.size() << ")"
                                           << "\n  value: " << want.to_string() << "\n  flat:  " << got.to_string();
    }
    const Token& x = a[i];
    const Token& y = b[i];
    // The delimiter and the closing span are compared for groups only, as the other kinds have
    // neither. Spans are part of the comparison because they decide where the compiler places its
    // messages and how names resolve, so equal text alone is not enough.
    const bool same = x.kind == y.kind && x.text == y.text && x.span == y.span && x.raw == y.raw &&
                      x.spacing == y.spacing && x.extent == y.extent &&
                      (!x.is_group() || (x.delim == y.delim && x.span_close == y.span_close));
    if (!same) {
      return ::testing::AssertionFailure() << "token " << i << ": value " << describe(x) << ", flat " << describe(y)
                                           << "\n  value: " << want.to_string() << "\n  flat:  " << got.to_string();
    }
  }
  return ::testing::AssertionSuccess();
}

// The trees of `in` with every `@[...]` made an invisible group (spans of
// the brackets kept), as macro_rules hands over fragments.
void invisible_groups(TokenRange in, TokenStream& out) {
  // Steps from tree to tree, not from token to token: a group is passed over as a whole here, and
  // its contents are handled by the recursive call. Stepping by token would emit the contents
  // twice.
  for (const Token* t = in.begin(); t != in.end(); t = TokenRange::next_tree(t)) {
    // The bound is tested before t[1] is read, and it is the end of the current group's contents,
    // so an `@` that comes last in a group is not paired with what follows the group. A real
    // binding such as `x @ [a]` would be taken for a marker too, so cases cannot use that pattern.
    const bool marker = t->is_punct('@') && t + 1 < in.end() && t[1].is_group(Delimiter::Bracket);
    // Moves from the `@` to its bracket group. The `@` itself is never written out, and the loop's
    // own step then continues after the group.
    if (marker) ++t;
    // Tokens outside the marker notation are copied unchanged, spans included, so both expansions
    // see what the lexer produced.
    if (!t->is_group()) {
      out.push(*t);
      continue;
    }
    // Groups are rebuilt rather than copied, because each `@` dropped inside makes the contents
    // one token shorter. In `@[[Self::N]]` the outer bracket becomes invisible while the inner
    // one, having no `@` before it, stays a bracket.
    const size_t g = out.open_group(marker ? Delimiter::None : t->delim, t->span, t->span_close);
    // The recursion makes markers work at any depth: for `@[@[Self::N] + 1]` it turns the inner
    // group invisible as well, then copies `+` and `1` after it.
    invisible_groups(TokenRange::group_contents(t), out);
    out.close_group(g);
  }
}

// Refused input expands to output that begins with a `compile_error` call, placeholders coming
// after it, so the first token decides. The emptiness test has to come first, because there may be
// no token to look at.
bool is_error(const TokenStream& out) { return !out.empty() && out.tokens()[0].is_ident("compile_error"); }

// Runs both expansions on `#[pinned_drop(args)] impl`; `error` says which
// kind of output the case is meant to have.
void expect_same(std::string_view args, std::string_view impl, bool error) {
  // Attaches the attribute and the block to each failure below, since the cases come from a table
  // and share their line numbers.
  SCOPED_TRACE(std::string("#[pinned_drop(") + std::string(args) + ")] " + std::string(impl));
  lex::SourceMap map;
  // The arguments are used just as lexed. Only the block goes through invisible_groups, so the
  // `@[...]` notation has no special meaning in `args`.
  auto a = lex::lex(args, map, "args");
  auto i = lex::lex(impl, map, "impl");
  // A failed ASSERT returns from this function only, so the caller goes on with its next case. It
  // also guards the value() calls below.
  ASSERT_TRUE(a.ok() && i.ok());
  // Owns the rewritten tokens. Both expansions read ranges into it, so it must stay unchanged and
  // alive until they have run.
  TokenStream input;
  invisible_groups(i.value().range(), input);
  const TokenStream value = value_expansion(a.value(), input.range());
  TokenStream flat;
  // An internal error counts as a failure of this case alone and does not end the whole table. The
  // early return avoids a second report that compares the value tree's output with an empty
  // stream.
  try {
    flat = flat::pinned_drop_attribute(a.value(), input.range());
  } catch (const InternalError& e) {
    ADD_FAILURE() << "internal error: " << e.what();
    return;
  }
  // Agreement is not enough: a typo in an accepted case would make both sides refuse it with the
  // same error and still pass. Checking the kind of output keeps each case testing what it was
  // written for.
  EXPECT_EQ(is_error(value), error) << value.to_string();
  EXPECT_TRUE(same_output(value, flat));
}

// `impl<generics> PinnedDrop for self_ty { fn drop(self: Pin<&mut Self>) { body } }`
std::string drop_body(std::string_view self_ty, std::string_view body, std::string_view generics = "<'a, T>") {
  // The generics default to `<'a, T>` even where the self type uses neither. With `S` and `self;`
  // the result is `impl<'a, T> PinnedDrop for S { fn drop(self: Pin<&mut Self>) { self; } }`. The
  // views are copied into strings so that `+` can join them.
  return "impl" + std::string(generics) + " PinnedDrop for " + std::string(self_ty) +
         " { fn drop(self: Pin<&mut Self>) { " + std::string(body) + " } }";
}

// The block is an owned string because many cases build theirs with drop_body, whose result would
// otherwise be gone once the table is initialized.
struct Case {
  const char* args;
  std::string impl;
  bool error;
};

// Compares the full output for each case, and also checks whether a case is refused or accepted as
// its row says. Adding a case takes only a new row.
TEST(FlatPinnedDrop, ExpandsAsTheValueTreeDoes) {
  // A row holds the attribute's arguments, the block and whether the output is an error. Where an
  // invisible group sits can change the outcome: `fn @[drop](...)` is accepted, while `self:
  // @[Pin<&mut Self>]` is refused. The row with 200 nested parentheses is accepted and so marks a
  // depth that must keep working, in contrast to the 3000 levels of the next test.
  const Case cases[] = {
      // Arguments, checked first.
      {"x", "impl PinnedDrop for S { fn drop(self: Pin<&mut Self>) {} }", true},
      {"a = 1", "impl S {}", true},
      {"x, y", "impl S {}", true},
      {"<T as U>::V", "impl<T> S<T> where T: Copy {}", true},
      {"/// d", "impl [S] {}", true},
      {"x", "fn f() {}", true},
      // Input that is not an impl block.
      {"", "struct S;", true},
      {"", "fn f() {}", true},
      {"", "impl S {} fn f() {}", true},
      {"", "impl S", true},
      {"", "", true},
      {"", "#[a]", true},
      {"", "#[a] pub", true},
      // The impl block.
      {"", "#[pinned_drop] impl PinnedDrop for S { fn drop(self: Pin<&mut Self>) {} }", true},
      {"", "#[inline] #[pinned_drop(x)] impl S {}", true},
      {"", "#[pinned_drop = 1] impl S {}", true},
      {"", "impl S { fn drop(self: Pin<&mut Self>) {} }", true},
      {"", "impl vantrel::PinnedDrop for S { fn drop(self: Pin<&mut Self>) {} }", true},
      {"", "impl Drop for S { fn drop(&mut self) {} }", true},
      {"", "impl ::PinnedDrop for S {}", true},
      {"", "impl PinnedDrop<T> for S {}", true},
      {"", "unsafe impl PinnedDrop for S {}", true},
      {"", "impl PinnedDrop for S {}", true},
      {"", "impl PinnedDrop for S { #![inner] }", true},
      {"", "#[doc = \"d\"] impl !PinnedDrop for S {}", true},
      {"", "impl PinnedDrop for &S { fn drop(self: Pin<&mut Self>) {} }", true},
      {"", "impl PinnedDrop for (A, B) { fn drop(self: Pin<&mut Self>) {} }", true},
      {"", "impl PinnedDrop for @[&S] { fn drop(self: Pin<&mut Self>) {} }", true},
      {"", "impl [S] {}", true},
      // Items of the block.
      {"", "impl PinnedDrop for S { const A: u8 = 0; fn drop(self: Pin<&mut Self>) {} }", true},
      {"", "impl PinnedDrop for S { #[a] pub const _: u8 = 0; }", true},
      {"", "impl PinnedDrop for S { type A = u8; }", true},
      {"", "impl PinnedDrop for S { fn drop(self: Pin<&mut Self>) {} const A: u8 = 0; }", true},
      {"", "impl PinnedDrop for S { fn drop(self: Pin<&mut Self>) {} fn drop(self: Pin<&mut Self>) { x } }", true},
      {"", "impl PinnedDrop for S { fn drop(self: Pin<&mut Self>) {} fn f() {} }", true},
      {"", "impl PinnedDrop for S { fn dropp(self: Pin<&mut Self>) {} }", true},
      {"", "impl PinnedDrop for S { fn r#drop(self: Pin<&mut Self>) {} }", true},
      {"", "impl PinnedDrop for S { m!(); fn drop(self: Pin<&mut Self>) {} }", true},
      {"", "impl PinnedDrop for S { fn drop(self: Pin<&mut Self>) {} m! {} }", true},
      {"", "impl PinnedDrop for S { fn drop(self: Pin<&mut Self>); }", true},
      // The signature.
      {"", "impl PinnedDrop for S { fn drop(self: Pin<&mut Self>) -> u8 {} }", true},
      {"", "impl PinnedDrop for S { fn drop(&mut self, x: u8) -> Option<()> {} }", true},
      {"", "impl PinnedDrop for S { fn drop(self: Pin<&mut Self>) -> ((),) {} }", true},
      {"", "impl PinnedDrop for S { fn drop() {} }", true},
      {"", "impl PinnedDrop for S { fn drop<T: Fn()>() {} }", true},
      {"", "impl PinnedDrop for S { fn drop(self: Pin<&mut Self>, x: u8) {} }", true},
      {"", "impl PinnedDrop for S { fn drop(self: Pin<&mut Self>, x: u8,) {} }", true},
      {"", "impl PinnedDrop for S { fn drop(#[a] x: u8, y: u8) {} }", true},
      {"", "impl PinnedDrop for S { fn drop(&mut self) {} }", true},
      {"", "impl PinnedDrop for S { fn drop(&'a mut self) {} }", true},
      {"", "impl PinnedDrop for S { fn drop(self) {} }", true},
      {"", "impl PinnedDrop for S { fn drop(mut self) {} }", true},
      {"", "impl PinnedDrop for S { fn drop(self: Pin<&Self>) {} }", true},
      {"", "impl PinnedDrop for S { fn drop(self: Box<Self>) {} }", true},
      {"", "impl PinnedDrop for S { fn drop(this: Pin<&mut Self>) {} }", true},
      {"", "impl PinnedDrop for S { fn drop(self: Pin<&mut S>) {} }", true},
      {"", "impl PinnedDrop for S { fn drop(self: Pin<&mut Self, X>) {} }", true},
      {"", "impl PinnedDrop for S { fn drop(self: Pin<*mut Self>) {} }", true},
      {"", "impl PinnedDrop for S { fn drop(self: Pin<&mut &mut Self>) {} }", true},
      {"", "impl PinnedDrop for S { fn drop(self: Pin<&mut Self::A>) {} }", true},
      {"", "impl PinnedDrop for S { fn drop(self: Pin<@[&mut Self]>) {} }", true},
      {"", "impl PinnedDrop for S { fn drop(self: <X as Y>::Pin<&mut Self>) {} }", true},
      {"", "impl PinnedDrop for S { fn drop(self: Pin<&mut <Self as D>::T>) {} }", true},
      {"", "impl PinnedDrop for S { fn drop(self: Pin(&mut Self)) {} }", true},
      {"", "impl PinnedDrop for S { fn drop(self: r#Pin<&mut Self>) {} }", true},
      {"", "impl PinnedDrop for S { unsafe fn drop(self: Pin<&mut Self>) {} }", true},
      {"", "impl PinnedDrop for S { unsafe fn drop(&mut self) {} }", true},
      {"", "impl<T: Unpin> PinnedDrop for Struct<T> where T: Send { fn drop(self: Pin<&Self>) {} }", true},
      {"", "impl<'a, T = u8> PinnedDrop for a::S<'a, T> {}", true},
      {"", "impl<T: Copy = u8, 'a: 'b, const N: usize = 3, U:, #[a] V> PinnedDrop for S<T, N> {}", true},
      {"", "impl<T, 'a,> PinnedDrop for S<'a, T> {}", true},
      {"", "impl<> PinnedDrop for S where {}", true},
      {"", "impl<T> PinnedDrop for @[S<T>] {}", true},
      // Accepted blocks.
      {"", "impl PinnedDrop for S { fn drop(self: Pin<&mut Self>) -> () {} }", false},
      {"", "impl<'a> PinnedDrop for S<'a> { fn drop(mut self: core::pin::Pin<&'a mut Self>) {} }", false},
      {"", "impl PinnedDrop for S { fn drop(self: ::core::pin::Pin<&mut Self>,) {} }", false},
      {"", "impl PinnedDrop for S { #[inline] fn drop<U>(self: Pin<&mut Self>) where U: Copy {} }", false},
      {"", "impl PinnedDrop for S { default fn drop(self: Pin<&mut Self>) {} }", false},
      {"", "impl PinnedDrop for S { pub(crate) const async extern \"C\" fn drop(self: Pin<&mut Self>) {} }", false},
      {"", "impl PinnedDrop for S { fn drop(#[a] self: Pin<&mut Self>) { #![b] #![c] } }", false},
      {"", "impl PinnedDrop for S { fn drop<>(self: Pin<&mut Self>) where {} }", false},
      {"", "impl<> PinnedDrop for S where { fn drop(self:Pin<&mut Self>){} }", false},
      {"", "impl PinnedDrop for S { fn drop(self: Pin<&mut Self>, ...) {} }", false},
      {"", "#[a] #[b] default impl !PinnedDrop for S { #![c] fn drop(self: Pin<&mut Self>) {} }", false},
      {"",
       "#[cfg(all())] impl<T: Unpin> PinnedDrop for Struct<T> where T: Send {"
       "  #[inline] fn drop(mut self: Pin<&mut Self>) {"
       "    #![allow(unused)]"
       "    let _ = self.a;"
       "    let _ = Self::CONST;"
       "    self.method();"
       "    __drop_inner();"
       "    fn nested(&self) -> Self { Self }"
       "  }"
       "}",
       false},
      {"", "impl PinnedDrop for Struct { fn drop(self: core::pin::Pin<&mut Self>) {} }", false},
      {"",
       "impl<'a, T> PinnedDrop for E<'a, T> { fn drop(self: Pin<&'a mut Self>) -> () {"
       "  if let Self::A { x } = &*self { m!(self, Self::B) } } }",
       false},
      // Invisible groups around the trait path and the self type.
      {"", "impl<T> @[PinnedDrop] for S<T> { fn drop(self: Pin<&mut Self>) { let _: Self = Self::V; } }", false},
      {"", "impl<T> PinnedDrop for @[S<T>] { fn drop(self: Pin<&mut Self>) { let _: Self = Self::V; } }", false},
      {"", "impl<T> @[PinnedDrop] for @[@[S<T>]] { fn drop(self: Pin<&mut Self>) { m!(Self); } }", false},
      // `Self` and `self` in every position.
      {"", drop_body("Struct<T>", "let _: Self; let _: Option<Box<Self>>; let _: Self::Assoc;"), false},
      {"", drop_body("Struct<T>", "let _: Self::A::B<C>; let _: [u8; Self::LEN]; let _: &'a mut (Self, [Self]);"),
       false},
      {"", drop_body("Struct<T>", "let _: fn(Self) -> Self; let _: <Self as Tr>::A; let _: <Self>::A;"), false},
      {"", drop_body("Struct<T>", "let _: Self<X>::A; let _: ::Self::A; let _: a::Self; let _: m!(Self);"), false},
      {"", drop_body("Struct<T>", "let _: Self<>::A; let _ = Self::<>::A; let _ = Self::<>; let Self::<>(a) = x;"),
       false},
      {"", drop_body("Struct", "let _: Self = Self; let _ = Self::V { a }; let Self::V { a } = x;"), false},
      {"", drop_body("a::Struct<'a, T, N>", "let _: Self = Self;"), false},
      {"", drop_body("Struct<T>", "Self::new(); Self; Self(a); Self { a: 1 }; Self::V { a };"), false},
      {"", drop_body("a::Struct<T>", "self.a + self.f(); self::f(); f::<Self>(self); self as Self;"), false},
      {"", drop_body("Struct<T>", "|x: Self| -> Self { x }; println!(\"{}\", self.a); m!(Self::X); m!(Self);"), false},
      {"", drop_body("Struct<T>", "m!([self], {Self: self}); m!(fn f(&self) {} self.a); m!((fn) Self self);"), false},
      {"", drop_body("Struct<T>", "self::m!(self); m!('Self Self 'self self r#Selfish); m!();"), false},
      {"", drop_body("E<T>", "matches!(x, Self::V { .. } | Self::W(_) | Self::U);"), false},
      {"", drop_body("E", "matches!(x, Self::V { .. } | Self::W(_));"), false},
      {"", drop_body("E<'a, T>", "m!(Self::V { a }, Self::V(b), Self::new(), Self { c });"), false},
      {"", drop_body("E<'a>", "m!(Self::V::W {}, Self::V); m!(Self :: V {}); m!(Self::V);"), false},
      {"", drop_body("a::B<C>::E<'a>", "m!(Self); let _ = Self; let Self::V { a } = x; let _ = Self::V {};"), false},
      {"", drop_body("a::B<C>::E<'a>", "let _: Self::A = Self::A; let Self::V(a) = x;"), false},
      {"", drop_body("Struct<T>", "m!(self::f()); let Self { a, .. } = x; let Self::V(x) = y; let Self::V = y;"),
       false},
      {"", drop_body("Struct<T>", "let Self = y; let (Self::A | Self::B(_)) = y; let Self(a, Self::V { b }) = y;"),
       false},
      {"", drop_body("E<'a, T, N>", "let _ = Self::V { a }; let Self::V { a, .. } = x; let Self::V(x) = y;"), false},
      {"", drop_body("m::E<'_>", "let Self::V { a } = x;"), false},
      {"", drop_body("S<'a, T, N>", "let _ = Self { a }; let Self { a } = x; let _ = Self::V(x);"), false},
      {"", drop_body("E<'a>", "let Self::V = x; let _ = Self::V::<X> { a }; let _ = Self::A::B { a };"), false},
      {"", drop_body("E<T, N>", "let _ = Self::V { a }; let _ = Self::V::<> { a }; let _ = Self::<>::V { a };"), false},
      {"", drop_body("S::<'a, T>", "let _ = Self::V { a }; m!(Self::V { a }, Self); let _ = Self;"), false},
      {"", drop_body("Struct<T>", "let x: Self = Self::new(); x.g(self)"), false},
      {"", drop_body("Struct<T>", "m!(self); m! { self.a } m![Self]; m! { self.a };"), false},
      {"", drop_body("Struct<T>", "fn f(&self) -> Self { Self } impl S { fn g(self) -> Self { self } }"), false},
      {"", drop_body("Struct<T>", "struct X(Box<Self>); const C: Self = Self; static X: Self = Self;"), false},
      {"", drop_body("Struct<T>", "macro_rules! m { () => { self.a + Self::C } }"), false},
      {"", drop_body("Struct<T>", "macro_rules! m { () => { fn f(&self) {} } } a::macro_rules!(self);"), false},
      {"", drop_body("Struct<T>", "struct F { pub(self) a: [Self; 2] } let _ = S { pub_: self };"), false},
      {"", drop_body("Struct<T>", "let x = a::b::<T>(c); m!(x, y); <T as Tr>::f(x)"), false},
      {"", drop_body("Struct<T>", "match x { S { a, .. } => f!(a), _ => {} }"), false},
      {"", drop_body("Struct<T>", "let _ = <Self as Tr>::f; let _ = <Self>::f(self); let _ = Self::f::<Self>;"), false},
      {"", drop_body("Struct<T>", "#[self] let _ = 1; let _ = &raw const self; let _ = async { self }.await;"), false},
      {"", drop_body("Struct<T>", "'a: loop { break 'a self; } let _ = [self; 3]; let _ = (self,); self?;"), false},
      {"",
       "impl<U: PartialEq<Self>> PinnedDrop for Struct<U> where Self: Copy, [Self; 2]: Tr<Self::A> {"
       " fn drop(self: Pin<&mut Self>) {} }",
       false},
      {"",
       "impl<'a, T: Tr<Self> = Self, const N: usize = { Self::N }> PinnedDrop for S<'a, T, N> where T: Copy"
       " { fn drop<U: Tr<Self>>(self: Pin<&'a mut Self>) -> () where Self: Sized { self.f() } }",
       false},
      // Changed fragments become parentheses, unchanged ones stay.
      {"", drop_body("S", "2 * @[Self::N + 1]; 2 * @[self.x + 1]; 2 * @[N + 1];"), false},
      {"", drop_body("S", "let _: &@[dyn Tr<Self> + Send]; let _: &@[dyn Tr<u8> + Send]; let _: @[Self];"), false},
      {"", drop_body("S", "m!(2 * @[Self::N + 1]); m!(2 * @[self.x + 1]); m!(@[-Self::N].pow(2));"), false},
      {"", drop_body("S", "m!(&@[dyn Tr<Self> + Send]); m!(x, &@[Self::A | Self::B]); m!(@[Self { a: 1 }]);"), false},
      {"", drop_body("S", "m!(2 * @[Self::N]); m!(2 * @[Self::f(1)]); m!(2 * @[self.x.f()[0]?]);"), false},
      {"", drop_body("S", "m!(2 * @[[Self::N]]); m!(@[let y = Self::N]); m!(2 * @[N + 1] * Self::N);"), false},
      {"", drop_body("S", "m!(@[@[Self::N] + 1]); m!(@[Self]); m!(@[Self::f]);"), false},
      {"", drop_body("S", "let _ = @[@[Self::N] + 1]; let _ = @[a] + @[self]; let @[Self::V] = x;"), false},
      {"", drop_body("S<'a>", "m!(@[Self::V {}] + @[Self::V {} + 1]); m!(@[Self + Self]);"), false},
      {"", drop_body("S", "let @[x] = y; let (@[a], @[Self(b)]) = y; let _ = S { a: @[self] }; f(@[1], @[self]);"),
       false},
      {"", "impl<T: @[Tr]> @[PinnedDrop] for S<T> where @[T]: @[Copy] { fn drop(self: Pin<&mut Self>) {} }", false},
      {"", "impl<T: @[Tr]> @[PinnedDrop] for S<T> where @[T]: @[Copy] {}", true},
      {"", drop_body("<X as Y>::Z", "let _ = Self; m!(Self); let _: Self = Self::V { a };"), false},
      {"", drop_body("S<Vec<T>>", "let _: Self = Self::<>::new(); m!(Self::V {}, Self);"), false},
      {"", drop_body("S<'a, Vec<T>>", "let Self::V { a } = Self::V { a: Self::W(1) };"), false},
      {"", drop_body("a<'a>::S<'a, Vec<T>>", "let Self::V { a } = x; m!(Self::V {}, Self);"), false},
      {"", drop_body("S<T>", "let _ = Self::V::W { a }; let _ = <Self>::V { a }; let _ = Self::V(Self);"), false},
      {"", drop_body("S<T>", "let _ = async move |x: Self| self; let _ = x as Self as u8;"), false},
      {"", drop_body("S<T>", "let _ = || self; let _ = move || Self::f(); let _ = | | 1; let _ = async || {};"), false},
      {"", "impl<const N: usize = { (|| 1)() }> PinnedDrop for S<N> { fn drop(self: Pin<&mut Self>) {} }", false},
      {"", "impl<const N: usize = { (|| 1)() }> PinnedDrop for S<N> {}", true},
      {"", "impl PinnedDrop for S { /// d\n #[inline] pub unsafe extern \"C\" fn drop(self: Pin<&mut Self>) {} }",
       true},
      {"", "impl PinnedDrop for S { /** d */ pub extern fn drop(mut self: Pin<&mut Self>) { self; } }", false},
      {"", "/// a\n impl PinnedDrop for S { //! b\n /// c\n fn drop(self: Pin<&mut Self>) { //! d\n self; } }", false},
      {"", "/** a */ #[pinned_drop] impl S {}", true},
      // Invisible groups in odd places.
      {"", "impl PinnedDrop for S { fn drop(@[self]: Pin<&mut Self>) {} }", false},
      {"", "impl PinnedDrop for S { fn drop(@[mut self: Pin<&mut Self>]) {} }", false},
      {"", "impl PinnedDrop for S { @[fn drop(mut self: Pin<&mut Self>) { self; }] }", false},
      {"", "impl PinnedDrop for S { fn @[drop](self: Pin<&mut Self>) {} }", false},
      {"", "impl PinnedDrop for S { fn drop(self: @[Pin<&mut Self>]) {} }", true},
      {"", "impl PinnedDrop for S { fn drop(self: Pin<&mut @[Self]>) {} }", true},
      {"", "impl PinnedDrop for S { fn drop(self: Pin<&mut Self>) -> @[()] {} }", true},
      {"", "impl PinnedDrop for S { fn drop(self: Pin<&mut Self>) @[{ self; }] }", false},
      {"", "@[#[a]] impl PinnedDrop for S { fn drop(self: Pin<&mut Self>) {} }", false},
      {"", "impl PinnedDrop for S { #[a] @[pub] fn drop(self: Pin<&mut Self>) {} }", false},
      {"", "impl@[<T>] PinnedDrop for S<T> { fn drop(self: Pin<&mut Self>) {} }", false},
      {"", "impl<T> PinnedDrop for S<T> where @[T: Copy] { fn drop(self: Pin<&mut Self>) {} }", true},
      {"", drop_body("S", "@[let x = self;] @[self;] @[m!(self)]; @[fn f() {}] @[Self::f()];"), true},
      {"", drop_body("S", "let x = @[@[self].f(@[Self])]; match @[x] { @[Self::V] => {} @[_] if @[self] => {} }"),
       false},
      // Where macro_rules fragments of the other kinds arrive.
      {"", "#[@[cfg(all())]] impl PinnedDrop for S { #[@[inline]] fn drop(self: Pin<&mut Self>) { #![@[allow(x)]] } }",
       false},
      {"", "impl PinnedDrop for S { @[pub(crate)] fn drop(self: Pin<&mut Self>) @[{ let _ = @[1] + @[self.x]; }] }",
       false},
      {"", drop_body("S", "@[let x: @[Self] = @[Self::new()];] @[fn f() {}] @[m!(self)]; let @[Self { a }] = x;"),
       false},
      {"", "#[@[pinned_drop]] impl PinnedDrop for S { fn drop(self: Pin<&mut Self>) {} }", true},
      {"", "impl PinnedDrop @[for E { fn drop(self: Pin<&mut Self>) { self; } }]", false},
      {"", "impl PinnedDrop @[for E {}]", true},
      {"", drop_body("S", std::string(200, '(') + "self" + std::string(200, ')') + ";"), false},
      // Subtrees without `self` or `Self` beside, around and between ones with them.
      {"", drop_body("S", "let a = (1 + f(x)) * [g(2), h(self)][0]; { { x } { Self::f(y) } } f(g(m!(self)), a);"),
       false},
      {"", drop_body("S<'a>", "match x { A(b) => @[b + 1], Self::V { c } => @[c + self.d], _ => m!(e) }"), false},
  };
  // Record that the table still holds cases of both kinds, so that it cannot shrink to one kind
  // unnoticed.
  bool refused = false, accepted = false;
  for (const Case& c : cases) {
    expect_same(c.args, c.impl, c.error);
    refused = refused || c.error;
    accepted = accepted || !c.error;
  }
  EXPECT_TRUE(refused && accepted);
}

// Input nested too deeply is refused by both with the parser's message,
// without a crash (where the parsers stop is theirs to agree on).
TEST(FlatPinnedDrop, RefusesInputNestedTooDeeply) {
  // Each delimiter leads the parsers through a different recursion: arrays, parenthesized
  // expressions and blocks.
  for (const char* open : {"[", "(", "{"}) {
    // The lambda is called on the spot, which lets the finished text be const.
    const std::string body = [&] {
      std::string s;
      // All openers come first, then as many closers; two levels of `[` would give `[[]]`. Unlike
      // angle brackets these are real groups, so the text must balance for the lexer to accept it.
      for (int i = 0; i < 3000; ++i) s += open;
      // Every level uses the same delimiter, so one closer repeated is enough and the order needs
      // no care.
      for (int i = 0; i < 3000; ++i) s += *open == '[' ? "]" : *open == '(' ? ")" : "}";
      return s;
    }();
    test::Lexed src = test::lex_ok(drop_body("S", body));
    // The flat expansion is called directly and not through expect_same, which would also demand
    // equal spans and so the same stopping point in both parsers.
    const TokenStream flat = flat::pinned_drop_attribute(TokenStream(), src.range());
    ASSERT_TRUE(is_error(value_expansion(TokenStream(), src.range()))) << open;
    // Has to stop the test on failure, because the next line indexes into the error output.
    ASSERT_TRUE(is_error(flat)) << open;
    // Groups are stored flat, with their contents right after them, so tokens 0 to 3 are
    // `compile_error`, `!`, the group and the message literal.
    EXPECT_EQ(flat.tokens()[3].text, string_literal("nesting too deep")) << open;
  }
}

// The source of the file `rel` under the repository's root.
std::string read_repo_file(const std::filesystem::path& path) {
  // A file that cannot be opened gives an empty string, not an error, so the caller has to check
  // for that. The stream buffer iterators read each character, whitespace included, which keeps
  // the source text exact.
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every item marked `#[pinned_drop...]` at the top level of the pinned-drop
// UI cases and runtime tests expands alike; returns how many there were.
TEST(FlatPinnedDrop, ExpandsTheRepositorysPinnedDropItemsAsTheValueTreeDoes) {
  // Four steps up from this file's path: tests, core, macros, then the root. The count has to
  // change if the file moves to another depth, and the sources must be present where the test
  // runs.
  const std::filesystem::path root =
      std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path();
  std::vector<std::filesystem::path> files;
  // Does not descend into subdirectories, and throws if the directory is missing, which fails the
  // test.
  for (const auto& e : std::filesystem::directory_iterator(root / "ui/tests/ui/pinned_drop")) {
    // Takes the Rust sources only, so that other files kept beside the cases are not lexed as
    // Rust.
    if (e.path().extension() == ".rs") files.push_back(e.path());
  }
  for (const char* f : {"vantrel/tests/pinned_drop.rs", "vantrel/tests/pinned_drop_body.rs"}) files.push_back(root / f);
  size_t items = 0, refused = 0;
  for (const auto& path : files) {
    SCOPED_TRACE(path.string());
    const std::string source = read_repo_file(path);
    // Catches a file that is missing or was renamed, which would otherwise pass as a source
    // without items.
    ASSERT_FALSE(source.empty());
    lex::SourceMap map;
    auto lexed = lex::lex(source, map, path.string());
    ASSERT_TRUE(lexed.ok());
    const TokenRange all = lexed.value().range();
    // Visits top-level trees only, so attributes inside modules or function bodies are not found.
    // After a match the walk continues through the item's own tokens instead of jumping past them,
    // which does no harm because an item's body is a single tree.
    for (const Token* t = all.begin(); t != all.end(); t = TokenRange::next_tree(t)) {
      // The end test must come before t[1] is read. An inner attribute such as `#![allow(x)]` does
      // not match, as `!` stands between the `#` and the bracket.
      if (!t->is_punct('#') || t + 1 == all.end() || !t[1].is_group(Delimiter::Bracket)) continue;
      const TokenRange attr = TokenRange::group_contents(t + 1);
      // Looks at the first token only, so an attribute written with a longer path before the name
      // is passed over.
      if (attr.empty() || !attr.begin()->is_ident("pinned_drop")) continue;
      TokenStream args;
      // The size test guards the access to the second token. A bare `#[pinned_drop]` leaves `args`
      // empty; for `#[pinned_drop(x)]` it becomes `x` without the parentheses, the form in which
      // the expansions take their arguments.
      if (attr.flat_size() > 1 && attr.begin()[1].is_group(Delimiter::Parenthesis)) {
        args.append(TokenRange::group_contents(attr.begin() + 1));
      }
      // The item after the attribute, as far as the value parser reads one.
      const Token* begin = TokenRange::next_tree(t + 1);
      syntax::ParseStream ps(TokenRange(begin, all.end()));
      // Any kind of item will do, not just impl blocks, since the attribute on something else must
      // be refused alike. Text that does not parse as an item is skipped because its end could not
      // be found.
      if (!syntax::parse_item(ps).ok()) continue;
      // The parser is used only to find the end: the item runs up to the first token it left
      // unread.
      const TokenRange item(begin, ps.rest().begin());
      const TokenStream value = value_expansion(args, item);
      EXPECT_TRUE(same_output(value, flat::pinned_drop_attribute(args, item))) << to_string(item);
      ++items;
      // Tallies the refused items, so the checks after the loop can tell whether both outcomes
      // really occurred.
      refused += is_error(value) ? 1 : 0;
    }
  }
  // Without a lower limit the test would pass with nothing compared, for example if the attribute
  // were no longer recognized.
  EXPECT_GE(items, 30u);
  // Together with the next check this requires more than ten refused items and at least one
  // accepted one.
  EXPECT_GT(refused, 10u);
  EXPECT_LT(refused, items);
}

// The fuzz targets' #[pinned_drop] seeds expand alike too.
TEST(FlatPinnedDrop, ExpandsTheFuzzSeedsAsTheValueTreeDoes) {
  size_t seeds = 0;
  // The corpus is located from this file's own path, so the seeds are read from the source tree.
  for (const auto& in : fuzz::load_corpus(fuzz::corpus_dir_from(__FILE__))) {
    // The corpus is shared with other macros, whose seeds mean nothing to this expansion.
    if (in.macro != VANTREL_MACRO_PINNED_DROP) continue;
    SCOPED_TRACE(in.name);
    // Splits a seed into the attribute's arguments and the item it is applied to. Seeds have no
    // expected outcome of their own: only agreement is tested.
    auto call = fuzz::lex_call(in.macro, in.text);
    // Must stop the test if the seed does not lex, since the call is dereferenced right after.
    ASSERT_TRUE(call);
    EXPECT_TRUE(same_output(value_expansion(call->args, call->input.range()),
                            flat::pinned_drop_attribute(call->args, call->input.range())));
    ++seeds;
  }
  // Keeps the test from passing on a corpus that is empty or no longer holds seeds for this macro.
  EXPECT_GE(seeds, 10u);
}

}  // namespace
}  // namespace vantrel
