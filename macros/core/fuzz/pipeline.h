// The road a macro call takes through the compiler, for the fuzz targets and
// the robustness tests: Rust text is lexed, encoded into the boundary's
// buffer format, expanded by vantrel_expand and decoded again; a successful
// #[vantrel] expansion is followed by the derive the compiler would run on
// its output. `check_output` states what every expansion's output must
// satisfy, whatever the input.
//
// Input texts of the #[vantrel] and #[pinned_drop] targets hold the
// attribute's arguments on their first line and the item after it; the
// derive takes the whole text as its item.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "entry_points/abi.h"
#include "lex/lexer.h"
#include "lex/source_map.h"
#include "syntax/syntax.h"
#include "token/error.h"
#include "token/token.h"

namespace vantrel::fuzz {

// What vantrel_expand returned.
struct Expansion {
  int status = VANTREL_INTERNAL_ERROR;
  std::string message;  // status VANTREL_INTERNAL_ERROR: the panic message
  TokenStream tokens;   // status VANTREL_OK: the decoded output
  bool ok() const { return status == VANTREL_OK; }
};

// One macro call through the C ABI, exactly as the Rust bridge makes it.
inline Expansion expand_abi(uint32_t macro, TokenRange args, TokenRange input) {
  const std::vector<uint8_t> a = abi::encode(args);
  const std::vector<uint8_t> in = abi::encode(input);
  VantrelBuffer out{nullptr, 0, nullptr};
  Expansion e;
  e.status = vantrel_expand(macro, a.data(), a.size(), in.data(), in.size(), &out);
  if (e.status == VANTREL_OK) {
    // Copies of input trees resolve against the inputs, as the bridge does.
    const abi::InputIndex inputs{args, input};
    e.tokens = abi::decode(out.data, out.len, &inputs);
  } else {
    e.message.assign(reinterpret_cast<const char*>(out.data), out.len);
  }
  vantrel_buffer_free(&out);
  return e;
}

// True when `t` starts `#[derive(::vantrel::__private::__VantrelInternalDerive)]`.
inline bool is_internal_derive_attr(const Token* t, const Token* end) {
  if (end - t < 2 || !t[0].is_punct('#') || !t[1].is_group(Delimiter::Bracket)) return false;
  lex::SourceMap map;
  auto want = lex::lex("derive(::vantrel::__private::__VantrelInternalDerive)", map);
  return want.ok() && same_tokens(TokenRange::group_contents(t + 1), want.value().range());
}

// What the compiler hands the derive: the attribute stage's output without
// the derive attribute itself. Null when the output holds no such attribute.
inline std::optional<TokenStream> derive_input(TokenRange attribute_output) {
  TokenStream rest;
  bool found = false;
  for (const Token* t = attribute_output.begin(); t != attribute_output.end();) {
    if (!found && is_internal_derive_attr(t, attribute_output.end())) {
      found = true;
      t = TokenRange::next_tree(TokenRange::next_tree(t));
      continue;
    }
    const Token* next = TokenRange::next_tree(t);
    rest.append(TokenRange(t, next));
    t = next;
  }
  if (!found) return std::nullopt;
  return rest;
}

// A lexed call: arguments and input share one source map, arguments first,
// as the bridge numbers spans.
struct Call {
  lex::SourceMap map;
  TokenStream args;
  TokenStream input;
};

// Lexes `text` for `macro`: for the attributes, the first line is `args`.
// Null when either part does not lex.
inline std::optional<Call> lex_call(uint32_t macro, std::string_view text) {
  std::string_view args_text;
  std::string_view input_text = text;
  if (macro != VANTREL_MACRO_DERIVE) {
    const size_t nl = text.find('\n');
    args_text = text.substr(0, nl);
    input_text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
  }
  std::optional<Call> call(std::in_place);
  auto a = lex::lex(args_text, call->map, "args");
  if (!a.ok()) return std::nullopt;
  auto in = lex::lex(input_text, call->map, "input");
  if (!in.ok()) return std::nullopt;
  call->args = std::move(a).value();
  call->input = std::move(in).value();
  return call;
}

// The expansions of one call: the macro's own and, for a #[vantrel] that
// succeeded, the derive the compiler runs on its output.
struct Pipeline {
  Expansion first;
  std::optional<Expansion> derive;
};

inline Pipeline run_pipeline(uint32_t macro, TokenRange args, TokenRange input) {
  Pipeline p;
  p.first = expand_abi(macro, args, input);
  if (macro == VANTREL_MACRO_VANTREL && p.first.ok()) {
    if (auto d = derive_input(p.first.tokens)) p.derive = expand_abi(VANTREL_MACRO_DERIVE, TokenRange(), *d);
  }
  return p;
}

// The length of the compile-error form at `t`, `compile_error!{"..."}`
// (four flat tokens), or 0 when `t` does not start one.
inline size_t compile_error_at(const Token* t, const Token* end) {
  if (end - t < 4) return 0;
  const bool ok = t[0].is_ident("compile_error") && t[1].is_punct('!') && t[2].is_group(Delimiter::Brace) &&
                  t[2].extent == 1 && t[3].is_literal() && t[3].text.size() > 2 && t[3].text.front() == '"' &&
                  t[3].text.back() == '"';
  return ok ? 4 : 0;
}

// Invisible groups printed as their contents: what re-lexing printed text
// can give back.
inline TokenStream flatten_invisible(TokenRange r) {
  TokenStream out;
  std::vector<size_t> open;  // indices in `out` of copied groups, innermost last
  std::vector<const Token*> ends;
  std::vector<bool> kept;
  for (const Token* t = r.begin(); t != r.end(); ++t) {
    while (!ends.empty() && ends.back() == t) {
      if (kept.back()) {
        out.close_group(open.back());
        open.pop_back();
      }
      ends.pop_back();
      kept.pop_back();
    }
    if (t->is_group()) {
      ends.push_back(t + 1 + t->extent);
      kept.push_back(t->delim != Delimiter::None);
      if (kept.back()) open.push_back(out.open_group(t->delim, t->span));
    } else {
      out.push(*t);
    }
  }
  while (!ends.empty()) {
    if (kept.back()) {
      out.close_group(open.back());
      open.pop_back();
    }
    ends.pop_back();
    kept.pop_back();
  }
  return out;
}

// Empty when `out`, the output of `macro`, is well-formed; otherwise what is
// wrong with it. Well-formed: at top level either no compile-error form, or
// exactly one making up the whole output (for #[pinned_drop], followed by
// the placeholder impl); and the printed text lexes back to the same trees.
inline std::string check_output(uint32_t macro, TokenRange out) {
  size_t errors = 0;
  const Token* first_error = nullptr;
  for (const Token* t = out.begin(); t != out.end(); t = TokenRange::next_tree(t)) {
    if (compile_error_at(t, out.end()) != 0) {
      ++errors;
      if (first_error == nullptr) first_error = t;
    }
  }
  if (errors > 1) return "more than one compile error";
  if (errors == 1) {
    if (first_error != out.begin()) return "a compile error after other tokens";
    const TokenRange rest(out.begin() + compile_error_at(out.begin(), out.end()), out.end());
    if (macro == VANTREL_MACRO_PINNED_DROP) {
      if (!rest.empty() && !syntax::parse_all<syntax::ItemImpl>(rest).ok()) {
        return "the placeholder after the compile error is not an impl block";
      }
    } else if (!rest.empty()) {
      return "tokens beside the compile error";
    }
  }
  // After a space, so that a leading `#!` cannot read as a shebang line.
  const std::string printed = " " + to_string(out);
  lex::SourceMap map;
  auto relexed = lex::lex(printed, map);
  if (!relexed.ok()) return "the printed output does not lex: " + relexed.error().message;
  if (!same_tokens(relexed.value().range(), flatten_invisible(out).range())) {
    return "the printed output lexes to other tokens";
  }
  return {};
}

// Print, parse, print: empty when a file that parsed prints to tokens that
// parse again and print the same; otherwise what went wrong.
inline std::string check_reparse(TokenRange tokens) {
  auto file = syntax::parse_all<syntax::File>(tokens);
  if (!file.ok()) return {};
  const TokenStream once = syntax::to_token_stream(file.value());
  auto again = syntax::parse_all<syntax::File>(once.range());
  if (!again.ok()) return "printed syntax does not parse again: " + again.error().message;
  const TokenStream twice = syntax::to_token_stream(again.value());
  if (!same_tokens(once.range(), twice.range())) return "print, parse, print is not stable";
  return {};
}

}  // namespace vantrel::fuzz
