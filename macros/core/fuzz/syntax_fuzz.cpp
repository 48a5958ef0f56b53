// The syntax layer on Rust files mutated at the level of token trees: no
// crash, hang or leak, and a file that parses prints to tokens that parse
// again and print the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "lex/lexer.h"
#include "lex/source_map.h"
#include "pipeline.h"
#include "token_mutator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vantrel;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  lex::SourceMap map;
  auto r = lex::lex(text, map);
  if (!r.ok()) return 0;
  const std::string problem = fuzz::check_reparse(r.value().range());
  if (!problem.empty()) fuzz::fail(problem, std::string(text));
  return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t max_size, unsigned seed) {
  return vantrel::fuzz::mutate_rust_text(data, size, max_size, seed, false);
}
