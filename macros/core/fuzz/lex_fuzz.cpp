// The lexer on arbitrary bytes: no crash, hang or leak; what lexes prints to
// text that lexes to the same trees, and survives the boundary's encoding.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "entry_points/abi.h"
#include "fuzz_check.h"
#include "lex/lexer.h"
#include "lex/source_map.h"
#include "pipeline.h"
#include "token/token.h"

namespace {

// Like same_tokens, but literal texts compare without their CRs. The lexer,
// like rustc, turns each CRLF of the source into LF once: in CR CR LF the
// first CR stays, and lexing the printed text removes it in turn. Only
// whitespace skipped after `\` at the end of a line can hold such CRs.
bool same_but_cr(vantrel::TokenRange a, vantrel::TokenRange b) {
  if (a.flat_size() != b.flat_size()) return false;
  auto strip = [](std::string_view v) {
    std::string s(v);
    std::erase(s, '\r');
    return s;
  };
  for (const vantrel::Token *x = a.begin(), *y = b.begin(); x != a.end(); ++x, ++y) {
    if (x->kind != y->kind || x->extent != y->extent || x->delim != y->delim || x->raw != y->raw) return false;
    if (x->is_literal() ? strip(x->text) != strip(y->text) : x->text != y->text) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vantrel;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  lex::SourceMap map;
  auto r = lex::lex(text, map);
  if (!r.ok()) {
    if (r.error().message.empty()) fuzz::fail("lex error without a message");
    return 0;
  }
  const TokenStream& tokens = r.value();
  // After a space: at the very start of a file, `#!` not followed by `[`
  // begins a shebang line, in rustc as here.
  const std::string printed = " " + tokens.to_string();
  lex::SourceMap map2;
  auto again = lex::lex(printed, map2);
  if (!again.ok()) fuzz::fail("printed tokens do not lex", again.error().message + "\n" + printed);
  if (!same_but_cr(tokens.range(), again.value().range())) fuzz::fail("printed tokens lex differently", printed);
  const std::vector<uint8_t> bytes = abi::encode(tokens);
  const TokenStream decoded = abi::decode(bytes.data(), bytes.size());
  if (!same_tokens(tokens.range(), decoded.range())) fuzz::fail("encode/decode changed the tokens", printed);
  return 0;
}
