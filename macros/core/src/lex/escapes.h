// Validation of the text inside quoted literals, with the compiler's rules
// and messages for escapes, bare carriage returns and non-ASCII bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantrel::lex {

enum class QuotedKind : uint8_t { Char, Byte, Str, ByteStr, CStr, RawStr, RawByteStr, RawCStr };

struct LiteralProblem {
  std::string message;
  // Byte range inside the body; `whole_literal` asks for the literal's span.
  size_t begin = 0;
  size_t end = 0;
  bool whole_literal = false;
};

// Checks the body of a literal: the text between its quotes (between the
// hashes' quotes for raw strings). Nothing when the literal is well formed.
std::optional<LiteralProblem> check_literal_body(QuotedKind kind, std::string_view body);

}  // namespace vantrel::lex
