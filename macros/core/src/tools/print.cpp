#include "tools/print.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "syntax/keywords.h"

namespace vantrel::tools {
namespace {

// A word that stands for a value or a type (so `x (`, `x !` and `x &` read
// as a call, a macro and a binary operator), not a keyword that starts an
// expression or an item.
bool is_value_word(const Token& t) {
  if (!t.is_ident()) return false;
  if (t.raw || !syntax::is_keyword(t.text)) return true;
  return t.text == "self" || t.text == "Self" || t.text == "super" || t.text == "crate";
}

// The first letter of `word` (past leading underscores) is upper case: a
// type or variant name, after which `<` opens generic arguments.
bool is_type_like(std::string_view word) {
  for (char c : word) {
    if (c == '_') continue;
    return c >= 'A' && c <= 'Z';
  }
  return false;
}

// The text of a `#[doc = "..."]` literal as a line comment body, if it can
// be one: a plain string literal whose only escapes are `\"`, `\'`, `\\`
// and `\t`.
std::optional<std::string> doc_line(const Token& lit) {
  std::string_view s = lit.text;
  if (s.size() < 2 || s.front() != '"' || s.back() != '"') return std::nullopt;
  s = s.substr(1, s.size() - 2);
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\n' || s[i] == '\r') return std::nullopt;
    if (s[i] != '\\') {
      out.push_back(s[i]);
      continue;
    }
    if (++i == s.size()) return std::nullopt;
    switch (s[i]) {
      case '"': out.push_back('"'); break;
      case '\'': out.push_back('\''); break;
      case '\\': out.push_back('\\'); break;
      case 't': out.push_back('\t'); break;
      default: return std::nullopt;
    }
  }
  return out;
}

class Printer {
 public:
  explicit Printer(bool lines) : lines_(lines) {}

  std::string run(TokenRange r) {
    frames_.push_back(Frame{r.end(), 0, lines_, false, 0});
    const Token* p = r.begin();
    for (;;) {
      while (p == frames_.back().end) {
        if (frames_.size() == 1) {
          if (lines_) newline();
          return std::move(out_);
        }
        close_frame();
      }
      const Token* after_doc = frames_.back().lines && p->is_punct('#') ? doc_comment(p) : nullptr;
      if (after_doc != nullptr) {
        p = after_doc;
      } else if (p->is_group()) {
        p = open_group(p);
      } else {
        p = leaf(p);
      }
    }
  }

 private:
  struct Frame {
    const Token* end;
    char close;    // 0 for the top level and invisible groups
    bool lines;    // items, statements, fields and arms on lines of their own
    bool attr;     // the brackets of an attribute
    int generics;  // `<` opened as generic arguments and not yet closed
  };

  // What was printed last.
  enum class Last : uint8_t { Start, Open, Close, Ident, Lifetime, Literal, Punct };

  bool lines_;
  std::vector<Frame> frames_;
  std::string out_;
  int indent_ = 0;
  bool line_start_ = true;
  Last lastk_ = Last::Start;
  char last_delim_ = 0;          // of the last group opened or closed
  const Token* last_ = nullptr;  // the last ident, literal or punct
  const Token* before_last_ = nullptr;
  // How the last token binds the next one.
  bool glue_ = false;           // no space before the next token
  bool path_sep_ = false;       // the last puncts were `::`
  bool generic_close_ = false;  // the last `>` closed generic arguments
  bool attr_start_ = false;     // the last puncts were `#` or `#!`

  void newline() {
    if (line_start_) return;
    out_.push_back('\n');
    line_start_ = true;
  }

  void write(std::string_view s, bool space) {
    if (line_start_) {
      out_.append(static_cast<size_t>(indent_) * 4, ' ');
      line_start_ = false;
    } else if (space) {
      out_.push_back(' ');
    }
    out_ += s;
  }

  bool last_is(char c) const { return lastk_ == Last::Punct && last_->is_punct(c); }

  // Whether an operand, not an operator, comes next: at the start, after an
  // opening delimiter or an operator, or after a keyword such as `return`.
  bool operand_expected() const {
    switch (lastk_) {
      case Last::Start:
      case Last::Open:
      case Last::Lifetime: return true;
      case Last::Punct: return !generic_close_ && !last_->is_punct('?');
      case Last::Ident: return !is_value_word(*last_);
      case Last::Close:
      case Last::Literal: return false;
    }
    return false;
  }

