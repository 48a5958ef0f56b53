#include "lex/unicode.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace vantrel::lex {

namespace {

struct CpRange {
  uint32_t lo;
  uint32_t hi;  // inclusive
};

// Non-ASCII code points that are never part of an identifier: symbols,
// punctuation, spaces, controls, format characters and private use. Sorted.
constexpr CpRange kNotIdentifier[] = {
    {0x0080, 0x00A9},   {0x00AB, 0x00B4},    {0x00B6, 0x00B6},   {0x00B8, 0x00B9},   {0x00BB, 0x00BF},
    {0x00D7, 0x00D7},   {0x00F7, 0x00F7},    {0x02C2, 0x02C5},   {0x02D2, 0x02DF},   {0x02E5, 0x02EB},
    {0x02ED, 0x02ED},   {0x02EF, 0x02FF},    {0x0375, 0x0375},   {0x037E, 0x037E},   {0x0384, 0x0385},
    {0x03F6, 0x03F6},   {0x055A, 0x055F},    {0x0589, 0x058F},   {0x05BE, 0x05BE},   {0x05C0, 0x05C0},
    {0x05C3, 0x05C3},   {0x05C6, 0x05C6},    {0x05F3, 0x05F4},   {0x0600, 0x060F},   {0x061B, 0x061F},
    {0x066A, 0x066D},   {0x06D4, 0x06D4},    {0x06DD, 0x06DE},   {0x06E9, 0x06E9},   {0x0964, 0x0965},
    {0x0970, 0x0970},   {0x0E3F, 0x0E3F},    {0x0E4F, 0x0E4F},   {0x0E5A, 0x0E5B},   {0x180E, 0x180E},
    {0x2000, 0x203E},   {0x2041, 0x2053},    {0x2055, 0x2070},   {0x2074, 0x207E},   {0x2080, 0x208E},
    {0x20A0, 0x20CF},   {0x2100, 0x2101},    {0x2103, 0x2106},   {0x2108, 0x2109},   {0x2114, 0x2114},
    {0x2116, 0x2117},   {0x211E, 0x2123},    {0x2125, 0x2125},   {0x2127, 0x2127},   {0x2129, 0x2129},
    {0x213A, 0x213B},   {0x2140, 0x2144},    {0x214A, 0x214D},   {0x214F, 0x215F},   {0x2189, 0x2BFF},
    {0x2CE5, 0x2CEA},   {0x2CF9, 0x2CFF},    {0x2E00, 0x2FFF},   {0x3000, 0x3004},   {0x3008, 0x3020},
    {0x3030, 0x3030},   {0x3036, 0x3037},    {0x303D, 0x303F},   {0x309B, 0x309C},   {0x30A0, 0x30A0},
    {0x3190, 0x319F},   {0x31C0, 0x31EF},    {0x3200, 0x33FF},   {0x4DC0, 0x4DFF},   {0xA490, 0xA4CF},
    {0xA4FE, 0xA4FF},   {0xA60D, 0xA60F},    {0xA673, 0xA673},   {0xA67E, 0xA67E},   {0xA6F2, 0xA6F7},
    {0xA700, 0xA716},   {0xA720, 0xA721},    {0xA789, 0xA78A},   {0xA828, 0xA82B},   {0xA830, 0xA839},
    {0xA874, 0xA877},   {0xD800, 0xF8FF},    {0xFB29, 0xFB29},   {0xFD3E, 0xFD3F},   {0xFDFC, 0xFDFF},
    {0xFE10, 0xFE1F},   {0xFE30, 0xFE32},    {0xFE35, 0xFE4C},   {0xFE50, 0xFE6F},   {0xFEFF, 0xFEFF},
    {0xFF01, 0xFF0F},   {0xFF1A, 0xFF20},    {0xFF3B, 0xFF3E},   {0xFF40, 0xFF40},   {0xFF5B, 0xFF65},
    {0xFFE0, 0xFFFF},   {0x10100, 0x1013F},  {0x1D000, 0x1D24F}, {0x1D300, 0x1D37F}, {0x1F000, 0x1FBFF},
    {0xE0000, 0xE00FF}, {0xE01F0, 0x10FFFF},
};

// Non-ASCII identifier characters that may not start one: combining marks,
// connector punctuation, digits of other scripts, variation selectors. Sorted.
constexpr CpRange kContinueOnly[] = {
    {0x00B7, 0x00B7}, {0x0300, 0x036F}, {0x0387, 0x0387},   {0x0483, 0x0487}, {0x0591, 0x05C7}, {0x0610, 0x061A},
    {0x064B, 0x0669}, {0x0670, 0x0670}, {0x06D6, 0x06DC},   {0x06DF, 0x06E4}, {0x06E7, 0x06E8}, {0x06EA, 0x06ED},
    {0x06F0, 0x06F9}, {0x07C0, 0x07C9}, {0x0900, 0x0903},   {0x093A, 0x093C}, {0x093E, 0x094F}, {0x0951, 0x0957},
    {0x0962, 0x0963}, {0x0966, 0x096F}, {0x09E6, 0x09EF},   {0x0A66, 0x0A6F}, {0x0AE6, 0x0AEF}, {0x0B66, 0x0B6F},
    {0x0BE6, 0x0BEF}, {0x0C66, 0x0C6F}, {0x0CE6, 0x0CEF},   {0x0D66, 0x0D6F}, {0x0E31, 0x0E31}, {0x0E34, 0x0E3A},
    {0x0E47, 0x0E4E}, {0x0E50, 0x0E59}, {0x0ED0, 0x0ED9},   {0x0F20, 0x0F29}, {0x1040, 0x1049}, {0x17E0, 0x17E9},
    {0x1810, 0x1819}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF},   {0x203F, 0x2040}, {0x2054, 0x2054}, {0x20D0, 0x20FF},
    {0x302A, 0x302F}, {0x3099, 0x309A}, {0xFE00, 0xFE0F},   {0xFE20, 0xFE2F}, {0xFE33, 0xFE34}, {0xFE4D, 0xFE4F},
    {0xFF10, 0xFF19}, {0xFF3F, 0xFF3F}, {0xE0100, 0xE01EF},
};

