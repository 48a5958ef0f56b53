/*
 * Rebuilds only a plain `pub`, as a restricted visibility with the path `crate`; a `pub(super)`,
 * for example, fails the `VisPublic` test and is copied.
 */
#include "utils/visibility.h"

namespace vantrel::utils {

syntax::Visibility determine_visibility(const syntax::Visibility& vis) {
  const auto* pub = get_if<syntax::VisPublic>(&vis.kind);
  if (!pub) return vis;
  const Span span = pub->pub;
  syntax::VisRestricted restricted;
  restricted.pub = span;
  restricted.paren = span;
  restricted.path.segments.push(syntax::PathSegment{syntax::make_ident("crate", span), {}});
  return syntax::Visibility{std::move(restricted)};
}

}  // namespace vantrel::utils
