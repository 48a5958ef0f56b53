// The C entry of the `vantrel-expand` tool: expands one source file. Like
// vantrel_expand, it lets no exception out.
#include <new>
#include <string>
#include <vector>

#include "tools/expand_file.h"

namespace {

// Same ownership as the buffers of vantrel_expand, so that
// vantrel_buffer_free releases both.
void set_text(VantrelBuffer* out, const std::string& text) {
  // The vector outlives this call because `owner` carries it, so `data` stays valid until the
  // buffer is freed.
  auto* owner = new std::vector<uint8_t>(text.begin(), text.end());
  out->data = owner->data();
  out->len = owner->size();
  out->owner = owner;
}

// Static storage, so reporting exhausted memory allocates nothing; `owner` stays null as no vector
// backs it, and the length of 13 leaves out the terminating NUL.
constexpr char kExpandOutOfMemory[] = "out of memory";

}  // namespace

extern "C" int vantrel_expand_file(const uint8_t* name, size_t name_len, const uint8_t* source, size_t source_len,
                                   VantrelBuffer* out, VantrelBuffer* notes) noexcept {
  // With either pointer null, neither buffer is written, so the caller gets the status without a
  // message.
  if (out == nullptr || notes == nullptr) return VANTREL_INTERNAL_ERROR;
  *out = VantrelBuffer{nullptr, 0, nullptr};
  *notes = VantrelBuffer{nullptr, 0, nullptr};
  try {
    // A null pointer gives an empty view whatever length came with it.
    std::string_view file_name(reinterpret_cast<const char*>(name), name == nullptr ? 0 : name_len);
    std::string_view text(reinterpret_cast<const char*>(source), source == nullptr ? 0 : source_len);
    vantrel::tools::ExpandedFile result = vantrel::tools::expand_file(file_name, text);
    // Filled before `out`: if the second allocation throws, `notes` keeps its buffer while `out`
    // gets the static message, so callers must free both on failure too.
    set_text(notes, result.notes);
    set_text(out, result.text);
    return result.ok ? static_cast<int>(VANTREL_OK) : static_cast<int>(VANTREL_USER_ERROR);
  } catch (const std::bad_alloc&) {
    *out = VantrelBuffer{reinterpret_cast<const uint8_t*>(kExpandOutOfMemory), sizeof(kExpandOutOfMemory) - 1, nullptr};
  } catch (const std::exception& e) {
    // Building the message allocates and may throw again.
    try {
      set_text(out, std::string("internal error: ") + e.what());
    } catch (...) {
      *out =
          VantrelBuffer{reinterpret_cast<const uint8_t*>(kExpandOutOfMemory), sizeof(kExpandOutOfMemory) - 1, nullptr};
    }
  } catch (...) {
    *out = VantrelBuffer{reinterpret_cast<const uint8_t*>(kExpandOutOfMemory), sizeof(kExpandOutOfMemory) - 1, nullptr};
  }
  return VANTREL_INTERNAL_ERROR;
}
