#include "vantrel/args.h"

#include <string>
#include <utility>

#include "utils/attrs.h"

namespace vantrel::args {

using syntax::Attribute;
using syntax::Ident;
using syntax::ParseStream;

std::optional<Span> ProjReplace::span() const {
  if (kind_ == Off) return std::nullopt;
  return span_;
}

Result<UnpinKeyword> UnpinKeyword::parse(ParseStream& input) {
  // Only the plain identifier: `r#Unpin` is not the keyword.
  if (input.peek_keyword("Unpin")) {
    VT_TRY(ident, input.parse_any_ident());
    return UnpinKeyword{ident.span};
  }
  return input.error("expected `Unpin`");
}

void UnpinKeyword::to_tokens(TokenStream& out) const { out.ident("Unpin", span); }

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

Result<Value> parse_value(ParseStream& input, const Ident& name, bool has_prev) {
  const std::string text = name.ident_text();
  if (input.is_empty()) return Error::at(name.span, "expected `" + text + " = <identifier>`, found `" + text + "`");
  VT_TRY(eq, input.parse_punct("="));
  if (input.is_empty()) {
    return Error{"expected `" + text + " = <identifier>`, found `" + text + " =`", name.span, eq.span()};
  }
  VT_TRY(value, input.parse_ident());
  TokenStream tokens;
  tokens.push(name).push(value);
  if (has_prev) return Error::spanned(tokens, "duplicate `" + text + "` argument");
  return Value{std::move(value), std::move(tokens)};
}

Result<Args> parse_args_payload(ParseStream& input) {
  std::optional<Span> pinned_drop;
  std::optional<Span> unsafe_unpin;
  std::optional<Span> not_unpin;
  std::optional<Ident> project;
  std::optional<Ident> project_ref;
  std::optional<Span> replace_span;
  std::optional<Ident> replace_ident;

  while (!input.is_empty()) {
    if (input.peek_punct("!")) {
      VT_TRY(bang, input.parse_punct("!"));
      if (input.is_empty()) return Error::at(bang.span(), "expected `!Unpin`, found `!`");
      VT_TRY(unpin, UnpinKeyword::parse(input));
      TokenStream tokens;
      tokens.punct('!', Spacing::Alone, bang.span());
      unpin.to_tokens(tokens);
      if (not_unpin) return Error::spanned(tokens, "duplicate `!Unpin` argument");
      not_unpin = bang.span();
    } else {
      VT_TRY(name, input.parse_ident());
      const std::string text = name.ident_text();
      if (text == "PinnedDrop") {
        if (pinned_drop) return Error::at(name.span, "duplicate `PinnedDrop` argument");
        pinned_drop = name.span;
      } else if (text == "UnsafeUnpin") {
        if (unsafe_unpin) return Error::at(name.span, "duplicate `UnsafeUnpin` argument");
        unsafe_unpin = name.span;
      } else if (text == "project") {
        VT_TRY(value, parse_value(input, name, project.has_value()));
        project = std::move(value.ident);
      } else if (text == "project_ref") {
        VT_TRY(value, parse_value(input, name, project_ref.has_value()));
        project_ref = std::move(value.ident);
      } else if (text == "project_replace") {
        if (input.peek_punct("=")) {
          VT_TRY(value, parse_value(input, name, replace_span.has_value()));
          replace_ident = std::move(value.ident);
        } else if (replace_span) {
          return Error::at(name.span, "duplicate `project_replace` argument");
        }
        replace_span = name.span;
      } else if (text == "Replace") {
        return Error::at(name.span, "`Replace` argument was removed, use `project_replace` argument instead");
      } else {
        return Error::at(name.span, "unexpected argument: " + text);
      }
    }
    if (input.is_empty()) break;
    VT_TRY(comma, input.parse_punct(","));
    (void)comma;
  }

  if (project || project_ref) {
    if (project && project_ref && project->ident_text() == project_ref->ident_text()) {
      return Error::at(project_ref->span,
                       "name `" + project_ref->ident_text() + "` is already specified by `project` argument");
    }
    if (replace_ident) {
      const std::string name = replace_ident->ident_text();
      if (project && project->ident_text() == name) {
        return Error::at(replace_ident->span, "name `" + name + "` is already specified by `project` argument");
      }
      if (project_ref && project_ref->ident_text() == name) {
        return Error::at(replace_ident->span, "name `" + name + "` is already specified by `project_ref` argument");
      }
    }
  }
  if (pinned_drop && replace_span) {
    return Error::at(*pinned_drop, "arguments `PinnedDrop` and `project_replace` are mutually exclusive");
  }
  Args args;
  if (replace_ident) {
    args.project_replace = ProjReplace::named(*replace_span, std::move(*replace_ident));
  } else if (replace_span) {
    args.project_replace = ProjReplace::default_name(*replace_span);
  }
  if (unsafe_unpin && not_unpin) {
    return Error::at(*unsafe_unpin, "arguments `UnsafeUnpin` and `!Unpin` are mutually exclusive");
  }
  if (unsafe_unpin) {
    args.unpin_mode = UnpinMode::unsafe_unpin(*unsafe_unpin);
  } else if (not_unpin) {
    args.unpin_mode = UnpinMode::not_unpin(*not_unpin);
  }
  args.pinned_drop = pinned_drop;
  args.project = std::move(project);
  args.project_ref = std::move(project_ref);
  return args;
}

}  // namespace vantrel::args
