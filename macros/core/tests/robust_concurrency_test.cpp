// The core keeps no state between calls: every test input expanded from 16
// threads at once gives exactly the output of a single-threaded run (spans
// included). Under ThreadSanitizer (scripts/sanitize.sh) this also shows
// that the calls share no data.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "../fuzz/corpus.h"
#include "../fuzz/pipeline.h"
#include "token/text.h"

namespace vantrel {
namespace {

// Everything one call returns, as bytes: statuses, messages and the encoded
// outputs of the macro and of the derive that follows #[vantrel].
std::string outcome(const fuzz::CorpusInput& in) {
  auto call = fuzz::lex_call(in.macro, in.text);
  if (!call) return "does not lex";
  const fuzz::Pipeline p = fuzz::run_pipeline(in.macro, call->args, call->input);
  std::string out;
  auto add = [&out](const fuzz::Expansion& e) {
    out += std::to_string(e.status) + e.message + "|";
    const std::vector<uint8_t> bytes = abi::encode(e.tokens);
    out.append(bytes.begin(), bytes.end());
  };
  add(p.first);
  if (p.derive) add(*p.derive);
  return out;
}

TEST(RobustConcurrency, SixteenThreadsGiveTheSingleThreadedOutputs) {
  const std::vector<fuzz::CorpusInput> inputs = fuzz::load_corpus(fuzz::corpus_dir_from(__FILE__));
  ASSERT_GE(inputs.size(), 30u);
  std::vector<std::string> expected;
  for (const auto& in : inputs) expected.push_back(outcome(in));

  constexpr size_t kThreads = 16;
  constexpr size_t kRounds = 3;
  std::vector<std::vector<std::string>> got(kThreads, std::vector<std::string>(inputs.size()));
  std::vector<std::thread> threads;
  for (size_t t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // Each thread starts elsewhere in the list, so that different inputs
      // run side by side.
      for (size_t round = 0; round < kRounds; ++round) {
        for (size_t k = 0; k < inputs.size(); ++k) {
          const size_t i = (k + t * 7 + round) % inputs.size();
          std::string o = outcome(inputs[i]);
          if (round == 0) {
            got[t][i] = std::move(o);
          } else if (o != got[t][i]) {
            got[t][i] = "differs between rounds";
          }
        }
      }
    });
  }
  for (auto& th : threads) th.join();
  for (size_t t = 0; t < kThreads; ++t) {
    for (size_t i = 0; i < inputs.size(); ++i)
      EXPECT_EQ(got[t][i], expected[i]) << inputs[i].name << " on thread " << t;
  }
}

// The one table of token texts is shared by all threads: texts interned from
// 8 threads at once, each in its own order and many of them new, get one id
// per text, and every id reads back its characters.
TEST(RobustConcurrency, ThreadsInterningTogetherAgreeOnIds) {
  constexpr size_t kThreads = 8;
  constexpr size_t kTexts = 20000;
  std::vector<std::vector<Text>> got(kThreads, std::vector<Text>(kTexts));
  std::vector<std::thread> threads;
  for (size_t t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (size_t k = 0; k < kTexts; ++k) {
        const size_t i = t % 2 ? kTexts - 1 - k : (k * 7919 + t) % kTexts;
        got[t][i] = Text::intern("shared_" + std::to_string(i));
      }
    });
  }
  for (auto& th : threads) th.join();
  for (size_t i = 0; i < kTexts; ++i) {
    ASSERT_EQ(got[0][i].view(), "shared_" + std::to_string(i));
    for (size_t t = 1; t < kThreads; ++t) ASSERT_EQ(got[t][i].id(), got[0][i].id()) << i << " on thread " << t;
  }
}

}  // namespace
}  // namespace vantrel
