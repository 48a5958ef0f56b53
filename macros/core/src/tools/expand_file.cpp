#include "tools/expand_file.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "entry_points/entry_points.h"
#include "flat/edit.h"
#include "flat/parse.h"
#include "lex/lexer.h"
#include "tools/print.h"

namespace vantrel::tools {
namespace {

using flat::Kind;
using flat::NodeId;
using flat::Tree;
using syntax::ParseStream;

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

// An attribute, `#[...]` or `#![...]`, read from its tokens.
struct Attr {
  const Token* pound;
  const Token* bracket;
  bool bang;

  explicit Attr(const Token* p) : pound(p), bracket(p[1].is_punct('!') ? p + 2 : p + 1), bang(p[1].is_punct('!')) {}
  const Token* end() const { return TokenRange::next_tree(bracket); }
  TokenRange tokens() const { return {pound, end()}; }
  TokenRange body() const { return TokenRange::group_contents(bracket); }
};

bool is_path_sep(const Token* p, const Token* end) {
  return p + 1 < end && p->is_punct(':') && p->spacing == Spacing::Joint && p[1].is_punct(':');
}

// The path an attribute's contents start with (identifiers joined by `::`,
// as attribute paths are) and its form: a bare path, a path with delimited
// tokens (`list`, the group) or `path = value`.
struct Meta {
  bool leading_colon = false;
  std::vector<const Token*> segments;
  const Token* list = nullptr;
  bool name_value = false;

  explicit Meta(TokenRange body) {
    const Token* p = body.begin();
    const Token* end = body.end();
    if (is_path_sep(p, end)) {
      leading_colon = true;
      p += 2;
    }
    while (p < end && p->is_ident()) {
      segments.push_back(p++);
      if (!is_path_sep(p, end)) break;
      p += 2;
    }
    if (p < end && p->is_group()) list = p;
    name_value = p < end && p->is_punct('=');
  }