// Combining marks that escape_debug writes as `\u{..}` (Grapheme_Extend).
constexpr CpRange kGraphemeExtend[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x0610, 0x061A},   {0x064B, 0x065F},
    {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x200C, 0x200C}, {0x20D0, 0x20FF},   {0x302A, 0x302F},
    {0x3099, 0x309A}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}, {0xE0020, 0xE007F}, {0xE0100, 0xE01EF},
};

// Characters escape_debug treats as unprintable beyond the C0/C1 controls.
constexpr CpRange kUnprintable[] = {
    {0x00A0, 0x00A0}, {0x00AD, 0x00AD}, {0x061C, 0x061C},   {0x180E, 0x180E},   {0x2000, 0x200F},
    {0x2028, 0x202F}, {0x205F, 0x206F}, {0x3000, 0x3000},   {0xD800, 0xF8FF},   {0xFEFF, 0xFEFF},
    {0xFFF0, 0xFFFB}, {0xFFFE, 0xFFFF}, {0xE0000, 0xE001F}, {0xE0080, 0xE00FF}, {0xF0000, 0x10FFFF},
};

// Requires lo <= hi in each range and a start strictly above the previous end. Ranges may touch
// but not overlap, which leaves at most one range that can hold a given code point.
template <size_t N>
constexpr bool sorted_disjoint(const CpRange (&table)[N]) {
  for (size_t i = 0; i < N; ++i) {
    if (table[i].lo > table[i].hi || (i > 0 && table[i - 1].hi >= table[i].lo)) return false;
  }
  return true;
}
// An edit that puts a range out of order stops the build here; in_table would otherwise miss
// entries silently.
static_assert(sorted_disjoint(kNotIdentifier) && sorted_disjoint(kContinueOnly) && sorted_disjoint(kGraphemeExtend) &&
              sorted_disjoint(kUnprintable));

template <size_t N>
bool in_table(const CpRange (&table)[N], uint32_t cp) {
  // Finds the first range that starts above cp, so only the range before it can contain cp. For
  // 0xB7 in kNotIdentifier that is {0xB8, 0xB9}; the one before ends at 0xB6, so the answer is
  // false.
  const CpRange* it =
      std::upper_bound(std::begin(table), std::end(table), cp, [](uint32_t c, const CpRange& r) { return c < r.lo; });
  // The begin test covers a cp below the first range, where there is no previous entry to read.
  return it != std::begin(table) && cp <= (it - 1)->hi;
}

constexpr char kHex[] = "0123456789abcdef";

void append_unicode_escape(std::string& out, uint32_t cp) {
  out += "\\u{";
  int shift = 20;
  while (shift > 0 && ((cp >> shift) & 0xF) == 0) shift -= 4;
  for (; shift >= 0; shift -= 4) out.push_back(kHex[(cp >> shift) & 0xF]);
  out.push_back('}');
}

}  // namespace

