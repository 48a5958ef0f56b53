// `#[pinned_drop]` on the flat tree: the impl block is parsed once, checked
// on its flat nodes and rewritten by copying its tokens out with edits, so
// nothing is printed and parsed again. The output is the one of
// pinned_drop::attribute, token for token.
#pragma once

#include "token/token.h"

namespace vantrel::flat {

// The macro's output for `#[pinned_drop(args)]` on the tokens `input`.
// Never fails: input that is not an impl block, and every deviation of the
// block from `impl PinnedDrop for Type { fn drop(self: Pin<&mut Self>) {..} }`,
// becomes compile-error tokens (after a deviation, followed by a placeholder
// implementation of the trait when the self type is a type path).
TokenStream pinned_drop_attribute(const TokenStream& args, TokenRange input);

}  // namespace vantrel::flat
