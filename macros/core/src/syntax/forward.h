// Forward declarations of the recursive node types, so that a family can
// hold another's nodes in a Box or a vector before that family is defined.
#pragma once

namespace vantrel::syntax {

struct Attribute;
struct Path;
struct QSelf;
struct Type;
struct TypeParamBound;
struct GenericParam;
struct Expr;
struct Pat;
struct Stmt;
struct Block;
struct Item;
struct UseTree;

}  // namespace vantrel::syntax