size_t find_invalid_utf8(std::string_view s) {
  size_t i = 0;
  const size_t n = s.size();
  while (i < n) {
    // Eight ASCII bytes at a time.
    while (n - i >= 8) {
      // memcpy allows an unaligned read, and the mask tests the top bit of all eight bytes, so
      // byte order does not matter.
      uint64_t w;
      std::memcpy(&w, s.data() + i, 8);
      // A non-ASCII byte is somewhere in these eight; the code below steps to it one byte at a
      // time.
      if (w & 0x8080808080808080ull) break;
      i += 8;
    }
    // The wide loop can end exactly at the end of the text, and s[i] would then read past it.
    if (i >= n) break;
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t len;
    // The smallest value that needs this many bytes. A smaller result is an overlong form: C0 80
    // decodes to 0, below 0x80.
    uint32_t min;
    uint32_t cp;
    if ((c & 0xE0) == 0xC0) {
      len = 2, min = 0x80, cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3, min = 0x800, cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4, min = 0x10000, cp = c & 0x07;
    } else {
      // A continuation byte without a lead, or a byte from 0xF8 up, cannot start a sequence.
      return i;
    }
    // A sequence cut off by the end of the text is reported at its lead byte, as are the failures
    // below.
    if (n - i < len) return i;
    for (size_t k = 1; k < len; ++k) {
      unsigned char d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return i;
      cp = (cp << 6) | (d & 0x3F);
    }
    // These pass the bit patterns but are not scalar values: ED A0 80 gives 0xD800, a surrogate,
    // and F4 90 80 80 gives 0x110000.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return i;
    i += len;
  }
  return std::string_view::npos;
}

// `pos` must be at the first byte of a character; this is not checked, and a position inside one
// yields a wrong value.
uint32_t decode_utf8(std::string_view s, size_t pos, size_t& len) {
  if (pos >= s.size()) {
    // A NUL character also returns 0 but sets len to 1, so a loop has to test len, not the value,
    // to detect the end.
    len = 0;
    return 0;
  }
  unsigned char c = static_cast<unsigned char>(s[pos]);
  uint32_t cp;
  if (c < 0x80) {
    len = 1;
    return c;
  } else if ((c & 0xE0) == 0xC0) {
    len = 2, cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    len = 3, cp = c & 0x0F;
  } else {
    len = 4, cp = c & 0x07;
  }
  // Well-formedness was checked up front; stay in bounds regardless.
  len = std::min(len, s.size() - pos);
  // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
  for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[pos + k]) & 0x3F);
  return cp;
}

// Chooses the shortest form by value, with the length in the lead byte and six bits in each
// following byte: U+00E9 becomes C3 A9. `cp` must already be a scalar value, since nothing here
// rejects surrogates or larger numbers.
void append_utf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// The non-ASCII entries also lie in kNotIdentifier, so no character is both whitespace and part of
// an identifier. U+00A0 is neither.
bool is_whitespace(uint32_t cp) {
  switch (cp) {
    case '\t':
    case '\n':
    case 0x0B:
    case 0x0C:
    case '\r':
    case ' ':
    case 0x85:
    case 0x200E:
    case 0x200F:
    case 0x2028:
    case 0x2029: return true;
    default: return false;
  }
}

// Beyond ASCII, a code point in neither table counts as a letter, so a symbol missing from
// kNotIdentifier would be accepted. U+0301 is in kContinueOnly: it is refused here but accepted by
// is_id_continue.
bool is_id_start(uint32_t cp) {
  if (cp < 0x80) return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z') || cp == '_';
  return !in_table(kNotIdentifier, cp) && !in_table(kContinueOnly, cp);
}

bool is_id_continue(uint32_t cp) {
  if (cp < 0x80) return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z') || (cp >= '0' && cp <= '9') || cp == '_';
  return !in_table(kNotIdentifier, cp);
}

void append_escape_debug(std::string& out, uint32_t cp) {
  switch (cp) {
    case 0: out += "\\0"; return;
    case '\t': out += "\\t"; return;
    case '\r': out += "\\r"; return;
    case '\n': out += "\\n"; return;
    case '\\': out += "\\\\"; return;
    case '\'': out += "\\'"; return;
    case '"': out += "\\\""; return;
    default: break;
  }
  if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || in_table(kUnprintable, cp) || in_table(kGraphemeExtend, cp)) {
    append_unicode_escape(out, cp);
  } else {
    append_utf8(out, cp);
  }
}

std::string message_char(uint32_t cp) {
  std::string out;
  if (cp >= 0x20 && cp <= 0x7E) {
    out.push_back(static_cast<char>(cp));
  } else if (cp == '\t') {
    out = "\\t";
  } else if (cp == '\r') {
    out = "\\r";
  } else if (cp == '\n') {
    out = "\\n";
  } else {
    append_unicode_escape(out, cp);
  }
  return out;
}

}  // namespace vantrel::lex
