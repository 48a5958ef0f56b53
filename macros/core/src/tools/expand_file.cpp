#include "tools/expand_file.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "entry_points/entry_points.h"
#include "lex/lexer.h"
#include "syntax/syntax.h"
#include "syntax/visit_mut.h"
#include "tools/print.h"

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
  const auto* list = get_if<syntax::MetaList>(&a.meta.kind);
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
  if (auto* s = get_if<syntax::ItemStruct>(&item.kind)) {
    strip_field_pins(s->fields);
  } else if (auto* e = get_if<syntax::ItemEnum>(&item.kind)) {
    for (syntax::Variant& v : e->variants) {
      remove_attrs(v.attrs, is_pin);
      strip_field_pins(v.fields);
    }
  }
  if (auto* attrs = item.attrs())
    remove_attrs(*attrs, [](const syntax::Attribute& a) { return is_pin(a) || is_our_derive(a); });
}

// Lints that the macros name in their lint attributes for older compilers
// and that current compilers have removed or renamed: in pasted output each
// would be a warning of its own. The printed attributes leave out the
// removed ones and use the current name of the renamed ones (which keeps
// their effect: `unused_tuple_struct_fields` is `dead_code` now).
struct RetiredLint {
  std::string_view name;
  std::string_view current;  // empty when removed
};
constexpr RetiredLint kRetiredLints[] = {
    {"box_pointers", ""},                         // removed in Rust 1.80
    {"unaligned_references", ""},                 // a hard error since Rust 1.69
    {"safe_packed_borrows", ""},                  // a hard error since Rust 1.69
    {"unused_tuple_struct_fields", "dead_code"},  // since Rust 1.77
    {"clippy::unknown_clippy_lints", "unknown_lints"},
    {"clippy::drop_bounds", "drop_bounds"},
};

bool is_lint_attr(const Token& t) {
  for (const char* level : {"allow", "warn", "deny", "forbid", "expect"}) {
    if (t.is_ident(level)) return true;
  }
  return false;
}

// The tokens of a lint path written together (`clippy::mut_mut`).
std::string lint_text(TokenRange lint) {
  std::string text;
  for (const Token* t = lint.begin(); t != lint.end(); t = TokenRange::next_tree(t)) {
    text += t->is_group() ? to_string(TokenRange(t, TokenRange::next_tree(t))) : std::string(t->text);
  }
  return text;
}

// The lint as a reader's compiler knows it: its current name, or nothing
// when it was removed.
std::optional<std::string> current_lint(TokenRange lint) {
  std::string name = lint_text(lint);
  for (const RetiredLint& r : kRetiredLints) {
    if (name == r.name) return r.current.empty() ? std::nullopt : std::optional<std::string>(r.current);
  }
  return name;
}

// The trees of `r` split at top-level commas (commas left out).
std::vector<TokenRange> split_commas(TokenRange r) {
  std::vector<TokenRange> parts;
  const Token* start = r.begin();
  for (const Token* p = r.begin(); p != r.end(); p = TokenRange::next_tree(p)) {
    if (p->is_punct(',')) {
      parts.emplace_back(start, p);
      start = p + 1;
    }
  }
  if (start != r.end()) parts.emplace_back(start, r.end());
  return parts;
}

// The parenthesised field type of `&'pin (T)` or `&'pin mut (T)`, which the
// derive writes so that any type can follow `&`, can lose its parentheses
// when T is neither a tuple nor a bound list with `+` (where `&'pin dyn A +
// B` would parse differently); the compiler's unused_parens lint asks for
// that in pasted code.
bool parens_are_redundant(const Token* group) {
  TokenRange inner = TokenRange::group_contents(group);
  if (inner.empty()) return false;
  int angle = 0;
  const Token* prev = nullptr;
  for (const Token& t : inner.trees()) {
    if (t.is_punct(',') && angle == 0) return false;
    if (t.is_punct('+') && angle == 0) return false;
    if (t.is_punct('<')) ++angle;
    // `->` is no closing bracket.
    if (t.is_punct('>') && !(prev != nullptr && prev->is_punct('-') && prev->spacing == Spacing::Joint)) --angle;
    prev = &t;
  }
  return true;
}

