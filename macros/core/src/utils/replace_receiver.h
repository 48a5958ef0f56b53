// Rewriting `Self` into a concrete type and `self` into `__self`, for syntax
// that moves out of the scope of a type (into generated items, or from a
// method into a free function).
#pragma once

#include "token/token.h"

namespace vantrel::utils {

// True when the identifier `fn` occurs anywhere in `tokens`, at any depth.
bool contains_fn(TokenRange tokens);

// Turns the identifier `self` into `__self` (same span) and returns true;
// leaves every other identifier alone and returns false.
bool prepend_underscore_to_self(Token& ident);

}  // namespace vantrel::utils
