// Token model shared by every layer of the core.
//
// A TokenStream is a flat, depth-first array of tokens. A group token is
// followed by the tokens it contains; its `extent` counts them (all nesting
// levels), so the next sibling of the token at index i is at i + 1 + extent.
// The flat form keeps copies cheap, makes the boundary encoding a single
// pass, and lets deep trees be destroyed without recursion.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "token/text.h"

namespace vantrel {

// An opaque handle to a span owned by the compiler side. Index 0 is the
// call site of the macro being expanded. The core copies spans, never makes
// new ones. Trivial, like the Token that holds it: `Span{}` is the call site,
// a bare `Span s;` is uninitialised.
struct Span {
  uint32_t id;
  static constexpr Span call_site() { return Span{0}; }
  friend constexpr bool operator==(Span a, Span b) { return a.id == b.id; }
};

enum class TokenKind : uint8_t { Ident, Punct, Literal, Group };
enum class Delimiter : uint8_t { Parenthesis, Brace, Bracket, None };
// The opening and closing characters of a delimiter; both 0 for None.
struct DelimiterChars {
  char open, close;
};
inline DelimiterChars delimiter_chars(Delimiter d) {
  switch (d) {
    case Delimiter::Parenthesis: return {'(', ')'};
    case Delimiter::Brace: return {'{', '}'};
    case Delimiter::Bracket: return {'[', ']'};
    case Delimiter::None: break;
  }
  return {0, 0};
}
enum class Spacing : uint8_t { Alone, Joint };

// A token is a plain 16-byte trivial value: copying one is copying its
// bytes, so a stream is copied, appended to and grown with memmove. A group
// has no text, so its closing span lives in a field of its own next to the
// extent, which is 26 bits: a group holds at most kMaxExtent tokens. MinGW
// compilers default to the Microsoft bit-field layout, which starts a new
// storage unit wherever the declared type's size changes; they are asked for
// the packed one.
//
// `Token{}` (all bits zero) is an empty identifier at the call site; a bare
// `Token t;` is uninitialised. Only a group's `delim` means anything: a
// zeroed token's reads as Parenthesis, and nothing reads it before `kind`
// says Group.
#if defined(__MINGW32__)
#define VANTREL_GCC_LAYOUT __attribute__((gcc_struct))
#else
#define VANTREL_GCC_LAYOUT
#endif
struct VANTREL_GCC_LAYOUT Token {
  static constexpr uint32_t kMaxExtent = (uint32_t{1} << 26) - 1;

  // Ident: the name without any `r#` prefix; Punct: the one character;
  // Literal: the literal's source text (suffix and leading `-` included);
  // Group: empty.
  Text text;
  // Group: the span of the opening delimiter, which stands for the group.
  Span span;
  // Group: the span of the closing delimiter (where end-of-input errors
  // inside the group go); the same as `span` for a group the core builds.
  Span span_close;
  // Group: number of tokens inside the group, at every nesting level.
  uint32_t extent : 26;
  TokenKind kind : 2;
  Delimiter delim : 2;  // Group only
  Spacing spacing : 1;  // Punct only
  bool raw : 1;         // Ident only: written `r#name`

  bool is_ident() const { return kind == TokenKind::Ident; }
  bool is_punct() const { return kind == TokenKind::Punct; }
  bool is_literal() const { return kind == TokenKind::Literal; }
  bool is_group() const { return kind == TokenKind::Group; }
  // A non-raw identifier with exactly this text (a literal argument is
  // compared by id when it is a fixed text).
  bool is_ident(const TextRef& s) const { return kind == TokenKind::Ident && !raw && text == s; }
  bool is_punct(char c) const {
    return kind == TokenKind::Punct && static_cast<unsigned char>(c) < 128 &&
           text.id() == static_cast<unsigned char>(c);
  }
  bool is_group(Delimiter d) const { return kind == TokenKind::Group && delim == d; }
  char punct_char() const { return text.id() < 128 ? static_cast<char>(text.id()) : text[0]; }
  // The identifier as written: `r#` followed by the name for raw identifiers.
  std::string ident_text() const { return raw ? "r#" + text : std::string(text.view()); }
};
#if defined(_MSC_VER)
// MSVC has only the Microsoft layout: the bit-fields take 8 bytes there.
static_assert(sizeof(Token) == 20);
#else
static_assert(sizeof(Token) == 16);
#endif
static_assert(std::is_trivial_v<Token>);

// A view of a well-formed run of sibling token trees inside a flat buffer.
// Iterating yields each top-level tree's head token; a group's contents are
// reached with `group_contents`.
class TokenRange {
 public:
  TokenRange() = default;
  TokenRange(const Token* begin, const Token* end) : begin_(begin), end_(end) {}

