// Patterns: identifiers with `ref`/`mut`/`@`, `_`, `..`, literals
// (negative ones too), ranges, references, tuples, slices, struct and
// tuple-struct patterns, paths (qualified too), or-patterns, macros,
// parenthesised patterns, const blocks, and `pat: Type` (fn parameters).
//
// Path, range, const-block and macro patterns reuse the expression nodes
// ExprPath, ExprRange, ExprConst and ExprMacro, so a visitor overriding
// visit_expr_path also sees path patterns.
#pragma once

#include <optional>
#include <vector>

#include "syntax/attr.h"
#include "syntax/common.h"
#include "syntax/expr.h"
#include "syntax/parse_stream.h"
#include "syntax/path.h"
#include "syntax/ty.h"

namespace vantrel::syntax {

// `ref mut name @ subpat`
struct PatIdent {
  std::vector<Attribute> attrs;
  std::optional<Span> by_ref;
  std::optional<Span> mutability;
  Ident ident;
  std::optional<Punct> at;
  Box<Pat> subpat;  // present exactly when at is
};

// A literal, or a negative number `-1`.
struct PatLit {
  std::vector<Attribute> attrs;
  std::optional<Punct> minus;
  Token lit{};
};

// `a | b | c` (with an optional leading `|`).
struct PatOr {
  std::vector<Attribute> attrs;
  std::optional<Punct> leading_vert;
  Punctuated<Pat> cases;  // `|`
};

struct PatParen {
  std::vector<Attribute> attrs;
  DelimSpan paren;
  Box<Pat> pat;
};

// `&pat`, `&mut pat`
struct PatReference {
  std::vector<Attribute> attrs;
  Punct and_token;
  std::optional<Span> mutability;
  Box<Pat> pat;
};

// `..` inside tuple, slice and struct patterns.
struct PatRest {
  std::vector<Attribute> attrs;
  Punct dot2;
};

struct PatSlice {
  std::vector<Attribute> attrs;
  DelimSpan bracket;
  Punctuated<Pat> elems;  // `,`
};

// `member: pat`, or the shorthand `ref mut name` (colon absent; pat is then
// the PatIdent, possibly inside a `box`-free PatIdent with ref/mut).
struct FieldPat {
  std::vector<Attribute> attrs;
  Member member;
  std::optional<Punct> colon;
  Box<Pat> pat;
};

// `Path { a, b: c, .. }`
struct PatStruct {
  std::vector<Attribute> attrs;
  std::optional<QSelf> qself;
  Path path;
  DelimSpan brace;
  Punctuated<FieldPat> fields;  // `,`
  std::optional<PatRest> rest;
};

struct PatTuple {
  std::vector<Attribute> attrs;
  DelimSpan paren;
  Punctuated<Pat> elems;  // `,`
};

// `Path(a, b, ..)`
struct PatTupleStruct {
  std::vector<Attribute> attrs;
  std::optional<QSelf> qself;
  Path path;
  DelimSpan paren;
  Punctuated<Pat> elems;  // `,`
};

// `pat: Type`, as a fn or closure parameter.
struct PatType {
  std::vector<Attribute> attrs;
  Box<Pat> pat;
  Punct colon;
  Box<Type> ty;
};

struct PatWild {
  std::vector<Attribute> attrs;
  Span underscore{};
};

struct Pat {
  Sum<PatIdent, PatWild, PatRest, PatLit, ExprRange, PatReference, PatTuple, PatSlice, PatStruct, PatTupleStruct,
      ExprPath, PatOr, ExprMacro, PatParen, ExprConst, PatType, Verbatim>
      kind;
  VT_SUM_NODE(Pat)
};

// A pattern with top-level alternatives (`let`, match arms, closures' `|`
// is not an alternative there: see parse_pat_no_top_alt).
Result<Pat> parse_pat(ParseStream& ps);
// A single pattern without a top-level `|` (fn and closure parameters).
Result<Pat> parse_pat_no_top_alt(ParseStream& ps);
template <>
Result<Pat> parse_node<Pat>(ParseStream& ps);

void to_tokens(const Pat& p, TokenStream& ts);
void to_tokens(const FieldPat& f, TokenStream& ts);
void to_tokens(const PatType& p, TokenStream& ts);

}  // namespace vantrel::syntax
