/*
 * Turns the attribute into a derive plus a `#[pin(__private(...))]` that carries the arguments to
 * it. Only the leading attributes and visibility are parsed, for the checks; the output splices
 * the input's own token ranges around the new attributes.
 */
#include "flat/attribute.h"

#include <vector>

#include "flat/derive_input.h"
#include "flat/parse.h"
#include "quote/quote.h"

namespace vantrel::flat {

Result<TokenStream> parse_vantrel_attribute(const TokenStream& args, TokenRange tokens) {
  Tree t(tokens);
  ParseStream input(tokens);
  const ParseStream attrs_start = input.fork();
  VT_CHECK(parse_outer_attrs(input, t));
  // Only the attributes are in the tree yet: each is a root.
  const std::vector<NodeId> attrs = t.roots();
  const TokenRange attr_tokens = input.since(attrs_start);
  // Look past the visibility without consuming it: it stays in the rest.
  ParseStream ahead = input.fork();
  // May add nodes to `t`, so the attribute roots had to be copied first.
  VT_CHECK(parse_visibility(ahead, t));
  if (!ahead.peek_keyword("struct") && !ahead.peek_keyword("enum")) {
    return Error::spanned(input.rest(), "#[vantrel] attribute may only be used on structs or enums");
  }
  if (const NodeId pin = find_attr(t, attrs, "pin"); pin != Tree::kNone) {
    return Error::spanned(t.tokens(pin), "#[pin] attribute may only be used on fields of structs or variants");
  }
  // The compiler strips the attribute being expanded, so one found here is a second.
  if (const NodeId dup = find_attr(t, attrs, "vantrel"); dup != Tree::kNone) {
    return Error::spanned(t.tokens(dup), "duplicate #[vantrel] attribute");
  }
  TokenStream out;
  out.reserve(tokens.flat_size() + args.flat_size() + 16);
  out.append(attr_tokens);
  // The `#[pin]` check above keeps this carrier from meeting a user's own.
  quote_into<"#[derive(::vantrel::__private::__VantrelInternalDerive)] #[pin(__private(#args))]">(out, args);
  out.append(input.rest());
  return out;
}

}  // namespace vantrel::flat
