/*
 * Expands compiled quote templates into token streams. A template is a flat array of operations
 * with a token table of the same length, so operation i and its ready-made token share an index.
 * expand reserves space, then a Runner walks the operations: it copies stretches of fixed tokens
 * in bulk, substitutes arguments for names, and recurses into groups and repetitions. Template
 * mistakes and mismatched arguments end in internal_error, which does not return. DynamicTemplate
 * builds the same two arrays at run time, and the last functions make single tokens.
 */
#include "quote/quote.h"

#include "token/error.h"

#include <algorithm>
#include <bit>
#include <string>
#include <utility>
#include <vector>

namespace vantrel {
namespace quote_detail {

namespace {

[[noreturn]] void template_error(const char* what, std::string_view text, size_t offset) {
  std::string msg = "quote template: ";
  msg += what;
  msg += " at offset ";
  msg += std::to_string(offset);
  msg += " of `";
  msg += text;
  msg += "`";
  internal_error(msg);
}

// For a Var, pos and len delimit its name in the template text; the result is a view into that
// text.
std::string_view name_of(const Op& op, const char* text) { return {text + op.pos, op.len}; }

// The name of the first interpolation of argument `var` in ops [begin, end).
std::string_view var_name(const Op* ops, size_t begin, size_t end, uint32_t var, const char* text) {
  for (size_t i = begin; i < end; ++i)
    if (ops[i].code == OpCode::Var && ops[i].var == var) return name_of(ops[i], text);
  return {};
}

// Writes one expansion. toks_ is the vector behind out_, so appends through either one land in the
// same sequence and keep template order.
class Runner {
 public:
  Runner(const Op* ops, const Token* table, const char* text, Span span, TokenStream& out)
      : ops_(ops), table_(table), text_(text), span_(span), out_(out), toks_(out.tokens_mut()) {}

  void run(size_t begin, size_t end, const Arg* args) {
    for (size_t i = begin; i < end;) {
      const Op& op = ops_[i];
      // A nonzero run says that this many operations from here on are fixed tokens. Whole groups
      // can be among them, since their table tokens already carry an extent.
      if (op.run != 0) {
        copy_run(i, op.run);
        i += op.run;
        continue;
      }
      switch (op.code) {
        case OpCode::Ident:
        case OpCode::RawIdent:
        case OpCode::Punct:
        case OpCode::Literal:
          // Always in a run.
          ++i;
          break;
        case OpCode::Group: {
          // A group outside a run can hold names or repetitions, so its size is known only once
          // the body is written; it is therefore closed after the recursive run. op.end is one
          // past the last operation of the body.
          size_t g = out_.open_group(static_cast<Delimiter>(op.flag), span_);
          run(i + 1, op.end, args);
          out_.close_group(g);
          i = op.end;
          break;
        }
        case OpCode::Var:
          interpolate(args[op.var], op);
          ++i;
          break;
        case OpCode::Rep:
          repeat(i, args);
          i = op.end;
          break;
      }
    }
  }

 private:
  // The tokens of operations [at, at + n), one each, from the table.
  void copy_run(size_t at, size_t n) {
    // Kept as an index, since the insert may reallocate and invalidate pointers.
    const size_t first = toks_.size();
    toks_.insert(toks_.end(), table_ + at, table_ + at + n);
    // Table tokens are built without a span and so already stand for the call site; only another
    // span has to be written over them.
    if (span_ == Span::call_site()) return;
    for (Token* t = toks_.data() + first; t != toks_.data() + toks_.size(); ++t) {
      t->span = span_;
      // A group token has a second span for its closing delimiter.
      if (t->kind == TokenKind::Group) t->span_close = span_;
    }
  }

