#include "vantrel/lints.h"

#include "quote/quote.h"

namespace vantrel::derive {

TokenStream global_allowed_lints() {
  return quote<
      "#[allow(box_pointers)]"
      "#[allow(deprecated)]"
      "#[allow(explicit_outlives_requirements)]"
      "#[allow(single_use_lifetimes)]"
      "#[allow(unreachable_pub)]"
      "#[allow(unused_tuple_struct_fields)]"
      "#[allow(clippy::unknown_clippy_lints)]"
      "#[allow(clippy::pattern_type_mismatch)]"
      "#[allow(clippy::redundant_pub_crate)]"
      "#[allow(clippy::type_repetition_in_bounds)]">();
}

}  // namespace vantrel::derive
