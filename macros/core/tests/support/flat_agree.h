// Checks the flat parser against the value-tree parser on one input: both
// accept it and build the same nodes (kind and first and last spans of
// each), or both refuse it with the same message on the same tokens.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "flat/parse.h"
#include "flat/record.h"
#include "support/test_support.h"
#include "syntax/syntax.h"

namespace vantrel::test {

using flat::Tree;
using syntax::ParseStream;

// `value` and `flat_parse` parse from a stream (the flat one into a tree);
// the whole input must be consumed.
template <class V, class F>
::testing::AssertionResult agree(std::string_view source, V&& value, F&& flat_parse) {
  test::Lexed src = test::lex_ok(source);
  ParseStream vps(src.range());
  auto v = value(vps);
  Status vs = v.ok() ? vps.expect_end() : Status(v.error());
  Tree tree(src.range());
  ParseStream fps(src.range());
  Status fs = flat_parse(fps, tree);
  if (fs.ok()) fs = fps.expect_end();
  if (vs.ok() != fs.ok()) {
    return ::testing::AssertionFailure() << (vs.ok() ? "only the flat parser refuses it: " + fs.error().message +
                                                           " at `" + test::error_covers(fs.error(), src.map) + "`"
                                                     : "only the value parser refuses it: " + vs.error().message);
  }
  if (!vs.ok()) {
    std::string vc = test::error_covers(vs.error(), src.map), fc = test::error_covers(fs.error(), src.map);
    // How deep either parser gets depends on the stack the other frames
    // use, so two refusals as too deep agree wherever they are.
    const bool both_too_deep =
        vs.error().message == syntax::kTooDeepMessage && fs.error().message == vs.error().message;
    if (vs.error().message != fs.error().message || (vc != fc && !both_too_deep)) {
      return ::testing::AssertionFailure() << "value parser: \"" << vs.error().message << "\" over `" << vc
                                           << "`; flat parser: \"" << fs.error().message << "\" over `" << fc << "`";
    }
    return ::testing::AssertionSuccess();
  }
  auto diffs = flat::differences(flat::record(v.value()), tree);
  if (diffs.empty()) return ::testing::AssertionSuccess();
  auto failure = ::testing::AssertionFailure();
  for (const std::string& d : diffs) failure << "\n  " << d;
  return failure;
}

// One entry point of each family, value parser beside flat parser.
enum class Entry { File, Item, Expr, Type, Pat, Stmt, Block, Path, Generics, Attr, Vis };

inline ::testing::AssertionResult agree_as(Entry e, std::string_view source) {
  switch (e) {
    case Entry::File: return agree(source, syntax::parse_file, flat::parse_file);
    case Entry::Item: return agree(source, syntax::parse_item, flat::parse_item);
    case Entry::Expr: return agree(source, syntax::parse_expr, flat::parse_expr);
    case Entry::Type: return agree(source, syntax::parse_type, flat::parse_type);
    case Entry::Pat: return agree(source, syntax::parse_pat, flat::parse_pat);
    case Entry::Stmt: return agree(source, syntax::parse_stmt, flat::parse_stmt);
    case Entry::Block: return agree(source, syntax::parse_block, flat::parse_block);
    case Entry::Path:
      return agree(
          source, [](ParseStream& ps) { return syntax::parse_path(ps, syntax::PathStyle::Type); },
          [](ParseStream& ps, Tree& t) { return flat::parse_path(ps, t, syntax::PathStyle::Type); });
    case Entry::Generics:
      return agree(
          source,
          [](ParseStream& ps) -> Result<std::pair<syntax::Generics, std::optional<syntax::WhereClause>>> {
            VT_TRY(g, syntax::parse_generics(ps));
            VT_TRY(w, syntax::parse_where_clause(ps));
            return std::pair{std::move(g), std::move(w)};
          },
          [](ParseStream& ps, Tree& t) -> Status {
            VT_CHECK(flat::parse_generics(ps, t));
            return flat::parse_where_clause(ps, t);
          });
    case Entry::Attr: return agree(source, syntax::parse_outer_attrs, flat::parse_outer_attrs);
    case Entry::Vis: return agree(source, syntax::parse_visibility, flat::parse_visibility);
  }
  return ::testing::AssertionFailure() << "unknown entry";
}

}  // namespace vantrel::test
