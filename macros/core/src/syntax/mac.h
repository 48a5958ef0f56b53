// Macro invocations `path!(tokens)`, `path![...]`, `path! { ... }`; the
// tokens are kept verbatim (a visitor may rewrite them).
#pragma once

#include "syntax/common.h"
#include "syntax/parse_stream.h"
#include "syntax/path.h"

namespace vantrel::syntax {

struct Macro {
  Path path;
  Punct bang;
  MacroDelimiter delimiter;
  TokenStream tokens;
};

// `path ! group` (the path in expression style, keywords refused as in Rust).
Result<Macro> parse_macro(ParseStream& ps);
// The `! group` part after an already parsed path.
Result<Macro> parse_macro_after_path(ParseStream& ps, Path path);
// Any delimited group as a MacroDelimiter and its tokens: "expected delimiter".
Result<std::pair<MacroDelimiter, TokenStream>> parse_delimited_tokens(ParseStream& ps);
template <>
Result<Macro> parse_node<Macro>(ParseStream& ps);

void to_tokens(const Macro& m, TokenStream& ts);
// A group with the delimiter's span around `tokens`.
void print_delimited(TokenStream& ts, const MacroDelimiter& d, const TokenStream& tokens);

}  // namespace vantrel::syntax
