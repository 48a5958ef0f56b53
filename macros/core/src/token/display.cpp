#include "token/display.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace vantrel {

// Named, so that no helper here meets a file-local one of another file in
// a unity build.
namespace display_rules {
namespace {

// Marks of a `<` or `>` that delimits generic arguments or a qualified path.
constexpr uint8_t kNoAngle = 0, kAngleOpen = 1, kAngleClose = 2;

bool joint_punct(const Token* t) { return t && t->is_punct() && t->spacing == Spacing::Joint; }
bool punct_is(const Token* t, char c) { return t && t->is_punct(c); }

// Keywords after which an operator is a prefix one (`&mut &T`, `return -1`)
// and before which `(` keeps its space (`let (a, b)`). Sorted.
constexpr std::array<std::string_view, 34> kNonOperandKeywords = {
    "as",  "async",  "await",  "box",    "break", "const", "continue", "do",    "dyn",   "else", "enum", "extern",
    "fn",  "for",    "if",     "impl",   "in",    "let",   "loop",     "match", "mod",   "move", "mut",  "pub",
    "ref", "return", "static", "struct", "trait", "type",  "unsafe",   "use",   "where", "while"};
static_assert(std::is_sorted(kNonOperandKeywords.begin(), kNonOperandKeywords.end()));

bool non_operand_keyword(const Token& t) {
  return t.is_ident() && !t.raw && std::binary_search(kNonOperandKeywords.begin(), kNonOperandKeywords.end(), t.text);
}

// A name, path keyword, literal or group: what a binary operator or a
// postfix `?` follows.
bool operand(const Token* t, const std::vector<uint8_t>& angles, const Token* base) {
  if (!t) return false;
  if (t->is_ident()) return !non_operand_keyword(*t);
  if (t->is_literal() || t->is_group()) return true;
  return t->is_punct('>') && angles[t - base] == kAngleClose;
}

// The second `:` of a `::`.
bool ends_path_sep(const Token* before, const Token* t) {
  return punct_is(t, ':') && joint_punct(before) && before->is_punct(':');
}

// Marks the `<` and `>` of one sibling list that pair up as angle brackets:
// a `<` after a name, after the start or after punctuation, closed by a `>`
// (not the one of `->`, `=>` or `>=`) before anything that only expressions
// hold (`;`, `&&`, `||`, comparisons). Unpaired ones stay operators.
void mark_angles(TokenRange list, const Token* base, std::vector<uint8_t>& angles, std::vector<const Token*>& open) {
  open.clear();
  const Token* prev = nullptr;
  for (const Token* t = list.begin(); t != list.end(); prev = t, t = TokenRange::next_tree(t)) {
    const Token* next = TokenRange::next_tree(t) == list.end() ? nullptr : TokenRange::next_tree(t);
    if (t->is_punct('<')) {
      if (joint_punct(t) && punct_is(next, '=')) {
        open.clear();  // `<=`
      } else if (!prev || prev->is_ident() || prev->is_punct()) {
        open.push_back(t);
      }
      continue;
    }
    if (t->is_punct('>')) {
      const bool arrow = joint_punct(prev) && (prev->is_punct('-') || prev->is_punct('='));
      if (arrow) continue;
      if (joint_punct(t) && punct_is(next, '=')) {
        open.clear();  // `>=`
        continue;
      }
      if (!open.empty()) {
        angles[open.back() - base] = kAngleOpen;
        angles[t - base] = kAngleClose;
        open.pop_back();
      }
      continue;
    }
    const bool doubled = joint_punct(t) && next && next->is_punct() && next->text == t->text;
    if (t->is_punct(';') || (doubled && (t->is_punct('&') || t->is_punct('|') || t->is_punct('='))) ||
        (joint_punct(t) && t->is_punct('!') && punct_is(next, '=')) || t->is_ident("if") || t->is_ident("while") ||
        t->is_ident("match") || t->is_ident("let") || t->is_ident("return")) {
      open.clear();
    }
  }
}

// Whether a prefix operator goes where the token before it is `before`.
bool prefix_after(const Token* before, const std::vector<uint8_t>& angles, const Token* base) {
  return !before || (before->is_punct() && !operand(before, angles, base)) || non_operand_keyword(*before);
}

// Whether a space goes between the siblings `a` and `b`; `pp` and `ppp` are
// the ones before `a`, `bn` the one after `b` (null at the ends of the list).
bool space_between(const Token* ppp, const Token* pp, const Token& a, const Token& b, const Token* bn,
                   const std::vector<uint8_t>& angles, const Token* base) {
  const uint8_t angle_a = a.is_punct() ? angles[&a - base] : kNoAngle;
  const uint8_t angle_b = b.is_punct() ? angles[&b - base] : kNoAngle;
  if (a.is_punct() && a.spacing == Spacing::Joint) return false;
  // `x, y`, `x;`, `x.y`, `0..n`, `0..=n`.
  if (b.is_punct(',') || b.is_punct(';')) return false;
  if (b.is_punct('.') && !a.is_punct()) return false;
  if (a.is_punct('.') && !b.is_punct()) return false;
  if (a.is_punct('=') && joint_punct(pp) && pp->is_punct('.')) return false;
  // `f(3)`, `a[0]`, `fn(u8)`, `Self(..)`, `pub(crate)`; `let (a, b)`.
  if (a.is_ident() && (b.is_group(Delimiter::Parenthesis) || b.is_group(Delimiter::Bracket))) {
    return !(a.raw || !non_operand_keyword(a) || a.text == "fn" || a.text == "pub");
  }
  // `#[attr]`, `#![attr]`, `m!(x)`, `m![x]`, `$x`, `$(..)`.
  if (a.is_punct('#') && (b.is_group(Delimiter::Bracket) || b.is_punct('!'))) return false;
  if (a.is_punct('!') && punct_is(pp, '#') && b.is_group(Delimiter::Bracket)) return false;
  if (b.is_punct('!') && a.is_ident() && !non_operand_keyword(a)) return false;
  if (a.is_punct('!') && pp && pp->is_ident() &&
      (b.is_group(Delimiter::Parenthesis) || b.is_group(Delimiter::Bracket))) {
    return false;
  }
  if (a.is_punct('$') && (b.is_ident() || b.is_group(Delimiter::Parenthesis))) return false;
  // `a::b`, `crate::x`; `x: T`.
  if (ends_path_sep(pp, &a)) return false;
  if (b.is_punct(':') && b.spacing == Spacing::Joint && punct_is(bn, ':')) {
    return !(a.is_ident() && (!non_operand_keyword(a) || a.raw));
  }
  if (b.is_punct(':') && !a.is_punct()) return false;
  // `S<T>`, `<T as U>::V`, `f::<T>(x)`.
  if (angle_b == kAngleOpen && a.is_ident()) return false;
  if (angle_a == kAngleOpen || angle_b == kAngleClose) return false;
  if (angle_a == kAngleClose && b.is_group(Delimiter::Parenthesis)) return false;
  // Prefix operators: `&mut T`, `*const T`, `!Unpin`, `-1`, `?Sized`, `&&x`
  // (but `a && b`); `x?`.
  if (a.is_punct('&') || a.is_punct('*') || a.is_punct('!') || a.is_punct('-') || a.is_punct('?')) {
    if (joint_punct(pp) && pp->is_punct('&') && a.is_punct('&')) return !prefix_after(ppp, angles, base);
    if (prefix_after(pp, angles, base)) return false;
  }
  if (b.is_punct('?') && operand(&a, angles, base)) return false;
  return true;
}

}  // namespace
}  // namespace display_rules