  // Substituted tokens keep the spans they came with; span_ is applied only to tokens of the
  // template itself.
  void interpolate(const Arg& a, const Op& op) {
    switch (a.kind) {
      case Arg::Kind::Empty: return;
      case Arg::Kind::Stream: out_.append(*static_cast<const TokenStream*>(a.obj)); return;
      case Arg::Kind::Moved:
        // The caller gave up this stream (a temporary or std::move), and its
        // name occurs once: its tokens move.
        out_.append(std::move(*const_cast<TokenStream*>(static_cast<const TokenStream*>(a.obj))));
        return;
      case Arg::Kind::Range: {
        const Token* b = static_cast<const Token*>(a.obj);
        // The range must not lie in the output vector, because std::vector::insert does not allow
        // inserting a vector's own elements this way.
        toks_.insert(toks_.end(), b, b + a.len);
        return;
      }
      case Arg::Kind::Tok: {
        const Token& t = *static_cast<const Token*>(a.obj);
        // Such a token announces `extent` following tokens that would not be copied with it. An
        // empty group, with extent 0, is complete on its own.
        if (t.is_group() && t.extent != 0) {
          internal_error("quote: `#" + std::string(name_of(op, text_)) +
                         "` is a group token; interpolate its tree as a TokenRange");
        }
        toks_.push_back(t);
        return;
      }
      case Arg::Kind::Custom: a.emit(a.obj, out_); return;
      // repeat replaces a list with its current element before running the body, so a list that
      // arrives here has too few repetitions around it.
      case Arg::Kind::List:
        internal_error("quote: `#" + std::string(name_of(op, text_)) +
                       "` is a list; interpolate it inside a repetition `#(...)*`");
    }
  }

  void repeat(size_t at, const Arg* args) {
    const Op& op = ops_[at];
    // The lists among the names of the body; plain values stay bound as
    // they are and repeat in every iteration.
    uint32_t lists[kMaxVars];
    size_t nlists = 0;
    size_t len = 0;
    // Bit v of vars is set when name v occurs in the body, and m &= m - 1 clears the lowest set
    // bit: 0b1010 visits names 1 and 3.
    for (uint64_t m = op.vars; m; m &= m - 1) {
      uint32_t v = static_cast<uint32_t>(std::countr_zero(m));
      if (args[v].kind != Arg::Kind::List) continue;
      // All lists must match the first one; this is settled before the first iteration is written.
      if (nlists > 0 && args[v].len != len) {
        uint32_t first = lists[0];
        internal_error("quote: lists in one repetition differ in length: `#" +
                       std::string(var_name(ops_, at + 1, op.end, first, text_)) + "` has " + std::to_string(len) +
                       " elements, `#" + std::string(var_name(ops_, at + 1, op.end, v, text_)) + "` has " +
                       std::to_string(args[v].len));
      }
      len = args[v].len;
      lists[nlists++] = v;
    }
    // Having no list is an error because nothing gives the number of iterations. A list of length
    // 0 is fine and writes nothing, not even a separator.
    if (nlists == 0) {
      // The Rep's own pos belongs to its separator, so the offset is taken from the first
      // operation of the body.
      internal_error("quote: repetition at offset " + std::to_string(ops_[at + 1].pos) +
                     " has no list to iterate: every name in it is a plain value");
    }
    // One more than the highest name in use: vars 0b1010 gives 64 - 60 = 4, so only entries 0 to 3
    // are copied. vars is nonzero here, as the check above has found a list.
    const size_t width = 64 - static_cast<size_t>(std::countl_zero(op.vars));
    Arg inner[kMaxVars];
    for (size_t v = 0; v < width; ++v) inner[v] = args[v];
    for (size_t i = 0; i < len; ++i) {
      if (i > 0) separator(op);
      // Elements are read from args, not inner, whose entry was overwritten in the previous round.
      // An element may itself be a list, for a repetition nested in this one.
      for (size_t k = 0; k < nlists; ++k) inner[lists[k]] = args[lists[k]].at(args[lists[k]].obj, i);
      run(at + 1, op.end, inner);
    }
  }