  // Whether a `<` here opens generic arguments: after `impl`, `for`, `::`,
  // a type name, or the name of an item being declared.
  bool opens_generics(bool after_path_sep) const {
    if (after_path_sep) return true;
    if (lastk_ != Last::Ident) return false;
    const Token& w = *last_;
    if (w.is_ident("impl") || w.is_ident("for")) return true;
    if (!is_value_word(w)) return false;
    if (is_type_like(w.text)) return true;
    if (before_last_ == nullptr) return false;
    for (const char* decl : {"fn", "struct", "enum", "union", "trait", "type"}) {
      if (before_last_->is_ident(decl)) return true;
    }
    return false;
  }

  void printed(const Token* p, Last kind) {
    before_last_ = last_;
    last_ = p;
    lastk_ = kind;
  }

  const Token* leaf(const Token* p) {
    const Token& t = *p;
    Frame& f = frames_.back();
    const Token* next = p + 1 < f.end ? p + 1 : nullptr;
    bool space = !glue_ && lastk_ != Last::Start && !(lastk_ == Last::Open && last_delim_ != '{');
    bool was_attr_start = attr_start_;
    bool was_path_sep = path_sep_;
    bool joint_before = lastk_ == Last::Punct && last_->spacing == Spacing::Joint;
    glue_ = path_sep_ = attr_start_ = false;
    bool was_generic_close = generic_close_;
    generic_close_ = false;
    if (!t.is_punct()) {
      // A where clause starts a line of its own.
      if (f.lines && f.generics == 0 && t.is_ident("where")) newline();
      write(t.is_ident() ? t.ident_text() : std::string(t.text), space);
      Last kind = t.is_literal() ? Last::Literal : joint_before && last_is('\'') ? Last::Lifetime : Last::Ident;
      printed(p, kind);
      return p + 1;
    }
    char c = t.punct_char();
    bool joint = t.spacing == Spacing::Joint;
    bool path_sep_first = c == ':' && joint && next != nullptr && next->is_punct(':');
    bool path_sep_second = c == ':' && joint_before && last_is(':');
    bool operand = operand_expected();
    if (c == ',' || c == ';') space = false;
    if (c == ':' && !path_sep_first && !path_sep_second) space = false;
    if (c == '.' && lastk_ != Last::Literal) space = false;
    if (c == '?' && (lastk_ == Last::Ident || lastk_ == Last::Literal || lastk_ == Last::Close)) space = false;
    if (path_sep_first && ((lastk_ == Last::Ident && is_value_word(*last_)) || was_generic_close)) space = false;
    if (c == '.' && !joint) glue_ = true;
    if (joint || path_sep_second) glue_ = true;
    path_sep_ = path_sep_second;
    if (c == '#' && next != nullptr && (next->is_group(Delimiter::Bracket) || next->is_punct('!'))) {
      glue_ = attr_start_ = true;
    } else if (c == '!' && was_attr_start) {
      glue_ = attr_start_ = true;
    } else if (c == '!' && lastk_ == Last::Ident && is_value_word(*last_) && next != nullptr &&
               (next->is_group() || last_->is_ident("macro_rules"))) {
      space = false;  // a macro call, or `macro_rules! name`
      glue_ = !last_->is_ident("macro_rules");
    } else if (c == '<' && !(joint && next != nullptr && (next->is_punct('=') || next->is_punct('-'))) &&
               opens_generics(was_path_sep)) {
      space = false;
      ++f.generics;
      // Not before a punct that would join `<` into another operator.
      glue_ = next != nullptr && (next->is_ident() || next->is_group() || next->is_punct('\'') || next->is_punct('&') ||
                                  next->is_punct('*'));
    } else if (c == '>' && f.generics > 0 && !(joint_before && (last_is('-') || last_is('=')))) {
      if (lastk_ != Last::Punct || was_generic_close) space = false;
      --f.generics;
      generic_close_ = true;
    } else if ((c == '&' || c == '*' || c == '-' || c == '!' || c == '?') && !joint && !(joint_before && last_is(c)) &&
               operand) {
      glue_ = true;  // a prefix operator, or `?` of `?Sized`
    } else if (c == '$') {
      glue_ = true;  // a macro variable
    }
    write(t.text, space);
    printed(p, Last::Punct);
    if (f.lines && f.generics == 0 && (c == ';' || c == ',')) newline();
    return p + 1;
  }

