// The lint allowances every item the derive generates carries.
#pragma once

#include "token/token.h"

namespace vantrel::derive {

// The ten allowances every generated item gets, as `#[allow(..)]` tokens.
TokenStream global_allowed_lints();
// The same, appended to `out`.
void global_allowed_lints(TokenStream& out);

}  // namespace vantrel::derive
