// Finding the carrier attribute among an item's parsed attributes.
#include <string>
#include <utility>

#include "syntax/attr.h"
#include "utils/attrs.h"
#include "vantrel/args.h"

namespace vantrel::args {

using syntax::Attribute;
using syntax::Ident;
using syntax::ParseStream;

namespace {

std::string path_text(const syntax::Path& path) {
  std::string text = path.leading_colon ? "::" : "";
  for (size_t i = 0; i < path.segments.size(); ++i) {
    if (i) text += "::";
    text += path.segments[i].ident.ident_text();
  }
  return text;
}

// The argument tokens of a list-form attribute `path(...)`, as a stream for
// a custom grammar: end-of-input errors go to the delimiter, leftovers are
// "unexpected token".
Result<ParseStream> list_arguments(const Attribute& attr) {
  const syntax::Meta& meta = attr.meta;
  if (const auto* list = get_if<syntax::MetaList>(&meta.kind)) {
    return ParseStream::in_group(list->tokens.range(), list->delimiter.span, Delimiter::None);
  }
  const std::string path = path_text(meta.path());
  if (const auto* nv = get_if<syntax::MetaNameValue>(&meta.kind)) {
    return Error::at(nv->eq.span(), "expected parentheses: #[" + path + "(...)]");
  }
  const auto& segments = meta.path().segments;
  return Error{"expected attribute arguments in parentheses: #[" + path + "(...)]", segments.front().ident.span,
               segments.back().ident.span};
}

// The carrier payload reader: the tokens of `__private(...)` when the
// attribute's arguments have that form, none otherwise. It never fails by
// itself; tokens it leaves make `read_carrier` fail with "unexpected token".
struct Input {
  std::optional<TokenStream> payload;

  static Input parse(ParseStream& input) {
    Input out;
    ParseStream ahead = input.fork();
    Result<Ident> private_ident = ahead.parse_ident();
    if (!private_ident) return out;
    input.advance_to(ahead);
    if (!private_ident->is_ident("__private")) return out;
    Result<ParseStream> content = utils::ParseBufferExt::parenthesized(ahead);
    if (!content) return out;
    input.advance_to(ahead);
    out.payload = content->parse_rest();
    return out;
  }
};

// A `pin(...)` attribute read with the payload reader, all of it consumed.
Result<Input> read_carrier(const Attribute& attr) {
  VT_TRY(input, list_arguments(attr));
  Input carrier = Input::parse(input);
  VT_CHECK(input.expect_end());
  return carrier;
}

Error spanned_attr(const Attribute& attr, std::string message) {
  return Error::spanned(syntax::to_token_stream(attr), std::move(message));
}

}  // namespace

Result<Args> parse_args(std::span<const Attribute> attrs) {
  if (const Attribute* attr = utils::SliceExt::find(attrs, "vantrel")) {
    return spanned_attr(*attr, "duplicate #[vantrel] attribute");
  }
  const Attribute* first = nullptr;
  const Attribute* second = nullptr;
  for (const Attribute& attr : attrs) {
    if (!attr.path().is_ident("pin")) continue;
    if (first) {
      second = &attr;
      break;
    }
    first = &attr;
  }
  if (!first) return Error::spanned(TokenRange(), "#[vantrel] attribute has been removed");

  VT_TRY(carrier, read_carrier(*first));
  if (second) {
    VT_TRY(other, read_carrier(*second));
    (void)other;
    return spanned_attr(carrier.payload ? *second : *first, "duplicate #[pin] attribute");
  }
  if (!carrier.payload) {
    // Only a hand-written use of the hidden derive gets here: #[vantrel]
    // rejects item-level #[pin] and always writes the carrier.
    return spanned_attr(*first, "#[pin] attribute may only be used on fields of structs or variants");
  }
  ParseStream payload(carrier.payload->range());
  VT_TRY(args, parse_args_payload(payload));
  VT_CHECK(payload.expect_end());
  return args;
}

}  // namespace vantrel::args
