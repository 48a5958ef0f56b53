// Joint spacing of punctuation copied from the input into generated output.
//
// A user's `:` in `a:&u8` is joint, because `&` follows it. Copied into
// generated code it must not stay joint in front of a generated token (it
// would fuse with a generated `::` into `:::`). The rule, applied once to
// the whole output: a copied punctuation token keeps its joint spacing only
// when the next token of the output is the one that followed it in the
// input, or carries its own span (a generated operator respanned at it);
// otherwise it becomes alone. Tokens are matched to the input by span, the
// identity the bridge gives every input token; call-site tokens and a `'`
// (always joint with the name after it) are left as they are.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "token/token.h"

namespace vantrel {

class CopiedSpacing {
 public:
  // Records every joint punctuation token of the inputs with the span of
  // the token after it in the same stream.
  explicit CopiedSpacing(std::initializer_list<TokenRange> inputs);

  // Makes every copied joint punctuation of `out` alone where the output
  // does not continue as the input did.
  void apply(TokenStream& out) const;

 private:
  // An open-addressing table of (span of a joint punctuation in the high
  // half, span of the next token in the low half), placed by the first
  // span; 0 marks a free slot (call-site tokens are not recorded). A span
  // met twice in the input has an entry for each occurrence.
  std::vector<uint64_t> slots_;
  uint32_t shift_ = 0;
  size_t slot(uint32_t span) const { return static_cast<size_t>((span * uint32_t{0x9E3779B1}) >> shift_); }
};

}  // namespace vantrel
