// Internal interface between the two halves of the flat expression parser:
// operators and chains (expr.cpp), primary expressions (expr_atom.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

#include "flat/parse.h"

namespace vantrel::flat::exprs {

// Nodes over at most this many tokens are as deep as their token count at
// most; larger ones are measured.
inline constexpr size_t kMeasureAbove = 24;

// The deepest nesting of counted nodes (expressions, types, patterns,
// statements, blocks, items, generic arguments, bounds) among the complete
// subtrees stored in [lo, hi).
uint32_t measure(const Tree& t, uint32_t lo, uint32_t hi);
// The depth of what another family parsed into [mark, t.size()) from
// `tokens`: their count when small, a measurement otherwise.
uint32_t foreign_depth(const Tree& t, uint32_t mark, TokenRange tokens);

// Whether the next tokens can begin an expression.
bool peek_expr_start(const ParseStream& ps);

// The comma-separated expressions of a group's contents (trailing comma
// allowed); raises `d` to the deepest element's depth.
Status expr_list(ParseStream& in, Tree& t, uint32_t& d, Cx& cx);
// The operand of `return`, `break`, `yield`, when one follows.
Status opt_operand(ParseStream& ps, Tree& t, bool allow_struct, Cx& cx);
// `let pat = expr` in a condition.
Status let_expr(ParseStream& ps, Tree& t, bool allow_struct, Cx& cx);
// A primary expression: literals, groups, paths, blocks, control flow.
Status atom_expr(ParseStream& ps, Tree& t, bool allow_struct, Cx& cx);

}  // namespace vantrel::flat::exprs
