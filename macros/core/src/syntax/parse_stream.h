// The parse cursor: a small copyable view of the token trees left to parse
// in one scope (the whole input, or one group's contents).
//
// Invisible (None-delimited) groups are transparent to the identifier,
// punctuation, literal, lifetime and delimited-group look-ups: those step
// into them. `peek_invisible_group` sees them as groups, for nodes that keep
// them (a type or expression passed through a macro_rules fragment).
//
// Errors: every failed expectation is reported on the first offending
// token; at the end of the scope the message is prefixed "unexpected end of
// input, " and placed on the scope's span (the call site at top level, the
// group's closing delimiter inside a group, or the whole group when the core
// built it with one span for both delimiters). Punctuation errors at the end
// keep their plain form ("expected `,`").
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "syntax/common.h"
#include "syntax/depth.h"
#include "token/error.h"
#include "token/token.h"

// The cursor's look-ups run for every token the parsers see; a build that
// inlines little (GCC's -Og, the macro crate's debug build) would otherwise
// make each a call.
#if defined(__GNUC__) || defined(__clang__)
#define VANTREL_ALWAYS_INLINE inline __attribute__((always_inline))
#elif defined(_MSC_VER)
#define VANTREL_ALWAYS_INLINE __forceinline
#else
#define VANTREL_ALWAYS_INLINE inline
#endif

namespace vantrel::syntax {

// Nesting (groups, nested types, expressions, patterns) deeper than the
// stack allows is refused with kTooDeepMessage (see depth.h).

// A non-raw identifier with the text `kw`: a fixed text compares by id,
// any other by its characters. (Token::is_ident, inlined.)
VANTREL_ALWAYS_INLINE bool is_word(const Token& t, const TextRef& kw) {
  if (t.kind != TokenKind::Ident || t.raw) return false;
  return kw.id() != text_detail::kNoId ? t.text.id() == kw.id() : t.text.view() == kw.view();
}

class ParseStream;

// A delimited group's contents as a stream of their own, and the spans of
// the group's delimiters.
struct GroupStream;

class ParseStream {
 public:
  // `scope` is where end-of-input errors go; `delim` the delimiter of the
  // enclosing group (None at top level) for the leftover-token message.
  explicit ParseStream(TokenRange range, Span scope = Span::call_site(), Delimiter delim = Delimiter::None,
                       uint32_t depth = 0)
      : pos_(range.begin()), end_(range.end()), scope_(scope), delim_(delim), depth_(depth) {}

  // A stream over the contents of a group: end-of-input errors go on its
  // closing delimiter, or cover the whole group when it has one span for
  // both delimiters (a group the core built).
  static ParseStream in_group(TokenRange contents, const DelimSpan& group, Delimiter delim, uint32_t depth = 0) {
    ParseStream ps(contents, group.close, delim, depth);
    ps.scope_whole_group_ = group.open == group.close;
    return ps;
  }

  // ---- position ----
  bool is_empty() const { return pos_ == end_; }
  // The current token tree (not entering invisible groups); null at the end.
  const Token* cursor() const { return pos_ == end_ ? nullptr : pos_; }
  // The current position, the end included.
  const Token* position() const { return pos_; }
  const Token* end_ptr() const { return end_; }
  // A copy to parse ahead speculatively; `advance_to` moves to where it got.
  ParseStream fork() const { return *this; }
  void advance_to(const ParseStream& fork) { pos_ = fork.pos_; }
  // A copy placed at `p`, an earlier or later position of this stream.
  ParseStream at(const Token* p) const {
    ParseStream c = *this;
    c.pos_ = p;
    return c;
  }
  // The span of the next token, or of the scope at the end.
  Span span() const;
  Span scope_span() const { return scope_; }
  Delimiter scope_delimiter() const { return delim_; }
  // The tokens from `start` (an earlier fork of this stream) up to here.
  TokenRange since(const ParseStream& start) const { return TokenRange(start.pos_, pos_); }
  // Every remaining tree, unparsed.
  TokenRange rest() const { return TokenRange(pos_, end_); }

  // The token `n` tokens ahead (0 = next), entering invisible groups and
  // counting a delimited group as one token; null past the end.
  VANTREL_ALWAYS_INLINE const Token* peek_token() const {
    const Token* p = enter_invisible(pos_);
    return p == end_ ? nullptr : p;
  }
  const Token* peek_token(size_t n) const;

