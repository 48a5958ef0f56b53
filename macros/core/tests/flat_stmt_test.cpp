// The flat parser against the value-tree parser for attributes, visibility,
// macro invocations, statements, blocks and files: every form, the errors
// and where they land, and the edges of the grammar.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/flat_agree.h"
#include "syntax/expr_internal.h"

namespace vantrel {
namespace {

using flat::Tree;
using syntax::ParseStream;

// Picks the pair of parsers that a row of `kCases` goes through. The value parsers differ in
// result type (the pair for `VisThenType` is one such type), so a row carries this tag and
// `agree_as` turns it into the actual functions. A new form needs an enumerator here, a case in
// that switch and rows in the table.
enum class Form {
  OuterAttr,
  InnerAttr,
  OuterAttrs,
  InnerAttrs,
  Meta,
  Vis,
  // Has no parser of its own: `agree_as` builds it by running the visibility parser and then the
  // type parser on one stream.
  VisThenType,
  Macro,
  Stmt,
  Block,
  // The statements without braces around them, as in the row `let a = 1; fn f() {} a`, whereas
  // `Block` starts at the opening brace.
  BlockStmts,
  File
};

::testing::AssertionResult agree_as(Form f, std::string_view source) {
  // The switch has no `default`, so a compiler that warns about unhandled enumerators can point at
  // a form added without a case. In each pair the value parser comes first and the flat one
  // second.
  switch (f) {
    case Form::OuterAttr: return test::agree(source, syntax::parse_outer_attr, flat::parse_outer_attr);
    case Form::InnerAttr: return test::agree(source, syntax::parse_inner_attr, flat::parse_inner_attr);
    case Form::OuterAttrs: return test::agree(source, syntax::parse_outer_attrs, flat::parse_outer_attrs);
    case Form::InnerAttrs: return test::agree(source, syntax::parse_inner_attrs, flat::parse_inner_attrs);
    case Form::Meta: return test::agree(source, syntax::parse_meta, flat::parse_meta);
    case Form::Vis: return test::agree(source, syntax::parse_visibility, flat::parse_visibility);
    case Form::VisThenType:
      // The type parser starts wherever the visibility parser stopped, so the pair shows how much
      // the latter consumed. In Rust the parentheses of `pub (crate::A, B)` are a tuple type that
      // must be left for the type, while those of `pub (crate)` belong to the visibility and leave
      // no type behind.
      return test::agree(
          source,
          [](ParseStream& ps) -> Result<std::pair<syntax::Visibility, syntax::Type>> {
            VT_TRY(v, syntax::parse_visibility(ps));
            VT_TRY(ty, syntax::parse_type(ps));
            // Both locals are moved because naming them inside the braces would otherwise copy
            // them into the pair.
            return std::pair{std::move(v), std::move(ty)};
          },
          [](ParseStream& ps, Tree& t) -> Status {
            // The flat side returns just a status, since its nodes go into the tree. Both calls
            // share `t`, with the visibility written before the type, the same order as the
            // members of the pair above.
            VT_CHECK(flat::parse_visibility(ps, t));
            return flat::parse_type(ps, t);
          });
    case Form::Macro: return test::agree(source, syntax::parse_macro, flat::parse_macro);
    case Form::Stmt: return test::agree(source, syntax::parse_stmt, flat::parse_stmt);
    case Form::Block: return test::agree(source, syntax::parse_block, flat::parse_block);
    case Form::BlockStmts: return test::agree(source, syntax::parse_block_stmts, flat::parse_block_stmts);
    case Form::File: return test::agree(source, syntax::parse_file, flat::parse_file);
  }
  // Reached if `f` holds a value that matches no case. It returns a failure so that such a row
  // cannot pass without having compared anything.
  return ::testing::AssertionFailure() << "unknown form";
}

// A row states no expected outcome: it passes when the two parsers agree, whether they accept or
// refuse the source. `source` becomes a `std::string_view` by its terminating null, so a null
// character inside a literal would end the input there.
struct Case {
  Form form;
  const char* source;
};

// Two tests walk this table, so a new row also adds its shortened forms to the cut test. Keep
// brackets out of string literals and doc comments here, because `cut` counts bracket characters
// without knowing what token they are in.
const Case kCases[] = {
    // Attributes: the three meta forms, doc comments, inner and outer.
    {Form::OuterAttrs, ""},
    {Form::OuterAttrs, "#[test] #[::a::b] #[rustfmt::skip] #[pin]"},
    {Form::OuterAttrs, "#[derive(Clone, Copy)] #[pin(__private(PinnedDrop))] #[unsafe(no_mangle)]"},
    {Form::OuterAttrs, "#[doc = \"text\"] #[doc = concat!(\"a\", \"b\")] #[crate::a = 1] #[doc = a::b]"},
    {Form::OuterAttrs, "#[cfg_attr(feature = \"x\", derive(Debug))] #[a[1 2 3]] #[a{ any tokens ; }]"},
    {Form::OuterAttrs, "/// docs\n/** more */"},
    {Form::OuterAttrs, "#[a = 1 + 2 * f(x)]"},
    {Form::InnerAttrs, "#![inner] #![doc = \"x\"] //! inner doc\n"},
    {Form::Meta, "a::b(c)"},
    {Form::Meta, "a = 1"},
    {Form::Meta, "a"},
    {Form::OuterAttrs, "#"},
    {Form::OuterAttrs, "#(a)"},
    {Form::OuterAttrs, "#[]"},
    {Form::OuterAttrs, "#[a b]"},
    {Form::OuterAttrs, "#[a(b) c]"},
    {Form::OuterAttrs, "#[1]"},
    {Form::OuterAttrs, "#[a::]"},
    {Form::OuterAttrs, "#[a = ]"},
    {Form::OuterAttrs, "#[a = b c]"},
    {Form::OuterAttrs, "#[a] #[b c]"},
    {Form::InnerAttrs, "#![]"},
    {Form::InnerAttrs, "#![a] #![b = ]"},
    {Form::OuterAttr, "#[a(b)]"},
    {Form::OuterAttr, "/// doc"},
    {Form::OuterAttr, "[a]"},
    {Form::OuterAttr, "#![a]"},
    {Form::OuterAttr, ""},
    {Form::InnerAttr, "#![a = 1]"},
    {Form::InnerAttr, "//! doc"},
    {Form::InnerAttr, "#[a]"},
    {Form::InnerAttr, "#!(a)"},
    {Form::InnerAttr, "#!"},
    {Form::Meta, "1"},
    {Form::Meta, "a = "},
    // Visibility.
    {Form::Vis, ""},
    {Form::Vis, "pub"},
    {Form::Vis, "pub(crate)"},
    {Form::Vis, "pub(self)"},
    {Form::Vis, "pub(super)"},
    {Form::Vis, "pub(in crate::a)"},
    {Form::Vis, "pub(in super::super)"},
    {Form::Vis, "pub(in ::a::b)"},
    {Form::VisThenType, "pub (crate::A, B)"},
    {Form::VisThenType, "pub (crate)"},
    {Form::VisThenType, "pub (crate, B)"},
    {Form::VisThenType, "pub ()"},
    {Form::VisThenType, "(u8)"},
    {Form::Vis, "pub(in)"},
    {Form::Vis, "pub(in a b)"},
    {Form::Vis, "pub(in fn)"},
    {Form::Vis, "pub(in a::<T>)"},
    // Macros.
    {Form::Macro, "m!()"},
    {Form::Macro, "::a::b!{ x y }"},
    {Form::Macro, "a::b::<T>![1, 2]"},
    {Form::Macro, "self::m!(())"},
    {Form::Macro, "m"},
    {Form::Macro, "m!"},
    {Form::Macro, "m!x"},
    {Form::Macro, "m::!()"},
    {Form::Macro, "fn!()"},
    // Statements of every kind and the block-like rule.
    {Form::Block, "{}"},
    {Form::Block, "{ let x; let x: u8 = 1; let (a, b) = t; let A | B = x; }"},
    {Form::Block, "{ let Some(x) = y else { return }; #[a] let x = 1; let ::a = b; let x: ::a::B; }"},
    {Form::Block, "{ let x = a == b; let y: T = z else { loop {} }; let x = |a| a; }"},
    {Form::Block, "{ fn f() {} struct S; use a::b; impl S {} }"},
    {Form::Block, "{ const X: u8 = 1; static S: u8 = 1; unsafe fn f() {} async fn g() {} }"},
    {Form::Block, "{ mod m {} trait T {} type A = B; extern \"C\" {} pub fn f() {} #[a] enum E {} }"},
    {Form::Block, "{ union U { a: u8 } macro_rules! m { () => {} } }"},
    {Form::Block, "{ m!(x); m! { x } m![x] }"},
    {Form::Block, "{ try!(x); a::m!(y); ::a::m!{} self::m!(); #[a] m!(); #[a] m! {} }"},
    {Form::Block, "{ m![x].len(); m!(x) + 1 }"},
    {Form::Block, "{ m! {}.f() }"},
    {Form::Block, "{ m! {}? ; m! {}..; m! {} - 1 }"},
    {Form::Block, "{ m! != x; m!= x; }"},
    {Form::Block, "{ unsafe { x } const { 1 }; async {}; async move {}; static || 1; }"},
    {Form::Block, "{ const async {}; static async || 1; const move || 1; const || 1; unsafe fn f() {} }"},
    {Form::Block, "{ if a {} b }"},
    {Form::Block, "{ if a {} else {} match x {} loop {} while a {} for x in y {} 'a: {} z }"},
    {Form::Block, "{ {} - 1 }"},
    {Form::Block, "{ match x {}.f(); }"},
    {Form::Block, "{ x; y }"},
    {Form::Block, "{ ; ; x }"},
    {Form::Block, "{ #[a] x + y; }"},
    {Form::Block, "{ union.x = 1; union }"},
    {Form::Block, "{ #![allow(x)] #![doc = \"a\"] a }"},
    {Form::Block, "{ async fn f() {} async move {}.await; try {} }"},
    {Form::Block, "{ r#try!(x); r#async::m!(); dyn!(); }"},
    {Form::Block, "{ #[a] #[b = 1] fn f() { let x = { let y = [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12]; y }; } }"},
    {Form::Block, "{ let x: Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<u8>>>>>>>>>>>> = v; }"},
    {Form::Block, "{ m!(a b c d e f g h i j k l m n o p q r s t u v w x y z).f(); }"},
    {Form::Block, "{ macro_rules!(); macro_rules! {} macro_rules! m {} }"},
    {Form::Block, "{ unsafe extern \"C\" fn f() {} const fn g() {} static mut X: u8 = 1; extern crate a; }"},
    {Form::Block, "{ auto trait T {} impl !Send for S {} default fn f() {} }"},
    {Form::Block, "{ #[a] { } #[b] unsafe { } #[c] 'a: loop {} return; }"},
    {Form::Block, "{ x = 1; x += 1; break }"},
    {Form::Block, "{ match x {} - 1 }"},
    {Form::Block, "{ let x::y = 1; let x => 1; }"},
    {Form::Block, "{ let x == 1; }"},
    {Form::Block, "{ if a {} as u8 }"},
    {Form::Block, "{ m! {} = 1; }"},
    {Form::Stmt, "let x: u8 = 1 else { return };"},
    {Form::Stmt, "m!(x).f();"},
    {Form::Stmt, "#[a] m!(x).f();"},
    {Form::Stmt, "#[a] m!(x)"},
    {Form::Stmt, ";"},
    {Form::Stmt, "x"},
    {Form::Stmt, "#[a] fn f() {}"},
    {Form::BlockStmts, "let a = 1; fn f() {} a"},
    {Form::BlockStmts, ""},
    // Errors.
    {Form::Block, "{ a b }"},
    {Form::Block, "{ m!(x) y }"},
    {Form::Block, "{ m![x] + 1 y }"},
    {Form::Block, "{ let x = 1 }"},
    {Form::Block, "{ let }"},
    {Form::Block, "{ let x = ; }"},
    {Form::Block, "{ let x = y else z; }"},
    {Form::Block, "{ let x = y else; }"},
    {Form::Block, "{ let x: = 1; }"},
    {Form::Block, "{ let x = y else { z } }"},
    {Form::Block, "{ #[a] }"},
    {Form::Block, "{ #[a b] x }"},
    {Form::Block, "{ #![a] #![b c] }"},
    {Form::Block, "{ m! }"},
    {Form::Block, "{ m!; }"},
    {Form::Block, "{ fn f() }"},
    {Form::Block, "{ if a {} else }"},
    {Form::Block, "x"},
    {Form::Block, "(x)"},
    {Form::Stmt, ""},
    {Form::Stmt, "#[a]"},
    // Files.
    {Form::File, ""},
    {Form::File, "#![no_std] #![doc = \"x\"]"},
    {Form::File, "#![no_std] mod m { const C: u8 = 1; } fn f() { let x = 1; m!(x); x }"},
    {Form::File, "//! docs\n/// item docs\nstruct S;"},
    {Form::File, "#![a] x"},
    {Form::File, "#![a b] struct S;"},
    {Form::File, "struct S; #![a]"},
};

TEST(FlatStmt, AgreesWithTheValueParser) {
  // `EXPECT_TRUE` lets the loop go on after a mismatch, so one run reports all rows that disagree,
  // each with its source.
  for (const Case& c : kCases) EXPECT_TRUE(agree_as(c.form, c.source)) << c.source;
}

// `source` cut after `n` characters, with the groups still open there
// closed: an input that ends early inside each group.
std::string cut(std::string_view source, size_t n) {
  // `substr` clamps `n` to the length, so a count past the end yields the whole source.
  std::string out(source.substr(0, n));
  // A stack of the closers still owed, with the innermost group's closer last.
  std::string closers;
  for (char c : out) {
    if (c == '(') closers.push_back(')');
    if (c == '[') closers.push_back(']');
    if (c == '{') closers.push_back('}');
    // A closer in the text pops the latest entry without checking that the kinds match. With
    // nothing open it is left in place and pops nothing, since `pop_back` on an empty string is
    // undefined.
    if ((c == ')' || c == ']' || c == '}') && !closers.empty()) closers.pop_back();
  }
  // Reversed so that the innermost group closes first: `#[a(b)]` cut at 4 is `#[a(`, the stack
  // holds `])`, and the result is `#[a()]`. Appending waits until the loop is done, because
  // growing `out` would invalidate the iterators it runs on.
  out.append(closers.rbegin(), closers.rend());
  return out;
}

// Every input of the table cut short anywhere (where it still lexes):
// both parsers refuse it with the same message on the same tokens, or
// accept it with the same nodes.
TEST(FlatStmt, AgreesOnEveryCutOfTheInputs) {
  for (const Case& c : kCases) {
    const std::string_view source = c.source;
    // Stops one short of the full length, which the test above covers. For `#[a b]` the cuts 0 to
    // 5 give an empty input, `#`, `#[]`, `#[a]`, `#[a ]` and `#[a b]`; the last equals the row
    // itself, since the dropped bracket is put back. An empty row has no cuts.
    for (size_t n = 0; n < source.size(); ++n) {
      const std::string input = cut(source, n);
      lex::SourceMap map;
      // This lexing is just a filter and `map` is not used afterwards. A cut inside `"text"`, for
      // example, leaves an open quote that swallows the appended closers, so there are no tokens
      // to compare.
      if (!lex::lex(input, map).ok()) continue;
      // Prints the shortened input, not the row, so a failure can be reproduced directly.
      EXPECT_TRUE(agree_as(c.form, input)) << input;
    }
  }
}

// The depth later passes recurse to, as both parsers track it: a block's
// statements as the flat parser measures them, one level below the block
// the value parser measures. Small and large nodes of other families (the
// large ones measured over their subtrees), attributes, typed and diverging
// `let`, macro statements and continued invocations.
TEST(FlatStmt, TracksTheValueParsersDepth) {
  // Each entry has to be a single braced block that both parsers accept. A refusal trips an
  // `ASSERT`, which leaves the test function and skips the entries after it.
  const char* const kBlocks[] = {
      "{}",
      "{ ; }",
      "{ x }",
      "{ #[a] x; }",
      "{ #[a = [[[[1]]]]] x; }",
      "{ #[a(b c)] #[d = e::f] let x = 1; }",
      "{ let x; let (a, (b, (c, d))) = t; }",
      "{ let x: Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<u8>>>>>>>>>>>> = v; }",
      "{ let x: Box<dyn Fn(&'a u8) -> Option<Result<Vec<[u8; 4]>, E>> + Send + 'static> = v; }",
      "{ let x: A<B<C<D<E<F<G<H<'a>>>>>>>> = v; }",
      "{ let x: A<B<C<D<E<F<G<H<dyn 'a>>>>>>>> = v; }",
      "{ let x: &'a A<B<C<D<E<F<G<&'b u8>>>>>>> = v; }",
      "{ let x: HashMap<'a, 'b, T: Trait<'c>, impl Iterator<Item = &'d u8> + 'e> = v; }",
      "{ let Some(x) = y else { return }; let z = a else { { { { b } } } }; }",
      "{ let x = ((((((((((((((((1)))))))))))))))); }",
      "{ m!(x); m! { x } m![x]; }",
      "{ #[a] m!(a b c d e f g h i j k l m n o p q r s t u v w x y z); }",
      "{ a::b::<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<u8>>>>>>>>>>>>::m!(); }",
      "{ fn f() {} }",
      "{ fn f() { 'a: loop { { { break 'a; } } } let _ = (1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12); } }",
      "{ #[a] fn f<T: Clone>(x: Vec<Vec<Vec<T>>>) -> u8 { let y = { { { 1 } } }; y } }",
      "{ impl<'a, T> Tr<'a> for S<T> where T: Tr<'a> + 'a { fn f(&'a self) -> &'a T { loop { break &self.0; } } } }",
      "{ trait Tr<'a>: Sized + 'a { type T: Clone + 'a; fn f(&self) where Self: 'a { match x { _ => { y } } } } }",
      "{ if a { b } else { c } match x { Some(y) => { { y } } _ => z } }",
  };
  for (const char* source : kBlocks) {
    // Adds the source to any failure in this iteration, including the assertions below that print
    // no message of their own.
    SCOPED_TRACE(source);
    // Lexed once and declared first, so it outlives the tree and the two streams built over its
    // range.
    test::Lexed src = test::lex_ok(source);
    ParseStream vps(src.range());
    // New for every source, as is `fcx`, so the depth read at the end comes from this block alone.
    syntax::detail::Cx vcx;
    auto v = syntax::detail::parse_block_cx(vps, vcx);
    ASSERT_TRUE(v.ok()) << v.error().message;
    Tree tree(src.range());
    ParseStream fps(src.range());
    // The flat side opens the braces by hand and parses what is inside, while the value side above
    // was given the block with its braces. That is the one level added in the comparison.
    auto g = fps.braced();
    ASSERT_TRUE(g.ok());
    flat::Cx fcx;
    ASSERT_TRUE(flat::parse_block_stmts_cx(g.value().content, tree, fcx).ok());
    // An exact match is required, so measuring too deep fails just like measuring too shallow: if
    // the statements come to 3 on the flat side, the value side must say 4.
    EXPECT_EQ(fcx.depth + 1, vcx.depth);
  }
}

// Nesting deeper than the stack allows is refused by both, in blocks, in
// statements and in the attributes before them. (The token it is refused
// on depends on the stack each parser has used up, so only the message is
// compared.)
TEST(FlatStmt, DeepNestingIsRefusedByBoth) {
  const size_t n = 100000;
  // The brackets are balanced and each input would be valid Rust at a modest depth, so the nesting
  // is the one thing to refuse. The four put it in nested blocks, a `let` initializer, an outer
  // attribute's value and an inner attribute's value.
  const std::string inputs[] = {
      std::string(n, '{') + std::string(n, '}'),
      "{ let x = " + std::string(n, '(') + std::string(n, ')') + "; }",
      "{ #[a = " + std::string(n, '[') + std::string(n, ']') + "] x; }",
      "{ #![a = " + std::string(n, '[') + std::string(n, ']') + "] }",
  };
  for (const std::string& source : inputs) {
    test::Lexed src = test::lex_ok(source);
    ParseStream vps(src.range());
    auto v = syntax::parse_block(vps);
    // Prints 12 characters of an input that runs to over 200,000. That is enough to tell the four
    // apart: the second, for instance, shows as `{ let x = ((`.
    ASSERT_FALSE(v.ok()) << source.substr(0, 12);
    // A refusal alone would not prove much, since an ordinary syntax error is one too. The message
    // shows that the depth limit was what stopped the parse.
    EXPECT_EQ(v.error().message, syntax::kTooDeepMessage);
    Tree tree(src.range());
    ParseStream fps(src.range());
    Status f = flat::parse_block(fps, tree);
    ASSERT_FALSE(f.ok()) << source.substr(0, 12);
    // Compared with the same `syntax` constant as the value parser's error, so the two have to
    // report identical text. What the failed parse left in `tree` is not examined.
    EXPECT_EQ(f.error().message, syntax::kTooDeepMessage);
  }
}

}  // namespace
}  // namespace vantrel
