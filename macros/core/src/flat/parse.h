// The flat parser: the grammar of the value-tree parser (syntax/), with the
// same errors on the same tokens, building flat nodes (tree.h) instead of
// values. Each function parses what its value-tree namesake parses and
// appends that node's subtree (or, for lists, each element's) to the tree.
// A failed parse may leave part of its nodes behind: a caller that recovers
// from the error (a speculative parse) truncates the tree to its mark.
//
// A function taking an `Open` continues a node whose first part the caller
// has parsed already (outer attributes, a macro path): the node starts at
// that marker. `continue_expr` takes the node of the first operand.
#pragma once

#include <cstdint>

#include "flat/tree.h"
#include "syntax/grammar.h"
#include "token/error.h"

namespace vantrel::flat {

using syntax::PathStyle;

// Depth of the node most recently parsed, as the value parser tracks it
// for the passes that recurse over its trees (syntax/expr_internal.h).
struct Cx {
  uint32_t depth = 0;
};

// ---- attributes (attr.cpp), visibility (vis.cpp) ----
Status parse_outer_attrs(ParseStream& ps, Tree& t);
Status parse_inner_attrs(ParseStream& ps, Tree& t);
Status parse_outer_attr(ParseStream& ps, Tree& t);
Status parse_inner_attr(ParseStream& ps, Tree& t);
Status parse_meta(ParseStream& ps, Tree& t);
Status parse_visibility(ParseStream& ps, Tree& t);

// ---- paths (path.cpp) ----
Status parse_path(ParseStream& ps, Tree& t, PathStyle style);
Status parse_meta_path(ParseStream& ps, Tree& t);
Status parse_qpath(ParseStream& ps, Tree& t, PathStyle style);
Status parse_angle_bracketed(ParseStream& ps, Tree& t, bool turbofish);
Status parse_return_type(ParseStream& ps, Tree& t, bool allow_plus = true);
Status parse_generic_argument(ParseStream& ps, Tree& t);
Status parse_const_argument(ParseStream& ps, Tree& t, bool allow_path = false);

// ---- generics (generics.cpp) ----
// A lifetime (`'a`) as a Lifetime node.
Status parse_lifetime(ParseStream& ps, Tree& t);
Status parse_generics(ParseStream& ps, Tree& t);
Status parse_where_clause(ParseStream& ps, Tree& t);
Status parse_generic_param(ParseStream& ps, Tree& t);
Status parse_type_param_bound(ParseStream& ps, Tree& t);
Status parse_bounds(ParseStream& ps, Tree& t, bool allow_plus = true);
Status parse_bound_lifetimes(ParseStream& ps, Tree& t);
Status parse_opt_bound_lifetimes(ParseStream& ps, Tree& t);
Status parse_where_predicate(ParseStream& ps, Tree& t);
Status parse_lifetime_bounds(ParseStream& ps, Tree& t);

// ---- types (ty.cpp) ----
Status parse_type(ParseStream& ps, Tree& t);
Status parse_type_no_plus(ParseStream& ps, Tree& t);
Status parse_type_path(ParseStream& ps, Tree& t);
Status parse_abi(ParseStream& ps, Tree& t);

// ---- macros (mac.cpp) ----
Status parse_macro(ParseStream& ps, Tree& t);
// The `!` and delimited tokens after a macro path parsed from `path`.
Status parse_macro_after_path(ParseStream& ps, Tree& t, const Open& path);

// ---- expressions (expr.cpp) ----
Status parse_expr(ParseStream& ps, Tree& t);
Status parse_expr_no_struct(ParseStream& ps, Tree& t);
Status parse_member(ParseStream& ps, Tree& t);
Status parse_expr_cx(ParseStream& ps, Tree& t, bool allow_struct, Cx& cx);
Status parse_expr_early(ParseStream& ps, Tree& t, const Open& attrs, Cx& cx);
Status continue_expr(ParseStream& ps, Tree& t, NodeId first, uint32_t first_depth, Cx& cx);
Status parse_block_cx(ParseStream& ps, Tree& t, Cx& cx);
Status parse_macro_path(ParseStream& ps, Tree& t);

// ---- patterns (pat.cpp) ----
Status parse_pat(ParseStream& ps, Tree& t);
Status parse_pat_no_top_alt(ParseStream& ps, Tree& t);
Status parse_pat_cx(ParseStream& ps, Tree& t, bool top_alt, Cx& cx);

// ---- statements (stmt.cpp) ----
Status parse_block(ParseStream& ps, Tree& t);
Status parse_block_stmts(ParseStream& ps, Tree& t);
Status parse_stmt(ParseStream& ps, Tree& t);
// parse_block_stmts, leaving in `cx` the depth of the deepest statement
// (for a block expression's body).
Status parse_block_stmts_cx(ParseStream& ps, Tree& t, Cx& cx);

// ---- items (item.cpp: items, fields, variants, use trees; item_fn.cpp:
// signatures, arguments, impl, trait and foreign items) ----
Status parse_item(ParseStream& ps, Tree& t);
Status parse_item_with_attrs(ParseStream& ps, Tree& t, const Open& attrs);
Status parse_fields_named(ParseStream& ps, Tree& t);
Status parse_fields_unnamed(ParseStream& ps, Tree& t);
Status parse_field_named(ParseStream& ps, Tree& t);
Status parse_field_unnamed(ParseStream& ps, Tree& t);
Status parse_variant(ParseStream& ps, Tree& t);
Status parse_use_tree(ParseStream& ps, Tree& t);
Status parse_impl_item(ParseStream& ps, Tree& t);
Status parse_trait_item(ParseStream& ps, Tree& t);
Status parse_foreign_item(ParseStream& ps, Tree& t);
Status parse_signature(ParseStream& ps, Tree& t);
Status parse_fn_arg(ParseStream& ps, Tree& t);

// ---- files (file.cpp) ----
Status parse_file(ParseStream& ps, Tree& t);

}  // namespace vantrel::flat