  const Token* begin() const { return begin_; }
  const Token* end() const { return end_; }
  bool empty() const { return begin_ == end_; }
  size_t flat_size() const { return static_cast<size_t>(end_ - begin_); }

  // The first and last top-level trees (null when empty).
  const Token* first() const { return empty() ? nullptr : begin_; }
  const Token* last() const;
  // Number of top-level trees.
  size_t tree_count() const;

  static const Token* next_tree(const Token* t) { return t + 1 + (t->is_group() ? t->extent : 0); }
  static TokenRange group_contents(const Token* group) { return {group + 1, group + 1 + group->extent}; }

  class TreeIter {
   public:
    explicit TreeIter(const Token* p) : p_(p) {}
    const Token& operator*() const { return *p_; }
    const Token* operator->() const { return p_; }
    const Token* get() const { return p_; }
    TreeIter& operator++() {
      p_ = next_tree(p_);
      return *this;
    }
    friend bool operator==(TreeIter a, TreeIter b) { return a.p_ == b.p_; }
    friend bool operator!=(TreeIter a, TreeIter b) { return a.p_ != b.p_; }

   private:
    const Token* p_;
  };
  struct Trees {
    const Token* b;
    const Token* e;
    TreeIter begin() const { return TreeIter(b); }
    TreeIter end() const { return TreeIter(e); }
  };
  // Range-for over top-level trees: `for (const Token& t : range.trees())`.
  Trees trees() const { return {begin_, end_}; }

 private:
  const Token* begin_ = nullptr;
  const Token* end_ = nullptr;
};

class TokenStream {
 public:
  TokenStream() = default;

  bool empty() const { return toks_.empty(); }
  size_t flat_size() const { return toks_.size(); }
  const std::vector<Token>& tokens() const { return toks_; }
  std::vector<Token>& tokens_mut() { return toks_; }
  TokenRange range() const { return {toks_.data(), toks_.data() + toks_.size()}; }
  operator TokenRange() const { return range(); }
  TokenRange::Trees trees() const { return range().trees(); }
  void reserve(size_t n) { toks_.reserve(n); }
  void clear() { toks_.clear(); }

  // Builders. Each returns *this so that calls chain.
  TokenStream& ident(std::string_view name, Span span = Span::call_site(), bool raw = false);
  TokenStream& ident(Text name, Span span = Span::call_site(), bool raw = false);
  TokenStream& punct(char c, Spacing spacing, Span span = Span::call_site());
  // A run of punctuation written together, e.g. "::" or "=>": every char but
  // the last is joint, the last alone.
  TokenStream& puncts(std::string_view op, Span span = Span::call_site());
  TokenStream& literal(std::string_view text, Span span = Span::call_site());
  TokenStream& literal(Text text, Span span = Span::call_site());
  // A lifetime `'name`: a joint `'` followed by the identifier.
  TokenStream& lifetime(std::string_view name, Span span = Span::call_site());

  // Opens a group and returns its index; tokens pushed until the matching
  // close_group go inside it. `span` is the span of both delimiters, unless
  // `close` gives the closing one.
  size_t open_group(Delimiter delim, Span span = Span::call_site());
  size_t open_group(Delimiter delim, Span span, Span close);
  void close_group(size_t index);
  // A whole group around the given contents.
  TokenStream& group(Delimiter delim, TokenRange contents, Span span = Span::call_site());

  TokenStream& append(TokenRange r);
  TokenStream& append(const TokenStream& s) { return append(s.range()); }
  TokenStream& append(TokenStream&& s);
  TokenStream& push(const Token& t);  // a non-group token

  // Renders the stream as Rust source text, spaces between trees except
  // after joint punctuation.
  std::string to_string() const;

 private:
  std::vector<Token> toks_;
};

std::string to_string(TokenRange r);

// True when the two ranges hold the same trees: kinds, texts, delimiters and
// raw flags; spacing and spans are ignored.
bool same_tokens(TokenRange a, TokenRange b);

}  // namespace vantrel
