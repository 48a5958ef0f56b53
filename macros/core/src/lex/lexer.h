// Rust source text to token trees, tokenised as the compiler presents them to
// procedural macros. Used by tests and tools; the compiler path never lexes.
//
// What the tokens look like:
// - keywords are plain identifiers; `r#name` is the identifier `name` with
//   `raw` set;
// - a lifetime or label `'a` (also `'r#a`) is a joint `'` punct followed by
//   the identifier, each with its own span;
// - every literal is one Literal token holding its source text, suffix
//   included (`1u8`, `"a"suffix`, `r#"x"#`); a CRLF inside it reads as LF;
// - `1.` is a float unless `.`, or an identifier start, follows it: `1..2`
//   is `1` `..` `2` and `1.foo()` is `1` `.` `foo` `()`; in a tuple index
//   chain `x.0.1` the compiler hands `0.1` over as one float literal, and so
//   does this lexer (the syntax tree splits such a float into two indices);
// - each punctuation character is its own Punct, joint exactly when the next
//   character starts another punct token (not a comment, quote or anything
//   else);
// - doc comments `///`, `/** */` become `#` `[doc = "..."]`, and `//!`,
//   `/*! */` become `#` `!` `[doc = "..."]`, the text escaped into a normal
//   string literal and every token at the comment's span; `////` and `/***/`
//   are plain comments;
// - a byte order mark and a shebang line at the start of the file are
//   skipped (`#![` starts an inner attribute, not a shebang).
// Lexing follows the 2021 edition: an identifier directly followed by `#`,
// `"` or `'` is an unknown prefix. Identifiers are not NFC-normalised; which
// non-ASCII characters they may hold is approximated (see unicode.h).
//
// Errors carry the compiler's messages, and their spans are registered in the
// map so that they cover the offending text: an unterminated literal or
// comment from its start to where lexing stopped, a bad escape or digit just
// that escape or digit, a stray or mismatched closing delimiter that
// delimiter, an unclosed group its opening delimiter (the innermost one).
// Groups nest through an explicit stack, so nesting depth is not limited by
// the call stack, and the input is read in one linear pass.
#pragma once

#include <string_view>

#include "lex/source_map.h"
#include "token/error.h"
#include "token/token.h"

namespace vantrel::lex {

// Lexes `source` as a new file of `map` named `file_name`. Every token gets a
// fresh span (ids increase in source order); a doc comment's tokens share the
// comment's span; a group's span runs from its opening to its closing
// delimiter, and its closing span is the closing delimiter's own. The first
// error ends lexing.
Result<TokenStream> lex(std::string_view source, SourceMap& map, std::string_view file_name = "<source>");

}  // namespace vantrel::lex
