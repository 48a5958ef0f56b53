// Depth and size: inputs far beyond what people write end in a clear error
// or a correct expansion, on a thread with the compiler's 8 MiB stack, and
// with memory proportional to the input. Every input goes the whole way:
// lexed, encoded, expanded through the C ABI, decoded (and, for #[vantrel],
// derived).
#include <gtest/gtest.h>
#include <malloc.h>
#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <map>
#include <new>
#include <ostream>
#include <string>
#include <string_view>

#include "../fuzz/pipeline.h"
#include "support/test_support.h"

// Heap accounting for the whole test binary: bytes in use and the peak since
// the last reset, so that a test can bound what one expansion allocates.
// ThreadSanitizer's runtime defines operator new itself; there the heap is
// not counted (the concurrency test is what that build is for).
#if defined(__SANITIZE_THREAD__)
#define VANTREL_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VANTREL_TSAN 1
#endif
#endif

namespace {
std::atomic<size_t> g_in_use{0};
std::atomic<size_t> g_peak{0};
}  // namespace

#ifndef VANTREL_TSAN
namespace {
constexpr bool kHeapCounted = true;

void* counted_alloc(size_t n) {
  void* p = std::malloc(n == 0 ? 1 : n);
  if (p == nullptr) throw std::bad_alloc();
  const size_t now = g_in_use.fetch_add(malloc_usable_size(p)) + malloc_usable_size(p);
  size_t peak = g_peak.load();
  while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
  }
  return p;
}
void counted_free(void* p) noexcept {
  if (p == nullptr) return;
  g_in_use.fetch_sub(malloc_usable_size(p));
  std::free(p);
}
}  // namespace

void* operator new(size_t n) { return counted_alloc(n); }
void* operator new[](size_t n) { return counted_alloc(n); }
void operator delete(void* p) noexcept { counted_free(p); }
void operator delete[](void* p) noexcept { counted_free(p); }
void operator delete(void* p, size_t) noexcept { counted_free(p); }
void operator delete[](void* p, size_t) noexcept { counted_free(p); }
#else
namespace {
constexpr bool kHeapCounted = false;
}  // namespace
#endif

namespace vantrel {
namespace {

constexpr size_t kCompilerStack = 8 << 20;

// Runs `body` on a new thread with a stack of `bytes`.
void on_stack(size_t bytes, const std::function<void()>& body) {
  pthread_attr_t attr;
  ASSERT_EQ(pthread_attr_init(&attr), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attr, bytes), 0);
  pthread_t thread;
  auto run = [](void* arg) -> void* {
    (*static_cast<const std::function<void()>*>(arg))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attr, run, const_cast<std::function<void()>*>(&body)), 0);
  ASSERT_EQ(pthread_join(thread, nullptr), 0);
  pthread_attr_destroy(&attr);
}

// Runs `body` on a new thread with an 8 MiB stack, as rustc runs macros.
void on_compiler_stack(const std::function<void()>& body) { on_stack(kCompilerStack, body); }

