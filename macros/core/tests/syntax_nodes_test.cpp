// Copies and assignments of sum nodes and of Result: every combination of
// same and different forms keeps the assigned value and leaves the source
// as it was (copies) or valid (moves); self-assignment keeps the value.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "syntax_test_helpers.h"

namespace vantrel {
namespace {

using namespace syntax;

template <class T>
std::string printed(const T& node) {
  return to_token_stream(node).to_string();
}

template <class T>
void check_assignments(std::string_view a_src, std::string_view b_src) {
  SCOPED_TRACE(std::string(a_src) + " <- " + std::string(b_src));
  const T a0 = test::parse_ok<T>(a_src);
  const T b0 = test::parse_ok<T>(b_src);
  const std::string a_text = printed(a0);
  const std::string b_text = printed(b0);

  T copy_assigned = a0;
  copy_assigned = b0;
  EXPECT_EQ(printed(copy_assigned), b_text);
  EXPECT_EQ(printed(b0), b_text);

  T moved_from = b0;
  T move_assigned = a0;
  move_assigned = std::move(moved_from);
  EXPECT_EQ(printed(move_assigned), b_text);
  moved_from = a0;  // a moved-from node can be assigned again
  EXPECT_EQ(printed(moved_from), a_text);

  T self = a0;
  T& alias = self;
  self = alias;
  EXPECT_EQ(printed(self), a_text);
  self = std::move(alias);
  EXPECT_EQ(printed(self), a_text);
}

TEST(SyntaxNodes, AssignmentsBetweenForms) {
  struct Case {
    std::string_view a, b;
  };
  const Case exprs[] = {
      {"a + b", "f(x, [1, 2])"},           // different forms
      {"a + b", "c * (d - e)"},            // same form
      {"match x { _ => 1 }", "||  y"},     // nested bodies
      {"S { f: 1 }", "S { f: 1, g: v }"},  // same form, longer
  };
  for (const Case& c : exprs) check_assignments<Expr>(c.a, c.b);
  const Case types[] = {
      {"Vec<u8>", "&'a mut [T; 3]"},
      {"(A, B)", "(C, D, E)"},
      {"fn(u8) -> u8", "dyn Fn() + Send"},
  };
  for (const Case& c : types) check_assignments<Type>(c.a, c.b);
  const Case items[] = {
      {"struct S { a: u8 }", "enum E { A, B(u8) }"},
      {"fn f() {}", "fn g(x: u8) -> u8 { x }"},
      {"use a::{b, c};", "impl<T> Tr for S<T> { fn f(&self) {} }"},
  };
  for (const Case& c : items) check_assignments<Item>(c.a, c.b);
}

TEST(Result, CopiesAndAssignmentsKeepValueOrError) {
  using R = Result<std::string>;
  const R value(std::string("text"));
  const R error(Error::at(Span{7}, "bad"));

  R copy = value;
  ASSERT_TRUE(copy.ok());
  EXPECT_EQ(copy.value(), "text");
  R copy_error = error;
  ASSERT_FALSE(copy_error.ok());
  EXPECT_EQ(copy_error.error().message, "bad");
  EXPECT_EQ(copy_error.error().start.id, 7u);

  // value <- error, error <- value, and moves of both.
  copy = error;
  ASSERT_FALSE(copy.ok());
  EXPECT_EQ(copy.error().message, "bad");
  copy_error = value;
  ASSERT_TRUE(copy_error.ok());
  EXPECT_EQ(copy_error.value(), "text");
  R moved = std::move(copy_error);
  ASSERT_TRUE(moved.ok());
  EXPECT_EQ(moved.value(), "text");
  moved = R(Error::at(Span{8}, "worse"));
  ASSERT_FALSE(moved.ok());
  EXPECT_EQ(moved.error().message, "worse");
  EXPECT_EQ(std::move(moved).error().start.id, 8u);
  EXPECT_EQ(std::move(copy_error = value).value(), "text");
}

TEST(Result, WrongSideIsAnInternalError) {
  Result<int> value(3);
  Result<int> error(Error::at(Span{1}, "no"));
  EXPECT_EQ(*value, 3);
  EXPECT_THROW((void)value.error(), InternalError);
  EXPECT_THROW((void)error.value(), InternalError);
  EXPECT_THROW((void)std::move(error).value(), InternalError);
}

// A failed step passed up through VT_CHECK keeps its message and spans,
// into a Status and into a Result of a value alike.
Status fail_at(int depth) {
  if (depth == 0) return Error{"deep", Span{4}, Span{5}, true};
  VT_CHECK(fail_at(depth - 1));
  return {};
}
Result<int> value_after(int depth) {
  VT_CHECK(fail_at(depth));
  return 1;
}

TEST(Status, CopiesMovesAndPassesItsError) {
  const Status ok;
  EXPECT_TRUE(ok.ok());
  EXPECT_EQ(ok.error().message, "");
  const Status failed = fail_at(3);
  ASSERT_FALSE(failed.ok());
  const Status copy = failed;  // NOLINT(performance-unnecessary-copy-initialization)
  Status moved = Status(failed);
  Status assigned;
  assigned = copy;
  for (const Status* s : std::initializer_list<const Status*>{&failed, &copy, &moved, &assigned}) {
    ASSERT_FALSE(s->ok());
    EXPECT_EQ(s->error().message, "deep");
    EXPECT_EQ(s->error().start, Span{4});
    EXPECT_EQ(s->error().end, Span{5});
    EXPECT_TRUE(s->error().end_spans_group);
  }
  assigned = Status();
  EXPECT_TRUE(assigned.ok());
  EXPECT_FALSE(copy.ok());
  const Result<int> r = value_after(2);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message, "deep");
  EXPECT_EQ(r.error().end, Span{5});
  const Error taken = std::move(moved).error();
  EXPECT_EQ(taken.message, "deep");
}

}  // namespace
}  // namespace vantrel
