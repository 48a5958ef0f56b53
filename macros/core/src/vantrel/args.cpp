/*
 * Turns a comma-separated argument list into an `Args`, stopping at the first error. A loop stores
 * each argument in an optional local, whose presence also reveals a duplicate, and `parse_value`
 * reads the `= Name` part. Conflicts between different arguments are checked only after the loop,
 * so they are found in whatever order the user wrote them. The locals are moved into the result
 * last.
 */
#include "vantrel/args.h"

#include <string>
#include <utility>

namespace vantrel::args {

using syntax::Ident;
using syntax::ParseStream;

std::optional<Span> ProjReplace::span() const {
  // `span_` holds just its default value here, so it is withheld.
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

Result<Value> parse_value(ParseStream& input, const Ident& name, bool has_prev) {
  const std::string text = name.ident_text();
  // Tested before the `=` is parsed so that the message can quote what was written: a lone
  // `project` gives "expected `project = <identifier>`, found `project`".
  if (input.is_empty()) return Error::at(name.span, "expected `" + text + " = <identifier>`, found `" + text + "`");
  VT_TRY(eq, input.parse_punct("="));
  if (input.is_empty()) {
    return Error{"expected `" + text + " = <identifier>`, found `" + text + " =`", name.span, eq.span()};
  }
  VT_TRY(value, input.parse_ident());
  TokenStream tokens;
  tokens.push(name).push(value);
  // Checked only once the value is read, so the error can cover name and value; a malformed repeat
  // therefore reports its syntax error instead.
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
      // Built for the duplicate error, which covers both `!` and `Unpin`; what is kept afterwards
      // is the span of the `!` alone.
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
        // The value is optional for this argument. Both forms test `replace_span`, so
        // `project_replace, project_replace = A` is a duplicate too.
        if (input.peek_punct("=")) {
          VT_TRY(value, parse_value(input, name, replace_span.has_value()));
          replace_ident = std::move(value.ident);
        } else if (replace_span) {
          return Error::at(name.span, "duplicate `project_replace` argument");
        }
        // Set for both forms, so `replace_ident` implies `replace_span`; the dereference in the
        // `named` call below relies on this.
        replace_span = name.span;
      } else if (text == "Replace") {
        return Error::at(name.span, "`Replace` argument was removed, use `project_replace` argument instead");
      } else {
        return Error::at(name.span, "unexpected argument: " + text);
      }
    }
    // A trailing comma is accepted, as the loop condition ends the list after it, while two
    // arguments without a comma between them fail here.
    if (input.is_empty()) break;
    VT_TRY(comma, input.parse_punct(","));
    (void)comma;
  }

  // The chosen names must differ in pairs, compared by text. With `project` and `project_ref` both
  // absent, a replace name has nothing to collide with.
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
  // Tests the span rather than the name, so `project_replace` without a value conflicts as well.
  if (pinned_drop && replace_span) {
    return Error::at(*pinned_drop, "arguments `PinnedDrop` and `project_replace` are mutually exclusive");
  }
  Args args;
  if (replace_ident) {
    args.project_replace = ProjReplace::named(*replace_span, std::move(*replace_ident));
  } else if (replace_span) {
    args.project_replace = ProjReplace::default_name(*replace_span);
  }
  // Past this check at most one of the two is set, so the order of the branches below does not
  // matter; with neither, the mode stays `Auto`.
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