std::string repeat(std::string_view s, size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

// Occurrences of each identifier in a stream.
std::map<std::string, size_t> ident_counts(TokenRange r) {
  std::map<std::string, size_t> counts;
  for (const Token* t = r.begin(); t != r.end(); ++t) {
    if (t->is_ident()) ++counts[std::string(t->text)];
  }
  return counts;
}

struct Expanded {
  std::string text;
  fuzz::Pipeline pipeline;
  size_t peak_bytes = 0;  // heap in use at the peak, beyond what was in use before
  // The last expansion: the derive after #[vantrel], else the macro's own.
  const fuzz::Expansion& last() const { return pipeline.derive ? *pipeline.derive : pipeline.first; }
};

// Lexes, expands and checks `text` on an 8 MiB stack; records the peak heap.
Expanded expand_big(uint32_t macro, std::string text) {
  Expanded run;
  run.text = std::move(text);
  on_compiler_stack([&] {
    const size_t base = g_in_use.load();
    g_peak.store(base);
    auto call = fuzz::lex_call(macro, run.text);
    ASSERT_TRUE(call.has_value()) << "input does not lex";
    run.pipeline = fuzz::run_pipeline(macro, call->args, call->input);
    run.peak_bytes = g_peak.load() - base;
  });
  EXPECT_TRUE(run.pipeline.first.ok()) << run.pipeline.first.message;
  EXPECT_EQ(fuzz::check_output(macro, run.pipeline.first.tokens), "");
  if (run.pipeline.derive) {
    EXPECT_TRUE(run.pipeline.derive->ok()) << run.pipeline.derive->message;
    EXPECT_EQ(fuzz::check_output(VANTREL_MACRO_DERIVE, run.pipeline.derive->tokens), "");
  }
  return run;
}

// The compile error's message when `e` is one, else "".
std::string error_message(const fuzz::Expansion& e) {
  const TokenRange r = e.tokens.range();
  if (fuzz::compile_error_at(r.begin(), r.end()) == 0) return "";
  return std::string(r.begin()[3].text);
}

// The whole pipeline keeps at most this many heap bytes per input byte: the
// tokens of the input, their encodings on both sides of the boundary, the
// syntax tree and the output all grow with the input, none with its square.
// (The struct with 50,000 fields peaks near 1,500 bytes per input byte: its
// output has 90 tokens per field, held decoded and encoded.)
constexpr size_t kBytesPerInputByte = 4000;

void expect_proportional(const Expanded& run) {
  if (!kHeapCounted) return;
  EXPECT_LE(run.peak_bytes, kBytesPerInputByte * run.text.size() + (1 << 20))
      << "peak heap " << run.peak_bytes << " bytes for " << run.text.size() << " input bytes";
}

constexpr size_t kDeep = 100000;

struct DeepCase {
  const char* name;
  uint32_t macro;
  std::string text;
  std::string message;  // the compile error expected, "" for an expansion
};

void PrintTo(const DeepCase& c, std::ostream* os) { *os << c.name; }

class Deep : public ::testing::TestWithParam<DeepCase> {};

TEST_P(Deep, EndsInAClearErrorOrAnExpansion) {
  const DeepCase& c = GetParam();
  Expanded run = expand_big(c.macro, c.text);
  ASSERT_TRUE(run.last().ok());
  EXPECT_EQ(error_message(run.last()), c.message.empty() ? "" : string_literal(c.message))
      << run.last().tokens.to_string().substr(0, 200);
  expect_proportional(run);
}

const std::string kOpen = repeat("(", kDeep), kClose = repeat(")", kDeep);
const std::string kChain = "1" + repeat(" + 1", kDeep);
const std::string kPinnedDrop = "\nimpl PinnedDrop for S { fn drop(self: Pin<&mut Self>) { ";

INSTANTIATE_TEST_SUITE_P(
    Robust, Deep,
    ::testing::Values(
        // 100,000 nested groups: where the item is parsed, the parser's depth
        // limit answers; where tokens are only carried, they are carried.
        DeepCase{"GroupsInFieldType", VANTREL_MACRO_VANTREL, "\nstruct S { #[pin] a: " + kOpen + "u8" + kClose + " }",
                 "nesting too deep"},
        DeepCase{"GroupsInArguments", VANTREL_MACRO_VANTREL, kOpen + kClose + "\nstruct S { #[pin] a: u8 }",
                 "expected identifier"},
        DeepCase{"GroupsInAttribute", VANTREL_MACRO_VANTREL, "\n#[doc" + kOpen + kClose + "] struct S { #[pin] a: u8 }",
                 ""},
        DeepCase{
            "GroupsInDeriveInput", VANTREL_MACRO_DERIVE,
            "#[pin(__private())] struct S { #[pin] a: [u8; " + repeat("{", kDeep) + "1" + repeat("}", kDeep) + "] }",
            "nesting too deep"},
        DeepCase{"BlocksInDropBody", VANTREL_MACRO_PINNED_DROP,
                 kPinnedDrop + repeat("{", kDeep) + repeat("}", kDeep) + " } }", "nesting too deep"},
        DeepCase{"GroupsInMacroCall", VANTREL_MACRO_PINNED_DROP, kPinnedDrop + "m!" + kOpen + "self" + kClose + "; } }",
                 ""},
        // 100,000 chained binary operators: a chain is no nesting, it expands.
        DeepCase{"ChainInArrayLength", VANTREL_MACRO_VANTREL, "\nstruct S { #[pin] a: [u8; " + kChain + "] }", ""},
        DeepCase{"ChainInDropBody", VANTREL_MACRO_PINNED_DROP, kPinnedDrop + "let x = " + kChain + "; } }", ""},
        DeepCase{"ChainInMacroCall", VANTREL_MACRO_PINNED_DROP, kPinnedDrop + "m!(" + kChain + "); } }", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The largest nesting of each kind that rustc 1.95 compiles, and chains
// longer than it needs (it takes 999 struct literals, 999 `Box<dyn Fn(..)>`
// and 5,000 links of a chain, and more): each expands on the compiler's stack.
struct RustcCase {
  const char* name;
  uint32_t macro;
  std::string text;
};

void PrintTo(const RustcCase& c, std::ostream* os) { *os << c.name; }

class AsDeepAsRustc : public ::testing::TestWithParam<RustcCase> {};

TEST_P(AsDeepAsRustc, Expands) {
#ifdef VANTREL_TSAN
  GTEST_SKIP() << "ThreadSanitizer's shadow call stack (65,536 frames) holds less than rustc's nesting";
#endif
  const RustcCase& c = GetParam();
  Expanded run = expand_big(c.macro, c.text);
  ASSERT_TRUE(run.last().ok());
  EXPECT_EQ(error_message(run.last()), "") << run.last().tokens.to_string().substr(0, 200);
}

// `open` n times, `inner`, then `close` n times.
std::string nest(std::string_view open, std::string_view inner, std::string_view close, size_t n) {
  return repeat(open, n) + std::string(inner) + repeat(close, n);
}

RustcCase in_drop_body(const char* name, std::string body) {
  return RustcCase{name, VANTREL_MACRO_PINNED_DROP, kPinnedDrop + body + " } }"};
}

INSTANTIATE_TEST_SUITE_P(
    Robust, AsDeepAsRustc,
    ::testing::Values(in_drop_body("Parentheses1187", "let _ = " + nest("(", "1", ")", 1187) + ";"),
                      in_drop_body("Blocks782", nest("{", "", "}", 782)),
                      in_drop_body("Match727", nest("match x { _ => ", "()", " }", 727)),
                      in_drop_body("If727", nest("if x { ", "", " }", 727)),
                      in_drop_body("For727", nest("for x in y { ", "", " }", 727)),
                      in_drop_body("While727", nest("while x { ", "", " }", 727)),
                      in_drop_body("LoopBreak466", "let _ = " + nest("loop { break ", "1", " }", 466) + ";"),
                      in_drop_body("StructLiterals999", "let _ = " + nest("S { a: ", "1", " }", 999) + ";"),
                      in_drop_body("Items537", nest("fn f() { ", "", " }", 537)),
                      RustcCase{"BoxDynFn999", VANTREL_MACRO_VANTREL,
                                "\nstruct S { #[pin] a: " + nest("Box<dyn Fn(", "u8", ")>", 999) + " }"},
                      in_drop_body("ElseIf5000", "if x {}" + repeat(" else if x {}", 5000)),
                      in_drop_body("MethodChain5000", "let _ = x" + repeat(".f()", 5000) + ";"),
                      in_drop_body("PlusChain5000", "let _ = 1" + repeat(" + 1", 5000) + ";"),
                      RustcCase{"PlusChainInArrayLength5000", VANTREL_MACRO_VANTREL,
                                "\nstruct S { #[pin] a: [u8; 1" + repeat(" + 1", 5000) + "] }"}),
    [](const auto& info) { return std::string(info.param.name); });

// On a stack too small for its input, an expansion takes a stack of its own.
TEST(RobustDepth, SmallStackExpansionTakesAStackOfItsOwn) {
  const std::string text = kPinnedDrop + "let _ = " + nest("(", "1", ")", 1187) + "; } }";
  on_stack(size_t{1} << 20, [&] {
    auto call = fuzz::lex_call(VANTREL_MACRO_PINNED_DROP, text);
    ASSERT_TRUE(call.has_value());
    const fuzz::Expansion e = fuzz::run_pipeline(VANTREL_MACRO_PINNED_DROP, call->args, call->input).first;
    ASSERT_TRUE(e.ok()) << e.message;
    EXPECT_EQ(error_message(e), "");
  });
}

// Without a stack of its own, how deep the parser goes follows the stack it
// runs on: refused cleanly on a small one, parsed on a large one.
TEST(RobustDepth, ParserDepthFollowsTheStack) {
  lex::SourceMap map;
  auto lexed = lex::lex(nest("(", "1", ")", 400), map);
  ASSERT_TRUE(lexed.ok());
  const TokenStream tokens = std::move(lexed).value();
  struct Case {
    size_t stack;
    bool parses;
  };
  for (const Case c :
       {Case{(size_t{512} << 10) * syntax::kFrameScale, false}, Case{(size_t{64} << 20) * syntax::kFrameScale, true}}) {
    SCOPED_TRACE(c.stack);
    on_stack(c.stack, [&] {
      auto r = syntax::parse_all<syntax::Expr>(tokens.range());
      ASSERT_EQ(r.ok(), c.parses);
      if (!r.ok()) {
        EXPECT_EQ(r.error().message, syntax::kTooDeepMessage);
      }
    });
  }
}

TEST(RobustSize, MegabyteStringLiteralIsCarriedWhole) {
  const std::string literal = "\"" + repeat("x", 1 << 20) + "\"";
  Expanded attr = expand_big(VANTREL_MACRO_VANTREL, "\n#[doc = " + literal + "] struct S { #[pin] a: u8 }");
  EXPECT_EQ(error_message(attr.last()), "");
  bool found = false;
  for (const Token& t : attr.pipeline.first.tokens.tokens()) found = found || (t.is_literal() && t.text == literal);
  EXPECT_TRUE(found) << "the literal did not come back unchanged";
  expect_proportional(attr);

  Expanded drop = expand_big(VANTREL_MACRO_PINNED_DROP, kPinnedDrop + "let s = " + literal + "; } }");
  EXPECT_EQ(error_message(drop.last()), "");
  found = false;
  for (const Token& t : drop.last().tokens.tokens()) found = found || (t.is_literal() && t.text == literal);
  EXPECT_TRUE(found);
  expect_proportional(drop);
}

// A large item expands as its small version does: every field (or generic
// parameter) appears as often in the output as one of the same kind in a
// small item, which the derive tests check token by token.
void expect_like_small(const Expanded& big, const Expanded& small, const std::vector<std::string>& names,
                       size_t big_count) {
  const auto big_counts = ident_counts(big.last().tokens);
  const auto small_counts = ident_counts(small.last().tokens);
  for (const std::string& n : names) {
    ASSERT_GT(small_counts.count(n + "0"), 0u) << n;
    for (size_t i : {size_t{0}, size_t{1}, big_count / 2, big_count / 2 + 1, big_count - 2, big_count - 1}) {
      const std::string id = n + std::to_string(i);
      // The first two may play a part of their own (`where T0: 'a`).
      const size_t like = small_counts.at(n + std::to_string(i < 2 ? i : 2 + i % 2));
      EXPECT_EQ(big_counts.count(id) ? big_counts.at(id) : 0, like) << id;
    }
  }
}

std::string fields(size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += (i % 2 ? "#[pin] f" : "f") + std::to_string(i) + ": u8, ";
  return s;
}

TEST(RobustSize, StructWithFiftyThousandFields) {
  constexpr size_t kFields = 50000;
  const Expanded small = expand_big(VANTREL_MACRO_VANTREL, "project_replace\nstruct S { " + fields(4) + "}");
  const Expanded big = expand_big(VANTREL_MACRO_VANTREL, "project_replace\nstruct S { " + fields(kFields) + "}");
  ASSERT_EQ(error_message(big.last()), "");
  expect_like_small(big, small, {"f"}, kFields);
  expect_proportional(big);
}

TEST(RobustSize, StructWithTenThousandGenericParameters) {
  constexpr size_t kParams = 10000;
  auto item = [](size_t n) {
    std::string params, fs;
    for (size_t i = 0; i < n; ++i) {
      params += "T" + std::to_string(i) + ": Clone, ";
      fs += (i % 2 ? "#[pin] f" : "f") + std::to_string(i) + ": T" + std::to_string(i) + ", ";
    }
    return "project_replace\nstruct S<'a, " + params + "> where T0: 'a { " + fs + "}";
  };
  const Expanded small = expand_big(VANTREL_MACRO_VANTREL, item(4));
  const Expanded big = expand_big(VANTREL_MACRO_VANTREL, item(kParams));
  ASSERT_EQ(error_message(big.last()), "");
  expect_like_small(big, small, {"f", "T"}, kParams);
  expect_proportional(big);

  std::string params;
  for (size_t i = 0; i < kParams; ++i) params += "T" + std::to_string(i) + ", ";
  const Expanded drop =
      expand_big(VANTREL_MACRO_PINNED_DROP, "\nimpl<" + params + "> PinnedDrop for S<" + params +
                                                "> { fn drop(self: Pin<&mut Self>) { let _ = self; } }");
  ASSERT_EQ(error_message(drop.last()), "");
  const auto counts = ident_counts(drop.last().tokens);
  for (size_t i : {size_t{0}, kParams - 1}) {
    // In the impl's generics and self type, and in the inner function's
    // generics and parameter type.
    EXPECT_EQ(counts.at("T" + std::to_string(i)), 4u) << i;
  }
  expect_proportional(drop);
}

}  // namespace
}  // namespace vantrel
