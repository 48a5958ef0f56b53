// The special members of the sum nodes of items and the
// Box instantiations they need, compiled once here.
// The name keeps the file beside its family in path order: the build's unity
// chunks are consecutive runs of units balanced by source size, and the three
// small node files together cost as much as a third of the core.
#include "syntax/syntax.h"

namespace vantrel::syntax {

VT_SUM_NODE_DEFINE(Fields)
VT_SUM_NODE_DEFINE(FnArg)
VT_SUM_NODE_DEFINE(ForeignItem)
VT_SUM_NODE_DEFINE(ImplItem)
VT_SUM_NODE_DEFINE(TraitItem)
VT_SUM_NODE_DEFINE(UseTree)
VT_SUM_NODE_DEFINE(Item)

template class Box<Item>;
template class Box<UseTree>;

// The sizes of the most copied and allocated nodes, so that a change which
// grows them shows here (figures of 64-bit libstdc++).
#if defined(__GLIBCXX__) && defined(__LP64__)
static_assert(sizeof(Expr) == 328);
static_assert(sizeof(Type) == 344);
static_assert(sizeof(Pat) == 344);
static_assert(sizeof(Stmt) == 448);
static_assert(sizeof(Item) == 1048);
static_assert(sizeof(GenericArgument) == 200);
#endif

}  // namespace vantrel::syntax
