// The inherent impl block holding `project`, `project_ref` and
// `project_replace`.
#pragma once

#include "token/token.h"
#include "vantrel/derive/context.h"

namespace vantrel::derive {

// The bodies are the statements inside each method's `unsafe` block; one a
// method does not need is dropped.
TokenStream make_proj_impl(const Context& cx, TokenStream project_body, TokenStream project_ref_body,
                           TokenStream project_replace_body);

}  // namespace vantrel::derive
