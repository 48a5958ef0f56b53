// The derive's operations on the item's generics and visibility, over the
// flat tree: the split into impl generics, type generics and where clause,
// the projection lifetime's name, its insertion with the outlives bound,
// and the visibility of generated items. Each gives the tokens the
// value-tree code gives (syntax::split_for_impl, utils/lifetimes,
// utils/visibility): the user's tokens copied, generated ones at the call
// site.
#pragma once

#include <string>
#include <string_view>

#include "flat/edit.h"
#include "flat/tree.h"
#include "token/token.h"

namespace vantrel::flat {

// Generics in the forms generated items use.
struct GenericsTokens {
  TokenStream params;         // `<'a, T: Clone = u8>`, as a declaration has them
  TokenStream impl_generics;  // `<'a, T: Clone>`
  TokenStream ty_generics;    // `<'a, T>`
  TokenStream where_clause;   // `where ...`, or nothing
};

// The item's generics (`generics`, `where_clause`: their nodes, kNone when
// not written). An empty `<>` and a bare `where` print nothing. The user's
// tokens are copied with `edits` applied, when given.
GenericsTokens item_generics(const Tree& t, NodeId generics, NodeId where_clause, const Edits* edits = nullptr);
// The same, into `out`, whose streams are empty.
void item_generics(const Tree& t, NodeId generics, NodeId where_clause, const Edits* edits, GenericsTokens& out);

// The type generics alone of item_generics, which no edit changes.
TokenStream item_ty_generics(const Tree& t, NodeId generics);

// The projection types' generics: `lifetime` ("'pin") first, then the
// item's parameters; the item's where clause followed by
// `ident<Args>: 'pin`, where Args are the item's lifetimes, then the names
// of its types and constants.
GenericsTokens proj_generics(const Tree& t, NodeId generics, NodeId where_clause, std::string_view lifetime,
                             const Token& ident, const Edits* edits = nullptr);
// The same, into `out`, whose streams are empty.
void proj_generics(const Tree& t, NodeId generics, NodeId where_clause, std::string_view lifetime, const Token& ident,
                   const Edits* edits, GenericsTokens& out);

// Lengthens `lifetime_name` with underscores until no lifetime declared in
// the generics or the where clause (`for<...>` binders included) starts
// with it.
void determine_lifetime_name(std::string& lifetime_name, const Tree& t, NodeId generics, NodeId where_clause);

// The visibility of items generated beside the item: `pub` becomes
// `pub(crate)` spanned at the `pub`; any other is copied. `vis`: the
// Visibility node, kNone when inherited.
void determine_visibility(const Tree& t, NodeId vis, TokenStream& out);

}  // namespace vantrel::flat
