// Token texts as 32-bit ids into one process-wide, append-only table.
//
// Why process-wide: a token's text must live as long as the token, and
// tokens are plain values that tests, tools and the expansions copy freely,
// across threads too. A table that is never freed makes a dangling text
// impossible without any ownership to track, and needs no table to be
// installed around each expansion. Every text is stored once (interning),
// so equal texts have equal ids and comparing two texts is comparing two
// integers; the table grows with the number of distinct texts a process
// has seen, not with the number of tokens or expansions.
//
// The empty text, each ASCII character (id = its code, so punctuation needs
// no look-up at all) and the texts of known_texts.def (the keywords first)
// have fixed ids; a literal given as a TextRef (`Token::is_ident("self")`)
// is looked up among them at compile time. Looking up an existing text takes no lock; adding one takes
// a mutex. Texts are only made by `Text::intern`, never converted
// implicitly from a string: every place that makes a text shows it.
#pragma once

#include <array>
#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vantrel {

namespace known {
enum : uint32_t {
  kBeforeFirst = 127,
#define VANTREL_KNOWN(name, text) name,
#include "token/known_texts.def"
  kEnd,
};
enum : uint32_t {
  kFirstKeyword = kBeforeFirst + 1,
  kLastKeyword = kYield,
};
}  // namespace known

namespace text_detail {
// The fixed texts from id known::kBeforeFirst + 1 on, in id order.
inline constexpr std::string_view kKnown[] = {
#define VANTREL_KNOWN(name, text) text,
#include "token/known_texts.def"
};
static_assert(sizeof(kKnown) / sizeof(kKnown[0]) == known::kEnd - known::kBeforeFirst - 1);
inline constexpr uint32_t kNoId = UINT32_MAX;

// The fixed id of `s`, or kNoId.
constexpr uint32_t fixed_id(std::string_view s) {
  if (s.empty()) return 0;
  if (s.size() == 1 && static_cast<unsigned char>(s[0]) < 128) return static_cast<unsigned char>(s[0]);
  for (uint32_t i = 0; i < known::kEnd - known::kBeforeFirst - 1; ++i) {
    if (kKnown[i] == s) return known::kBeforeFirst + 1 + i;
  }
  return kNoId;
}

struct Entry {
  const char* data;
  uint32_t size;
};
// Ids below kFirstChunk live in one static array; the rest in chunks that
// double in size, allocated as the table grows and never moved.
inline constexpr uint32_t kFirstChunk = 1024;
extern std::array<Entry, kFirstChunk> g_first_chunk;
const Entry& entry_slow(uint32_t id);
inline const Entry& entry(uint32_t id) { return id < kFirstChunk ? g_first_chunk[id] : entry_slow(id); }
}  // namespace text_detail

class Text;

// A text to compare with: from a literal, its fixed id is found at compile
// time (falling back to the characters when it has none); from a runtime
// string, the characters.
class TextRef {
 public:
  template <size_t N>
  consteval TextRef(const char (&lit)[N]) : s_(lit, N - 1), id_(text_detail::fixed_id(s_)) {}
  TextRef(std::string_view s) : s_(s) {}
  TextRef(const std::string& s) : s_(s) {}
  // A character pointer that is not a literal (a literal takes the first
  // constructor: this one does not deduce for arrays).
  template <class P>
  requires std::same_as<P, const char*> TextRef(const P& s) : s_(s) {}

  constexpr std::string_view view() const { return s_; }
  // The fixed id, or text_detail::kNoId.
  constexpr uint32_t id() const { return id_; }

 private:
  std::string_view s_;
  uint32_t id_ = text_detail::kNoId;
};

class Text {
 public:
  // Trivial, so that a Token is: `Text{}` is the empty text, a bare
  // `Text t;` is uninitialised.
  Text() = default;

  // The text with these characters, added to the table if new.
  static Text intern(std::string_view s);
  // The same, given `text_hash(s)` (for callers that keep their own cache).
  static Text intern(std::string_view s, uint64_t hash);
  // The one-character text `c`.
  static Text of_char(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u != 0 && u < 128 ? Text(u) : intern(std::string_view(&c, 1));
  }
  // A fixed text by its id in `known`.
  static constexpr Text fixed(uint32_t id) { return Text(id); }

  constexpr uint32_t id() const { return id_; }

  std::string_view view() const {
    const text_detail::Entry& e = text_detail::entry(id_);
    return {e.data, e.size};
  }
  operator std::string_view() const { return view(); }

  // The read API of std::string_view.
  const char* data() const { return text_detail::entry(id_).data; }
  size_t size() const { return text_detail::entry(id_).size; }
  size_t length() const { return size(); }
  bool empty() const { return id_ == 0; }
  char operator[](size_t i) const { return data()[i]; }
  char front() const { return data()[0]; }
  char back() const { return data()[size() - 1]; }
  const char* begin() const { return data(); }
  const char* end() const { return data() + size(); }
  std::string_view substr(size_t pos, size_t n = std::string_view::npos) const { return view().substr(pos, n); }
  size_t find(char c, size_t pos = 0) const { return view().find(c, pos); }
  size_t find(std::string_view s, size_t pos = 0) const { return view().find(s, pos); }
  bool starts_with(std::string_view s) const { return view().starts_with(s); }
  bool starts_with(char c) const { return view().starts_with(c); }
  bool ends_with(std::string_view s) const { return view().ends_with(s); }
  bool ends_with(char c) const { return view().ends_with(c); }
  int compare(std::string_view s) const { return view().compare(s); }

  // Equal texts have equal ids.
  friend bool operator==(Text a, Text b) { return a.id_ == b.id_; }
  template <class S>
  requires std::same_as<S, std::string_view>
  friend bool operator==(Text a, const S& b) { return a.view() == b; }
  // A literal is compared by its characters here: an operator's argument is
  // no constant expression when it reaches it through a template (gtest's
  // EXPECT_EQ); `Token::is_ident("...")` compares fixed texts by id.
  template <size_t N>
  friend bool operator==(Text a, const char (&b)[N]) {
    return a.view() == std::string_view(b, N - 1);
  }
  friend bool operator==(Text a, const TextRef& b) {
    return b.id() != text_detail::kNoId ? a.id_ == b.id() : a.view() == b.view();
  }
  friend std::strong_ordering operator<=>(Text a, Text b) { return a.view().compare(b.view()) <=> 0; }
  friend std::strong_ordering operator<=>(Text a, std::string_view b) { return a.view().compare(b) <=> 0; }

  friend std::string operator+(std::string a, Text b) { return a.append(b.view()); }
  friend std::string operator+(Text a, std::string_view b) {
    std::string s(a.view());
    return s.append(b);
  }
  friend std::string operator+(Text a, char b) {
    std::string s(a.view());
    s.push_back(b);
    return s;
  }
  friend std::string operator+(char a, Text b) {
    std::string s(1, a);
    return s.append(b.view());
  }
  // Printing to a std::ostream, without including <ostream> here.
  template <class Stream>
  requires requires(Stream& s) { s.rdbuf(); }
  friend Stream& operator<<(Stream& os, Text t) {
    os << t.view();
    return os;
  }

 private:
  constexpr explicit Text(uint32_t id) : id_(id) {}
  uint32_t id_;
};

// A fixed text by its name in `known`: `known_text(known::kSelfValue)`.
constexpr Text known_text(uint32_t id) { return Text::fixed(id); }

// The hash the table files `s` under.
uint64_t text_hash(std::string_view s);

// Number of texts in the table (tests: interning a known text adds none).
size_t interned_text_count();

}  // namespace vantrel
