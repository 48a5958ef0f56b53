// The C ABI between the Rust proc-macro crate and the core.
//
// Only plain fixed-layout data crosses: pointers with lengths, integers and
// one buffer struct. No C++ exception crosses; a broken internal invariant,
// an allocation failure or a corrupt input comes back as status
// VANTREL_INTERNAL_ERROR with a UTF-8 message, which the Rust side turns into
// a panic of the proc macro.
//
// Token buffer format (both directions, all integers little-endian):
//
//   header  u32 magic    "VNTR" (the bytes 56 4E 54 52)
//           u32 version  2
//           u32 count    number of records that follow
//   record  u8  kind     0 ident, 1 punct, 2 literal, 3 group, 4 copy
//           u8  sub      ident: 1 if raw (`r#name`), else 0
//                        punct: 0 alone, 1 joint
//                        literal, copy: 0
//                        group: 0 parenthesis, 1 brace, 2 bracket, 3 none
//           u32 span     index into the span table of the Rust side;
//                        0 is the call site; a group's is the span of its
//                        opening delimiter; a copy's names an input tree
//           then by kind:
//             ident    u32 len, len bytes of UTF-8: the name without `r#`
//             literal  u32 len, len bytes of UTF-8: the source text
//                      (suffix and a leading `-` included)
//             punct    u8 the ASCII character
//             group    u32 close: the span of the closing delimiter
//                      u32 extent: the number of records inside the group,
//                      at all nesting levels
//             copy     u32 count: the number of trees to copy, the input
//                      tree whose span (opening span for a group) is
//                      `span` and the count - 1 trees that follow it in its
//                      stream
//
// Records are in depth-first order: a group's record is followed by the
// records of its contents, as in the core's flat TokenStream. The span table
// is shared by the two inputs of one call: the Rust side numbers the spans
// of `args` first, then those of `input`, one index per token and two per
// group (opening, then closing delimiter), so that a span index names one
// input token. The core only copies span indices, so every index in the
// output refers to that table.
//
// The compiler builds a new group with one span for both delimiters. For a
// group record of the core's output the Rust side takes the whole span of
// the input group whose opening span it names (a group re-emitted with
// changed contents), or the opening span itself when the record names no
// input group or gives the call site as its closing span (both delimiters
// exactly at that span: the compile-error form of an error at a group).
//
// Copy records occur only in the core's output: each tree of the output that
// is exactly an input tree (same tokens, spacing and spans, at every depth)
// goes back as a copy, and the Rust side hands back the compiler's own tree.
// That tree keeps what a rebuilt one would lose: the separate spans of a
// group's delimiters, the fragment nature of a macro_rules invisible group,
// identifiers and literals the compiler already reported but would refuse to
// build from text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "token/token.h"

extern "C" {

// A buffer the core allocated. `data` points to `len` bytes; `owner` is the
// core's handle for freeing it (null for a static message). The Rust side
// declares the same layout.
struct VantrelBuffer {
  const uint8_t* data;
  size_t len;
  void* owner;
};

// Selectors of vantrel_expand: one per macro of the declaration table.
enum : uint32_t {
  VANTREL_MACRO_VANTREL = 0,      // #[vantrel(args)] on input
  VANTREL_MACRO_PINNED_DROP = 1,  // #[pinned_drop(args)] on input
  VANTREL_MACRO_DERIVE = 2,       // the hidden derive on input; args ignored
};

// Status codes of vantrel_expand.
enum : int {
  VANTREL_OK = 0,              // `out` holds the encoded output tokens
  VANTREL_INTERNAL_ERROR = 1,  // `out` holds a UTF-8 message
};

// Expands one macro call. `args` and `input` are token buffers in the format
// above (`args` may be null with length 0 for the derive). `out` is
// overwritten; the caller passes it to vantrel_buffer_free afterwards,
// whatever the status.
int vantrel_expand(uint32_t macro, const uint8_t* args, size_t args_len, const uint8_t* input, size_t input_len,
                   VantrelBuffer* out) noexcept;

// Frees a buffer filled by vantrel_expand and resets it to empty. Accepts an
// empty buffer.
void vantrel_buffer_free(VantrelBuffer* buffer) noexcept;

}  // extern "C"

namespace vantrel::abi {

inline constexpr uint32_t kMagic = 0x52544E56;  // "VNTR" read as little-endian
inline constexpr uint32_t kVersion = 2;
inline constexpr size_t kHeaderSize = 12;

// The trees of the decoded inputs of one call, found by their span index:
// what copy records refer to. A span index that occurs on more than one
// input tree (never so from the compiler) names none. The streams must
// outlive the index.
class InputIndex {
 public:
  InputIndex(std::initializer_list<TokenRange> inputs);

  // The input tree whose own span (opening span for a group) is `span`,
  // and the end of its stream; {null, null} for none.
  struct Found {
    const Token* tree;
    const Token* scope_end;
  };
  Found find(Span span) const;

 private:
  struct Entry {
    uint32_t span;
    const Token* tree;
    const Token* scope_end;
  };
  std::vector<Entry> entries_;  // sorted by span
};

// Encodes a stream in the buffer format. With `inputs`, every run of trees
// that are exact copies of consecutive input trees (kinds, texts, spacing,
// delimiters and spans at every depth; a group's closing span may also be
// its opening one, for a group the core rebuilt at one span) becomes one
// copy record.
// Throws InternalError when the stream is malformed (extents that do not
// nest, a punct that is not one character, text too long for a u32 length).
std::vector<uint8_t> encode(TokenRange tokens, const InputIndex* inputs = nullptr);

// Decodes a buffer. Copy records are resolved through `inputs` (a buffer
// with copy records and no inputs is corrupt). Throws InternalError on any
// corruption: a short or bad header, a record running past the end, an
// unknown kind or flag, an extent that does not fit its parent, text that is
// not UTF-8, a copy of trees that are not there, a wrong record count or
// trailing bytes. Never reads outside [data, data + len).
TokenStream decode(const uint8_t* data, size_t len, const InputIndex* inputs = nullptr);

}  // namespace vantrel::abi
