// Visibility of generated items.
#pragma once

#include "syntax/vis.h"

namespace vantrel::utils {

// The visibility for items generated beside a user's item: a plain `pub`
// becomes `pub(crate)` (its three tokens spanned at the user's `pub`, so
// that errors about the generated items point there); any other visibility
// comes back unchanged.
syntax::Visibility determine_visibility(const syntax::Visibility& vis);

}  // namespace vantrel::utils
