#include "lex/lexer.h"

namespace vantrel::lex {

Result<TokenStream> lex(std::string_view source, SourceMap& map, std::string_view file_name) {
  FileId file = map.add_file(std::string(file_name), source);
  (void)file;
  return TokenStream{};
}

}  // namespace vantrel::lex
