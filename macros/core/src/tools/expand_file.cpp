#include "tools/expand_file.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "entry_points/entry_points.h"
#include "lex/lexer.h"
#include "syntax/syntax.h"
#include "syntax/visit_mut.h"

namespace vantrel::tools {
namespace {

// Whether `path` names the attribute macro `name`: `name`, `vantrel::name`
// or `::vantrel::name`.
bool names_macro(const syntax::Path& path, std::string_view name) {
  if (path.is_ident(name)) return true;
  const auto& segs = path.segments;
  return segs.size() == 2 && segs[0].arguments.is_none() && segs[1].arguments.is_none() &&
         segs[0].ident.is_ident("vantrel") && segs[1].ident.is_ident(name);
}

// The index of the first attribute invoking the macro `name`, if any.
std::optional<size_t> find_macro_attr(const std::vector<syntax::Attribute>& attrs, std::string_view name) {
  for (size_t i = 0; i < attrs.size(); ++i) {
    if (!attrs[i].bang && names_macro(attrs[i].path(), name)) return i;
  }
  return std::nullopt;
}

// Inverse of string_literal: the text of a plain string literal.
std::string unescape(std::string_view lit) {
  std::string out;
  if (lit.size() < 2) return out;
  lit = lit.substr(1, lit.size() - 2);
  for (size_t i = 0; i < lit.size(); ++i) {
    if (lit[i] != '\\' || i + 1 == lit.size()) {
      out.push_back(lit[i]);
      continue;
    }
    char c = lit[++i];
    switch (c) {
      case 'n': out.push_back('\n'); break;
      case 'r': out.push_back('\r'); break;
      case 't': out.push_back('\t'); break;
      case '0': out.push_back('\0'); break;
      case 'x': {
        // Two hex digits (string_literal writes \x only for control bytes).
        auto hex = [](char h) { return h <= '9' ? h - '0' : (h | 0x20) - 'a' + 10; };
        if (i + 2 < lit.size()) {
          out.push_back(static_cast<char>(hex(lit[i + 1]) * 16 + hex(lit[i + 2])));
          i += 2;
        }
        break;
      }
      default: out.push_back(c);
    }
  }
  return out;
}

// The error of an expansion whose output starts with the compile-error form
// `compile_error!{"message"}` (see Error::to_compile_error).
std::optional<Error> leading_compile_error(TokenRange out) {
  const Token* t = out.begin();
  if (out.flat_size() < 4) return std::nullopt;
  if (!(t[0].is_ident("compile_error") && t[1].is_punct('!') && t[2].is_group(Delimiter::Brace) && t[2].extent == 1 &&
        t[3].is_literal()))
    return std::nullopt;
  return Error{unescape(t[3].text), t[0].span, t[2].span};
}

bool is_our_derive(const syntax::Attribute& a) {
  const auto* list = std::get_if<syntax::MetaList>(&a.meta.kind);
  if (list == nullptr || !a.path().is_ident("derive")) return false;
  std::string text;
  for (const Token& t : list->tokens.tokens()) text += t.text;
  return text == "::vantrel::__private::__VantrelInternalDerive";
}

// Removes the attributes for which `drop` holds.
template <class Pred>
void remove_attrs(std::vector<syntax::Attribute>& attrs, Pred drop) {
  attrs.erase(std::remove_if(attrs.begin(), attrs.end(), drop), attrs.end());
}

bool is_pin(const syntax::Attribute& a) { return !a.bang && a.path().is_ident("pin"); }

void strip_field_pins(syntax::Fields& fields) {
  if (auto* list = fields.fields()) {
    for (syntax::Field& f : *list) remove_attrs(f.attrs, is_pin);
  }
}

// The item as the compiler keeps it once the derive has run: without the
// derive attribute and the inert `pin` attributes the derive consumed.
void strip_helpers(syntax::Item& item) {
  if (auto* s = std::get_if<syntax::ItemStruct>(&item.kind)) {
    strip_field_pins(s->fields);
  } else if (auto* e = std::get_if<syntax::ItemEnum>(&item.kind)) {
    for (syntax::Variant& v : e->variants) {
      remove_attrs(v.attrs, is_pin);
      strip_field_pins(v.fields);
    }
  }
  if (auto* attrs = item.attrs())
    remove_attrs(*attrs, [](const syntax::Attribute& a) { return is_pin(a) || is_our_derive(a); });
}

class Expander : public syntax::VisitMut {
 public:
  // The first user error, and the attribute whose expansion raised it (where
  // an error at the call site is shown).
  std::optional<Error> error;
  Error error_site{};

