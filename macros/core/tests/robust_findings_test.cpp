// Inputs the fuzz targets found, each once a crash, an internal error or an
// output that does not lex again; now each expands to well-formed tokens.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "../fuzz/pipeline.h"
#include "support/test_support.h"

namespace vantrel {
namespace {

struct Finding {
  const char* name;
  uint32_t macro;
  // For the attributes, the first line holds the arguments.
  std::string_view text;
  // A token sequence the final output must contain, as Rust text.
  std::string_view expect;
};

// True when `want`'s tokens occur, flat and in order, somewhere in `out`.
bool contains_tokens(TokenRange out, std::string_view want_text) {
  const TokenStream want = test::tokens(want_text);
  const auto& w = want.tokens();
  for (const Token* t = out.begin(); t + w.size() <= out.end(); ++t) {
    size_t k = 0;
    while (k < w.size() && t[k].kind == w[k].kind && t[k].text == w[k].text) ++k;
    if (k == w.size()) return true;
  }
  return false;
}

const Finding kFindings[] = {
    // Names built from a non-ASCII identifier were refused by quote's
    // identifier check: an internal error, a panic in the compiler.
    {"NonAsciiStructName", VANTREL_MACRO_VANTREL, "\nstruct Größe { #[pin] a: u8, b: u8 }",
     "__GrößeProjection < 'pin > where Größe"},
    {"NonAsciiEnumName", VANTREL_MACRO_VANTREL, "project = Proj\nenum Ĕ { Å(#[pin] u8), B }", "Proj :: Å"},
    {"CombiningMarkInName", VANTREL_MACRO_DERIVE, "#[pin(__private())]\nstruct P1\u034Fr { #[pin] a: u8 }",
     "__P1\u034FrProjection < 'pin > where P1\u034Fr"},
    // `'Self` in a macro call: the token-level rewrite put the self type
    // after the lifetime's `'`, and `'<E>` does not lex.
    {"LifetimeNamedSelfInMacro", VANTREL_MACRO_PINNED_DROP,
     "\nimpl PinnedDrop for E { fn drop(self: Pin<&mut Self>) { m!(*'Self::A, 'self, Self); } }",
     "m ! ( * 'Self :: A , '__self , E )"},
};

void PrintTo(const Finding& f, std::ostream* os) { *os << f.name; }

class Findings : public ::testing::TestWithParam<Finding> {};

TEST_P(Findings, ExpandToWellFormedTokens) {
  const Finding& f = GetParam();
  auto call = fuzz::lex_call(f.macro, f.text);
  ASSERT_TRUE(call.has_value());
  const fuzz::Pipeline p = fuzz::run_pipeline(f.macro, call->args, call->input);
  ASSERT_TRUE(p.first.ok()) << p.first.message;
  EXPECT_EQ(fuzz::check_output(f.macro, p.first.tokens), "");
  const fuzz::Expansion& last = p.derive ? *p.derive : p.first;
  ASSERT_TRUE(last.ok()) << last.message;
  EXPECT_EQ(fuzz::check_output(p.derive ? VANTREL_MACRO_DERIVE : f.macro, last.tokens), "");
  EXPECT_EQ(fuzz::compile_error_at(last.tokens.range().begin(), last.tokens.range().end()), 0u)
      << last.tokens.to_string();
  EXPECT_TRUE(contains_tokens(last.tokens, f.expect)) << "no `" << f.expect << "` in " << last.tokens.to_string();
}

INSTANTIATE_TEST_SUITE_P(Robust, Findings, ::testing::ValuesIn(kFindings),
                         [](const auto& info) { return std::string(info.param.name); });

// A type whose `for<...>` binder holds bounds with binders of their own was
// parsed twice per level (once to look past the binder): 40 levels took
// longer than anyone waits. Now each binder is parsed once.
TEST(RobustFindings, NestedBindersAreParsedOnce) {
  std::string ty = "u8";
  for (int level = 0; level < 40; ++level) ty = "for<T: X<" + ty + ">> Tr";
  const std::string text = "\nimpl PinnedDrop for S { fn drop(self: Pin<&mut Self>) { let _: " + ty + " = f(); } }";
  auto call = fuzz::lex_call(VANTREL_MACRO_PINNED_DROP, text);
  ASSERT_TRUE(call.has_value());
  const fuzz::Expansion e = fuzz::run_pipeline(VANTREL_MACRO_PINNED_DROP, call->args, call->input).first;
  ASSERT_TRUE(e.ok()) << e.message;
  EXPECT_EQ(fuzz::check_output(VANTREL_MACRO_PINNED_DROP, e.tokens), "");
  EXPECT_TRUE(contains_tokens(e.tokens, "let _ : " + ty + " = f ( ) ;")) << e.tokens.to_string();
  // A binder before a fn pointer still makes a fn pointer type.
  auto fnptr = syntax::parse_all<syntax::Type>(test::tokens("for<'a> fn(&'a u8) -> for<'b> fn(&'b u8)").range());
  ASSERT_TRUE(fnptr.ok()) << fnptr.error().message;
  EXPECT_TRUE(holds_alternative<syntax::TypeBareFn>(fnptr.value().kind));
}

}  // namespace
}  // namespace vantrel