  // Writes each separator character as its own Punct, Joint except for the last, so that `&&`
  // reads as one operator. With op.len 0 nothing is written.
  void separator(const Op& op) {
    for (size_t k = 0; k < op.len; ++k) {
      Token& t = toks_.emplace_back();
      t.text = Text::of_char(text_[op.pos + k]);
      t.span = span_;
      t.kind = TokenKind::Punct;
      t.spacing = k + 1 < op.len ? Spacing::Joint : Spacing::Alone;
    }
  }

  const Op* ops_;
  const Token* table_;
  const char* text_;
  Span span_{};
  TokenStream& out_;
  std::vector<Token>& toks_;
};

// Expects value-initialized tokens, since it sets only the fields each kind needs. Names and
// repetitions keep an empty entry, so that table and operation indexes stay equal.
void fill_token_table(const Op* ops, size_t count, const char* text, Token* table) {
  for (size_t i = 0; i < count; ++i) {
    const Op& op = ops[i];
    Token& t = table[i];
    switch (op.code) {
      case OpCode::Ident:
      case OpCode::RawIdent:
      case OpCode::Punct:
      case OpCode::Literal:
        // Texts with a known id need no interning; the others are looked up by their spelling in
        // the template.
        t.text = op.text != text_detail::kNoId ? Text::fixed(op.text)
                                               : Text::intern(std::string_view(text + op.pos, op.len));
        t.kind = op.code == OpCode::Punct     ? TokenKind::Punct
                 : op.code == OpCode::Literal ? TokenKind::Literal
                                              : TokenKind::Ident;
        // op.flag depends on the operation: a Spacing for Punct, a Delimiter for Group.
        t.spacing = op.code == OpCode::Punct ? static_cast<Spacing>(op.flag) : Spacing::Alone;
        t.raw = op.code == OpCode::RawIdent;
        break;
      case OpCode::Group:
        t.kind = TokenKind::Group;
        t.delim = static_cast<Delimiter>(op.flag);
        // Counts the operations inside: a group at 4 with end 7 holds 5 and 6, so 2. This equals
        // the token count only if each of them yields one token, as in a run.
        t.extent = static_cast<uint32_t>(op.end - i - 1);
        break;
      case OpCode::Var:
      case OpCode::Rep: break;
    }
  }
}

// Room for the template's tokens and the interpolated streams, ranges and
// tokens, made once and geometrically, so that many small expansions into one
// stream stay linear.
void make_room(const Arg* args, size_t nargs, size_t tokens, std::vector<Token>& toks) {
  size_t need = toks.size() + tokens;
  for (size_t i = 0; i < nargs; ++i) {
    switch (args[i].kind) {
      case Arg::Kind::Stream:
      case Arg::Kind::Moved: need += static_cast<const TokenStream*>(args[i].obj)->flat_size(); break;
      case Arg::Kind::Range: need += args[i].len; break;
      case Arg::Kind::Tok: need += 1; break;
      // Custom output and lists are not counted. A low estimate costs only a later reallocation.
      case Arg::Kind::Empty:
      case Arg::Kind::Custom:
      case Arg::Kind::List: break;
    }
  }
  // At least doubling keeps repeated small expansions from reallocating each time: with capacity
  // 100 and need 101, room is made for 200.
  if (need > toks.capacity()) toks.reserve(std::max(need, 2 * toks.capacity()));
}

}  // namespace

// The caller owns the array. It holds at least one token even for an empty template, and the
// trailing () value-initializes them as fill_token_table expects.
const Token* make_token_table(const Op* ops, size_t count, const char* text) {
  Token* table = new Token[count > 0 ? count : 1]();
  fill_token_table(ops, count, text, table);
  return table;
}

// nargs is used only for the size estimate. Names are not checked against it here, so `args` must
// already have an entry for each name in the template.
void expand(const Op* ops, const Token* table, size_t count, const char* text, const Arg* args, size_t nargs,
            size_t tokens, Span span, TokenStream& out) {
  make_room(args, nargs, tokens, out.tokens_mut());
  Runner(ops, table, text, span, out).run(0, count, args);
}

void arity_error(size_t expected, size_t given) {
  internal_error("quote: the template has " + std::to_string(expected) + " distinct names but " +
                 std::to_string(given) + " arguments were given");
}

// Names built from the user's identifiers may hold any non-ASCII identifier
// character the compiler accepted; only their ASCII part is checked.
void check_identifier(std::string_view name) {
  // The prefix is not part of the name: `r#type` is checked as `type`, and a bare `r#` leaves an
  // empty body and fails.
  std::string_view body = name.substr(0, 2) == "r#" ? name.substr(2) : name;
  auto non_ascii = [](char c) { return static_cast<unsigned char>(c) >= 0x80; };
  // The first character has the stricter rule, so `a1` passes and `1a` does not.
  bool ok = !body.empty() && (is_ident_start(body[0]) || non_ascii(body[0]));
  for (char c : body) ok = ok && (is_ident_char(c) || non_ascii(c));
  if (!ok) internal_error("quote: `" + std::string(name) + "` is not an identifier");
}

// This and the functions below each fix the wording for one kind of mistake; none returns, because
// template_error does not.
void template_error_unexpected_character(std::string_view text, size_t offset) {
  template_error("unexpected character", text, offset);
}
void template_error_unbalanced_delimiter(std::string_view text, size_t offset) {
  template_error("unbalanced closing delimiter", text, offset);
}
void template_error_unclosed_delimiter(std::string_view text, size_t offset) {
  template_error("unclosed delimiter", text, offset);
}
void template_error_unterminated_literal(std::string_view text, size_t offset) {
  template_error("unterminated literal or comment", text, offset);
}
void template_error_bad_lifetime_or_char(std::string_view text, size_t offset) {
  template_error("`'` starts neither a lifetime nor a character literal", text, offset);
}
void template_error_repetition_needs_star(std::string_view text, size_t offset) {
  template_error("repetition `#(...)` must end with an optional separator and `*`", text, offset);
}
void template_error_repetition_without_interpolation(std::string_view text, size_t offset) {
  template_error("repetition without any interpolation", text, offset);
}
// The limit matches the 64-bit mask in which repeat looks up the names of a body.
void template_error_too_many_names(std::string_view text, size_t offset) {
  template_error("more than 64 distinct names", text, offset);
}
void template_error_nesting_too_deep(std::string_view text, size_t offset) {
  template_error("groups nested more than 64 deep", text, offset);
}
void template_error_token_too_long(std::string_view text, size_t offset) {
  template_error("token longer than 65535 bytes", text, offset);
}

}  // namespace quote_detail

DynamicTemplate::DynamicTemplate(std::string_view text) : text_(text) {
  // The first pass only counts the operations, and the second writes them into the array sized
  // from that count. Both read text_, since the operations refer to it by offset.
  info_ = quote_detail::compile_template(text_, nullptr);
  ops_.resize(info_.ops);
  quote_detail::compile_template(text_, ops_.data());
  // Every token is made here, once, rather than on each expansion.
  table_.resize(ops_.size());
  quote_detail::fill_token_table(ops_.data(), ops_.size(), text_.data(), table_.data());
}

// The prefix becomes the raw flag and is left out of the text: `r#type` is stored as `type` with
// raw set.
Token make_ident(std::string_view name, Span span) {
  quote_detail::check_identifier(name);
  Token t{};
  t.kind = TokenKind::Ident;
  t.span = span;
  t.raw = name.substr(0, 2) == "r#";
  t.text = Text::intern(t.raw ? name.substr(2) : name);
  return t;
}

// The number has no type suffix, so 0 gives `0`, which can also name a tuple field as in `self.0`.
Token index_literal(size_t index, Span span) {
  Token t{};
  t.kind = TokenKind::Literal;
  t.text = Text::intern(std::to_string(index));
  t.span = span;
  return t;
}

}  // namespace vantrel