  void visit_item(syntax::Item& item) override {
    if (error) return;
    syntax::visit_item_mut(*this, item);
    if (error) return;
    std::vector<syntax::Attribute>* attrs = item.attrs();
    if (attrs == nullptr) return;
    if (auto at = find_macro_attr(*attrs, "vantrel")) {
      expand_vantrel(item, *at);
    } else if (auto pd = find_macro_attr(*attrs, "pinned_drop")) {
      expand_pinned_drop(item, *pd);
    }
  }

 private:
  // Takes the attribute at `index` off the item; its argument tokens, or
  // nothing (with the error set) for the unsupported `#[attr = value]` form.
  std::optional<TokenStream> take_attr(syntax::Item& item, size_t index) {
    std::vector<syntax::Attribute>& attrs = *item.attrs();
    syntax::Attribute attr = std::move(attrs[index]);
    attrs.erase(attrs.begin() + static_cast<std::ptrdiff_t>(index));
    error_site = Error{"", attr.pound.span(), attr.bracket};
    if (const auto* list = std::get_if<syntax::MetaList>(&attr.meta.kind)) return list->tokens;
    if (std::holds_alternative<syntax::Path>(attr.meta.kind)) return TokenStream{};
    error = Error{"key-value macro attributes are not supported", error_site.start, error_site.end};
    return std::nullopt;
  }

  // Records the error at the front of an expansion's output, if any.
  bool failed(const TokenStream& out) {
    error = leading_compile_error(out.range());
    return error.has_value();
  }

  void expand_vantrel(syntax::Item& item, size_t index) {
    std::optional<TokenStream> args = take_attr(item, index);
    if (!args) return;
    TokenStream out = entry_points::vantrel(*args, syntax::to_token_stream(item));
    if (failed(out)) return;
    Result<syntax::Item> with_derive = syntax::parse_all<syntax::Item>(out.range());
    if (!with_derive) internal_error("the output of #[vantrel] does not parse: " + with_derive.error().message);
    // The compiler hands the derive the item without the derive attribute.
    syntax::Item derive_input = with_derive.value();
    remove_attrs(*derive_input.attrs(), is_our_derive);
    TokenStream generated = entry_points::vantrel_internal_derive(syntax::to_token_stream(derive_input));
    if (failed(generated)) return;
    syntax::Item kept = std::move(with_derive).value();
    strip_helpers(kept);
    syntax::Verbatim v;
    v.tokens = syntax::to_token_stream(kept);
    v.tokens.append(std::move(generated));
    item.kind = std::move(v);
  }

  void expand_pinned_drop(syntax::Item& item, size_t index) {
    std::optional<TokenStream> args = take_attr(item, index);
    if (!args) return;
    TokenStream out = entry_points::pinned_drop(*args, syntax::to_token_stream(item));
    if (failed(out)) return;
    syntax::Verbatim v;
    v.tokens = std::move(out);
    item.kind = std::move(v);
  }
};

size_t digits(uint32_t n) { return std::to_string(n).size(); }

std::string pad(size_t n) { return std::string(n, ' '); }

// Number of characters (UTF-8 scalar values) in `s`.
size_t char_count(std::string_view s) {
  return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// Blanks as wide as `s`, keeping its tabs so that carets line up under it.
std::string blank_like(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == '\t') {
      out.push_back('\t');
    } else if ((c & 0xC0) != 0x80) {
      out.push_back(' ');
    }
  }
  return out;
}

}  // namespace

