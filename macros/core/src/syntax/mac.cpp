/*
 * Reads a macro invocation as a path, a `!` and one delimited group, and prints the three parts
 * back in that order. Callers that have already read the path join at `parse_macro_after_path`,
 * which `parse_macro` also ends in.
 */
#include "syntax/mac.h"

#include "syntax/syntax.h"

namespace vantrel::syntax {

Result<std::pair<MacroDelimiter, TokenStream>> parse_delimited_tokens(ParseStream& ps) {
  VT_TRY(g, ps.parse_any_group());
  TokenStream tokens;
  // The group's stream has not moved yet, so `rest()` covers its whole contents.
  tokens.append(g.content.rest());
  return std::pair<MacroDelimiter, TokenStream>{MacroDelimiter{g.delim, g.span}, std::move(tokens)};
}

Result<Macro> parse_macro_after_path(ParseStream& ps, Path path) {
  VT_TRY(bang, ps.parse_punct("!"));
  VT_TRY(body, parse_delimited_tokens(ps));
  return Macro{std::move(path), bang, body.first, std::move(body.second)};
}

Result<Macro> parse_macro(ParseStream& ps) {
  VT_TRY(path, parse_path(ps, PathStyle::Mod));
  return parse_macro_after_path(ps, std::move(path));
}

template <>
Result<Macro> parse_node<Macro>(ParseStream& ps) {
  return parse_macro(ps);
}

void print_delimited(TokenStream& ts, const MacroDelimiter& d, const TokenStream& tokens) {
  size_t g = open_group(ts, d.delim, d.span);
  ts.append(tokens);
  ts.close_group(g);
}

void to_tokens(const Macro& m, TokenStream& ts) {
  to_tokens(m.path, ts);
  print_punct(ts, "!", m.bang);
  print_delimited(ts, m.delimiter, m.tokens);
}

// The tokens are not parsed into nodes, so only the path is visited.
void visit_macro_mut(VisitMut& v, Macro& m) { v.visit_path(m.path); }

}  // namespace vantrel::syntax
