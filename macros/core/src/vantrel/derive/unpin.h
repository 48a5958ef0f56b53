// The item's `Unpin` implementation in the mode the arguments chose.
#pragma once

#include "token/token.h"
#include "vantrel/derive/context.h"

namespace vantrel::derive {

// Reads the finished context (all pinned field types collected).
TokenStream make_unpin_impl(const Context& cx);

}  // namespace vantrel::derive
