/*
 * Turns Rust source text into a token stream in one forward pass. `lex` registers the text with
 * the source map; `run` checks its UTF-8 once, steps over a byte order mark or shebang, then picks
 * a scanner by the next character. A scanner starts at `pos_`, moves it past what it consumed and
 * appends to `out_`, recording spans in the map as it goes. The quoted scanners share
 * `finish_literal`, where suffix, body check and emission meet. Open delimiters wait on `open_`
 * for their closer, and the first failing status ends the run.
 */
#include "lex/lexer.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "lex/escapes.h"
#include "lex/unicode.h"

namespace vantrel::lex {

namespace {

// "`name` suffix", built by appending: GCC 12 warns falsely (-Wrestrict) on
// `"`" + std::string(...)` chains at -O3.
std::string in_backquotes(std::string_view name, std::string_view suffix) {
  // Adds just the opening backquote; the closing one has to come at the front of `suffix`, as the
  // callers' messages do.
  std::string out(1, '`');
  out.append(name);
  out.append(suffix);
  return out;
}

// Characters that lex as punctuation. A punct is joint exactly when the next
// token starts right after it and is punctuation too.
constexpr std::string_view kPunctChars = "=<>!~+-*/%^&|@.,;:#$?";

// Classes of ASCII bytes, looked up by byte in the lexer's loops.
enum : uint8_t { kPunctClass = 1, kIdContinueClass = 2, kSpaceClass = 4 };
// Bytes from 0x80 up keep class 0, so a loop over a class stops at a non-ASCII character and
// leaves it to code that decodes it.
constexpr std::array<uint8_t, 256> kClasses = [] {
  std::array<uint8_t, 256> a{};
  for (char c : kPunctChars) a[static_cast<unsigned char>(c)] |= kPunctClass;
  for (int c = 0; c < 128; ++c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_') {
      a[c] |= kIdContinueClass;
    }
  }
  for (char c : {' ', '\t', '\n', '\r', '\v', '\f'}) a[static_cast<unsigned char>(c)] |= kSpaceClass;
  return a;
}();
// The cast matters where `char` is signed: a non-ASCII byte would otherwise be a negative index.
bool has_class(char c, uint8_t cls) { return (kClasses[static_cast<unsigned char>(c)] & cls) != 0; }

bool is_punct_char(char c) { return has_class(c, kPunctClass); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// `Outer` comments document the item that follows them, `Inner` ones the item that encloses them;
// `None` marks a plain comment, which yields no tokens.
enum class DocStyle { None, Outer, Inner };

class Lexer {
 public:
  // Reads the map's own copy of the text, so offsets in `src_` are the ones the spans record.
  Lexer(SourceMap& map, FileId file) : map_(map), file_(file), src_(map.source(file)) {
    // Rust source has about one token per five bytes; reserving a little
    // more saves the reallocations of the two arrays that grow per token.
    out_.reserve(src_.size() / 4 + 16);
    map_.reserve_spans(src_.size() / 4 + 16);
    // The slot count must be a power of two because `text_of` masks the hash with the size minus
    // one. It stays between 64 and 4096: 1000 bytes of source give 128 slots, since 64 * 8 = 512
    // is below 1000 and 128 * 8 = 1024 is not.
    size_t slots = 64;
    while (slots < 4096 && slots * 8 < src_.size()) slots *= 2;
    cache_.resize(slots);
  }

  Result<TokenStream> run();

 private:
  // A delimiter still waiting for its closer. The token is held by index because `out_` keeps
  // growing while the group is open.
  struct OpenGroup {
    size_t index;  // of the group token in out_
    size_t pos;    // of the opening delimiter
    char close;
  };

  bool eof(size_t i) const { return i >= src_.size(); }
  // Reads as NUL past the end, so looking several bytes ahead needs no bounds check. A NUL in the
  // source looks the same, which is why loops that must tell the two apart ask `eof`.
  char at(size_t i) const { return i < src_.size() ? src_[i] : '\0'; }
  uint32_t cp_at(size_t i, size_t& len) const { return decode_utf8(src_, i, len); }
  bool id_start_at(size_t i) const {
    size_t len;
    return !eof(i) && is_id_start(cp_at(i, len));
  }
  // Runs over ASCII by table, decodes a character from 0x80 up, then returns to the table. It does
  // not test whether the first character may start an identifier; callers settle that beforehand.
  size_t eat_id_continue(size_t i) const {
    const char* p = src_.data();
    const size_t n = src_.size();
    for (;;) {
      while (i < n && has_class(p[i], kIdContinueClass)) ++i;
      if (i >= n || static_cast<unsigned char>(p[i]) < 0x80) return i;
      size_t len;
      if (!is_id_continue(cp_at(i, len))) return i;
      i += len;
    }
  }
  // A literal suffix is an identifier written right after the literal.
  size_t eat_suffix(size_t i) const { return id_start_at(i) ? eat_id_continue(i) : i; }
  // True when at least one real digit was read. Underscores are consumed but do not count, so
  // `0b__` and `1e_` come out as having no digits.
  bool eat_decimal_digits(size_t& i) const {
    bool any = false;
    for (; is_digit(at(i)) || at(i) == '_'; ++i) any |= at(i) != '_';
    return any;
  }
  // Takes `e` as a digit, so `0x1e3` is one integer and its `e` is not mistaken for an exponent in
  // `number`.
  bool eat_hex_digits(size_t& i) const {
    bool any = false;
    for (;; ++i) {
      char c = at(i);
      if (c == '_') continue;
      if (!is_digit(c) && !(c >= 'a' && c <= 'f') && !(c >= 'A' && c <= 'F')) break;
      any = true;
    }
    return any;
  }

  Span span(size_t begin, size_t end) {
    return map_.add_span(file_, ByteRange{static_cast<uint32_t>(begin), static_cast<uint32_t>(end)});
  }
  Error error(size_t begin, size_t end, std::string message) { return Error::at(span(begin, end), std::move(message)); }

  DocStyle line_doc_style(size_t start) const {
    if (at(start + 2) == '!') return DocStyle::Inner;
    if (at(start + 2) == '/' && at(start + 3) != '/') return DocStyle::Outer;
    return DocStyle::None;
  }
  DocStyle block_doc_style(size_t start) const {
    if (at(start + 2) == '!') return DocStyle::Inner;
    if (at(start + 2) == '*' && at(start + 3) != '*' && at(start + 3) != '/') return DocStyle::Outer;
    return DocStyle::None;
  }
  // End of the block comment opening at `start`, or npos when unterminated.
  size_t block_comment_end(size_t start) const;

  void skip_bom_and_shebang();
  Status line_comment();
  Status block_comment();
  void doc_comment(size_t begin, size_t end, DocStyle style, std::string_view content);

  void punct();
  Status ident();
  Status raw_ident();
  Status number();
  Status lifetime_or_char();
  Status quoted(size_t start, size_t body, QuotedKind kind);
  Status raw_string(size_t start, size_t hashes, QuotedKind kind);
  Status finish_literal(size_t start, size_t body_begin, size_t body_end, size_t end, QuotedKind kind,
                        bool take_suffix = true);
  void literal(size_t begin, size_t end);
  void open_group(Delimiter delim, char close);
  Status close_group(char c);
  Status unknown_char();

  // The interned text of src_[begin, end). Texts repeat within a file, so a
  // small table of the lexer's own, direct-mapped by hash and checked
  // against the source characters, answers most look-ups without touching
  // the shared table.
  Text text_of(size_t begin, size_t end);
  // Stores where the text stands in `src_` instead of a copy. Size 0 can mark an empty slot
  // because one-byte texts bypass the table and the others are longer.
  struct CachedText {
    uint32_t tag = 0;
    uint32_t size = 0;  // 0: empty slot
    uint32_t offset = 0;
    Text text{};
  };
  std::vector<CachedText> cache_;

  SourceMap& map_;
  FileId file_;
  std::string_view src_;
  size_t pos_ = 0;
  TokenStream out_;
  std::vector<OpenGroup> open_;
};

Result<TokenStream> Lexer::run() {
  // Checked up front because the scanners step by decoded character lengths and have no error path
  // for malformed bytes.
  size_t bad = find_invalid_utf8(src_);
  if (bad != std::string_view::npos) return error(bad, bad + 1, "invalid UTF-8 in source text");
  skip_bom_and_shebang();
  while (!eof(pos_)) {
    char c = src_[pos_];
    Status st;
    switch (c) {
      case ' ':
      case '\t':
      case '\n':
      case '\r':
      case '\v':
      case '\f':
        for (++pos_; pos_ < src_.size() && has_class(src_[pos_], kSpaceClass);) ++pos_;
        continue;
      case '/':
        if (at(pos_ + 1) == '/') {
          st = line_comment();
        } else if (at(pos_ + 1) == '*') {
          st = block_comment();
        } else {
          punct();
        }
        break;
      case 'r':
        // `r#type` and `r#"x"#` share two characters, so the third decides. Text such as `r#1`
        // goes to `raw_string`, which reports the character standing where a quote is needed.
        if (at(pos_ + 1) == '#' && id_start_at(pos_ + 2)) {
          st = raw_ident();
        } else if (at(pos_ + 1) == '#' || at(pos_ + 1) == '"') {
          st = raw_string(pos_, pos_ + 1, QuotedKind::RawStr);
        } else {
          st = ident();
        }
        break;
      case 'b':
        // Literal prefixes have to be singled out before `ident`, which would reject the same text
        // as an unknown prefix.
        if (at(pos_ + 1) == '\'') {
          st = quoted(pos_, pos_ + 2, QuotedKind::Byte);
        } else if (at(pos_ + 1) == '"') {
          st = quoted(pos_, pos_ + 2, QuotedKind::ByteStr);
        } else if (at(pos_ + 1) == 'r' && (at(pos_ + 2) == '"' || at(pos_ + 2) == '#')) {
          st = raw_string(pos_, pos_ + 2, QuotedKind::RawByteStr);
        } else {
          st = ident();
        }
        break;
      case 'c':
        if (at(pos_ + 1) == '"') {
          st = quoted(pos_, pos_ + 2, QuotedKind::CStr);
        } else if (at(pos_ + 1) == 'r' && (at(pos_ + 2) == '"' || at(pos_ + 2) == '#')) {
          st = raw_string(pos_, pos_ + 2, QuotedKind::RawCStr);
        } else {
          st = ident();
        }
        break;
      case '\'': st = lifetime_or_char(); break;
      case '"': st = quoted(pos_, pos_ + 1, QuotedKind::Str); break;
      case '(': open_group(Delimiter::Parenthesis, ')'); break;
      case '[': open_group(Delimiter::Bracket, ']'); break;
      case '{': open_group(Delimiter::Brace, '}'); break;
      case ')':
      case ']':
      case '}': st = close_group(c); break;
      default:
        if (is_digit(c)) {
          st = number();
        } else if (is_punct_char(c)) {
          punct();
        } else if (static_cast<unsigned char>(c) >= 0x80) {
          size_t len;
          uint32_t cp = cp_at(pos_, len);
          if (is_whitespace(cp)) {
            pos_ += len;
            continue;
          }
          st = is_id_start(cp) ? ident() : unknown_char();
        } else if (id_start_at(pos_)) {
          st = ident();
        } else {
          st = unknown_char();
        }
        break;
    }
    // The error already carries its span; tokens gathered so far are not returned.
    if (!st.ok()) return std::move(st).error();
  }
  // Found out when the text ends, and reported at the opener pushed last: for `(a [b` that is the
  // `[`.
  if (!open_.empty()) return error(open_.back().pos, open_.back().pos + 1, "unclosed delimiter");
  return std::move(out_);
}

void Lexer::skip_bom_and_shebang() {
  if (src_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
  if (src_.substr(pos_, 2) != "#!") return;
  // `#!` followed (past whitespace and plain comments) by `[` is an inner
  // attribute, anything else a shebang line.
  size_t i = pos_ + 2;
  // Looks ahead with `i` alone and leaves `pos_` on the `#!`, so an inner attribute is still lexed
  // from its first character. A doc comment stops the scan, and as it is no `[`, the line then
  // counts as a shebang.
  while (!eof(i)) {
    size_t len;
    if (is_whitespace(cp_at(i, len))) {
      i += len;
    } else if (at(i) == '/' && at(i + 1) == '/' && line_doc_style(i) == DocStyle::None) {
      size_t nl = src_.find('\n', i);
      i = nl == std::string_view::npos ? src_.size() : nl;
    } else if (at(i) == '/' && at(i + 1) == '*' && block_doc_style(i) == DocStyle::None) {
      size_t end = block_comment_end(i);
      // An unterminated comment puts `i` at the end, where no `[` can be found, so the first line
      // is skipped as a shebang.
      i = end == std::string_view::npos ? src_.size() : end;
    } else {
      break;
    }
  }
  if (at(i) == '[') return;
  size_t nl = src_.find('\n', pos_);
  // Stops on the newline, which the main loop then takes as whitespace.
  pos_ = nl == std::string_view::npos ? src_.size() : nl;
}

size_t Lexer::block_comment_end(size_t start) const {
  size_t depth = 1;
  size_t i = start + 2;
  while (i < src_.size()) {
    char c = src_[i];
    if (c == '/' && at(i + 1) == '*') {
      i += 2;
      ++depth;
    } else if (c == '*' && at(i + 1) == '/') {
      i += 2;
      if (--depth == 0) return i;
    } else {
      ++i;
    }
  }
  return std::string_view::npos;
}

Status Lexer::line_comment() {
  size_t start = pos_;
  size_t nl = src_.find('\n', start);
  size_t end = nl == std::string_view::npos ? src_.size() : nl;
  pos_ = end;
  DocStyle style = line_doc_style(start);
  // Plain comments leave here, so a bare CR in one is no error; the checks below concern doc text.
  if (style == DocStyle::None) return {};
  // A CRLF line ending is a plain newline.
  if (nl != std::string_view::npos && end > start + 3 && src_[end - 1] == '\r') --end;
  std::string_view content = src_.substr(start + 3, end - (start + 3));
  // The CR of a CRLF ending is already cut off, so one found here is bare. That includes a
  // trailing CR on a last line that has no newline.
  size_t cr = content.find('\r');
  if (cr != std::string_view::npos) {
    return error(start + 3 + cr, start + 4 + cr, "bare CR not allowed in doc-comment");
  }
  doc_comment(start, end, style, content);
  return {};
}

Status Lexer::block_comment() {
  size_t start = pos_;
  DocStyle style = block_doc_style(start);
  size_t end = block_comment_end(start);
  if (end == std::string_view::npos) {
    return error(start, src_.size(),
                 style == DocStyle::None ? "unterminated block comment" : "unterminated block doc-comment");
  }
  pos_ = end;
  if (style == DocStyle::None) return {};
  size_t content_begin = start + 3;
  size_t content_end = end - 2 < content_begin ? content_begin : end - 2;
  std::string_view content = src_.substr(content_begin, content_end - content_begin);
  for (size_t k = 0; k < content.size(); ++k) {
    if (content[k] == '\r' && (k + 1 == content.size() || content[k + 1] != '\n')) {
      return error(content_begin + k, content_begin + k + 1, "bare CR not allowed in block doc-comment");
    }
  }
  doc_comment(start, end, style, content);
  return {};
}

// A doc comment reaches macros as the attribute `#[doc = "..."]` (`#![...]`
// for inner ones), every token at the comment's span.
void Lexer::doc_comment(size_t begin, size_t end, DocStyle style, std::string_view content) {
  Span s = span(begin, end);
  std::string text;
  text.reserve(content.size() + 2);
  text.push_back('"');
  for (size_t i = 0; i < content.size();) {
    // Runs of printable ASCII that needs no escape are copied as they are.
    size_t run = i;
    // A non-ASCII byte ends the run either way: it fails the lower bound where `char` is signed
    // and the upper one where it is unsigned.
    while (run < content.size() && content[run] >= 0x20 && content[run] < 0x7f && content[run] != '\\' &&
           content[run] != '"' && content[run] != '\'') {
      ++run;
    }
    if (run > i) {
      text.append(content, i, run - i);
      i = run;
      continue;
    }
    size_t len;
    uint32_t cp = decode_utf8(content, i, len);
    i += len;
    if (cp == '\r' && i < content.size() && content[i] == '\n') continue;  // CRLF reads as LF
    append_escape_debug(text, cp);
  }
  text.push_back('"');
  // `//! hi` becomes `#`, `!` and a bracket group holding `doc`, `=` and the literal `" hi"`; the
  // space after the marker is part of the text.
  out_.punct('#', Spacing::Alone, s);
  if (style == DocStyle::Inner) out_.punct('!', Spacing::Alone, s);
  size_t g = out_.open_group(Delimiter::Bracket, s);
  out_.ident("doc", s).punct('=', Spacing::Alone, s).literal(text, s);
  out_.close_group(g);
}

void Lexer::punct() {
  size_t start = pos_++;
  char next = at(pos_);
  // In `+=` the `+` is joint. In `+//x` the slashes open a comment, so the `+` stands alone. The
  // quote is not in `kPunctChars`, so the `&` of `&'a` is alone as well.
  bool joint = is_punct_char(next) && !(next == '/' && (at(pos_ + 1) == '/' || at(pos_ + 1) == '*'));
  out_.punct(src_[start], joint ? Spacing::Joint : Spacing::Alone, span(start, pos_));
}

Status Lexer::ident() {
  size_t start = pos_;
  size_t end = eat_id_continue(start);
  pos_ = end;
  char next = at(end);
  // `run` has already taken out the valid literal prefixes, so `foo"x"` is an error here and not
  // `foo` followed by a string.
  if (next == '#' || next == '"' || next == '\'') {
    return error(start, end, "prefix `" + std::string(src_.substr(start, end - start)) + "` is unknown");
  }
  out_.ident(text_of(start, end), span(start, end));
  return {};
}

// Rust refuses the raw form for its path keywords and for `_`. Raw identifiers and raw lifetimes
// share this test; `name` comes without the `r#`.
bool can_be_raw(std::string_view name) {
  return name != "_" && name != "crate" && name != "self" && name != "super" && name != "Self";
}

Text Lexer::text_of(size_t begin, size_t end) {
  const std::string_view s = src_.substr(begin, end - begin);
  if (s.size() == 1) return Text::of_char(s[0]);
  const uint64_t h = text_hash(s);
  CachedText& c = cache_[h & (cache_.size() - 1)];
  const auto tag = static_cast<uint32_t>(h >> 32);
  // The low hash bits choose the slot and the high 32 form the tag, a cheap test before the bytes
  // are compared. That comparison keeps a hash collision from returning the wrong text; on a miss
  // the slot is simply overwritten, without probing for another.
  if (c.tag == tag && c.size == s.size() && std::memcmp(src_.data() + c.offset, s.data(), s.size()) == 0) return c.text;
  c = CachedText{tag, static_cast<uint32_t>(s.size()), static_cast<uint32_t>(begin), Text::intern(s, h)};
  return c.text;
}

Status Lexer::raw_ident() {
  size_t start = pos_;
  // The `+ 2` steps over `r#`. The token's text is the bare name, while its span takes in the
  // `r#`.
  size_t end = eat_id_continue(start + 2);
  pos_ = end;
  std::string_view name = src_.substr(start + 2, end - start - 2);
  if (!can_be_raw(name)) return error(start, end, in_backquotes(name, "` cannot be a raw identifier"));
  out_.ident(text_of(start + 2, end), span(start, end), true);
  return {};
}

// Reads the digits, decides between integer and float, takes the suffix, and then reports errors.
// Where an error covers the number, its range ends at `suffix`, leaving out an identifier written
// right after it.
Status Lexer::number() {
  size_t start = pos_;
  size_t i = start + 1;
  int base = 10;
  bool empty_int = false;
  bool plain = false;  // an integer whose digits end here
  if (src_[start] == '0') {
    switch (at(i)) {
      case 'b':
      case 'o':
      case 'x':
        base = at(i) == 'b' ? 2 : at(i) == 'o' ? 8 : 16;
        ++i;
        // Binary and octal read all decimal digits, so `0b12` is one number with a bad digit and
        // not `0b1` followed by `2`.
        empty_int = base == 16 ? !eat_hex_digits(i) : !eat_decimal_digits(i);
        // With no digits the float part is skipped, so the number is reported as empty whatever
        // follows it.
        plain = empty_int;
        break;
      case '.':
      case 'e':
      case 'E': break;
      default:
        if (is_digit(at(i)) || at(i) == '_') {
          eat_decimal_digits(i);
        } else {
          plain = true;
        }
    }
  } else {
    eat_decimal_digits(i);
  }
  bool is_float = false;
  bool empty_exponent = false;
  // Called with `i` on the `e`. The sign is optional but a digit is not: `1e+` sets
  // `empty_exponent`.
  auto exponent = [&] {
    ++i;
    if (at(i) == '+' || at(i) == '-') ++i;
    empty_exponent = !eat_decimal_digits(i);
  };
  if (!plain) {
    // `1.` is a float unless a range (`1..2`) or a field or method (`1.foo`)
    // follows; so `x.0.1` is `x`, `.`, then the float `0.1`.
    if (at(i) == '.' && at(i + 1) != '.' && !id_start_at(i + 1)) {
      is_float = true;
      ++i;
      // An exponent after a point needs a fraction digit first. `1.e5` does not get here: `e`
      // starts an identifier, so it lexes as `1`, `.`, `e5`.
      if (is_digit(at(i))) {
        eat_decimal_digits(i);
        if (at(i) == 'e' || at(i) == 'E') exponent();
      }
    } else if (at(i) == 'e' || at(i) == 'E') {
      is_float = true;
      exponent();
    }
  }
  size_t suffix = i;
  size_t end = eat_suffix(i);
  pos_ = end;
  if (empty_int) return error(start, suffix, "no valid digits found for number");
  if (is_float) {
    if (empty_exponent) return error(start, suffix, "expected at least one digit in exponent");
    // Reached by text such as `0x1.5` or `0b1e3`, which is scanned as one float so that the
    // message can name the base.
    if (base != 10) {
      const char* name = base == 16 ? "hexadecimal" : base == 8 ? "octal" : "binary";
      return error(start, suffix, std::string(name) + " float literal is not supported");
    }
  } else if (base == 2 || base == 8) {
    // Starts past the two-character prefix. In `0o18` the `8` fails because 8 >= 8, and the error
    // covers that digit alone.
    for (size_t k = start + 2; k < suffix; ++k) {
      if (src_[k] != '_' && src_[k] - '0' >= base) {
        return error(k, k + 1, "invalid digit for a base " + std::to_string(base) + " literal");
      }
    }
  }
  literal(start, end);
  return {};
}

Status Lexer::lifetime_or_char() {
  size_t start = pos_;
  size_t i = start + 1;
  size_t len1 = 0;
  uint32_t first = cp_at(i, len1);
  size_t len2 = 0;
  uint32_t second = eof(i) ? 0 : cp_at(i + len1, len2);
  bool second_is_quote = !eof(i + len1) && second == '\'';
  // `'a'` has a quote right after one character and is a literal; `'a` followed by something else
  // is a lifetime. Digits are let through so that `'1a` gets the message about numbers and not one
  // about a missing quote.
  bool can_be_lifetime = !eof(i) && !second_is_quote && (is_id_start(first) || (first >= '0' && first <= '9'));
  if (!can_be_lifetime) return quoted(start, i, QuotedKind::Char);

  // The name begins at `i + 2`, as `r` and `#` are one byte each. `'r#` with no identifier after
  // it falls through and is reported as an unknown prefix.
  if (first == 'r' && second == '#' && id_start_at(i + 2)) {
    size_t end = eat_id_continue(i + 2);
    pos_ = end;
    std::string_view name = src_.substr(i + 2, end - i - 2);
    if (!can_be_raw(name)) return error(start, end, in_backquotes(name, "` cannot be a raw lifetime"));
    out_.punct('\'', Spacing::Joint, span(start, i));
    out_.ident(text_of(i + 2, end), span(i, end), true);
    return {};
  }
  bool starts_with_number = first >= '0' && first <= '9';
  size_t end = eat_id_continue(i + len1);
  if (at(end) == '\'') {
    // `'ab'`: a character literal with too much in it (and, as in rustc,
    // without a suffix).
    return finish_literal(start, i, end, end + 1, QuotedKind::Char, false);
  }
  pos_ = end;
  if (at(end) == '#' && !starts_with_number) {
    return error(start, end, "prefix `" + std::string(src_.substr(start, end - start)) + "` is unknown");
  }
  if (starts_with_number) return error(start, end, "lifetimes cannot start with a number");
  // A lifetime reaches macros as a joint `'` and an identifier.
  out_.punct('\'', Spacing::Joint, span(start, i));
  out_.ident(text_of(i, end), span(i, end));
  return {};
}

const char* unterminated_message(QuotedKind kind) {
  switch (kind) {
    case QuotedKind::Char: return "unterminated character literal";
    case QuotedKind::Byte: return "unterminated byte constant";
    case QuotedKind::Str: return "unterminated double quote string";
    case QuotedKind::ByteStr: return "unterminated double quote byte string";
    case QuotedKind::CStr: return "unterminated C string";
    default: return "unterminated raw string";
  }
}

// A quoted literal whose body starts at `body` (just past the opening quote).
Status Lexer::quoted(size_t start, size_t body, QuotedKind kind) {
  size_t i = body;
  bool terminated = false;
  if (kind == QuotedKind::Char || kind == QuotedKind::Byte) {
    size_t len1 = 0;
    uint32_t first = cp_at(i, len1);
    // Without the backslash test, `'\''` would end at its escaped quote. `'''` passes with `'` as
    // its body, and the body check judges it.
    if (!eof(i) && at(i + len1) == '\'' && first != '\\') {
      // The common one-character case, which may be a `'` or a newline.
      i += len1;
      terminated = true;
    } else {
      // Scan to the closing quote; stop at a comment start or a newline
      // that is not directly closed, so that the error stays on one line.
      while (!eof(i)) {
        char c = src_[i];
        // An empty `''` usually ends here on the first turn, with an empty body that is passed on
        // to the check.
        if (c == '\'') {
          terminated = true;
          break;
        }
        if (c == '/' || (c == '\n' && at(i + 1) != '\'')) break;
        // Moves onto the escaped character so that the decode below steps over it; an escaped
        // quote therefore does not close the literal.
        if (c == '\\') ++i;
        if (eof(i)) break;
        size_t len;
        cp_at(i, len);
        i += len;
      }
    }
  } else {
    // Going byte by byte is enough, since `"` and `\` do not occur inside a multi-byte UTF-8
    // character. Of the escapes, only `\\` and `\"` affect where the string ends: in `"a\\"` the
    // pair is skipped and the last quote closes it. Judging the other escapes is up to
    // `check_literal_body`.
    while (!eof(i)) {
      char c = src_[i];
      if (c == '"') {
        terminated = true;
        break;
      }
      ++i;
      if (c == '\\' && (at(i) == '\\' || at(i) == '"')) ++i;
    }
  }
  if (!terminated) {
    pos_ = i;
    return error(start, i, unterminated_message(kind));
  }
  return finish_literal(start, body, i, i + 1, kind);
}

// `hashes` is the offset just after the `r`, where the `#` run begins if there is one. The closing
// quote must be followed by as many `#` as were counted there.
Status Lexer::raw_string(size_t start, size_t hashes, QuotedKind kind) {
  size_t i = hashes;
  size_t n = 0;
  while (at(i) == '#') ++i, ++n;
  if (eof(i)) {
    pos_ = i;
    return error(start, i, "unterminated raw string");
  }
  if (src_[i] != '"') {
    size_t len;
    uint32_t bad = cp_at(i, len);
    pos_ = i + len;
    return error(i, i + len,
                 "found invalid character; only `#` is allowed in raw string delimitation: " + message_char(bad));
  }
  size_t body = ++i;
  for (;;) {
    // In `r#"a"b"#` the first inner quote is followed by `b`, so `m` stays 0 and the search goes
    // on; the next one has its `#` and ends the body as `a"b`.
    size_t quote = src_.find('"', i);
    if (quote == std::string_view::npos) {
      pos_ = src_.size();
      return error(start, src_.size(), "unterminated raw string");
    }
    size_t j = quote + 1;
    size_t m = 0;
    while (m < n && at(j) == '#') ++j, ++m;
    if (m == n) {
      // Tested once the closer is found, so a string with 300 hashes and no end is reported as
      // unterminated.
      if (n > 255) {
        pos_ = j;
        return error(start, hashes + n,
                     "too many `#` symbols: raw strings may be delimited by up to 255 `#` symbols, but found " +
                         std::to_string(n));
      }
      return finish_literal(start, body, quote, j, kind);
    }
    i = quote + 1;
  }
}

// The literal from `start` to `end`, just past its closing delimiter: takes
// the suffix, checks the body and emits it.
Status Lexer::finish_literal(size_t start, size_t body_begin, size_t body_end, size_t end, QuotedKind kind,
                             bool take_suffix) {
  // The suffix is taken before the body is checked, so that an error on the whole literal covers
  // it too.
  if (take_suffix) end = eat_suffix(end);
  pos_ = end;
  if (auto p = check_literal_body(kind, src_.substr(body_begin, body_end - body_begin))) {
    if (p->whole_literal) return error(start, end, std::move(p->message));
    // The check counts from the start of the body. For a string at offset 10 the body begins at
    // 11, and a problem at 1 is reported at 12.
    return error(body_begin + p->begin, body_begin + p->end, std::move(p->message));
  }
  literal(start, end);
  return {};
}

void Lexer::literal(size_t begin, size_t end) {
  std::string_view text = src_.substr(begin, end - begin);
  // `text_of` returns source text unchanged, so it can serve only literals without a CR; the
  // others are built anew below.
  if (text.find('\r') == std::string_view::npos) {
    out_.literal(text_of(begin, end), span(begin, end));
    return;
  }
  // CRLF inside a literal reads as LF, as the compiler normalises line ends.
  std::string normalized;
  normalized.reserve(text.size());
  for (size_t k = 0; k < text.size(); ++k) {
    // Drops just the CR; the LF is copied on the next turn. A CR with no LF after it is kept.
    if (text[k] == '\r' && k + 1 < text.size() && text[k + 1] == '\n') continue;
    normalized.push_back(text[k]);
  }
  out_.literal(normalized, span(begin, end));
}

void Lexer::open_group(Delimiter delim, char close) {
  // The span covers the opener alone until `close_group` extends it.
  size_t index = out_.open_group(delim, span(pos_, pos_ + 1));
  open_.push_back(OpenGroup{index, pos_, close});
  ++pos_;
}

Status Lexer::close_group(char c) {
  size_t p = pos_++;
  if (open_.empty()) return error(p, p + 1, std::string("unexpected closing delimiter: `") + c + "`");
  // Only the innermost open group is compared, so `([)` fails at the `)` although a parenthesis is
  // open further out.
  if (open_.back().close != c) return error(p, p + 1, std::string("mismatched closing delimiter: `") + c + "`");
  size_t index = open_.back().index;
  open_.pop_back();
  // The group's span covers all of it, as the compiler's `Group::span`; the
  // closing span is the closing delimiter's own.
  map_.set_end(out_.tokens()[index].span, static_cast<uint32_t>(pos_));
  // For `(a)` at offset 0 the group's span has grown from 0..1 to 0..3, and the closing span is
  // 2..3.
  out_.tokens_mut()[index].span_close = span(p, p + 1);
  out_.close_group(index);
  return {};
}

Status Lexer::unknown_char() {
  size_t len;
  uint32_t cp = cp_at(pos_, len);
  // Keeps the error's range from being empty if the decode reports no length.
  if (len == 0) len = 1;
  size_t start = pos_;
  pos_ += len;
  return error(start, pos_, "unknown start of token: " + message_char(cp));
}

}  // namespace

// The map copies `source`, and the lexer reads that copy, so the caller's text need not outlive
// the call. On failure the file stays in the map, where the error's span refers to it.
Result<TokenStream> lex(std::string_view source, SourceMap& map, std::string_view file_name) {
  FileId file = map.add_file(std::string(file_name), source);
  return Lexer(map, file).run();
}

}  // namespace vantrel::lex
