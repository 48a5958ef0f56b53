// Statements and blocks: `let` (type, initializer, `else`), items, macro
// statements and expression statements (the block-like rule: `if`/`match`/
// blocks/loops end a statement without `;`).
#pragma once

#include <optional>
#include <vector>

#include "syntax/attr.h"
#include "syntax/common.h"
#include "syntax/expr.h"
#include "syntax/mac.h"
#include "syntax/parse_stream.h"
#include "syntax/pat.h"

namespace vantrel::syntax {

// `= expr` or `= expr else { ... }`
struct LocalInit {
  Punct eq;
  Box<Expr> expr;
  std::optional<Span> else_token;
  Box<Expr> diverge;  // an ExprBlock; present exactly when else_token is
};

// `let pat: T = init;` (the type is part of pat, as a PatType).
struct Local {
  std::vector<Attribute> attrs;
  Span let_token{};
  Pat pat;
  std::optional<LocalInit> init;
  Punct semi;
};

// `expr;` or a trailing / block-like `expr`.
struct StmtExpr {
  Expr expr;
  std::optional<Punct> semi;
};

// `mac!(...);`, `mac! { ... }` in statement position.
struct StmtMacro {
  std::vector<Attribute> attrs;
  Macro mac;
  std::optional<Punct> semi;
};

struct Stmt {
  Sum<Local, Box<Item>, StmtExpr, StmtMacro> kind;
  VT_SUM_NODE(Stmt)
};

// `{ #![inner] stmts }`
Result<Block> parse_block(ParseStream& ps);
// The statements of a block's contents (after its inner attributes).
Result<std::vector<Stmt>> parse_block_stmts(ParseStream& ps);
Result<Stmt> parse_stmt(ParseStream& ps);
template <>
Result<Block> parse_node<Block>(ParseStream& ps);
template <>
Result<Stmt> parse_node<Stmt>(ParseStream& ps);

void to_tokens(const Block& b, TokenStream& ts);
void to_tokens(const Stmt& s, TokenStream& ts);
void to_tokens(const Local& l, TokenStream& ts);

}  // namespace vantrel::syntax
