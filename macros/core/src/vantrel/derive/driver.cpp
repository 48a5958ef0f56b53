#include "vantrel/derive/derive.h"

namespace vantrel::derive {

Result<TokenStream> parse_derive(TokenStream input) {
  return Error::spanned(input.range(), "#[vantrel] derive is not available yet");
}

}  // namespace vantrel::derive