  // ---- look-ahead (never fails, never moves) ----
  // The hot ones are defined here so that they inline into the parsers.
  VANTREL_ALWAYS_INLINE bool peek_ident() const {
    const Token* p = enter_invisible(pos_);
    return p != end_ && p->is_ident();
  }
  bool peek_ident_not_keyword() const;  // what parse_ident accepts
  // A non-raw identifier with this text.
  VANTREL_ALWAYS_INLINE bool peek_keyword(const TextRef& kw) const {
    const Token* p = enter_invisible(pos_);
    return p != end_ && is_word(*p, kw);
  }
  // Punctuation `op`: leading characters joint, the last one any spacing.
  VANTREL_ALWAYS_INLINE bool peek_punct(std::string_view op) const { return punct_at(enter_invisible(pos_), op); }
  VANTREL_ALWAYS_INLINE bool peek_lifetime() const {
    const Token* p = enter_invisible(pos_);
    return p != end_ && p->is_punct('\'') && p->spacing == Spacing::Joint && p + 1 != end_ && p[1].is_ident();
  }
  VANTREL_ALWAYS_INLINE bool peek_literal() const {
    const Token* p = enter_invisible(pos_);
    return p != end_ && p->is_literal();
  }
  VANTREL_ALWAYS_INLINE bool peek_group(Delimiter d) const {
    const Token* p = d == Delimiter::None ? pos_ : enter_invisible(pos_);
    return p != end_ && p->is_group(d);
  }
  bool peek_invisible_group() const { return pos_ != end_ && pos_->is_group(Delimiter::None); }
  // The same look-ups `n` tokens ahead (as counted by peek_token).
  VANTREL_ALWAYS_INLINE bool peek_keyword_at(size_t n, const TextRef& kw) const {
    const Token* p = peek_token(n);
    return p && is_word(*p, kw);
  }
  VANTREL_ALWAYS_INLINE bool peek_punct_at(size_t n, char c) const {
    const Token* p = peek_token(n);
    return p && p->is_punct(c);
  }
  VANTREL_ALWAYS_INLINE bool peek_ident_at(size_t n) const {
    const Token* p = peek_token(n);
    return p && p->is_ident();
  }
  // Punctuation `op` starting `n` tokens ahead, with peek_punct's jointness rule.
  VANTREL_ALWAYS_INLINE bool peek_punct_at(size_t n, std::string_view op) const {
    const Token* p = peek_token(n);
    return p && punct_at(p, op);
  }

  // ---- consuming ----
  // An identifier that is not a keyword (a raw identifier always is one):
  // "expected identifier" / "expected identifier, found keyword `fn`".
  Result<Ident> parse_ident();
  // Any identifier, keywords included.
  Result<Ident> parse_any_ident();
  // The keyword `kw`: "expected `kw`".
  Result<Span> parse_keyword(const TextRef& kw);
  // Punctuation `op`: "expected `op`".
  Result<Punct> parse_punct(std::string_view op);
  // The same as parse_keyword and parse_punct, for a caller that needs
  // only whether they matched: nothing is built on success.
  Status expect_keyword(const TextRef& kw);
  Status expect_punct(std::string_view op);
  Result<Lifetime> parse_lifetime();  // "expected lifetime"
  Result<Token> parse_literal();      // "expected literal"
  // A group's contents: "expected parentheses" / "expected curly braces" /
  // "expected square brackets"; refused with kTooDeepMessage where the
  // stack allows no deeper nesting.
  Result<GroupStream> parenthesized();
  Result<GroupStream> braced();
  Result<GroupStream> bracketed();
  Result<GroupStream> delimited(Delimiter d);
  // The same as delimited for a caller that needs only the contents, with
  // the same errors: on success `into` (another stream) becomes the stream
  // over them and nothing else is built.
  Status enter_group(Delimiter d, ParseStream& into);
  // Any delimited group (not invisible): "expected delimiter".
  Result<GroupStream> parse_any_group();
  // The next invisible group (peek_invisible_group must hold).
  Result<GroupStream> parse_invisible_group();
  // One token tree, whatever it is (null at the end); a step for custom grammars.
  const Token* next_tree();
  // All remaining trees as tokens.
  TokenStream parse_rest();
  // Succeeds when nothing is left: "unexpected token" at top level,
  // "unexpected token, expected `)`" (or `}` `]`) inside a group.
  Status expect_end() const;

  // ---- errors ----
  // `message` on the next token, or on the scope at the end (then prefixed
  // "unexpected end of input, ").
  Error error(std::string_view message) const;
  // "expected {what}" with the end-of-input prefix rule.
  Error expected(std::string_view what) const { return error("expected " + std::string(what)); }
  // `message` on the next token, or on the scope at the end, unprefixed.
  Error error_plain(std::string_view message) const;

