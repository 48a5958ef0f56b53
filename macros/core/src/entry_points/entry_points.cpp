// Placeholder bodies until the attribute stage, the derive and the pinned-drop
// expansion land; each is replaced by its real expansion.
#include "entry_points/entry_points.h"

namespace vantrel::entry_points {

TokenStream vantrel(const TokenStream& /*args*/, TokenStream input) { return input; }
TokenStream pinned_drop(const TokenStream& /*args*/, TokenStream input) { return input; }
TokenStream vantrel_internal_derive(TokenStream /*input*/) { return {}; }

}  // namespace vantrel::entry_points
