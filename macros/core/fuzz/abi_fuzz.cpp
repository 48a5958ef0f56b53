// The boundary decoder on arbitrary buffers: a corrupt buffer is rejected
// with an internal error (never read past its end: ASan watches), a valid
// one re-encodes to the same bytes, and vantrel_expand answers every buffer
// with a status instead of crashing. The first byte picks the macro.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "entry_points/abi.h"
#include "fuzz_check.h"
#include "token/error.h"
#include "token/token.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vantrel;
  if (size == 0) return 0;
  const uint32_t macro = data[0] % 4;  // 3 is not a macro: must be refused
  // A copy of exactly the input's length, so that reading past it is caught.
  const std::vector<uint8_t> buf(data + 1, data + size);
  bool decoded = false;
  TokenStream ts;
  try {
    ts = abi::decode(buf.data(), buf.size());
    decoded = true;
    if (abi::encode(ts) != buf) fuzz::fail("a decoded buffer encodes to other bytes");
  } catch (const InternalError& e) {
    if (std::string(e.what()).rfind("corrupt token buffer: ", 0) != 0) fuzz::fail("unexpected decode error", e.what());
  }
  const uint8_t empty[] = {0x56, 0x4E, 0x54, 0x52, 2, 0, 0, 0, 0, 0, 0, 0};
  VantrelBuffer out{nullptr, 0, nullptr};
  const int status = vantrel_expand(macro, empty, sizeof empty, buf.data(), buf.size(), &out);
  if (status != VANTREL_OK && status != VANTREL_INTERNAL_ERROR) fuzz::fail("unknown status");
  if (status == VANTREL_INTERNAL_ERROR && out.len == 0) fuzz::fail("internal error without a message");
  if (status == VANTREL_OK && (!decoded || macro == 3)) fuzz::fail("a refused buffer expanded");
  if (status == VANTREL_OK) {
    try {
      // Copies of input trees resolve against the decoded input.
      const abi::InputIndex inputs{ts.range()};
      (void)abi::decode(out.data, out.len, &inputs);
    } catch (const InternalError& e) {
      fuzz::fail("the core's output does not decode", e.what());
    }
  }
  vantrel_buffer_free(&out);
  return 0;
}
