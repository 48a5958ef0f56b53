/*
 * Splits an item into its leading attributes and the remaining tokens, checks both, and puts the
 * hidden derive and the carrier between them. The item is re-emitted from its source tokens, not
 * printed back from a parsed form.
 */
#include "vantrel/attribute.h"

#include <utility>

#include "quote/quote.h"
#include "syntax/vis.h"
#include "utils/attrs.h"

namespace vantrel::attribute {

Result<Input> parse_input(TokenRange tokens) {
  syntax::ParseStream input(tokens);
  Input out;
  const syntax::ParseStream attrs_start = input.fork();
  VT_TRY(attrs, syntax::parse_outer_attrs(input));
  out.attrs = std::move(attrs);
  out.attr_tokens = input.since(attrs_start);

  // Look past the visibility without consuming it: it stays in `rest`.
  syntax::ParseStream ahead = input.fork();
  VT_TRY(vis, syntax::parse_visibility(ahead));
  (void)vis;
  if (!ahead.peek_keyword("struct") && !ahead.peek_keyword("enum")) {
    return Error::spanned(input.rest(), "#[vantrel] attribute may only be used on structs or enums");
  }
  if (const syntax::Attribute* pin = utils::SliceExt::find(out.attrs, "pin")) {
    return Error::spanned(syntax::to_token_stream(*pin),
                          "#[pin] attribute may only be used on fields of structs or variants");
  }
  // The compiler removes the invoking attribute before it calls the macro, so one still found here
  // is a second use.
  if (const syntax::Attribute* dup = utils::SliceExt::find(out.attrs, "vantrel")) {
    return Error::spanned(syntax::to_token_stream(*dup), "duplicate #[vantrel] attribute");
  }
  out.rest = input.rest();
  return out;
}

Result<TokenStream> parse_attribute(const TokenStream& args, TokenStream input) {
  // `item` holds ranges into `input`, so `input` must stay alive and unchanged until both ranges
  // have been appended.
  VT_TRY(item, parse_input(input.range()));
  TokenStream out;
  out.reserve(input.flat_size() + args.flat_size() + 16);
  out.append(item.attr_tokens);
  quote_into<"#[derive(::vantrel::__private::__VantrelInternalDerive)] #[pin(__private(#args))]">(out, args);
  out.append(item.rest);
  return out;
}

}  // namespace vantrel::attribute
