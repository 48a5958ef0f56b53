// The item's `Drop` implementation: the guard that forbids a plain `Drop`,
// or the real one that calls the user's pinned destructor.
#pragma once

#include "token/token.h"
#include "vantrel/derive/context.h"

namespace vantrel::derive {

TokenStream make_drop_impl(const Context& cx);

}  // namespace vantrel::derive
