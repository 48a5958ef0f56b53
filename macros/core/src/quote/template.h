// Compilation of quote templates into operation lists.
//
// `compile_template` is constexpr: `quote<"...">` runs it while the program
// is compiled, so that an expansion only walks a ready array of operations;
// `DynamicTemplate` runs the same code on text given at run time. A broken
// template calls one of the `template_error_*` functions below: during
// constant evaluation that is a compile error naming the function, at run
// time the function throws InternalError.
//
// Template syntax (see quote.h for the user's view):
//   identifiers, `r#raw` identifiers, punctuation, literals (numbers, strings,
//   raw/byte/C strings, characters), lifetimes `'a`, groups (), [], {};
//   `//` and `/* */` comments are skipped;
//   `#name`            interpolation of the argument bound to `name`;
//   `#(body) sep *`    repetition, `sep` an optional run of punctuation;
//   `#` in any other position (`#[attr]`, `#![attr]`) is a plain `#`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "token/text.h"
#include "token/token.h"

namespace vantrel::quote_detail {

enum class OpCode : uint8_t {
  Ident,     // text = the name
  RawIdent,  // text = the name without `r#`
  Punct,     // text = the one character; flag = Spacing
  Literal,   // text = the literal's source text
  Group,     // flag = Delimiter; body = ops up to `end`
  Var,       // var = argument index; text = the name (for messages)
  Rep,       // body = ops up to `end`; text = separator; vars = argument set
};

struct Op {
  OpCode code = OpCode::Ident;
  uint8_t flag = 0;
  uint16_t len = 0;   // text length
  uint32_t pos = 0;   // text offset in the template
  uint32_t end = 0;   // Group, Rep: index one past the body's last op
  uint32_t var = 0;   // Var: argument index
  uint64_t vars = 0;  // Rep: bit i set when argument i occurs in the body
  // Ident, RawIdent, Punct, Literal: the text's id when it has a fixed one
  // (text_detail::fixed_id) or a run-time template interned it when built;
  // else text_detail::kNoId, and the token table interns the characters.
  uint32_t text = text_detail::kNoId;
  // The number of operations from this one on, at its own nesting level,
  // that each write exactly one token whatever the arguments: tokens and
  // groups holding only tokens. The runner copies them from the template's
  // token table in one go; 0 for an interpolation or a repetition, and for
  // a group with one inside.
  uint32_t run = 0;
};

struct TemplateInfo {
  uint32_t ops = 0;       // number of operations
  uint32_t vars = 0;      // number of distinct names = number of arguments
  uint32_t tokens = 0;    // tokens written outside repetitions, for reserving
  uint64_t plain = 0;     // bit i set when argument i occurs outside every repetition
  uint64_t repeated = 0;  // bit i set when argument i occurs twice or more, or in a repetition
};

// Limits of one template; exceeding one is a template error.
inline constexpr size_t kMaxVars = 64;
inline constexpr size_t kMaxDepth = 64;

// Each reports a broken template at `offset` of `text`: throws InternalError
// at run time; is a compile error (naming the function) in a constant
// expression.
[[noreturn]] void template_error_unexpected_character(std::string_view text, size_t offset);
[[noreturn]] void template_error_unbalanced_delimiter(std::string_view text, size_t offset);
[[noreturn]] void template_error_unclosed_delimiter(std::string_view text, size_t offset);
[[noreturn]] void template_error_unterminated_literal(std::string_view text, size_t offset);
[[noreturn]] void template_error_bad_lifetime_or_char(std::string_view text, size_t offset);
[[noreturn]] void template_error_repetition_needs_star(std::string_view text, size_t offset);
[[noreturn]] void template_error_repetition_without_interpolation(std::string_view text, size_t offset);
[[noreturn]] void template_error_too_many_names(std::string_view text, size_t offset);
[[noreturn]] void template_error_nesting_too_deep(std::string_view text, size_t offset);
[[noreturn]] void template_error_token_too_long(std::string_view text, size_t offset);

constexpr bool is_ident_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
constexpr bool is_ident_char(char c) { return is_ident_start(c) || (c >= '0' && c <= '9'); }
constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
constexpr bool is_punct_char(char c) {
  switch (c) {
    case '=':
    case '<':
    case '>':
    case '!':
    case '~':
    case '+':
    case '-':
    case '*':
    case '/':
    case '%':
    case '^':
    case '&':
    case '|':
    case '@':
    case '.':
    case ',':
    case ';':
    case ':':
    case '#':
    case '$':
    case '?': return true;
    default: return false;
  }
}

// Compiles `text`. With `out` null only counts (the first pass of a
// compile-time template); otherwise writes exactly `info.ops` operations.
constexpr TemplateInfo compile_template(std::string_view s, Op* out) {
  struct Open {
    char close;     // expected closing character; ')' also for repetitions
    bool rep;       // a `#(` repetition rather than a group
    uint32_t op;    // index of the Group / Rep operation
    uint32_t at;    // source offset of the opening, for messages
    uint64_t vars;  // Rep: names met inside
  };
  Open stack[kMaxDepth] = {};
  size_t depth = 0;
  size_t names_pos[kMaxVars] = {};
  size_t names_len[kMaxVars] = {};
  TemplateInfo info;
  size_t reps_open = 0;
  const size_t n = s.size();
  auto at = [&](size_t i) -> char { return i < n ? s[i] : '\0'; };
  auto emit = [&](OpCode code, size_t pos, size_t len, uint8_t flag) -> size_t {
    if (len > 0xFFFF) template_error_token_too_long(s, pos);
    if (out) {
      Op& op = out[info.ops];
      op.code = code;
      op.flag = flag;
      op.pos = static_cast<uint32_t>(pos);
      op.len = static_cast<uint16_t>(len);
      if (code == OpCode::Ident || code == OpCode::RawIdent || code == OpCode::Punct || code == OpCode::Literal) {
        op.text = text_detail::fixed_id(s.substr(pos, len));
      }
    }
    if (reps_open == 0 && code != OpCode::Var && code != OpCode::Rep) ++info.tokens;
    return info.ops++;
  };
  // Scans a quoted body starting after the opening quote at `i`; returns the
  // index after the closing quote.
  auto quoted = [&](size_t i, char quote, size_t start) -> size_t {
    while (i < n && s[i] != quote) i += (s[i] == '\\' && i + 1 < n) ? 2 : 1;
    if (i >= n) template_error_unterminated_literal(s, start);
    return i + 1;
  };
  // Raw string body after `r`: hashes, quote, text, quote, hashes.
  auto raw_string = [&](size_t i, size_t start) -> size_t {
    size_t hashes = 0;
    while (at(i) == '#') ++hashes, ++i;
    if (at(i) != '"') template_error_unterminated_literal(s, start);
    for (++i; i < n; ++i) {
      if (s[i] != '"') continue;
      size_t h = 0;
      while (h < hashes && at(i + 1 + h) == '#') ++h;
      if (h == hashes) return i + 1 + h;
    }
    template_error_unterminated_literal(s, start);
  };
  auto suffix = [&](size_t i) -> size_t {
    while (i < n && is_ident_char(s[i])) ++i;
    return i;
  };
  // True when the `#` at i starts an interpolation or a repetition.
  auto is_special_hash = [&](size_t i) { return at(i) == '#' && (is_ident_start(at(i + 1)) || at(i + 1) == '('); };
  // True when the character at i continues a run of punctuation: not the
  // start of an interpolation, a repetition or a comment.
  auto continues_run = [&](size_t i) {
    return is_punct_char(at(i)) && !is_special_hash(i) && !(at(i) == '/' && (at(i + 1) == '/' || at(i + 1) == '*'));
  };

  size_t i = 0;
  while (i < n) {
    const char c = s[i];
    if (is_space(c)) {
      ++i;
      continue;
    }
    if (c == '/' && at(i + 1) == '/') {
      while (i < n && s[i] != '\n') ++i;
      continue;
    }
    if (c == '/' && at(i + 1) == '*') {
      size_t start = i;
      i += 2;
      while (i < n && !(s[i] == '*' && at(i + 1) == '/')) ++i;
      if (i >= n) template_error_unterminated_literal(s, start);
      i += 2;
      continue;
    }
    const size_t start = i;
    if (is_ident_start(c)) {
      // Literal prefixes: r"..", r#".."#, b"..", b'.', br"..", c"..", cr"..".
      const char c1 = at(i + 1);
      const char c2 = at(i + 2);
      if (c == 'r' && c1 == '#' && is_ident_start(c2)) {
        i = suffix(i + 2);
        emit(OpCode::RawIdent, start + 2, i - start - 2, 0);
        continue;
      }
      size_t lit_end = 0;
      if (c == 'r' && (c1 == '"' || (c1 == '#' && (c2 == '"' || c2 == '#')))) {
        lit_end = raw_string(i + 1, start);
      } else if ((c == 'b' || c == 'c') && c1 == 'r' && (c2 == '"' || c2 == '#')) {
        lit_end = raw_string(i + 2, start);
      } else if ((c == 'b' || c == 'c') && c1 == '"') {
        lit_end = quoted(i + 2, '"', start);
      } else if (c == 'b' && c1 == '\'') {
        lit_end = quoted(i + 2, '\'', start);
      }
      if (lit_end) {
        i = suffix(lit_end);
        emit(OpCode::Literal, start, i - start, 0);
        continue;
      }
      i = suffix(i);
      emit(OpCode::Ident, start, i - start, 0);
      continue;
    }
    if (is_digit(c)) {
      ++i;
      for (;;) {
        char d = at(i);
        if (is_ident_char(d)) {
          // Exponent sign of a decimal float: 1e-3, 2.5E+7.
          bool hex = s.size() > start + 1 && s[start] == '0' && (s[start + 1] == 'x' || s[start + 1] == 'X');
          if ((d == 'e' || d == 'E') && !hex && (at(i + 1) == '+' || at(i + 1) == '-') && is_digit(at(i + 2))) i += 2;
          ++i;
        } else if (d == '.' && is_digit(at(i + 1))) {
          i += 2;
        } else {
          break;
        }
      }
      emit(OpCode::Literal, start, i - start, 0);
      continue;
    }
    if (c == '"') {
      i = suffix(quoted(i + 1, '"', start));
      emit(OpCode::Literal, start, i - start, 0);
      continue;
    }
    if (c == '\'') {
      const char c1 = at(i + 1);
      if (c1 == '\\') {
        i = suffix(quoted(i + 1, '\'', start));
        emit(OpCode::Literal, start, i - start, 0);
        continue;
      }
      // A character literal: one (possibly multi-byte) character, a quote.
      size_t j = i + 1;
      if (j < n && static_cast<unsigned char>(s[j]) >= 0x80) {
        ++j;
        while (j < n && (static_cast<unsigned char>(s[j]) & 0xC0) == 0x80) ++j;
      } else if (j < n && c1 != '\'') {
        ++j;
      }
      if (j > i + 1 && at(j) == '\'') {
        i = suffix(j + 1);
        emit(OpCode::Literal, start, i - start, 0);
        continue;
      }
      if (!is_ident_start(c1)) template_error_bad_lifetime_or_char(s, start);
      emit(OpCode::Punct, start, 1, static_cast<uint8_t>(Spacing::Joint));
      size_t id = i + 1;
      i = suffix(id);
      emit(OpCode::Ident, id, i - id, 0);
      continue;
    }
    if (c == '#' && is_ident_start(at(i + 1))) {
      size_t name = i + 1;
      i = suffix(name);
      size_t len = i - name;
      size_t var = 0;
      while (var < info.vars && s.substr(names_pos[var], names_len[var]) != s.substr(name, len)) ++var;
      const bool seen = var < info.vars;
      if (var == info.vars) {
        if (info.vars == kMaxVars) template_error_too_many_names(s, start);
        names_pos[var] = name;
        names_len[var] = len;
        ++info.vars;
      }
      size_t op = emit(OpCode::Var, name, len, 0);
      if (out) out[op].var = static_cast<uint32_t>(var);
      if (reps_open == 0) info.plain |= uint64_t{1} << var;
      if (seen || reps_open > 0) info.repeated |= uint64_t{1} << var;
      for (size_t d = 0; d < depth; ++d) stack[d].vars |= uint64_t{1} << var;
      continue;
    }
    if (c == '(' || c == '[' || c == '{' || (c == '#' && at(i + 1) == '(')) {
      if (depth == kMaxDepth) template_error_nesting_too_deep(s, start);
      bool rep = c == '#';
      Delimiter delim = c == '{' ? Delimiter::Brace : c == '[' ? Delimiter::Bracket : Delimiter::Parenthesis;
      size_t op = emit(rep ? OpCode::Rep : OpCode::Group, start, 0, static_cast<uint8_t>(delim));
      char close = c == '[' ? ']' : c == '{' ? '}' : ')';
      stack[depth++] = Open{close, rep, static_cast<uint32_t>(op), static_cast<uint32_t>(start), 0};
      if (rep) ++reps_open;
      i += rep ? 2 : 1;
      continue;
    }
    if (c == ')' || c == ']' || c == '}') {
      if (depth == 0 || stack[depth - 1].close != c) template_error_unbalanced_delimiter(s, start);
      const Open open = stack[--depth];
      ++i;
      if (open.rep) {
        --reps_open;
        while (is_space(at(i))) ++i;
        size_t sep = i;
        while (continues_run(i) && s[i] != '*') ++i;
        size_t sep_end = i;
        while (is_space(at(i))) ++i;
        if (at(i) != '*') template_error_repetition_needs_star(s, open.at);
        if (open.vars == 0) template_error_repetition_without_interpolation(s, open.at);
        if (out) {
          out[open.op].pos = static_cast<uint32_t>(sep);
          out[open.op].len = static_cast<uint16_t>(sep_end - sep);
          out[open.op].vars = open.vars;
        }
        ++i;
      }
      if (out) out[open.op].end = info.ops;
      continue;
    }
    if (is_punct_char(c)) {
      ++i;
      const bool joint = continues_run(i);
      emit(OpCode::Punct, start, 1, static_cast<uint8_t>(joint ? Spacing::Joint : Spacing::Alone));
      continue;
    }
    template_error_unexpected_character(s, start);
  }
  if (depth) template_error_unclosed_delimiter(s, stack[depth - 1].at);
  if (out) {
    // Each operation's `run`: first the end of the level it is in, then,
    // from the last operation back, the run itself, which adds the run of
    // the next operation at the same level (already known).
    uint32_t ends[kMaxDepth + 1] = {};
    size_t level = 0;
    ends[0] = info.ops;
    for (uint32_t k = 0; k < info.ops; ++k) {
      while (level > 0 && ends[level] == k) --level;
      out[k].run = ends[level];
      if (out[k].code == OpCode::Group || out[k].code == OpCode::Rep) ends[++level] = out[k].end;
    }
    for (uint32_t k = info.ops; k-- > 0;) {
      Op& op = out[k];
      const uint32_t level_end = op.run;
      uint32_t next = k + 1;
      bool fixed = op.code != OpCode::Var && op.code != OpCode::Rep;
      if (op.code == OpCode::Group) {
        next = op.end;
        fixed = k + 1 == op.end || out[k + 1].run == op.end - k - 1;
      }
      op.run = fixed ? next - k + (next < level_end ? out[next].run : 0) : 0;
    }
  }
  return info;
}

}  // namespace vantrel::quote_detail
