// The special members of the sum nodes of items and the
// Box instantiations they need, compiled once here.
#include "syntax/syntax.h"

namespace vantrel::syntax {

#define VT_SUM_NODE_DEFINE(X)              \
  X::X() = default;                        \
  X::X(const X&) = default;                \
  X::X(X&&) noexcept = default;            \
  X& X::operator=(const X&) = default;     \
  X& X::operator=(X&&) noexcept = default; \
  X::~X() = default;

VT_SUM_NODE_DEFINE(Fields)
VT_SUM_NODE_DEFINE(FnArg)
VT_SUM_NODE_DEFINE(ForeignItem)
VT_SUM_NODE_DEFINE(ImplItem)
VT_SUM_NODE_DEFINE(TraitItem)
VT_SUM_NODE_DEFINE(UseTree)
VT_SUM_NODE_DEFINE(Item)

template class Box<Item>;
template class Box<UseTree>;

}  // namespace vantrel::syntax
