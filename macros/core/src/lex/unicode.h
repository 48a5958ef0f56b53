// The character classes the lexer needs: UTF-8 decoding, Rust's whitespace,
// identifier characters, and the escaping rustc applies to doc comment text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vantrel::lex {

// Offset of the first byte that is not part of well-formed UTF-8 (overlong
// forms, surrogates and values past U+10FFFF included), or npos.
size_t find_invalid_utf8(std::string_view s);

// Decodes the scalar value starting at `pos` of well-formed UTF-8; sets
// `len` to its byte length. Returns 0 with len 0 at the end of `s`.
uint32_t decode_utf8(std::string_view s, size_t pos, size_t& len);

void append_utf8(std::string& out, uint32_t cp);

// Rust's whitespace: Pattern_White_Space.
bool is_whitespace(uint32_t cp);

// Identifier characters. ASCII is exact; beyond ASCII a compact range table
// approximates XID_Start / XID_Continue: letters of every script are accepted,
// the symbol, punctuation, space, control and private-use blocks are not, and
// combining marks, connectors and non-ASCII digits may only continue.
bool is_id_start(uint32_t cp);
bool is_id_continue(uint32_t cp);

// Appends `cp` as `char::escape_debug` renders it inside a string literal:
// `\0 \t \r \n \\ \' \"` by name, combining marks and characters that do not
// print (controls, format characters, non-ASCII spaces, private use) as
// `\u{hex}`, everything else as itself.
void append_escape_debug(std::string& out, uint32_t cp);

// `c` as rustc quotes a character in a message: printable ASCII as itself,
// `\t \r \n` by name, anything else as `\u{hex}`.
std::string message_char(uint32_t cp);

}  // namespace vantrel::lex
