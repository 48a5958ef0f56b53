// The display printer: tokens as the compiler's TokenStream Display shows
// the same source written in the usual style.
#include <gtest/gtest.h>

#include "support/test_support.h"
#include "token/display.h"

namespace vantrel::test {
namespace {

// Each source prints as the compiler prints it (checked against rustc's
// `TokenStream` Display of the same source; a doc comment as the attribute
// a macro receives, which the compiler prints so too).
TEST(TokenDisplay, PrintsTokensAsTheCompilerShowsThem) {
  struct Case {
    const char* source;
    const char* shown;  // null: as the source
  } cases[] = {
      {"x, y", nullptr},
      {"a::b", nullptr},
      {"<T as U>::V", nullptr},
      {"/// d", "#[doc = \" d\"]"},
      {"/** d */", "#[doc = \" d \"]"},
      {"#[doc = \" d\"] x", nullptr},
      {"#![x] y", nullptr},
      {"::a, crate::b, self::c, use ::d", nullptr},
      {"&'a mut T, *const T, &&x, !Unpin, -1, ?Sized, x?", nullptr},
      {"f(3), x.y, x.0, a[0], m!(x), m![x], m! { x }, macro_rules! m", nullptr},
      {"'a: 'b, T: 'a + Copy, x: u8", nullptr},
      {"a => b, a -> b, a = b, x + y, x - y, a & b, a * b, a == b", nullptr},
      {"S<T>, Vec<Vec<u8>>, f::<T>(x), impl<T> S<T> {}, for<'a> fn(&'a u8)", nullptr},
      {"Iterator<Item = u8>, Box<dyn Fn(u8) -> u8 + Send>, S<{ N }>, <T>::f", nullptr},
      {"a < b && c > d, a <= b, 1 < 2, x << 2", nullptr},
      {"a..b, ..=c, ..", nullptr},
      {"[u8; 3], { x }, {}, (), (a, b), let (a, b), fn(u8), Self(), pub(crate)", nullptr},
      {"1.0f32, \"s\", r\"raw\", b'x', r#type", nullptr},
      {"$x, $y", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(to_display_string(tokens(c.source)), c.shown ? c.shown : c.source);
  }
}

// Invisible groups print as their contents; deep nesting does not recurse.
TEST(TokenDisplay, InvisibleGroupsAndDepth) {
  TokenStream ts = tokens("2 *");
  size_t g = ts.open_group(Delimiter::None);
  ts.append(tokens("a + 1"));
  ts.close_group(g);
  EXPECT_EQ(to_display_string(ts), "2 * a + 1");

  TokenStream deep;
  std::vector<size_t> open;
  for (int i = 0; i < 100000; ++i) open.push_back(deep.open_group(Delimiter::Parenthesis));
  while (!open.empty()) {
    deep.close_group(open.back());
    open.pop_back();
  }
  EXPECT_EQ(to_display_string(deep), std::string(100000, '(') + std::string(100000, ')'));
}

}  // namespace
}  // namespace vantrel::test
