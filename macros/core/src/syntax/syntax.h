// The syntax-tree library: Rust syntax parsed from tokens, printed back with
// its spans, and walked by a mutable visitor. Everything is in namespace
// vantrel::syntax; include this header for all of it.
//
// Nodes (one header per family: attr, vis, path, generics, ty, expr, pat,
// stmt, item, file; mac for Macro) are plain copyable values. Sum types are
// a struct with a `Sum` member `kind` (sum.h):
//   if (auto* s = get_if<ItemStruct>(&item.kind)) ...
// Recursive children sit in `Box<T>` (deep copy; empty = absent optional).
// Families refer to each other through Box and vector, so code that
// creates, copies or destroys nodes includes this header (or item.h, which
// completes every node type but File).
// Lists are `std::vector` or `Punctuated<T>` (items + separator spans).
// Tokens the user wrote are kept: identifiers and literals as `Token`
// copies, keywords as `Span`s, punctuation as `Punct` (one span per char),
// groups as the `Span` of their delimiters.
//
// Parsing a node from tokens:
//   Result<Item> r = parse_all<Item>(tokens);        // all input consumed
//   Result<Type> t = parse_all<Type>(tokens, span);  // end errors at `span`
// parse_all<T> works for every T with a parse_node<T> specialisation: File,
// Item, ItemImpl, ItemFn, ImplItem, Signature, Field, Variant, FnArg,
// Attribute, Meta, Visibility, Path, Type, TypePath, Generics, GenericParam,
// WhereClause, WherePredicate, TypeParamBound, Macro, Expr, Pat, Stmt, Block.
// Inside a custom grammar use the cursor (parse_stream.h):
//   ParseStream ps(tokens);                     // or MetaList::stream()
//   VT_TRY(attrs, parse_outer_attrs(ps));
//   VT_TRY(vis, parse_visibility(ps));
//   if (ps.peek_keyword("struct")) ...; VT_TRY(name, ps.parse_ident());
//   VT_TRY(g, ps.parenthesized());   // g.content is a ParseStream, g.span
//   VT_TRY(comma, ps.parse_punct(","));
//   VT_CHECK(ps.expect_end());
//   Lookahead la(ps); if (la.peek_keyword("enum")) ... else return la.error();
// Speculative parsing: `ParseStream f = ps.fork(); ... ps.advance_to(f);`.
// Errors are `Error` values placed on the offending token (see
// parse_stream.h for the messages and their placement).
//
// Printing: `to_tokens(node, ts)` appends to a TokenStream;
// `to_token_stream(node)` returns a new one. Each token keeps its span.
// Generics print only their `<...>`; the owning item prints the where
// clause where it sits (or print `generics.where_clause` yourself).
//
// Generics for impls:
//   auto [impl_g, ty_g, where_c] = split_for_impl(generics);
//   to_tokens(impl_g, ts);   // `<'a, T: Clone>` (no defaults)
//   to_tokens(ty_g, ts);     // `<'a, T>`
//   to_tokens(where_c, ts);  // `where ...` or nothing
//   generics.make_where_clause().predicates.push(pred);
//
// Visiting (visit_mut.h): derive from VisitMut, override visit_<kind> for
// the kinds you care about, call visit_<kind>_mut(*this, node) to descend.
//
// Kept as Verbatim tokens (not errors): declarative macros 2.0 items, the
// self type of `impl !Trait {}`, and the removed or unstable expression and
// pattern forms listed in expr.cpp and pat.cpp (`box`, `become`).
#pragma once

#include "syntax/attr.h"
#include "syntax/common.h"
#include "syntax/expr.h"
#include "syntax/file.h"
#include "syntax/generics.h"
#include "syntax/item.h"
#include "syntax/keywords.h"
#include "syntax/mac.h"
#include "syntax/parse_stream.h"
#include "syntax/pat.h"
#include "syntax/path.h"
#include "syntax/stmt.h"
#include "syntax/ty.h"
#include "syntax/vis.h"
#include "syntax/visit_mut.h"