  const Token* open_group(const Token* p) {
    const Token& t = *p;
    bool space = !glue_ && lastk_ != Last::Start && !(lastk_ == Last::Open && last_delim_ != '{');
    bool call = t.delim == Delimiter::Parenthesis || t.delim == Delimiter::Bracket;
    if (call && lastk_ == Last::Ident && (is_value_word(*last_) || last_->is_ident("pub"))) space = false;
    if (call && lastk_ == Last::Close && last_delim_ != '}') space = false;
    if (call && generic_close_) space = false;
    bool attribute = attr_start_ && t.delim == Delimiter::Bracket;
    glue_ = path_sep_ = attr_start_ = generic_close_ = false;
    const Token* end = p + 1 + t.extent;
    const auto [open, close] = delimiter_chars(t.delim);
    if (open == 0) {
      // Invisible: the contents as they are, without delimiters.
      frames_.push_back(Frame{end, 0, false, false, 0});
      return p + 1;
    }
    bool lines = lines_ && open == '{' && t.extent > 0 && breaks_lines(TokenRange::group_contents(p));
    write(std::string_view(&open, 1), space);
    lastk_ = Last::Open;
    last_delim_ = open;
    frames_.push_back(Frame{end, close, lines, attribute, 0});
    if (lines) {
      ++indent_;
      newline();
    }
    return p + 1;
  }

  // A brace group goes over lines when it holds statements, items, nested
  // blocks or attributes, or is long.
  static bool breaks_lines(TokenRange contents) {
    if (contents.flat_size() > 16) return true;
    for (const Token& t : contents.trees()) {
      if (t.is_punct(';') || t.is_punct('#') || t.is_group(Delimiter::Brace)) return true;
    }
    return false;
  }

  void close_frame() {
    Frame f = frames_.back();
    frames_.pop_back();
    if (f.close == 0) return;
    if (f.lines) {
      --indent_;
      newline();
    }
    bool space = f.close == '}' && !f.lines && lastk_ != Last::Open;
    write(std::string_view(&f.close, 1), space);
    lastk_ = Last::Close;
    last_delim_ = f.close;
    glue_ = path_sep_ = attr_start_ = generic_close_ = false;
    const Frame& parent = frames_.back();
    if (!parent.lines) return;
    const Token* next = f.end < parent.end ? f.end : nullptr;
    if (f.attr) {
      newline();
    } else if (f.close == '}') {
      // A block or item body ends its line unless an operator, `else` or
      // `as` goes on (`let S { a } = s;`, `} else {`).
      bool ends = next == nullptr || next->is_literal() || next->is_punct('#') || next->is_punct('\'') ||
                  next->is_group(Delimiter::Brace) ||
                  (next->is_ident() && !next->is_ident("else") && !next->is_ident("as"));
      if (ends) newline();
    }
  }

  // `#[doc = "text"]` or `#![doc = "text"]` at `p`, in a frame of lines,
  // printed as the doc comment on a line of its own. Returns the token after
  // the attribute, or null when it is not one to print so.
  const Token* doc_comment(const Token* p) {
    const Frame& f = frames_.back();
    const Token* q = p + 1;
    bool inner = q < f.end && q->is_punct('!');
    if (inner) ++q;
    if (q >= f.end || !q->is_group(Delimiter::Bracket) || q->extent != 3) return nullptr;
    const Token* body = q + 1;
    if (!body[0].is_ident("doc") || !body[1].is_punct('=') || !body[2].is_literal()) return nullptr;
    std::optional<std::string> text = doc_line(body[2]);
    // An outer doc text starting with `/` would make `////`, a plain comment.
    if (!text || (!inner && !text->empty() && text->front() == '/')) return nullptr;
    newline();
    write(inner ? "//!" : "///", false);
    out_ += *text;
    newline();
    lastk_ = Last::Start;
    last_ = before_last_ = nullptr;
    glue_ = path_sep_ = attr_start_ = generic_close_ = false;
    return q + 1 + q->extent;
  }
};

}  // namespace

std::string print_readable(TokenRange tokens) { return Printer(true).run(tokens); }

std::string print_inline(TokenRange tokens) { return Printer(false).run(tokens); }

}  // namespace vantrel::tools
