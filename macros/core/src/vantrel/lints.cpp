/*
 * Appends a fixed run of `#[allow(..)]` attributes to a stream; the overload that returns a stream
 * fills an empty one the same way, so the list is kept in one place.
 */
#include "vantrel/lints.h"

#include "quote/quote.h"

namespace vantrel::derive {

TokenStream global_allowed_lints() {
  TokenStream out;
  global_allowed_lints(out);
  return out;
}

void global_allowed_lints(TokenStream& out) {
  // These are outer attributes, so the item they apply to must follow directly.
  quote_into<
      "#[allow(box_pointers)]"
      "#[allow(deprecated)]"
      "#[allow(explicit_outlives_requirements)]"
      "#[allow(single_use_lifetimes)]"
      "#[allow(unreachable_pub)]"
      "#[allow(unused_tuple_struct_fields)]"
      "#[allow(clippy::unknown_clippy_lints)]"
      "#[allow(clippy::pattern_type_mismatch)]"
      "#[allow(clippy::redundant_pub_crate)]"
      "#[allow(clippy::type_repetition_in_bounds)]">(out);
}

}  // namespace vantrel::derive