  bool is_ident(std::string_view name) const {
    return !leading_colon && segments.size() == 1 && segments[0]->is_ident(name);
  }
  // Whether the path names the attribute macro `name`: `name`,
  // `vantrel::name` or `::vantrel::name`.
  bool names_macro(std::string_view name) const {
    return is_ident(name) || (segments.size() == 2 && segments[0]->is_ident("vantrel") && segments[1]->is_ident(name));
  }
  TokenRange list_tokens() const { return TokenRange::group_contents(list); }
};

// The attributes among the direct children of `id`, in order.
std::vector<Attr> attrs_of(const Tree& t, NodeId id) {
  std::vector<Attr> out;
  for (NodeId c : t.children(id)) {
    if (t[c].kind == Kind::Attribute) out.emplace_back(t.tokens(c).begin());
  }
  return out;
}

// The fields of a struct or variant node, if it has any.
std::vector<NodeId> fields_of(const Tree& t, NodeId id) {
  std::vector<NodeId> out;
  for (NodeId c : t.children(id)) {
    if (t[c].kind != Kind::FieldsNamed && t[c].kind != Kind::FieldsUnnamed) continue;
    for (NodeId f : t.children(c)) {
      if (t[f].kind == Kind::Field) out.push_back(f);
    }
  }
  return out;
}

std::vector<NodeId> variants_of(const Tree& t, NodeId id) {
  std::vector<NodeId> out;
  for (NodeId c : t.children(id)) {
    if (t[c].kind == Kind::Variant) out.push_back(c);
  }
  return out;
}

// The nodes whose attributes carry the helper attributes of an item: its
// fields for a struct, its variants and their fields for an enum.
std::vector<NodeId> helper_sites(const Tree& t, NodeId item) {
  if (t[item].kind == Kind::ItemStruct) return fields_of(t, item);
  std::vector<NodeId> out;
  if (t[item].kind != Kind::ItemEnum) return out;
  for (NodeId v : variants_of(t, item)) {
    out.push_back(v);
    for (NodeId f : fields_of(t, v)) out.push_back(f);
  }
  return out;
}

// The first attribute of `attrs` invoking the macro `name`, if any.
std::optional<Attr> find_macro_attr(const std::vector<Attr>& attrs, std::string_view name) {
  for (const Attr& a : attrs) {
    if (!a.bang && Meta(a.body()).names_macro(name)) return a;
  }
  return std::nullopt;
}

bool is_our_derive(const Attr& a) {
  Meta m(a.body());
  if (m.list == nullptr || !m.is_ident("derive")) return false;
  std::string text;
  for (const Token& t : m.list_tokens()) text += t.text;
  return text == "::vantrel::__private::__VantrelInternalDerive";
}

bool is_pin(const Attr& a) { return !a.bang && Meta(a.body()).is_ident("pin"); }

// A closure without parameters written `||` gets its bars printed apart,
// `| |`, the form every closure's bars are printed in: both become `|`
// alone. `tokens` is the buffer `t` was parsed from.
void part_closure_bars(const Tree& t, TokenStream& tokens) {
  Token* base = tokens.tokens_mut().data();
  for (NodeId id = 0; id < t.size(); ++id) {
    if (t[id].kind != Kind::ExprClosure) continue;
    const Token* end = t.tokens(id).end();
    for (const Token* p : t.own_tokens(id)) {
      if (!p->is_punct('|')) continue;
      if (p->spacing == Spacing::Joint && p + 1 < end && p[1].is_punct('|')) {
        Token* bars = base + (p - t.base());
        bars[0].spacing = Spacing::Alone;
        bars[1].spacing = Spacing::Alone;
      }
      break;
    }
  }
}

// `tokens`, parsed whole as one item into a tree of its own; the item is
// the tree's last node.
struct ParsedItem {
  TokenStream tokens;
  Tree tree;
  explicit ParsedItem(TokenStream ts) : tokens(std::move(ts)), tree(tokens.range()) {}
  NodeId item() const { return tree.last(); }
};

Status parse_whole_item(ParsedItem& p) {
  ParseStream ps(p.tokens.range());
  VT_CHECK(flat::parse_item(ps, p.tree));
  return ps.expect_end();
}

// `#[cfg_attr(predicate, attr, ...)]`: the predicate and the attributes it
// applies, as the tokens inside the brackets of each.
struct CfgAttr {
  TokenRange predicate;
  std::vector<TokenRange> attrs;
};

std::optional<CfgAttr> split_cfg_attr(const Attr& a) {
  if (a.bang) return std::nullopt;
  Meta m(a.body());
  if (m.list == nullptr || !m.is_ident("cfg_attr")) return std::nullopt;
  std::vector<TokenRange> parts = split_commas(m.list_tokens());
  if (parts.size() < 2 || parts[0].empty()) return std::nullopt;
  CfgAttr out{parts[0], {}};
  for (size_t i = 1; i < parts.size(); ++i) {
    if (!parts[i].empty()) out.attrs.push_back(parts[i]);
  }
  return out;
}

// The attribute `#[body]`, with the pound and brackets of `site`; nothing
// when `body` is not an attribute's contents.
std::optional<TokenStream> make_attr(TokenRange body, const Attr& site) {
  TokenStream ts;
  ts.punct('#', Spacing::Alone, site.pound->span);
  size_t g = ts.open_group(Delimiter::Bracket, site.bracket->span, site.bracket->span_close);
  ts.append(body);
  ts.close_group(g);
  Tree t(ts.range());
  ParseStream ps(ts.range());
  if (!flat::parse_outer_attr(ps, t).ok() || !ps.expect_end().ok()) return std::nullopt;
  return ts;
}

// Whether the cfg_attr `a` applies the macro `name`, at any depth of
// cfg_attr inside cfg_attr (searched with a work list, not recursion).
bool cfg_attr_applies(const Attr& a, std::string_view name) {
  std::vector<TokenStream> work;
  work.emplace_back().append(a.tokens());
  while (!work.empty()) {
    TokenStream next = std::move(work.back());
    work.pop_back();
    Attr at(next.range().begin());
    std::optional<CfgAttr> cfg = split_cfg_attr(at);
    if (!cfg) continue;
    for (TokenRange body : cfg->attrs) {
      std::optional<TokenStream> inner = make_attr(body, at);
      if (!inner) continue;
      if (Meta(body).names_macro(name)) return true;
      work.push_back(std::move(*inner));
    }
  }
  return false;
}

// Replaces each `#[cfg_attr(P, ...)]` of `attrs` whose predicate is `pred`
// (token for token) by the attributes it applies.
void apply_cfg_attrs(const std::vector<Attr>& attrs, TokenRange pred, flat::Edits& edits) {
  for (const Attr& a : attrs) {
    std::optional<CfgAttr> cfg = split_cfg_attr(a);
    if (!cfg || !same_tokens(cfg->predicate, pred)) continue;
    TokenStream with;
    for (TokenRange body : cfg->attrs) {
      if (std::optional<TokenStream> made = make_attr(body, a)) with.append(std::move(*made));
    }
    edits.replace(a.pound, a.end(), std::move(with));
  }
}

// An item's expansion in place of its tokens in the file.
struct Replacement {
  const Token* begin;
  const Token* end;
  TokenStream with;
};

// Expands the marked items of a parsed file. The tree is in postorder, so
// walking its nodes in order meets the items inside an item before the item
// itself, in source order: an item's expansion sees the expansions inside
// it, as the compiler expands them, and no stack grows with the nesting.
class Expander {
 public:
  // The first user error, and the attribute whose expansion raised it (where
  // an error at the call site is shown).
  std::optional<Error> error;
  Error error_site{};
  // Notes for the reader: an error value's message and span, shown as a
  // note.
  std::vector<Error> notes;

