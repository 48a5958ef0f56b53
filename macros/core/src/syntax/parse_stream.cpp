/*
 * Moves a cursor over a flat token array in which a group's contents directly follow its token, so
 * entering a group is one step forward and leaving it a jump by `extent`. Matching calls move
 * `pos_` only once the match has succeeded, so after a failure the caller can try something else
 * from the same place. Group calls hand out a second stream over the contents while this one goes
 * on after the group. `Lookahead` collects the names that did not match and turns them into one
 * message.
 */
#include "syntax/parse_stream.h"

#include "syntax/keywords.h"

namespace vantrel::syntax {

namespace {
std::string_view closing_text(Delimiter d) {
  switch (d) {
    case Delimiter::Parenthesis: return "`)`";
    case Delimiter::Brace: return "`}`";
    case Delimiter::Bracket: return "`]`";
    case Delimiter::None: break;
  }
  return "";
}
}  // namespace

std::string_view delimiter_name(Delimiter d) {
  switch (d) {
    case Delimiter::Parenthesis: return "parentheses";
    case Delimiter::Brace: return "curly braces";
    case Delimiter::Bracket: return "square brackets";
    case Delimiter::None: break;
  }
  return "invisible group";
}

// `next_tree` jumps over a whole group, so with `f(a, b) x` token 1 is the parenthesised group and
// token 2 is `x`.
const Token* ParseStream::peek_token(size_t n) const {
  const Token* p = enter_invisible(pos_);
  for (size_t i = 0; i < n && p != end_; ++i) p = enter_invisible(TokenRange::next_tree(p));
  return p == end_ ? nullptr : p;
}

bool ParseStream::punct_tail_at(const Token* p, std::string_view op) const {
  // A following character counts only when the one before it is joint, and the end is tested
  // before `p[i]` is read. The last character's spacing is not looked at, so `..` also matches the
  // start of `..=`.
  for (size_t i = 1; i < op.size(); ++i) {
    if (p[i - 1].spacing != Spacing::Joint || p + i == end_ || !p[i].is_punct(op[i])) return false;
  }
  return true;
}

Status ParseStream::expect_keyword(const TextRef& kw) {
  const Token* p = enter_invisible(pos_);
  if (p == end_ || !is_word(*p, kw)) return keyword_error(kw);
  pos_ = p + 1;
  return {};
}

Status ParseStream::expect_punct(std::string_view op) {
  const Token* p = enter_invisible(pos_);
  if (!punct_at(p, op)) return punct_error(op);
  // Each character of an operator is a token of its own: `..=` moves the cursor by three.
  pos_ = p + op.size();
  return {};
}

Span ParseStream::span() const {
  const Token* p = enter_invisible(pos_);
  return p == end_ ? scope_ : p->span;
}

bool ParseStream::peek_ident_not_keyword() const {
  const Token* p = peek_token();
  // Must stay the same test as in `parse_ident`, or callers would take a branch that then fails.
  return p && p->is_ident() && (p->raw || !is_keyword(p->text) || is_edition_keyword(p->text));
}

Result<Ident> ParseStream::parse_ident() {
  const Token* p = enter_invisible(pos_);
  if (p != end_ && p->is_ident()) {
    if (!p->raw && is_keyword(p->text) && !is_edition_keyword(p->text)) {
      return Error::at(p->span, "expected identifier, found keyword `" + p->text + "`");
    }
    pos_ = p + 1;
    return *p;
  }
  return expected("identifier");
}

Result<Ident> ParseStream::parse_any_ident() {
  const Token* p = enter_invisible(pos_);
  if (p != end_ && p->is_ident()) {
    pos_ = p + 1;
    return *p;
  }
  return expected("identifier");
}

Result<Span> ParseStream::parse_keyword(const TextRef& kw) {
  const Token* p = enter_invisible(pos_);
  if (p != end_ && p->is_ident(kw)) {
    pos_ = p + 1;
    return p->span;
  }
  return keyword_error(kw);
}

Error ParseStream::keyword_error(const TextRef& kw) const { return expected("`" + std::string(kw.view()) + "`"); }

Error ParseStream::punct_error(std::string_view op) const { return error_plain("expected `" + std::string(op) + "`"); }

Result<Punct> ParseStream::parse_punct(std::string_view op) {
  if (!peek_punct(op)) return punct_error(op);
  const Token* p = enter_invisible(pos_);
  Punct out;
  for (size_t i = 0; i < op.size() && i < out.spans.size(); ++i) out.spans[i] = p[i].span;
  // Slots beyond the operator's length repeat the first character's span, so no slot is left
  // unset.
  for (size_t i = op.size(); i < out.spans.size(); ++i) out.spans[i] = p[0].span;
  // `op` must not be empty here, since its last character is read.
  out.spacing = p[op.size() - 1].spacing;
  pos_ = p + op.size();
  return out;
}

Result<Lifetime> ParseStream::parse_lifetime() {
  if (!peek_lifetime()) return expected("lifetime");
  const Token* p = enter_invisible(pos_);
  // A lifetime is two tokens, the joint `'` and the name after it.
  pos_ = p + 2;
  return Lifetime{p[0].span, p[1]};
}

Result<Token> ParseStream::parse_literal() {
  const Token* p = enter_invisible(pos_);
  if (p != end_ && p->is_literal()) {
    pos_ = p + 1;
    return *p;
  }
  return expected("literal");
}

Status ParseStream::enter_group(Delimiter d, ParseStream& into) {
  // An invisible group is looked for at `pos_` itself, because `enter_invisible` would step past
  // the very token wanted.
  const Token* p = d == Delimiter::None ? pos_ : enter_invisible(pos_);
  if (p == end_ || !p->is_group(d)) return expected(delimiter_name(d));
  // Checked before either stream moves, so a refusal leaves both positions as they were.
  if (exceeds_depth(depth_ + 1)) return Error::at(p->span, std::string(kTooDeepMessage));
  // With an extent of 3 the contents are `p + 1` to `p + 3` and parsing goes on at `p + 4`.
  const Token* after = p + 1 + p->extent;
  // End-of-input errors inside the group go on its closing delimiter (see
  // in_group).
  into.pos_ = p + 1;
  into.end_ = after;
  into.scope_ = p->span_close;
  into.delim_ = d;
  into.depth_ = depth_ + 1;
  into.scope_whole_group_ = p->span == p->span_close;
  // Copied after the depth check, which may only just have taken the budget.
  into.budget_ = budget_;
  pos_ = after;
  return {};
}

Result<GroupStream> ParseStream::delimited(Delimiter d) {
  const Token* p = d == Delimiter::None ? pos_ : enter_invisible(pos_);
  // The copy is only a starting value: `enter_group` overwrites each of its fields. `p` is kept
  // from before that call, as the call moves this stream past the group.
  ParseStream content = *this;
  VT_CHECK(enter_group(d, content));
  return GroupStream{DelimSpan::of(*p), d, content};
}

Result<GroupStream> ParseStream::parenthesized() { return delimited(Delimiter::Parenthesis); }
Result<GroupStream> ParseStream::braced() { return delimited(Delimiter::Brace); }
Result<GroupStream> ParseStream::bracketed() { return delimited(Delimiter::Bracket); }
Result<GroupStream> ParseStream::parse_invisible_group() { return delimited(Delimiter::None); }

Result<GroupStream> ParseStream::parse_any_group() {
  const Token* p = enter_invisible(pos_);
  if (p == end_ || !p->is_group()) return expected("delimiter");
  return delimited(p->delim);
}

const Token* ParseStream::next_tree() {
  if (pos_ == end_) return nullptr;
  // Invisible groups are not entered, so one comes back as a single tree.
  const Token* t = pos_;
  pos_ = TokenRange::next_tree(pos_);
  return t;
}

TokenStream ParseStream::parse_rest() {
  TokenStream ts;
  ts.append(rest());
  pos_ = end_;
  return ts;
}

Status ParseStream::expect_end() const {
  // Compared without entering invisible groups: a left-over empty one still counts as an
  // unexpected token.
  if (pos_ == end_) return {};
  if (delim_ == Delimiter::None) return Error::at(pos_->span, "unexpected token");
  return Error::at(pos_->span, "unexpected token, expected " + std::string(closing_text(delim_)));
}

Error ParseStream::error(std::string_view message) const {
  const Token* p = enter_invisible(pos_);
  if (p == end_) {
    std::string text = "unexpected end of input, " + std::string(message);
    return scope_whole_group_ ? Error::over_group(scope_, std::move(text)) : Error::at(scope_, std::move(text));
  }
  return Error::at(p->span, std::string(message));
}

Error ParseStream::error_plain(std::string_view message) const {
  if (enter_invisible(pos_) == end_ && scope_whole_group_) return Error::over_group(scope_, std::string(message));
  return Error::at(span(), std::string(message));
}

void Lookahead::add(std::string_view text, bool quoted) {
  // `count_` runs on past the inline array, so `name` finds entry 16 as `more_[0]`.
  if (count_ < kInline) {
    names_[count_] = Name{text, quoted};
  } else {
    more_.push_back(Name{text, quoted});
  }
  ++count_;
}

std::string Lookahead::name(size_t i) const {
  const Name& n = i < kInline ? names_[i] : more_[i - kInline];
  return n.quoted ? "`" + std::string(n.text) + "`" : std::string(n.text);
}

bool Lookahead::peek(bool matched, std::string_view name) {
  if (!matched) add(name, false);
  return matched;
}

bool Lookahead::peek_keyword(const TextRef& kw) {
  if (ps_.peek_keyword(kw)) return true;
  add(kw.view(), true);
  return false;
}

bool Lookahead::peek_punct(std::string_view op) {
  if (ps_.peek_punct(op)) return true;
  add(op, true);
  return false;
}

bool Lookahead::peek_ident() { return peek(ps_.peek_ident_not_keyword(), "identifier"); }
bool Lookahead::peek_lifetime() { return peek(ps_.peek_lifetime(), "lifetime"); }
bool Lookahead::peek_literal() { return peek(ps_.peek_literal(), "literal"); }
bool Lookahead::peek_group(Delimiter d) { return peek(ps_.peek_group(d), delimiter_name(d)); }

Error Lookahead::error() const {
  switch (count_) {
    // Nothing was tried, so there is no name to give; the message already speaks of the end and
    // takes no prefix.
    case 0: return ps_.is_empty() ? ps_.error_plain("unexpected end of input") : ps_.error_plain("unexpected token");
    case 1: return ps_.expected(name(0));
    case 2: return ps_.expected(name(0) + " or " + name(1));
    default: break;
  }
  // `expected` puts its own word in front, so three names read "expected one of: `a`, `b`,
  // identifier".
  std::string msg = "one of: ";
  for (size_t i = 0; i < count_; ++i) {
    if (i) msg += ", ";
    msg += name(i);
  }
  return ps_.expected(msg);
}

}  // namespace vantrel::syntax
