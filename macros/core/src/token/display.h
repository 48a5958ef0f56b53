// Tokens as text for messages that quote the user's input.
#pragma once

#include <string>

#include "token/token.h"

namespace vantrel {

// Renders tokens the way the compiler's `TokenStream` Display shows source
// written in the usual style: `x, y`, `a::b`, `<T as U>::V`, `&'a mut T`,
// `f(3)`, `#[doc = " d"]` (a doc comment as the compiler hands it to a
// macro). The compiler follows the whitespace of the source, which tokens do
// not record apart from joint punctuation; this printer places spaces by
// what the tokens are instead: none after an opening or before a closing
// parenthesis or bracket, before `,`, `;` or `.`, around `::` and inside
// generic angle brackets, after a prefix operator or `#`; one everywhere
// else. Invisible groups print as their contents. TokenStream::to_string
// stays the plain printer (a space between any two trees).
std::string to_display_string(TokenRange r);

}  // namespace vantrel