  explicit Expander(const Tree& tree) : tree_(tree) {}

  void run() {
    for (NodeId id = 0; id < tree_.size() && !error; ++id) {
      if (is_item(tree_[id].kind)) visit_item(id);
    }
  }

  // The tokens of `file` with every expansion in place.
  TokenStream output(TokenRange file) {
    flat::Edits edits;
    for (Replacement& r : done_) edits.replace(r.begin, r.end, std::move(r.with));
    done_.clear();
    TokenStream out;
    out.reserve(file.flat_size());
    edits.emit(file, out);
    return out;
  }

 private:
  const Tree& tree_;
  // The expansions so far, in source order, none inside another.
  std::vector<Replacement> done_;

  void visit_item(NodeId id) {
    // The item is read from the file until a cfg_attr is applied to it,
    // then from its tokens with the attributes applied.
    const Tree* t = &tree_;
    NodeId item = id;
    std::unique_ptr<ParsedItem> resolved;
    std::vector<Attr> attrs = attrs_of(*t, item);
    // A cfg_attr nested in a resolved one is an attribute of the item next.
    while (!find_macro_attr(attrs, "vantrel") && !find_macro_attr(attrs, "pinned_drop")) {
      std::optional<TokenStream> next = resolve_cfg_attr(*t, item, attrs, "vantrel", resolved == nullptr);
      if (!next) next = resolve_cfg_attr(*t, item, attrs, "pinned_drop", resolved == nullptr);
      if (!next) return;
      auto p = std::make_unique<ParsedItem>(std::move(*next));
      Status parsed = parse_whole_item(*p);
      if (!parsed) internal_error("an item does not parse once its cfg_attr is applied: " + parsed.error().message);
      resolved = std::move(p);
      t = &resolved->tree;
      item = resolved->item();
      attrs = attrs_of(*t, item);
    }
    std::optional<TokenStream> with;
    if (std::optional<Attr> at = find_macro_attr(attrs, "vantrel")) {
      with = expand_vantrel(*t, item, *at, resolved == nullptr);
    } else if (std::optional<Attr> pd = find_macro_attr(attrs, "pinned_drop")) {
      with = expand_pinned_drop(*t, item, *pd, resolved == nullptr);
    }
    if (!with) return;
    TokenRange range = tree_.tokens(id);
    // The expansions inside the item are part of its own now.
    while (!done_.empty() && done_.back().begin >= range.begin()) done_.pop_back();
    done_.push_back(Replacement{range.begin(), range.end(), std::move(*with)});
  }

  // The tokens of `item` with `edits` applied and, when it is read from the
  // file, the expansions inside it.
  TokenStream emit_item(const Tree& t, NodeId item, flat::Edits& edits, bool from_file) const {
    TokenRange range = t.tokens(item);
    if (from_file) {
      for (size_t i = done_.size(); i > 0 && done_[i - 1].begin >= range.begin(); --i) {
        edits.replace(done_[i - 1].begin, done_[i - 1].end, done_[i - 1].with);
      }
    }
    TokenStream out;
    out.reserve(range.flat_size());
    edits.emit(range, out);
    return out;
  }

  // An item whose macro comes from `#[cfg_attr(P, ..., macro, ...)]` is
  // expanded as if P held, with a note saying so: the cfg_attr of P on the
  // item, its fields and variants apply their attributes (so that
  // `#[cfg_attr(P, pin)]` marks its field). The item's tokens so changed,
  // when such an attribute was found.
  std::optional<TokenStream> resolve_cfg_attr(const Tree& t, NodeId item, const std::vector<Attr>& attrs,
                                              std::string_view name, bool from_file) {
    for (const Attr& a : attrs) {
      if (!cfg_attr_applies(a, name)) continue;
      TokenStream pred;
      pred.append(split_cfg_attr(a)->predicate);
      notes.push_back(Error{"#[" + std::string(name) + "] expanded as if `" + print_inline(pred) +
                                "` held: the compiler applies it only under that cfg",
                            a.pound->span, a.bracket->span_close});
      flat::Edits edits;
      apply_cfg_attrs(attrs, pred, edits);
      for (NodeId site : helper_sites(t, item)) apply_cfg_attrs(attrs_of(t, site), pred, edits);
      return emit_item(t, item, edits, from_file);
    }
    return std::nullopt;
  }

