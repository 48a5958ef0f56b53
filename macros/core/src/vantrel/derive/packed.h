// Rejecting `#[repr(packed)]` items, and the guard function that makes the
// compiler reject a struct that is packed all the same.
#pragma once

#include "syntax/item.h"
#include "token/error.h"
#include "token/token.h"
#include "vantrel/derive/context.h"

namespace vantrel::derive {

// `fields`: the struct's fields, null for an enum. Returns the guard
// function for a struct, nothing for an enum.
Result<TokenStream> ensure_not_packed(const Context& cx, const syntax::Fields* fields);

}  // namespace vantrel::derive
