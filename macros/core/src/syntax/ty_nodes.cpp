// The special members of the sum nodes of attributes, visibilities, paths, generics and types and the
// Box instantiations they need, compiled once here.
// The name keeps the file beside its family in path order: the build's unity
// chunks are consecutive runs of units balanced by source size, and the three
// small node files together cost as much as a third of the core.
#include "syntax/syntax.h"

namespace vantrel::syntax {

VT_SUM_NODE_DEFINE(Meta)
VT_SUM_NODE_DEFINE(Visibility)
VT_SUM_NODE_DEFINE(GenericArgument)
VT_SUM_NODE_DEFINE(PathArguments)
VT_SUM_NODE_DEFINE(GenericParam)
VT_SUM_NODE_DEFINE(CapturedParam)
VT_SUM_NODE_DEFINE(TypeParamBound)
VT_SUM_NODE_DEFINE(WherePredicate)
VT_SUM_NODE_DEFINE(Type)

template class Box<Type>;

}  // namespace vantrel::syntax