// Whether the tokens before `at` in `out`'s current run end in `&'pin` or
// `&'pin mut` (the lifetime of the projections).
bool after_pin_reference(const std::vector<Token>& out, size_t run_start) {
  size_t n = out.size();
  if (n >= run_start + 1 && out[n - 1].is_ident("mut")) --n;
  return n >= run_start + 3 && out[n - 1].is_ident() && out[n - 2].is_punct('\'') && out[n - 3].is_punct('&');
}

// Whether `out`, from `run_start` on, ends in `AlwaysUnpin<'pin,`: the
// derive parenthesises the type argument after it, a tuple of the generic
// parameters or, for one parameter, a single type.
bool after_always_unpin(const std::vector<Token>& out, size_t run_start) {
  size_t n = out.size();
  return n >= run_start + 5 && out[n - 1].is_punct(',') && out[n - 2].is_ident() && out[n - 3].is_punct('\'') &&
         out[n - 4].is_punct('<') && out[n - 5].is_ident("AlwaysUnpin");
}

// The generated tokens as they are printed for a reader: lint attributes
// without retired lints (an attribute left empty is dropped), projection
// field types and the type argument of `AlwaysUnpin` without redundant
// parentheses.
TokenStream tidy_generated(TokenRange in) {
  TokenStream out;
  out.reserve(in.flat_size());
  // Open groups of `out`: the index of the group token, and the input
  // position where it ends.
  struct Open {
    size_t index;
    const Token* end;
  };
  std::vector<Open> open;
  // Input positions where an unwrapped group's contents end (their
  // tokens are copied into the enclosing group).
  std::vector<const Token*> unwrapped;
  // The lints of the lint attributes since the last other token, as
  // `level(name)`.
  std::vector<std::string> seen;
  const Token* p = in.begin();
  const Token* end = in.end();
  auto run_start = [&] { return open.empty() ? size_t{0} : open.back().index + 1; };
  while (p != end || !open.empty() || !unwrapped.empty()) {
    if (!unwrapped.empty() && p == unwrapped.back()) {
      unwrapped.pop_back();
      continue;
    }
    if (!open.empty() && p == open.back().end) {
      out.close_group(open.back().index);
      open.pop_back();
      continue;
    }
    if (p == end) break;
    const Token& t = *p;
    if (t.is_punct('#') && p + 1 != end && p[1].is_group(Delimiter::Bracket) && p[1].extent >= 2 &&
        is_lint_attr(p[2]) && p[3].is_group(Delimiter::Parenthesis) && 1 + p[3].extent + 1 == p[1].extent) {
      const Token* lints = p + 3;
      // Each lint once per run of attributes, under its current name, in
      // the order given.
      std::vector<std::pair<std::string, TokenStream>> kept;
      for (TokenRange lint : split_commas(TokenRange::group_contents(lints))) {
        std::optional<std::string> name = current_lint(lint);
        if (!name) continue;
        std::string key = p[2].text + "(" + *name + ")";
        if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
        seen.push_back(std::move(key));
        TokenStream tokens;
        if (lint_text(lint) == *name) {
          tokens.append(lint);
        } else {
          tokens.ident(*name, lint.begin()->span);
        }
        kept.emplace_back(*name, std::move(tokens));
      }
      if (!kept.empty()) {
        out.push(t);
        size_t bracket = out.open_group(Delimiter::Bracket, p[1].span, p[1].span_close);
        out.push(p[2]);
        size_t paren = out.open_group(Delimiter::Parenthesis, lints->span, lints->span_close);
        for (size_t i = 0; i < kept.size(); ++i) {
          if (i > 0) out.punct(',', Spacing::Alone, lints->span);
          out.append(kept[i].second);
        }
        out.close_group(paren);
        out.close_group(bracket);
      }
      p = TokenRange::next_tree(p + 1);
      continue;
    }
    seen.clear();
    if (t.is_group(Delimiter::Parenthesis) &&
        (after_pin_reference(out.tokens(), run_start()) || after_always_unpin(out.tokens(), run_start())) &&
        parens_are_redundant(p)) {
      unwrapped.push_back(p + 1 + t.extent);
      ++p;
      continue;
    }
    if (t.is_group()) {
      open.push_back({out.open_group(t.delim, t.span, t.span_close), p + 1 + t.extent});
    } else {
      out.push(t);
    }
    ++p;
  }
  return out;
}

