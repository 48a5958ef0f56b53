/*
 * Checks the body of a quoted literal and returns the first problem found, or nothing when the
 * body is well formed. The literal's kind selects one of three scans: a single character, a string
 * with escapes, or a raw string. The first two share the escape decoder, while the raw scan gives
 * backslashes no meaning. Each scan moves a byte index through the body one decoded UTF-8
 * character at a time, and the reported ranges are byte offsets into that body.
 */
#include "lex/escapes.h"

#include "lex/unicode.h"

namespace vantrel::lex {

namespace {

// Takes a whole code point, so a non-ASCII character also ends in -1, which callers test before
// using the digit. For example, 'b' gives 11.
int hex_value(uint32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  return -1;
}

bool is_byte_kind(QuotedKind k) {
  return k == QuotedKind::Byte || k == QuotedKind::ByteStr || k == QuotedKind::RawByteStr;
}

// Keeps only a view of the body, so the text must outlive the checker.
class BodyChecker {
 public:
  BodyChecker(QuotedKind kind, std::string_view s) : kind_(kind), s_(s) {}

  std::optional<LiteralProblem> run() {
    switch (kind_) {
      case QuotedKind::Char:
      case QuotedKind::Byte: return check_single();
      case QuotedKind::Str:
      case QuotedKind::ByteStr:
      case QuotedKind::CStr: return check_string();
      case QuotedKind::RawStr:
      case QuotedKind::RawByteStr:
      case QuotedKind::RawCStr: return check_raw();
    }
    return std::nullopt;
  }

 private:
  static LiteralProblem problem(std::string msg, size_t begin, size_t end) {
    return LiteralProblem{std::move(msg), begin, end, false};
  }

  // The caller must make sure that i is inside the body. Since len is handed back, i - len is the
  // start of the character just read, which lets an error cover that character alone.
  uint32_t next(size_t& i, size_t& len) const {
    uint32_t c = decode_utf8(s_, i, len);
    i += len;
    return c;
  }

  std::optional<LiteralProblem> non_ascii_in_bytes(size_t begin, size_t end) const {
    // The last arm stands for the raw form without testing for it, so this may be called only for
    // the three byte kinds.
    const char* desc = kind_ == QuotedKind::Byte      ? "byte literal"
                       : kind_ == QuotedKind::ByteStr ? "byte string literal"
                                                      : "raw byte string literal";
    return problem(std::string("non-ASCII character in ") + desc, begin, end);
  }

  // `start` is at a backslash; on success `i` is past the escape and
  // `value` holds the escaped character or byte.
  std::optional<LiteralProblem> escape(size_t start, size_t& i, uint32_t& value) const {
    const bool bytes = is_byte_kind(kind_);
    i = start + 1;
    if (i >= s_.size()) return problem("invalid trailing slash in literal", start, i);
    size_t len;
    uint32_t c = next(i, len);
    switch (c) {
      case '"': value = '"'; return std::nullopt;
      case 'n': value = '\n'; return std::nullopt;
      case 'r': value = '\r'; return std::nullopt;
      case 't': value = '\t'; return std::nullopt;
      case '\\': value = '\\'; return std::nullopt;
      case '\'': value = '\''; return std::nullopt;
      case '0': value = 0; return std::nullopt;
      case 'x': {
        int digits[2];
        for (int& d : digits) {
          if (i >= s_.size()) return problem("numeric character escape is too short", start, i);
          uint32_t h = next(i, len);
          d = hex_value(h);
          if (d < 0)
            return problem("invalid character in numeric character escape: `" + message_char(h) + "`", i - len, i);
        }
        // `\x7F` gives 7 * 16 + 15 = 127 and passes everywhere, while `\x80` gives 128 and is
        // refused in character and plain string literals but allowed in byte and C string ones.
        value = static_cast<uint32_t>(digits[0] * 16 + digits[1]);
        bool high_ok = bytes || kind_ == QuotedKind::CStr;
        if (!high_ok && value >= 0x80) return problem("out of range hex escape", start, i);
        return std::nullopt;
      }
      case 'u': return unicode_escape(start, i, value);
      default: {
        std::string msg = bytes ? "unknown byte escape: `" : "unknown character escape: `";
        return problem(msg + message_char(c) + "`", i - len, i);
      }
    }
  }

