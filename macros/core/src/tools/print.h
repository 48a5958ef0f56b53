// Printing tokens as Rust source that a reader can follow without rustfmt:
// items, statements, fields and match arms on lines of their own, indented
// by their brace depth, with the spacing Rust code is usually written in.
#pragma once

#include <string>

#include "token/token.h"

namespace vantrel::tools {

// The tokens as lines of source text, ending in a newline. Brace groups
// with statements, items or more than a few tokens are broken over lines,
// other groups stay on one line; `#[doc = "text"]` on a line of its own is
// printed as the `///text` it stands for. The text lexes back to the same
// tokens.
std::string print_readable(TokenRange tokens);

// The tokens on one line with the same spacing (for quoting a short
// fragment, such as a cfg predicate, in a message).
std::string print_inline(TokenRange tokens);

}  // namespace vantrel::tools
