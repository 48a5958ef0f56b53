#include "token/copied_spacing.h"

#include <algorithm>
#include <utility>

namespace vantrel {

namespace {

// Calls `f(token, next)` for every token in [begin, end) at every depth,
// `next` being the token after it in the same stream (null for the last
// one). `T` is `Token` or `const Token`.
template <class T, class F>
void each_with_next(T* begin, T* end, F&& f) {
  // Ends of the open groups, innermost last.
  std::vector<T*> ends;
  for (T* p = begin; p != end; ++p) {
    while (!ends.empty() && ends.back() == p) ends.pop_back();
    T* limit = ends.empty() ? end : ends.back();
    T* next = p + 1 + (p->is_group() ? p->extent : 0);
    f(*p, next == limit ? nullptr : next);
    if (p->is_group()) ends.push_back(next);
  }
}

bool tracked(const Token& t) {
  return t.is_punct() && t.spacing == Spacing::Joint && !t.is_punct('\'') && !(t.span == Span::call_site());
}

}  // namespace

CopiedSpacing::CopiedSpacing(std::initializer_list<TokenRange> inputs) {
  for (TokenRange r : inputs) {
    each_with_next(r.begin(), r.end(), [&](const Token& t, const Token* next) {
      if (tracked(t)) joint_.emplace_back(t.span.id, next ? next->span.id : 0);
    });
  }
  std::sort(joint_.begin(), joint_.end());
}

void CopiedSpacing::apply(TokenStream& out) const {
  if (joint_.empty()) return;
  std::vector<Token>& toks = out.tokens_mut();
  each_with_next(toks.data(), toks.data() + toks.size(), [&](Token& t, const Token* next) {
    if (!tracked(t)) return;
    auto it = std::lower_bound(joint_.begin(), joint_.end(), std::make_pair(t.span.id, uint32_t{0}));
    if (it == joint_.end() || it->first != t.span.id) return;  // not a copy
    if (next) {
      if (next->span == t.span) return;
      for (; it != joint_.end() && it->first == t.span.id; ++it) {
        // The input continued with a token of this span (never the call site).
        if (it->second != 0 && it->second == next->span.id) return;
      }
    }
    t.spacing = Spacing::Alone;
  });
}

}  // namespace vantrel
