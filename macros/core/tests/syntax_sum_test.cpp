// The tagged union of sum nodes: each form is constructed, copied, moved and
// destroyed exactly once per operation, access by type and visitation reach
// the form held, and a throwing copy leaves the assigned sum as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "syntax/sum.h"
#include "token/error.h"

namespace vantrel {
namespace {

using syntax::Sum;

// Counts live objects and the special members called, per form.
struct Counts {
  // live is constructions minus destructions, so a value above 0 at the end means a leak and one
  // below 0 a double destruction. Moved-from objects count until they are destroyed.
  int live = 0, copies = 0, moves = 0;
};

// N only sets the types apart: each instantiation has its own static counts, so A and B are
// counted separately. With both assignments deleted, a sum cannot assign into the value it holds;
// it must destroy and construct, which the counters see.
template <int N>
struct Tracked {
  static inline Counts counts;
  std::string text;
  Tracked() : Tracked(std::string()) {}
  explicit Tracked(std::string t) : text(std::move(t)) { ++counts.live; }
  Tracked(const Tracked& o) : text(o.text) { ++counts.live, ++counts.copies; }
  Tracked(Tracked&& o) noexcept : text(std::move(o.text)) { ++counts.live, ++counts.moves; }
  Tracked& operator=(const Tracked&) = delete;
  Tracked& operator=(Tracked&&) = delete;
  ~Tracked() { --counts.live; }
};
using A = Tracked<0>;
using B = Tracked<1>;

// A form whose copy throws when `fail` is set.
struct Fragile {
  static inline bool fail = false;
  int value = 0;
  Fragile() = default;
  explicit Fragile(int v) : value(v) {}
  Fragile(const Fragile& o) : value(o.value) {
    if (fail) throw std::runtime_error("copy failed");
  }
  // The move cannot throw, so a copy made aside can be moved into place with no risk of failing
  // halfway.
  Fragile(Fragile&&) noexcept = default;
};

struct alignas(16) Wide {
  std::int64_t x[2] = {};
};

using AB = Sum<A, B, std::vector<int>>;

// Call only while no A or B is alive; otherwise live would drop below 0 when they are destroyed.
void reset_counts() { A::counts = B::counts = Counts{}; }

TEST(SyntaxSum, LayoutIsTheLargestFormAndAnIndexByte) {
  using S = Sum<char, Wide, std::uint16_t>;
  static_assert(alignof(S) == 16);
  // Wide takes 16 bytes and the index 1; 17 is rounded up to a multiple of the alignment, 16,
  // giving 32.
  static_assert(sizeof(S) == 32);
  static_assert(sizeof(Sum<char>) == 2);
  // The size of a string is a multiple of its alignment, so the index byte costs one whole
  // alignment unit. This holds where a vector is no larger than a string.
  static_assert(sizeof(Sum<std::string, std::vector<int>>) == sizeof(std::string) + alignof(std::string));
  static_assert(S::size == 3 && S::index_of<Wide> == 1 && S::index_of<int> == 3);
  // A type is a form when it occurs exactly once.
  static_assert(S::holds_form<Wide> && !S::holds_form<int> && !S::holds_form<const Wide>);
  static_assert(!Sum<int, char, int>::holds_form<int> && Sum<int, char, int>::holds_form<char>);
  S s{Wide{}};
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(s.storage()) % 16, 0u);
}

TEST(SyntaxSum, ConstructionPicksTheForm) {
  reset_counts();
  {
    AB dflt;
    EXPECT_EQ(dflt.index(), 0u);
    AB b{B("b")};
    EXPECT_EQ(b.index(), 1u);
    // The arguments go to the vector constructor that takes a count and a value, so 3 and 7 make
    // three sevens, not the two elements 3 and 7.
    AB v(std::in_place_type<std::vector<int>>, 3, 7);
    ASSERT_EQ(v.index(), 2u);
    EXPECT_EQ(get<std::vector<int>>(v), (std::vector<int>{7, 7, 7}));
    EXPECT_EQ(A::counts.live, 1);
    EXPECT_EQ(B::counts.live, 1);
  }
  EXPECT_EQ(A::counts.live, 0);
  EXPECT_EQ(B::counts.live, 0);
}

TEST(SyntaxSum, CopyMoveAndAssignmentCallEachFormsMembersOnce) {
  struct Case {
    const char* name;
    int from, to;  // index of the source and of the target's old value
  };
  const Case cases[] = {{"same form", 1, 1}, {"other form", 1, 0}, {"to a vector", 2, 1}, {"from a vector", 0, 2}};
  // Each value is moved into its sum, so making one costs no copies. The move check below relies
  // on this, as it calls make() between its two readings of copies().
  auto make = [](int i) -> AB {
    if (i == 0) return AB(A("a"));
    if (i == 1) return AB(B("b"));
    return AB(std::vector<int>{1, 2});
  };
  auto copies = [] { return A::counts.copies + B::counts.copies; };
  auto live = [] { return A::counts.live + B::counts.live; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset_counts();
    {
      const AB src = make(c.from);
      const int copy_cost = c.from < 2 ? 1 : 0;  // a vector is not counted
      int before = copies();
      AB copied = src;
      EXPECT_EQ(copied.index(), src.index());
      EXPECT_EQ(copies() - before, copy_cost);

      AB target = make(c.to);
      const int live_before = live();
      before = copies();
      // The expected change in live depends on both forms: B over B is 1 - 1 = 0, a vector over B
      // is 0 - 1 = -1, and A over a vector is 1 - 0 = 1.
      target = src;
      EXPECT_EQ(target.index(), static_cast<size_t>(c.from));
      EXPECT_EQ(copies() - before, copy_cost);
      // The old value is gone and one new one is there.
      EXPECT_EQ(live() - live_before, copy_cost - (c.to < 2 ? 1 : 0));

      before = copies();
      AB moved = std::move(copied);
      EXPECT_EQ(moved.index(), static_cast<size_t>(c.from));
      AB target2 = make(c.to);
      target2 = std::move(moved);
      EXPECT_EQ(copies() - before, 0);
      EXPECT_EQ(target2.index(), static_cast<size_t>(c.from));
      const std::string held = c.from == 0   ? get<A>(target2).text
                               : c.from == 1 ? get<B>(target2).text
                                             : std::to_string(get<std::vector<int>>(target2).size());
      EXPECT_EQ(held, c.from == 0 ? "a" : c.from == 1 ? "b" : "2");

      AB& alias = target2;
      // Self-assignment, by copy and then by move, must keep the form. Only the index is checked,
      // not the value; the live counts after the scope would show a value lost or destroyed twice.
      target2 = alias;
      target2 = std::move(alias);
      EXPECT_EQ(target2.index(), static_cast<size_t>(c.from));
    }
    EXPECT_EQ(A::counts.live, 0);
    EXPECT_EQ(B::counts.live, 0);
  }
}

TEST(SyntaxSum, ConvertingAssignmentAndEmplaceReplaceTheForm) {
  reset_counts();
  {
    AB s{A("a")};
    s = B("b");
    ASSERT_EQ(s.index(), 1u);
    EXPECT_EQ(get<B>(s).text, "b");
    const B lvalue("c");
    s = lvalue;
    EXPECT_EQ(get<B>(s).text, "c");
    A& a = s.emplace<A>("d");
    EXPECT_EQ(&a, get_if<A>(&s));
    EXPECT_EQ(a.text, "d");
    EXPECT_EQ(A::counts.live, 1);
    EXPECT_EQ(B::counts.live, 1);  // `lvalue`
  }
  EXPECT_EQ(A::counts.live, 0);
  EXPECT_EQ(B::counts.live, 0);
}

TEST(SyntaxSum, AThrowingCopyLeavesTheOldValue) {
  using S = Sum<std::string, Fragile>;
  const S src{Fragile(5)};
  struct Case {
    const char* name;
    void (*assign)(S&, const S&);
  };
  const Case cases[] = {
      {"copy assignment", [](S& t, const S& s) { t = s; }},
      {"converting assignment", [](S& t, const S& s) { t = get<Fragile>(s); }},
      {"emplace", [](S& t, const S& s) { t.emplace<Fragile>(get<Fragile>(s)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    S target{std::string("kept")};
    Fragile::fail = true;
    EXPECT_THROW(c.assign(target, src), std::runtime_error);
    // Cleared before the next ASSERT, which could return early and leave the static flag set for
    // later copies.
    Fragile::fail = false;
    ASSERT_EQ(target.index(), 0u);
    EXPECT_EQ(get<std::string>(target), "kept");
    // The same path with the fault off: after the throw the target must still be usable and now
    // take the value 5.
    c.assign(target, src);
    ASSERT_EQ(target.index(), 1u);
    EXPECT_EQ(get<Fragile>(target).value, 5);
  }
}

TEST(SyntaxSum, AccessByType) {
  AB s{B("b")};
  const AB& cs = s;
  EXPECT_TRUE(holds_alternative<B>(s));
  EXPECT_FALSE(holds_alternative<A>(s));
  EXPECT_EQ(get_if<A>(&s), nullptr);
  ASSERT_NE(get_if<B>(&s), nullptr);
  EXPECT_EQ(get_if<B>(&cs)->text, "b");
  EXPECT_EQ(get_if<B>(static_cast<AB*>(nullptr)), nullptr);
  EXPECT_EQ(&get<B>(cs), get_if<B>(&s));
  get<B>(s).text = "changed";
  EXPECT_EQ(get<B>(cs).text, "changed");
  // Moves the text out but leaves the form in place: s still holds a B, so asking it for A or the
  // vector below throws.
  B taken = get<B>(std::move(s));
  EXPECT_EQ(taken.text, "changed");
  EXPECT_THROW((void)get<A>(cs), InternalError);
  EXPECT_THROW((void)get<std::vector<int>>(s), InternalError);
}

// What a visitor saw: the form's position and its value category.
struct Seen {
  int form;
  bool is_const, is_rvalue;
};
template <class T>
Seen seen(int form) {
  // is_const is false for a reference type, so the reference is stripped first. Callers name T
  // explicitly, and `const A&` then gives is_const true and is_rvalue false.
  return {form, std::is_const_v<std::remove_reference_t<T>>, std::is_rvalue_reference_v<T>};
}
// Form A has one overload for each value category tested; the template takes the rest, telling B
// (1) from the vector (2) by decayed type. The numbers match the positions of the forms in AB.
struct Probe {
  Seen operator()(A&) const { return seen<A&>(0); }
  Seen operator()(const A&) const { return seen<const A&>(0); }
  Seen operator()(A&&) const { return seen<A&&>(0); }
  template <class T>
  Seen operator()(T&&) const {
    return seen<T&&>(std::is_same_v<std::decay_t<T>, B> ? 1 : 2);
  }
};

TEST(SyntaxSum, VisitReachesTheFormWithTheSumsValueCategory) {
  struct Case {
    AB sum;
    int form;
  };
  Case cases[] = {{AB(A("a")), 0}, {AB(B("b")), 1}, {AB(std::vector<int>{}), 2}};
  for (Case& c : cases) {
    SCOPED_TRACE(c.form);
    const Seen lvalue = visit(Probe{}, c.sum);
    EXPECT_EQ(lvalue.form, c.form);
    EXPECT_FALSE(lvalue.is_const);
    EXPECT_FALSE(lvalue.is_rvalue);
    const Seen konst = visit(Probe{}, std::as_const(c.sum));
    EXPECT_EQ(konst.form, c.form);
    EXPECT_TRUE(konst.is_const);
    const Seen rvalue = visit(Probe{}, std::move(c.sum));
    EXPECT_EQ(rvalue.form, c.form);
    EXPECT_TRUE(rvalue.is_rvalue);
  }
  // A visitor returning a reference, and one that changes the form's value.
  AB s{B("x")};
  // The visitor has one return type for all forms, so the vector branch needs a string that
  // outlives the call; a reference to a plain local would dangle.
  std::string& text = visit(
      [](auto& k) -> std::string& {
        static std::string none;
        if constexpr (std::is_same_v<std::decay_t<decltype(k)>, std::vector<int>>) {
          return none;
        } else {
          return k.text;
        }
      },
      s);
  text = "y";
  EXPECT_EQ(get<B>(s).text, "y");
}

}  // namespace
}  // namespace vantrel
