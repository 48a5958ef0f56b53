#include "utils/replace_receiver.h"

#include "utils/respan.h"

namespace vantrel::utils {

bool contains_fn(TokenRange tokens) {
  // The flat layout holds every nesting level in one array, so a linear scan
  // covers all depths.
  for (const Token& t : tokens) {
    if (t.is_ident("fn")) return true;
  }
  return false;
}

bool prepend_underscore_to_self(Token& ident) {
  if (!ident.is_ident("self")) return false;
  ident.text = "__self";
  return true;
}

namespace {

// Token-level replacement inside macro arguments. `self_tokens` is the self
// type as printed; each `Self` gets a copy respanned at that `Self`. Returns
// the rewritten stream when something changed. Iterative over the flat
// layout, so nesting depth costs no stack.
[[maybe_unused]] bool rewrite_tokens(TokenRange in, TokenStream& out, const TokenStream& self_tokens) {
  struct Frame {
    const Token* end;
    size_t out_group;
  };
  std::vector<Frame> frames;
  bool modified = false;
  const Token* p = in.begin();
  const Token* end = in.end();
  for (;;) {
    while (p == end && !frames.empty()) {
      out.close_group(frames.back().out_group);
      end = frames.back().end;
      frames.pop_back();
    }
    if (p == end) break;
    const Token& t = *p;
    if (t.is_group()) {
      frames.push_back({end, out.open_group(t.delim, t.span)});
      end = TokenRange::next_tree(p);
      ++p;
      continue;
    }
    if (!t.is_ident()) {
      out.push(t);
      ++p;
      continue;
    }
    Token id = t;
    if (prepend_underscore_to_self(id)) modified = true;
    if (!id.is_ident("Self")) {
      out.push(id);
      ++p;
      continue;
    }
    modified = true;
    const Span s = id.span;
    TokenStream ty = respan_tokens(self_tokens, s);
    const Token* next = p + 1;
    if (next != end && next->is_punct(':') && next->spacing == Spacing::Joint) {
      const Token* after = next + 1;
      if (after != end && after->is_punct(':')) {
        out.punct('<', Spacing::Alone, s);
        out.append(std::move(ty));
        out.punct('>', Spacing::Alone, s);
      } else {
        out.append(std::move(ty));
      }
      out.push(*next);
      p = next + 1;
    } else {
      out.append(std::move(ty));
      p = next;
    }
  }
  return modified;
}

}  // namespace

}  // namespace vantrel::utils