  // `\u{...}`: `i` is just past the `u`.
  std::optional<LiteralProblem> unicode_escape(size_t start, size_t& i, uint32_t& value) const {
    size_t len;
    if (i >= s_.size()) return problem("incorrect unicode escape sequence", start, i);
    if (next(i, len) != '{') return problem("incorrect unicode escape sequence", start, i);
    if (i >= s_.size()) return problem("unterminated unicode escape", start, i);
    uint32_t c = next(i, len);
    // An underscore is refused only before the first digit; the loop below skips later ones
    // without counting them.
    if (c == '_') return problem("invalid start of unicode escape: `_`", i - len, i);
    if (c == '}') return problem("empty unicode escape", start, i);
    int d = hex_value(c);
    if (d < 0) return problem("invalid character in unicode escape: `" + message_char(c) + "`", i - len, i);
    uint32_t v = static_cast<uint32_t>(d);
    int n_digits = 1;
    for (;;) {
      if (i >= s_.size()) return problem("unterminated unicode escape", start, i);
      c = next(i, len);
      if (c == '_') continue;
      if (c == '}') break;
      d = hex_value(c);
      if (d < 0) return problem("invalid character in unicode escape: `" + message_char(c) + "`", i - len, i);
      // Digits past the sixth are counted but not added, so v stays within 24 bits and cannot
      // overflow however long the escape is. `1F_600` counts as five digits and gives 0x1F600.
      if (++n_digits <= 6) v = v * 16 + static_cast<uint32_t>(d);
    }
    if (n_digits > 6) return problem("overlong unicode escape", start, i);
    // Tested after the closing brace, so a malformed escape in a byte literal is reported for its
    // form first.
    if (is_byte_kind(kind_)) return problem("unicode escape in byte string", start, i);
    // Surrogates are not Unicode scalar values, so they are refused along with anything past the
    // last code point.
    if (v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return problem("invalid unicode character escape", start, i);
    value = v;
    return std::nullopt;
  }

  // A character or byte literal: exactly one character or escape.
  std::optional<LiteralProblem> check_single() const {
    const bool bytes = kind_ == QuotedKind::Byte;
    if (s_.empty()) return LiteralProblem{"empty character literal", 0, 0, true};
    size_t i = 0;
    size_t len;
    uint32_t c = next(i, len);
    const std::string what = bytes ? "byte" : "character";
    if (c == '\\') {
      uint32_t value;
      // Only the validity of the escape and the new i matter here; the decoded value is dropped.
      if (auto p = escape(0, i, value)) return p;
    } else if (c == '\n' || c == '\t' || c == '\'') {
      return problem(what + " constant must be escaped: `" + message_char(c) + "`", 0, i);
    } else if (c == '\r') {
      return problem(what + " constant must be escaped: `\\r`", 0, i);
    } else if (bytes && c >= 0x80) {
      return non_ascii_in_bytes(0, i);
    }
    // Whatever follows the first character or escape is too much: for `ab`, i is 1 and the size is
    // 2. A letter with a separate combining accent fails the same way.
    if (i < s_.size()) return LiteralProblem{"character literal may only contain one codepoint", 0, 0, true};
    return std::nullopt;
  }

  std::optional<LiteralProblem> check_string() const {
    size_t i = 0;
    while (i < s_.size()) {
      size_t start = i;
      size_t len;
      uint32_t c = next(i, len);
      if (c == '\\') {
        // A line continuation skips the newline and the whitespace after it.
        size_t nl = i;
        // Steps over the CR of a CR LF pair so that the test below sees the LF. A lone CR leaves
        // nl where it was, and escape() then reports it as unknown.
        if (nl < s_.size() && s_[nl] == '\r' && nl + 1 < s_.size() && s_[nl + 1] == '\n') ++nl;
        if (nl < s_.size() && s_[nl] == '\n') {
          i = nl + 1;
          while (i < s_.size() && (s_[i] == ' ' || s_[i] == '\t' || s_[i] == '\n' || s_[i] == '\r')) ++i;
          continue;
        }
        uint32_t value;
        if (auto p = escape(start, i, value)) return p;
        if (kind_ == QuotedKind::CStr && value == 0) {
          return problem("null characters in C string literals are not supported", start, i);
        }
      } else if (c == '\r') {
        // A CR directly before an LF passes, and the LF is read as an ordinary character on the
        // next round.
        if (i >= s_.size() || s_[i] != '\n')
          return problem("bare CR not allowed in string, use `\\r` instead", start, i);
      } else if (kind_ == QuotedKind::ByteStr && c >= 0x80) {
        return non_ascii_in_bytes(start, i);
      } else if (kind_ == QuotedKind::CStr && c == 0) {
        return problem("null characters in C string literals are not supported", start, i);
      }
    }
    return std::nullopt;
  }

  // A backslash is an ordinary character here, so `\x` at the end of a raw body is accepted. What
  // remains to check is bare CRs, non-ASCII characters in byte strings and NULs in C strings.
  std::optional<LiteralProblem> check_raw() const {
    size_t i = 0;
    while (i < s_.size()) {
      size_t start = i;
      size_t len;
      uint32_t c = next(i, len);
      if (c == '\r') {
        if (i >= s_.size() || s_[i] != '\n') return problem("bare CR not allowed in raw string", start, i);
      } else if (kind_ == QuotedKind::RawByteStr && c >= 0x80) {
        return non_ascii_in_bytes(start, i);
      } else if (kind_ == QuotedKind::RawCStr && c == 0) {
        return problem("null characters in C string literals are not supported", start, i);
      }
    }
    return std::nullopt;
  }

  QuotedKind kind_;
  std::string_view s_;
};

}  // namespace

// Offsets in the result count from the start of `body`, so a caller must add the body's own
// position to place them in a larger text.
std::optional<LiteralProblem> check_literal_body(QuotedKind kind, std::string_view body) {
  return BodyChecker(kind, body).run();
}

}  // namespace vantrel::lex
