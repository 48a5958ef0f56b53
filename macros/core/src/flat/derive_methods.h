// The inherent impl block holding `project`, `project_ref` and
// `project_replace`, over the flat input.
#pragma once

#include "flat/derive_context.h"
#include "token/token.h"

namespace vantrel::flat {

// The bodies are the statements inside each method's `unsafe` block; one a
// method does not need is dropped.
TokenStream make_proj_impl(const DeriveContext& cx, TokenStream project_body, TokenStream project_ref_body,
                           TokenStream project_replace_body);

}  // namespace vantrel::flat