  // ---- depth ----
  uint32_t depth() const { return depth_; }
  // Whether counted depth `d` is deeper than the stack allows (depth.h).
  bool exceeds_depth(uint32_t d) const { return d > kShallowDepth && too_deep_for(budget_, d); }
  // The error for input nested deeper than the stack allows, on the next token.
  Error too_deep() const { return error_plain(kTooDeepMessage); }

 private:
  friend class Nest;
  // Skips into invisible groups from `p`. The contents of a group directly
  // follow it, and an empty group's next sibling does too, so entering and
  // skipping are the same step.
  VANTREL_ALWAYS_INLINE const Token* enter_invisible(const Token* p) const {
    while (p != end_ && p->is_group(Delimiter::None)) ++p;
    return p;
  }
  // The errors of parse_keyword and parse_punct.
  Error keyword_error(const TextRef& kw) const;
  Error punct_error(std::string_view op) const;
  // Whether punctuation `op` starts at `p` (see peek_punct). Nearly every
  // look-up is decided by the first character or wants only one; longer
  // operators go on out of line.
  VANTREL_ALWAYS_INLINE bool punct_at(const Token* p, std::string_view op) const {
    if (op.empty()) return true;
    if (p == end_ || !p->is_punct(op[0])) return false;
    return op.size() == 1 || punct_tail_at(p, op);
  }
  // The rest of punct_at, `p` holding the first of two or more characters.
  bool punct_tail_at(const Token* p, std::string_view op) const;

  const Token* pos_;
  const Token* end_;
  Span scope_{};
  Delimiter delim_;
  uint32_t depth_;
  // The scope is a group the core built at one span, whose closing span is
  // not known: end-of-input errors then cover the whole group.
  bool scope_whole_group_ = false;
  // Taken at the first check past kShallowDepth; shared with the streams of
  // groups entered after that.
  mutable StackBudget budget_;
};

struct GroupStream {
  DelimSpan span;
  Delimiter delim;
  ParseStream content;
};

// Counts one level of nesting for a recursive parse in the same stream:
//   Nest nest(ps); if (nest.too_deep()) return ps.too_deep();
class [[nodiscard]] Nest {
 public:
  explicit Nest(ParseStream& ps) : ps_(ps) { ++ps_.depth_; }
  ~Nest() { --ps_.depth_; }
  Nest(const Nest&) = delete;
  Nest& operator=(const Nest&) = delete;
  bool too_deep() const { return ps_.exceeds_depth(ps_.depth_); }

 private:
  ParseStream& ps_;
};

// Look-ahead over several alternatives that remembers what it tried, for
// "expected X", "expected X or Y" and "expected one of: X, Y, Z". It keeps
// views of the names it is given (literals, as every caller passes), and
// builds the message only when asked for the error: trying alternatives
// allocates nothing.
class Lookahead {
 public:
  explicit Lookahead(const ParseStream& ps) : ps_(ps) {}
  bool peek_keyword(const TextRef& kw);
  bool peek_punct(std::string_view op);
  bool peek_ident();  // "identifier": what parse_ident accepts
  bool peek_lifetime();
  bool peek_literal();
  bool peek_group(Delimiter d);
  // Any other look-up, under the given name (e.g. "type").
  bool peek(bool matched, std::string_view name);
  Error error() const;

 private:
  // A name tried, in backquotes when it is a keyword or punctuation.
  struct Name {
    std::string_view text;
    bool quoted = false;
  };
  void add(std::string_view text, bool quoted);
  std::string name(size_t i) const;

  static constexpr size_t kInline = 16;
  const ParseStream& ps_;
  std::array<Name, kInline> names_{};
  size_t count_ = 0;
  std::vector<Name> more_;  // past the first kInline
};

// Name of a delimiter in messages: "parentheses", "curly braces", "square brackets".
std::string_view delimiter_name(Delimiter d);

// A parser for node type T, found by parse_all<T>; each family specialises
// it for its nodes (Type, Path, Item, Generics, Expr, ...).
template <class T>
Result<T> parse_node(ParseStream& ps);

// Parses the whole range as one T, requiring every token consumed.
template <class T>
Result<T> parse_all(TokenRange tokens, Span scope = Span::call_site()) {
  ParseStream ps(tokens, scope);
  VT_TRY(node, parse_node<T>(ps));
  VT_CHECK(ps.expect_end());
  return node;
}

// Parses the whole range with a parse function `Result<T> f(ParseStream&)`.
template <class F>
auto parse_all_with(TokenRange tokens, F&& f, Span scope = Span::call_site())
    -> decltype(f(std::declval<ParseStream&>())) {
  ParseStream ps(tokens, scope);
  auto r = f(ps);
  if (!r.ok()) return r;
  VT_CHECK(ps.expect_end());
  return r;
}

}  // namespace vantrel::syntax