// `#[cfg_attr(predicate, attr, ...)]`: the predicate and the attributes it
// applies, as the tokens inside the brackets of each.
struct CfgAttr {
  TokenRange predicate;
  std::vector<TokenRange> attrs;
};

std::optional<CfgAttr> split_cfg_attr(const syntax::Attribute& a) {
  if (a.bang || !a.path().is_ident("cfg_attr")) return std::nullopt;
  const auto* list = get_if<syntax::MetaList>(&a.meta.kind);
  if (list == nullptr) return std::nullopt;
  std::vector<TokenRange> parts = split_commas(list->tokens.range());
  if (parts.size() < 2 || parts[0].empty()) return std::nullopt;
  CfgAttr out{parts[0], {}};
  for (size_t i = 1; i < parts.size(); ++i) {
    if (!parts[i].empty()) out.attrs.push_back(parts[i]);
  }
  return out;
}

// The attribute `#[body]`, with the pound and brackets of `site`; nothing
// when `body` is not an attribute's contents.
std::optional<syntax::Attribute> make_attr(TokenRange body, const syntax::Attribute& site) {
  TokenStream ts;
  ts.punct('#', Spacing::Alone, site.pound.span());
  size_t g = syntax::open_group(ts, Delimiter::Bracket, site.bracket);
  ts.append(body);
  ts.close_group(g);
  Result<syntax::Attribute> parsed = syntax::parse_all<syntax::Attribute>(ts.range());
  if (!parsed) return std::nullopt;
  return std::move(parsed).value();
}

// Whether `body` (an attribute's contents) invokes the macro `name`.
bool body_names_macro(TokenRange body, std::string_view name) {
  syntax::Attribute site;
  std::optional<syntax::Attribute> attr = make_attr(body, site);
  return attr && names_macro(attr->path(), name);
}

// Whether the cfg_attr `a` applies the macro `name`, at any depth of
// cfg_attr inside cfg_attr (searched with a work list, not recursion).
bool cfg_attr_applies(const syntax::Attribute& a, std::string_view name) {
  std::vector<syntax::Attribute> work{a};
  while (!work.empty()) {
    syntax::Attribute next = std::move(work.back());
    work.pop_back();
    std::optional<CfgAttr> cfg = split_cfg_attr(next);
    if (!cfg) continue;
    for (TokenRange body : cfg->attrs) {
      if (body_names_macro(body, name)) return true;
      if (std::optional<syntax::Attribute> inner = make_attr(body, next)) work.push_back(std::move(*inner));
    }
  }
  return false;
}

// Replaces each `#[cfg_attr(P, ...)]` of `attrs` whose predicate is `pred`
// (token for token) by the attributes it applies.
void apply_cfg_attrs(std::vector<syntax::Attribute>& attrs, TokenRange pred) {
  for (size_t i = 0; i < attrs.size();) {
    std::optional<CfgAttr> cfg = split_cfg_attr(attrs[i]);
    if (!cfg || !same_tokens(cfg->predicate, pred)) {
      ++i;
      continue;
    }
    syntax::Attribute site = std::move(attrs[i]);
    attrs.erase(attrs.begin() + static_cast<std::ptrdiff_t>(i));
    for (TokenRange body : cfg->attrs) {
      if (std::optional<syntax::Attribute> a = make_attr(body, site)) {
        attrs.insert(attrs.begin() + static_cast<std::ptrdiff_t>(i), std::move(*a));
        ++i;
      }
    }
  }
}

void apply_cfg_attrs_to_fields(syntax::Fields& fields, TokenRange pred) {
  if (auto* list = fields.fields()) {
    for (syntax::Field& f : *list) apply_cfg_attrs(f.attrs, pred);
  }
}

class Expander : public syntax::VisitMut {
 public:
  // The first user error, and the attribute whose expansion raised it (where
  // an error at the call site is shown).
  std::optional<Error> error;
  Error error_site{};
  // Notes for the reader: an error value's message and span, shown as a
  // note.
  std::vector<Error> notes;

