#include "utils/tokens.h"

#include <cassert>

#include "token/text.h"

namespace vantrel::utils {

bool contains_fn(TokenRange tokens) {
  // The flat layout holds every nesting level in one array, so a linear scan
  // covers all depths.
  for (const Token& t : tokens) {
    if (t.is_ident("fn")) return true;
  }
  return false;
}

bool prepend_underscore_to_self(Token& ident) {
  if (!ident.is_ident("self")) return false;
  ident.text = known_text(known::kUnderscoreSelf);
  return true;
}

void lengthen_past(std::string& lifetime_name, const std::vector<std::string>& names) {
  assert(!lifetime_name.empty() && lifetime_name[0] == '\'');
  auto clashes = [&] {
    for (const std::string& name : names) {
      if (name.starts_with(lifetime_name)) return true;
    }
    return false;
  };
  while (clashes()) lifetime_name.push_back('_');
}

void lengthen_past(std::string& lifetime_name, std::string_view ident) {
  assert(!lifetime_name.empty() && lifetime_name[0] == '\'');
  const std::string_view rest = std::string_view(lifetime_name).substr(1);
  if (!ident.starts_with(rest)) return;
  // `'ident` starts with the name and with every lengthening up to the
  // underscores that follow the name in it.
  size_t underscores = 0;
  while (rest.size() + underscores < ident.size() && ident[rest.size() + underscores] == '_') ++underscores;
  lifetime_name.append(underscores + 1, '_');
}

void determine_lifetime_name(std::string& lifetime_name, TokenRange tokens) {
  // A lifetime is a joint `'` followed by an identifier; the flat layout
  // holds every nesting level, and a group token never sits between the two.
  // The kind is tested inline first: at -Og each helper is a call, and few
  // tokens are punctuation.
  const Token* end = tokens.end();
  for (const Token* t = tokens.begin(); t != end; ++t) {
    if (t->kind != TokenKind::Punct) continue;
    if (t + 1 != end && t->is_punct('\'') && t->spacing == Spacing::Joint && t[1].is_ident()) {
      lengthen_past(lifetime_name, t[1].text.view());
    }
  }
}

}  // namespace vantrel::utils
