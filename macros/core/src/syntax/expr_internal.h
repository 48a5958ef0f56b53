// Internal interface between the expression, pattern and statement parsers
// (expr.cpp, pat.cpp, stmt.cpp). Not for other families.
//
// Depth: the parse cursor counts recursion (Nest) and group nesting; the
// parsers also track the depth to which later passes recurse over what they
// build. Chains (`a + b + c`, `x.f().g()`, `else if`) are loops there, so a
// chain is as deep as its deepest operand plus one. Every internal parse
// function leaves the depth of the node it returns in `Cx::depth`; where a
// loop extends a chain, `ps.depth()` plus the new depth must pass
// `ps.exceeds_depth` (depth.h). Nodes parsed by other families (types, paths,
// items, attributes) are measured by `foreign_depth`.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "syntax/expr.h"
#include "syntax/pat.h"
#include "syntax/small_stack.h"
#include "syntax/stmt.h"

namespace vantrel::syntax::detail {

struct Cx {
  uint32_t depth = 0;  // tree depth of the node most recently returned
};

// A whole expression; `allow_struct` false forbids a struct literal at the
// top level (conditions), parentheses and other groups lift it again.
Result<Expr> parse_expr_cx(ParseStream& ps, bool allow_struct, Cx& cx);
// An expression in statement or match-arm position, after its outer
// attributes: a leading block-like expression (`if`, `match`, blocks,
// loops) ends the expression unless a method call, field or `?` follows.
Result<Expr> parse_expr_early(ParseStream& ps, std::vector<Attribute> attrs, Cx& cx);
// Continues an expression whose first operand is already parsed (a macro
// invocation in statement position followed by `.f()` or `+ 1`): postfix
// operators, then binary operators.
Result<Expr> continue_expr(ParseStream& ps, Expr first, uint32_t first_depth, Cx& cx);
// A labelled or plain block expression body `{ ... }`.
Result<Block> parse_block_cx(ParseStream& ps, Cx& cx);

// The path of a macro invocation in statement or expression position:
// a plain path, or `try` before `!` (the 2015 edition's `try!`).
Result<Path> parse_macro_path(ParseStream& ps);

// Patterns: `top_alt` allows `a | b` (and a leading `|`) at the top level.
Result<Pat> parse_pat_cx(ParseStream& ps, bool top_alt, Cx& cx);

// The block-like rule: false for `if`, `match`, blocks, loops and brace
// macros, which end a statement without `;` and a match arm without `,`.
bool expr_requires_terminator(const Expr& e);
// For match arms: as above, but a brace macro still needs its comma.
bool arm_requires_comma(const Expr& e);

// An upper bound of the tree depth of a node another family parsed from
// `tokens` (its token count when small, a measurement otherwise).
uint32_t foreign_depth(TokenRange tokens, Type& node);
uint32_t foreign_depth(TokenRange tokens, Item& node);
uint32_t foreign_depth(TokenRange tokens, Path& node);
// Measured: attributes are few and usually small.
uint32_t attrs_depth(std::vector<Attribute>& attrs);

// Printing of the expression kinds that patterns reuse.
void print_expr_path(const ExprPath& e, TokenStream& ts);
void print_expr_range(const ExprRange& e, TokenStream& ts);
void print_expr_macro(const ExprMacro& e, TokenStream& ts);
void print_expr_const(const ExprConst& e, TokenStream& ts);

// The outer attributes of a pattern of any kind (null for Verbatim).
std::vector<Attribute>* pat_attrs(Pat& p);

}  // namespace vantrel::syntax::detail
