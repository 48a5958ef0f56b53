// The inherent impl block holding `project`, `project_ref` and
// `project_replace`, over the flat input.
#pragma once

#include "flat/derive_context.h"
#include "token/token.h"

namespace vantrel::flat {

// The statements inside each method's `unsafe` block, written where they
// go.
class ProjBodies {
 public:
  virtual void project(TokenStream& out) const = 0;
  virtual void project_ref(TokenStream& out) const = 0;
  virtual void project_replace(TokenStream& out) const = 0;

 protected:
  ~ProjBodies() = default;
};

// Appends the impl block to `out`; a method the context does not have is
// left out, and its body is not written.
void make_proj_impl(const DeriveContext& cx, const ProjBodies& bodies, TokenStream& out);

}  // namespace vantrel::flat