std::string render_error(const lex::SourceMap& map, lex::FileId file, const Error& error, Error fallback) {
  Span start = error.start;
  Span end = error.end;
  if (!map.contains(start)) {
    start = fallback.start;
    end = fallback.end;
  }
  std::string_view src = map.source(file);
  uint32_t begin = static_cast<uint32_t>(src.size());
  uint32_t stop = begin;
  if (map.contains(start)) {
    file = map.file(start);
    src = map.source(file);
    begin = map.range(start).begin;
    stop = map.range(start).end;
    if (map.contains(end) && map.file(end) == file && map.range(end).end >= begin) stop = map.range(end).end;
  } else if (begin > 0 && src[begin - 1] == '\n') {
    // At the end of the file: on its last character.
    begin = stop = begin - 1;
  }
  // The last character the span covers (a span is never shown empty).
  uint32_t last = stop > begin ? stop - 1 : begin;
  while (last > begin && (static_cast<unsigned char>(src[last]) & 0xC0) == 0x80) --last;

  auto line_start = [&](uint32_t at) -> uint32_t {
    size_t nl = at == 0 ? std::string_view::npos : src.rfind('\n', at - 1);
    return nl == std::string_view::npos ? 0 : static_cast<uint32_t>(nl + 1);
  };
  auto line_end = [&](uint32_t at) -> uint32_t {
    size_t nl = src.find('\n', at);
    uint32_t e = nl == std::string_view::npos ? static_cast<uint32_t>(src.size()) : static_cast<uint32_t>(nl);
    if (e > 0 && e > at && src[e - 1] == '\r') --e;
    return e;
  };
  auto text = [&](uint32_t from, uint32_t to) { return src.substr(from, to > from ? to - from : 0); };

  lex::LineCol first = map.line_col(file, begin);
  lex::LineCol final_lc = map.line_col(file, last);
  size_t width = digits(final_lc.line);
  auto gutter = [&](uint32_t line) {
    std::string n = std::to_string(line);
    return pad(width - n.size()) + n + " | ";
  };
  std::string blank_gutter = pad(width + 1) + "|";

  std::string out = "error: " + error.message + "\n";
  out += pad(width) + "--> " + std::string(map.file_name(file)) + ":" + std::to_string(first.line) + ":" +
         std::to_string(first.column + 1) + "\n";
  out += blank_gutter + "\n";

  uint32_t ls = line_start(begin);
  if (first.line == final_lc.line) {
    uint32_t le = line_end(begin);
    uint32_t to = std::max(std::min(stop, le), begin + 1);
    size_t carets = std::max<size_t>(1, char_count(text(begin, std::min(to, le))));
    out += gutter(first.line) + std::string(text(ls, le)) + "\n";
    out += blank_gutter + " " + blank_like(text(ls, begin)) + std::string(carets, '^') + "\n";
    return out;
  }

  // Several lines: the span is drawn down the left margin, as the compiler
  // does; long spans show their first and last lines around "...".
  std::string_view before = text(ls, begin);
  bool from_line_start = std::all_of(before.begin(), before.end(), [](char c) { return c == ' ' || c == '\t'; });
  std::vector<std::pair<uint32_t, uint32_t>> lines;  // line number, byte offset of its start
  for (uint32_t at = ls, n = first.line; n <= final_lc.line; ++n) {
    lines.emplace_back(n, at);
    size_t nl = src.find('\n', at);
    if (nl == std::string_view::npos) break;
    at = static_cast<uint32_t>(nl + 1);
  }
  const size_t kHead = 4;
  const size_t kTail = 2;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines.size() > kHead + kTail + 1 && i == kHead) {
      out += "..." + pad(width > 2 ? width - 2 : 0) + "\n";
      i = lines.size() - kTail - 1;
      continue;
    }
    auto [n, at] = lines[i];
    std::string_view line = text(at, line_end(at));
    const char* art = i == 0 ? (from_line_start ? "/ " : "  ") : "| ";
    out += gutter(n) + art + std::string(line) + "\n";
    if (i == 0 && !from_line_start) {
      out += blank_gutter + "  " + std::string(char_count(before) + 1, '_') + "^\n";
    }
  }
  size_t last_col = char_count(text(line_start(last), last));
  out += blank_gutter + " |" + std::string(last_col + 1, '_') + "^\n";
  return out;
}

ExpandedFile expand_file(std::string_view file_name, std::string_view source) {
  lex::SourceMap map;
  Result<TokenStream> tokens = lex::lex(source, map, file_name);
  const auto file = static_cast<lex::FileId>(map.file_count() - 1);
  if (!tokens) return {false, render_error(map, file, tokens.error(), Error{})};
  Result<syntax::File> parsed = syntax::parse_all<syntax::File>(tokens.value().range());
  if (!parsed) return {false, render_error(map, file, parsed.error(), Error{})};
  Expander expander;
  expander.visit_file(parsed.value());
  if (expander.error) return {false, render_error(map, file, *expander.error, expander.error_site)};
  std::string text = syntax::to_token_stream(parsed.value()).to_string();
  text.push_back('\n');
  return {true, std::move(text)};
}

}  // namespace vantrel::tools
