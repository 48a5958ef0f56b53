#include "token/copied_spacing.h"

#include <algorithm>
#include <utility>

namespace vantrel {

namespace {

// Calls `f(token, next)` for every joint punctuation token in [begin, end)
// at every depth but `'` and those at the call site, `next` being the
// token after it in the same stream (null for the last one). `T` is
// `Token` or `const Token`. The ends of the enclosing
// groups are kept on a stack only at group boundaries; an empty group
// opens nothing. The fields are read directly, so that the walk stays a
// plain loop when the core is built without inlining.
template <class T, class F>
void each_tracked(T* begin, T* end, F&& f) {
  std::vector<T*> ends;  // the limits of the enclosing groups, outermost first
  T* limit = end;        // the end of the innermost open group
  for (T* p = begin; p != end; ++p) {
    while (p == limit) {
      limit = ends.back();
      ends.pop_back();
    }
    if (p->kind == TokenKind::Group) {
      if (p->extent != 0) {
        ends.push_back(limit);
        limit = p + 1 + p->extent;
      }
      continue;
    }
    if (p->kind == TokenKind::Punct && p->spacing == Spacing::Joint && p->span.id != 0 &&
        !(p->text == Text::of_char('\''))) {
      f(*p, p + 1 == limit ? nullptr : p + 1);
    }
  }
}

}  // namespace

CopiedSpacing::CopiedSpacing(std::initializer_list<TokenRange> inputs) {
  for (TokenRange r : inputs) {
    each_tracked(r.begin(), r.end(),
                 [&](const Token& t, const Token* next) { joint_.emplace_back(t.span.id, next ? next->span.id : 0); });
  }
  std::sort(joint_.begin(), joint_.end());
}

void CopiedSpacing::apply(TokenStream& out) const {
  if (joint_.empty()) return;
  std::vector<Token>& toks = out.tokens_mut();
  each_tracked(toks.data(), toks.data() + toks.size(), [&](Token& t, const Token* next) {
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
