// The special members of the expression, pattern and statement sum nodes
// and the Box instantiations they need, compiled once here.
// The name keeps the file beside its family in path order: the build's unity
// chunks are consecutive runs of units balanced by source size, and the three
// small node files together cost as much as a third of the core.
#include "syntax/syntax.h"

namespace vantrel::syntax {

VT_SUM_NODE_DEFINE(Member)
VT_SUM_NODE_DEFINE(Expr)
VT_SUM_NODE_DEFINE(Pat)
VT_SUM_NODE_DEFINE(Stmt)

template class Box<Expr>;
template class Box<Pat>;

}  // namespace vantrel::syntax