  // The macro's arguments and the item without the attribute `a`, or
  // nothing (with the error set) for the unsupported `#[attr = value]`
  // form.
  std::optional<std::pair<TokenStream, TokenStream>> take_attr(const Tree& t, NodeId item, const Attr& a,
                                                               bool from_file) {
    error_site = Error{"", a.pound->span, a.bracket->span_close};
    Meta meta(a.body());
    TokenStream args;
    if (meta.list != nullptr) {
      args.append(meta.list_tokens());
    } else if (meta.name_value) {
      error = Error{"key-value macro attributes are not supported", error_site.start, error_site.end};
      return std::nullopt;
    }
    flat::Edits edits;
    edits.remove(a.pound, a.end());
    return std::make_pair(std::move(args), emit_item(t, item, edits, from_file));
  }

  // Records the error at the front of an expansion's output, if any.
  bool failed(const TokenStream& out) {
    error = leading_compile_error(out.range());
    return error.has_value();
  }

  std::optional<TokenStream> expand_vantrel(const Tree& t, NodeId item, const Attr& a, bool from_file) {
    auto taken = take_attr(t, item, a, from_file);
    if (!taken) return std::nullopt;
    TokenStream out = entry_points::vantrel(taken->first, std::move(taken->second));
    if (failed(out)) return std::nullopt;
    ParsedItem with_derive(std::move(out));
    Status parsed = parse_whole_item(with_derive);
    if (!parsed) internal_error("the output of #[vantrel] does not parse: " + parsed.error().message);
    part_closure_bars(with_derive.tree, with_derive.tokens);
    const Tree& ot = with_derive.tree;
    const NodeId it = with_derive.item();
    std::vector<Attr> attrs = attrs_of(ot, it);
    // The compiler hands the derive the item without the derive attribute.
    flat::Edits without_derive;
    for (const Attr& d : attrs) {
      if (is_our_derive(d)) without_derive.remove(d.pound, d.end());
    }
    TokenStream derive_input;
    without_derive.emit(with_derive.tokens.range(), derive_input);
    TokenStream generated = entry_points::vantrel_internal_derive(std::move(derive_input));
    if (failed(generated)) return std::nullopt;
    // The item as the compiler keeps it once the derive has run: without
    // the derive attribute and the inert `pin` attributes the derive
    // consumed.
    flat::Edits helpers;
    for (const Attr& h : attrs) {
      if (is_pin(h) || is_our_derive(h)) helpers.remove(h.pound, h.end());
    }
    for (NodeId site : helper_sites(ot, it)) {
      for (const Attr& h : attrs_of(ot, site)) {
        if (is_pin(h)) helpers.remove(h.pound, h.end());
      }
    }
    TokenStream kept;
    helpers.emit(with_derive.tokens.range(), kept);
    kept.append(tidy_generated(generated.range()));
    return kept;
  }

  std::optional<TokenStream> expand_pinned_drop(const Tree& t, NodeId item, const Attr& a, bool from_file) {
    auto taken = take_attr(t, item, a, from_file);
    if (!taken) return std::nullopt;
    TokenStream out = entry_points::pinned_drop(taken->first, std::move(taken->second));
    if (failed(out)) return std::nullopt;
    return tidy_generated(out.range());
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
  const TokenRange all = tokens.value().range();
  Tree tree(all);
  ParseStream ps(all);
  Status parsed = flat::parse_file(ps, tree);
  if (parsed) parsed = ps.expect_end();
  if (!parsed) return {false, render_error(map, file, parsed.error(), Error{}), ""};
  part_closure_bars(tree, tokens.value());
  Expander expander(tree);
  expander.run();
  std::string notes;
  for (const Error& note : expander.notes) notes += render_error(map, file, note, Error{}, "note") + "\n";
  if (expander.error) return {false, render_error(map, file, *expander.error, expander.error_site), notes};
  return {true, print_readable(expander.output(all).range()), notes};
}

}  // namespace vantrel::tools
