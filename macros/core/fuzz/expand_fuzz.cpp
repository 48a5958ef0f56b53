// One expansion on lexed input, through the C ABI as the bridge calls it;
// #[vantrel] is followed by the derive the compiler runs on its output.
// Built once per macro (VANTREL_FUZZ_MACRO, a selector of abi.h) and per
// input kind: arbitrary bytes that lex, or, with VANTREL_FUZZ_STRUCTURED,
// items and impl blocks mutated at the level of token trees.
//
// Invariants: no crash, hang or leak; no internal error; every output is
// tokens or exactly one compile-error form (plus the placeholder impl of
// #[pinned_drop]), and its printed text lexes to the same trees.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "entry_points/abi.h"
#include "fuzz_check.h"
#include "pipeline.h"
#include "token/token.h"
#if VANTREL_FUZZ_STRUCTURED
#include "token_mutator.h"
#endif

namespace {

void check(uint32_t macro, const vantrel::fuzz::Expansion& e, std::string_view input) {
  if (!e.ok()) vantrel::fuzz::fail("internal error", e.message + "\ninput:\n" + std::string(input));
  const std::string problem = vantrel::fuzz::check_output(macro, e.tokens);
  if (!problem.empty())
    vantrel::fuzz::fail(problem, "output:\n" + e.tokens.to_string() + "\ninput:\n" + std::string(input));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vantrel;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto call = fuzz::lex_call(VANTREL_FUZZ_MACRO, text);
  if (!call) return 0;
  const fuzz::Pipeline p = fuzz::run_pipeline(VANTREL_FUZZ_MACRO, call->args, call->input);
  check(VANTREL_FUZZ_MACRO, p.first, text);
  if (p.derive) check(VANTREL_MACRO_DERIVE, *p.derive, text);
  return 0;
}

#if VANTREL_FUZZ_STRUCTURED
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t max_size, unsigned seed) {
  return vantrel::fuzz::mutate_rust_text(data, size, max_size, seed, VANTREL_FUZZ_MACRO != VANTREL_MACRO_DERIVE);
}
#endif
