// Token-level helpers of the expansions: they read and change tokens only,
// whatever tree the tokens were parsed into.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "token/token.h"

namespace vantrel::utils {

// True when the identifier `fn` occurs anywhere in `tokens`, at any depth.
bool contains_fn(TokenRange tokens);

// Turns the identifier `self` into `__self` (same span) and returns true;
// leaves every other identifier alone and returns false.
bool prepend_underscore_to_self(Token& ident);

// Appends underscores to `lifetime_name` (`'pin`) until none of `names`
// starts with it.
void lengthen_past(std::string& lifetime_name, const std::vector<std::string>& names);

// The same for the one lifetime `'ident`: appends the fewest underscores
// after which `'ident` no longer starts with the name. Applied to each
// lifetime in turn it gives what the list form gives, as a name that one
// lifetime does not start with stays so when it grows.
void lengthen_past(std::string& lifetime_name, std::string_view ident);

// Lengthens `lifetime_name` past every lifetime written in `tokens`.
void determine_lifetime_name(std::string& lifetime_name, TokenRange tokens);

}  // namespace vantrel::utils