std::string to_display_string(TokenRange r) {
  using display_rules::kNoAngle;
  using display_rules::mark_angles;
  using display_rules::space_between;
  const Token* base = r.begin();
  std::vector<uint8_t> angles(r.flat_size(), kNoAngle);
  {
    std::vector<const Token*> open;
    mark_angles(r, base, angles, open);
    for (const Token* t = r.begin(); t != r.end(); ++t) {
      if (t->is_group()) mark_angles(TokenRange::group_contents(t), base, angles, open);
    }
  }

  // Iterative, like the plain printer: a stack of the lists left open.
  struct Frame {
    const Token* end;
    char close;
    bool brace_nonempty;
    const Token* prev;
    const Token* prev2;
    const Token* prev3;
  };
  std::vector<Frame> stack;
  std::string out;
  const Token* p = r.begin();
  const Token* end = r.end();
  const Token* prev = nullptr;   // the previous sibling in the current list
  const Token* prev2 = nullptr;  // the one before it
  const Token* prev3 = nullptr;  // and the one before that
  for (;;) {
    while (p == end) {
      if (stack.empty()) return out;
      const Frame f = stack.back();
      stack.pop_back();
      if (f.brace_nonempty) out.push_back(' ');
      if (f.close) out.push_back(f.close);
      end = f.end;
      prev = f.prev;
      prev2 = f.prev2;
      prev3 = f.prev3;
    }
    const Token& t = *p;
    const Token* next = TokenRange::next_tree(p) == end ? nullptr : TokenRange::next_tree(p);
    if (prev && space_between(prev3, prev2, *prev, t, next, angles, base)) out.push_back(' ');
    if (!t.is_group()) {
      if (t.is_ident() && t.raw) out += "r#";
      out += t.text;
      prev3 = prev2;
      prev2 = prev;
      prev = p;
      ++p;
      continue;
    }
    const auto [open, close] = delimiter_chars(t.delim);
    const bool brace_nonempty = t.delim == Delimiter::Brace && t.extent > 0;
    if (open) out.push_back(open);
    if (brace_nonempty) out.push_back(' ');
    stack.push_back({end, close, brace_nonempty, p, prev, prev2});
    end = p + 1 + t.extent;
    prev = prev2 = prev3 = nullptr;
    ++p;
  }
}

}  // namespace vantrel
