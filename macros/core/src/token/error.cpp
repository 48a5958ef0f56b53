/*
 * Builds the error values that end an expansion and turns them into tokens. An error takes its
 * start and end from a token range, to_compile_error() writes both into a macro call whose message
 * string_literal() has escaped, and misuse of a Result throws InternalError instead.
 */
#include "token/error.h"

namespace vantrel {

Error Error::spanned(TokenRange tokens, std::string message) {
  // This test has to come first, because last() is null for an empty range.
  if (tokens.empty()) return at(Span::call_site(), std::move(message));
  const Token* last = tokens.last();
  if (!last->is_group()) return Error{std::move(message), tokens.first()->span, last->span};
  // A group the core built at one span has it for both delimiters.
  const bool close_known = !(last->span_close == last->span);
  return Error{std::move(message), tokens.first()->span, close_known ? last->span_close : last->span, !close_known};
}

TokenStream Error::to_compile_error() const {
  TokenStream ts;
  ts.reserve(4);
  ts.ident("compile_error", start).punct('!', Spacing::Alone, start);
  // With the flag both delimiters get one span, the form spanned() reads as a group whose closing
  // span is unknown.
  size_t g = ts.open_group(Delimiter::Brace, end, end_spans_group ? end : Span::call_site());
  ts.literal(string_literal(message), end);
  ts.close_group(g);
  return ts;
}

void Result<void>::drop(Error* e) { delete e; }

const Error& Result<void>::none() {
  static const Error kNone{};
  return kNone;
}

void internal_error(const std::string& message) { throw InternalError(message); }

void result_misuse(bool wanted_value) {
  internal_error(wanted_value ? "the value of a failed Result was taken"
                              : "the error of a successful Result was taken");
}

std::string string_literal(std::string_view text) {
  static const char hex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size() + 2);
  out.push_back('"');
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\0': out += "\\0"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          out += "\\x";
          out.push_back(hex[c >> 4]);
          out.push_back(hex[c & 15]);
        } else {
          // Bytes from 0x80 up are copied unchanged, so UTF-8 text stays intact; a control byte
          // such as 0x1b took the branch above and became \x1b.
          out.push_back(static_cast<char>(c));
        }
    }
  }
  out.push_back('"');
  return out;
}

}  // namespace vantrel
