// Pieces of the item grammar that items (item.cpp) and the items of impl,
// trait and extern blocks (item_fn.cpp) share. Both files keep their
// helpers in this namespace: a unity build puts every flat unit in one
// translation unit, and the flat parser's anonymous namespace is the other
// families' too.
#pragma once

#include <string_view>

#include "flat/parse.h"

namespace vantrel::flat::item_detail {

// The start of a node opened at `o` and parsed up to where `ps` is: past
// the invisible groups its first tokens were read through (a visibility or
// a name from a macro_rules fragment), which its value node does not print;
// at a group a child node keeps (a type `$t`), which it does.
Open read_through(const Open& o, const Tree& t, const ParseStream& ps);
// Closes the node opened at `o` as `kind` where the parse now is (started
// as read_through says).
Status close_as(const Open& o, Kind kind, const ParseStream& ps, Tree& t);
// A visibility whose node starts inside the invisible groups its tokens
// were read through, as the value tree's does.
Status parse_vis(ParseStream& ps, Tree& t);
// Consumes the keyword `kw` when it is next.
bool eat_keyword(ParseStream& ps, const TextRef& kw);
// Consumes the punctuation `op` when it is next.
bool eat_punct(ParseStream& ps, std::string_view op);
// An identifier or `_` (const items, renames).
Status parse_ident_or_underscore(ParseStream& ps);
// A path of identifiers and `::` followed by `!`.
bool peek_macro_invocation(const ParseStream& ps);
// `const name<..>: Type = expr where ..;` (items and impl items).
Status parse_const_rest(ParseStream& ps, Tree& t);
// `type Name<..>: Bounds where .. = Type where ..;`; bounds and a missing
// `= Type` only where `trait_item`.
Status parse_type_alias(ParseStream& ps, Tree& t, bool trait_item);

}  // namespace vantrel::flat::item_detail
