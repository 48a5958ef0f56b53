// Expansion of whole source files for the `vantrel-expand` tool: every item
// marked #[vantrel] or #[pinned_drop], at any depth, is replaced by what the
// compiler would make of it, and a user error is rendered as the compiler
// renders one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "entry_points/abi.h"
#include "lex/source_map.h"
#include "token/error.h"

namespace vantrel::tools {

struct ExpandedFile {
  bool ok = false;
  // The expanded file as Rust source in readable lines (not formatted by
  // rustfmt) when `ok`; otherwise the rendered error.
  std::string text;
  // Rendered notes for the reader, each followed by an empty line: one for
  // every item expanded under a cfg_attr whose predicate is assumed to hold.
  std::string notes;
};

// Lexes and parses `source` as the file `file_name`, then walks its items
// (modules, function and method bodies, impl and trait items): an item with
// #[vantrel(...)] is replaced by the attribute's output with the derive's
// output after it, the helper attributes (#[pin], the carrier) removed, as
// the compiler leaves them; an impl with #[pinned_drop] by its expansion.
// An item whose macro comes from #[cfg_attr(P, ...)] is expanded as if P
// held, with a note. In the generated code, lint attributes leave out the
// lints that current compilers have removed (the macros keep them for older
// ones) and projection field types lose redundant parentheses, so that the
// printed code compiles without warnings of its own. Comments are not kept
// (the lexer drops them; doc comments are attributes and stay). The first
// user error (lexing, parsing or an expansion's compile error) ends the
// walk.
ExpandedFile expand_file(std::string_view file_name, std::string_view source);

// The error as the compiler prints it: "error: message" (or another
// `level`, such as "note"), the " --> file:
// line:column" line and the source lines with the span underlined. An error
// at an unknown span (the call site) is placed at `fallback`, or at the end
// of the file when that is unknown too.
std::string render_error(const lex::SourceMap& map, lex::FileId file, const Error& error, Error fallback,
                         std::string_view level = "error");

}  // namespace vantrel::tools

extern "C" {

// Status of vantrel_expand_file besides VANTREL_OK and VANTREL_INTERNAL_ERROR.
enum : int {
  VANTREL_USER_ERROR = 2,  // `out` holds the rendered error
};

// Expands the file `name` whose text is `source` (both UTF-8). `out` receives
// the expanded text (VANTREL_OK), the rendered user error (VANTREL_USER_ERROR)
// or a message (VANTREL_INTERNAL_ERROR); `notes` the rendered notes. Free
// both with vantrel_buffer_free.
int vantrel_expand_file(const uint8_t* name, size_t name_len, const uint8_t* source, size_t source_len,
                        VantrelBuffer* out, VantrelBuffer* notes) noexcept;

}  // extern "C"
