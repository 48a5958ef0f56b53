/*
 * Finds marker attributes by exact path, either strictly, rejecting duplicates and arguments, or
 * leniently, taking the first match unchecked; a small helper enters parenthesised groups.
 */
#include "utils/attrs.h"

#include <string>

#include "syntax/common.h"

namespace vantrel::utils {

Result<std::optional<size_t>> SliceExt::position_exact(std::span<const syntax::Attribute> attrs,
                                                       std::string_view ident) {
  std::optional<size_t> found;
  for (size_t i = 0; i < attrs.size(); ++i) {
    const syntax::Attribute& attr = attrs[i];
    if (!attr.path().is_ident(ident)) continue;
    // Tested before the form: `#[pin] #[pin(x)]` reports a duplicate, while `#[pin(x)] #[pin]`
    // already fails at the first one's parenthesis.
    if (found) {
      return Error::spanned(syntax::to_token_stream(attr), "duplicate #[" + std::string(ident) + "] attribute");
    }
    found = i;
    if (const auto* list = get_if<syntax::MetaList>(&attr.meta.kind)) {
      return Error::at(list->delimiter.span.open, "unexpected token in attribute");
    }
    if (const auto* nv = get_if<syntax::MetaNameValue>(&attr.meta.kind)) {
      return Error::at(nv->eq.span(), "unexpected token in attribute");
    }
  }
  return found;
}

const syntax::Attribute* SliceExt::find(std::span<const syntax::Attribute> attrs, std::string_view ident) {
  for (const syntax::Attribute& attr : attrs) {
    // Points into the caller's span, so it is valid only as long as those attributes are.
    if (attr.path().is_ident(ident)) return &attr;
  }
  return nullptr;
}

Result<syntax::ParseStream> ParseBufferExt::parenthesized(syntax::ParseStream& input) {
  VT_TRY(group, input.parenthesized());
  return group.content;
}

}  // namespace vantrel::utils
