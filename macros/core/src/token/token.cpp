/*
 * Builds, walks, prints and compares token sequences kept as one flat vector. A group is a single
 * token followed by its contents, and its extent says how many tokens those are, so a walk can
 * step over it whole and a copied group needs no adjusting. Builders append at the end; a group is
 * opened, filled, then closed with the index open_group() returned.
 */
#include "token/token.h"

#include <stdexcept>

namespace vantrel {

// Walks from the front, since the final token of a flat range may lie inside a group. For `a (b
// c)` the result is the group, not `c`; for an empty range it is null.
const Token* TokenRange::last() const {
  const Token* last = nullptr;
  for (const Token* p = begin_; p != end_; p = next_tree(p)) last = p;
  return last;
}

size_t TokenRange::tree_count() const {
  size_t n = 0;
  for (const Token* p = begin_; p != end_; p = next_tree(p)) ++n;
  return n;
}

TokenStream& TokenStream::ident(std::string_view name, Span span, bool raw) {
  return ident(Text::intern(name), span, raw);
}

TokenStream& TokenStream::ident(Text name, Span span, bool raw) {
  Token t{};
  t.kind = TokenKind::Ident;
  t.text = name;
  t.span = span;
  t.raw = raw;
  toks_.push_back(std::move(t));
  return *this;
}

TokenStream& TokenStream::punct(char c, Spacing spacing, Span span) {
  Token t{};
  t.kind = TokenKind::Punct;
  t.text = Text::of_char(c);
  t.span = span;
  t.spacing = spacing;
  toks_.push_back(std::move(t));
  return *this;
}

TokenStream& TokenStream::puncts(std::string_view op, Span span) {
  // `<<=` becomes two Joint characters and an Alone one, so it prints without gaps.
  for (size_t i = 0; i < op.size(); ++i) punct(op[i], i + 1 < op.size() ? Spacing::Joint : Spacing::Alone, span);
  return *this;
}

TokenStream& TokenStream::literal(std::string_view text, Span span) { return literal(Text::intern(text), span); }

TokenStream& TokenStream::literal(Text text, Span span) {
  Token t{};
  t.kind = TokenKind::Literal;
  t.text = text;
  t.span = span;
  toks_.push_back(std::move(t));
  return *this;
}

TokenStream& TokenStream::lifetime(std::string_view name, Span span) {
  // Joint makes the printer write `'a` rather than `' a`.
  punct('\'', Spacing::Joint, span);
  return ident(name, span);
}

size_t TokenStream::open_group(Delimiter delim, Span span) { return open_group(delim, span, span); }

size_t TokenStream::open_group(Delimiter delim, Span span, Span close) {
  Token t{};
  t.kind = TokenKind::Group;
  t.delim = delim;
  t.span = span;
  t.span_close = close;
  toks_.push_back(std::move(t));
  return toks_.size() - 1;
}

void TokenStream::close_group(size_t index) {
  // Counts everything after the group token, nested contents included, so the group must be closed
  // before anything that follows it is added. Opened at index 2 with the vector now 6 long, the
  // extent is 6 - 2 - 1 = 3.
  const size_t extent = toks_.size() - index - 1;
  if (extent > Token::kMaxExtent) throw std::length_error("a group of more than 67108863 tokens");
  toks_[index].extent = static_cast<uint32_t>(extent);
}

TokenStream& TokenStream::group(Delimiter delim, TokenRange contents, Span span) {
  size_t g = open_group(delim, span);
  append(contents);
  close_group(g);
  return *this;
}

TokenStream& TokenStream::append(TokenRange r) {
  toks_.insert(toks_.end(), r.begin(), r.end());
  return *this;
}

TokenStream& TokenStream::append(TokenStream&& s) {
  if (toks_.empty()) {
    toks_ = std::move(s.toks_);
  } else {
    toks_.insert(toks_.end(), std::make_move_iterator(s.toks_.begin()), std::make_move_iterator(s.toks_.end()));
  }
  // The insert leaves moved-from elements behind; clearing empties `s` on both paths.
  s.toks_.clear();
  return *this;
}

TokenStream& TokenStream::push(const Token& t) {
  toks_.push_back(t);
  return *this;
}

namespace {

void print_range(TokenRange r, std::string& out) {
  // Iterative: a stack of pending closing delimiters, so that deep input
  // cannot exhaust the stack.
  struct Open {
    const Token* end;
    char close;
    bool nonempty;
  };
  std::vector<Open> stack;
  const Token* p = r.begin();
  const Token* end = r.end();
  bool space_before = false;
  auto sep = [&] {
    if (space_before) out.push_back(' ');
  };
  for (;;) {
    // A loop, because several groups can end at the same token: `((a))` closes two here.
    while (p == end) {
      if (stack.empty()) return;
      if (stack.back().close) {
        // Contents get a space on both sides, as in `( a )`, while an empty group prints as `()`.
        if (stack.back().nonempty) out.push_back(' ');
        out.push_back(stack.back().close);
      }
      end = stack.back().end;
      stack.pop_back();
      space_before = true;
    }
    const Token& t = *p;
    switch (t.kind) {
      case TokenKind::Ident:
        sep();
        if (t.raw) out += "r#";
        out += t.text;
        space_before = true;
        ++p;
        break;
      case TokenKind::Literal:
        sep();
        out += t.text;
        space_before = true;
        ++p;
        break;
      case TokenKind::Punct:
        sep();
        out += t.text;
        space_before = t.spacing == Spacing::Alone;
        ++p;
        break;
      case TokenKind::Group: {
        sep();
        const auto [open, close] = delimiter_chars(t.delim);
        if (open) out.push_back(open);
        space_before = open != 0;
        // The enclosing end is saved before this group's own replaces it; the loop above restores
        // it.
        stack.push_back({end, close, t.extent > 0});
        end = p + 1 + t.extent;
        ++p;
        break;
      }
    }
  }
}

}  // namespace

std::string to_string(TokenRange r) {
  std::string out;
  print_range(r, out);
  return out;
}

std::string TokenStream::to_string() const { return vantrel::to_string(range()); }

// Spans and punctuation spacing are not compared, so `+ =` equals `+=`. The size check lets q
// advance with p without a bound of its own.
bool same_tokens(TokenRange a, TokenRange b) {
  if (a.flat_size() != b.flat_size()) return false;
  const Token* p = a.begin();
  const Token* q = b.begin();
  for (; p != a.end(); ++p, ++q) {
    if (p->kind != q->kind || p->text != q->text) return false;
    if (p->is_group() && (p->delim != q->delim || p->extent != q->extent)) return false;
    if (p->is_ident() && p->raw != q->raw) return false;
  }
  return true;
}

}  // namespace vantrel
