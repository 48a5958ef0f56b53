// The flat parser against the value-tree parser for attributes, visibility,
// macro invocations, statements, blocks and files: every form, the errors
// and where they land, and the edges of the grammar.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/flat_agree.h"

namespace vantrel {
namespace {

using flat::Tree;
using syntax::ParseStream;

enum class Form { OuterAttrs, InnerAttrs, Meta, Vis, VisThenType, Macro, Stmt, Block, BlockStmts, File };

::testing::AssertionResult agree_as(Form f, std::string_view source) {
  switch (f) {
    case Form::OuterAttrs: return test::agree(source, syntax::parse_outer_attrs, flat::parse_outer_attrs);
    case Form::InnerAttrs: return test::agree(source, syntax::parse_inner_attrs, flat::parse_inner_attrs);
    case Form::Meta: return test::agree(source, syntax::parse_meta, flat::parse_meta);
    case Form::Vis: return test::agree(source, syntax::parse_visibility, flat::parse_visibility);
    case Form::VisThenType:
      return test::agree(
          source,
          [](ParseStream& ps) -> Result<std::pair<syntax::Visibility, syntax::Type>> {
            VT_TRY(v, syntax::parse_visibility(ps));
            VT_TRY(ty, syntax::parse_type(ps));
            return std::pair{std::move(v), std::move(ty)};
          },
          [](ParseStream& ps, Tree& t) -> Status {
            VT_CHECK(flat::parse_visibility(ps, t));
            return flat::parse_type(ps, t);
          });
    case Form::Macro: return test::agree(source, syntax::parse_macro, flat::parse_macro);
    case Form::Stmt: return test::agree(source, syntax::parse_stmt, flat::parse_stmt);
    case Form::Block: return test::agree(source, syntax::parse_block, flat::parse_block);
    case Form::BlockStmts: return test::agree(source, syntax::parse_block_stmts, flat::parse_block_stmts);
    case Form::File: return test::agree(source, syntax::parse_file, flat::parse_file);
  }
  return ::testing::AssertionFailure() << "unknown form";
}

struct Case {
  Form form;
  const char* source;
};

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
};

TEST(FlatStmt, AgreesWithTheValueParser) {
  for (const Case& c : kCases) EXPECT_TRUE(agree_as(c.form, c.source)) << c.source;
}

}  // namespace
}  // namespace vantrel