  void visit_item(syntax::Item& item) override {
    if (error) return;
    syntax::visit_item_mut(*this, item);
    if (error) return;
    std::vector<syntax::Attribute>* attrs = item.attrs();
    if (attrs == nullptr) return;
    // A cfg_attr nested in a resolved one is an attribute of the item next.
    while (resolve_cfg_attr(item, "vantrel") || resolve_cfg_attr(item, "pinned_drop")) {
    }
    if (auto at = find_macro_attr(*attrs, "vantrel")) {
      expand_vantrel(item, *at);
    } else if (auto pd = find_macro_attr(*attrs, "pinned_drop")) {
      expand_pinned_drop(item, *pd);
    }
  }

 private:
  // An item whose macro comes from `#[cfg_attr(P, ..., macro, ...)]` is
  // expanded as if P held, with a note saying so: the cfg_attr of P on the
  // item, its fields and variants apply their attributes (so that
  // `#[cfg_attr(P, pin)]` marks its field). True when such an attribute
  // was found and applied.
  bool resolve_cfg_attr(syntax::Item& item, std::string_view name) {
    std::vector<syntax::Attribute>& attrs = *item.attrs();
    if (find_macro_attr(attrs, "vantrel") || find_macro_attr(attrs, "pinned_drop")) return false;
    for (size_t i = 0; i < attrs.size(); ++i) {
      if (!cfg_attr_applies(attrs[i], name)) continue;
      std::optional<CfgAttr> cfg = split_cfg_attr(attrs[i]);
      TokenStream pred;
      pred.append(cfg->predicate);
      notes.push_back(Error{"#[" + std::string(name) + "] expanded as if `" + print_inline(pred) +
                                "` held: the compiler applies it only under that cfg",
                            attrs[i].pound.span(), attrs[i].bracket.close});
      apply_cfg_attrs(attrs, pred);
      if (auto* s = get_if<syntax::ItemStruct>(&item.kind)) {
        apply_cfg_attrs_to_fields(s->fields, pred);
      } else if (auto* e = get_if<syntax::ItemEnum>(&item.kind)) {
        for (syntax::Variant& v : e->variants) {
          apply_cfg_attrs(v.attrs, pred);
          apply_cfg_attrs_to_fields(v.fields, pred);
        }
      }
      return true;
    }
    return false;
  }

  // Takes the attribute at `index` off the item; its argument tokens, or
  // nothing (with the error set) for the unsupported `#[attr = value]` form.
  std::optional<TokenStream> take_attr(syntax::Item& item, size_t index) {
    std::vector<syntax::Attribute>& attrs = *item.attrs();
    syntax::Attribute attr = std::move(attrs[index]);
    attrs.erase(attrs.begin() + static_cast<std::ptrdiff_t>(index));
    error_site = Error{"", attr.pound.span(), attr.bracket.close};
    if (const auto* list = get_if<syntax::MetaList>(&attr.meta.kind)) return list->tokens;
    if (holds_alternative<syntax::Path>(attr.meta.kind)) return TokenStream{};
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
    generated = tidy_generated(generated.range());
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
    v.tokens = tidy_generated(out.range());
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

std::string render_error(const lex::SourceMap& map, lex::FileId file, const Error& error, Error fallback,
                         std::string_view level) {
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

  std::string out = std::string(level) + ": " + error.message + "\n";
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
  if (!tokens) return {false, render_error(map, file, tokens.error(), Error{}), ""};
  Result<syntax::File> parsed = syntax::parse_all<syntax::File>(tokens.value().range());
  if (!parsed) return {false, render_error(map, file, parsed.error(), Error{}), ""};
  Expander expander;
  expander.visit_file(parsed.value());
  std::string notes;
  for (const Error& note : expander.notes) notes += render_error(map, file, note, Error{}, "note") + "\n";
  if (expander.error) return {false, render_error(map, file, *expander.error, expander.error_site), notes};
  return {true, print_readable(syntax::to_token_stream(parsed.value()).range()), notes};
}

}  // namespace vantrel::tools
