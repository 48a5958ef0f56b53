#include "token/copied_spacing.h"

#include <algorithm>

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
    if (p->kind == TokenKind::Punct && p->spacing == Spacing::Joint && p->span.id != 0 && p->text.id() != '\'') {
      f(*p, p + 1 == limit ? nullptr : p + 1);
    }
  }
}

}  // namespace

CopiedSpacing::CopiedSpacing(std::initializer_list<TokenRange> inputs) {
  for (TokenRange r : inputs) {
    each_tracked(r.begin(), r.end(), [&](const Token& t, const Token* next) {
      joint_.push_back(uint64_t{t.span.id} << 32 | (next ? next->span.id : 0));
    });
  }
  std::sort(joint_.begin(), joint_.end());
}

void CopiedSpacing::apply(TokenStream& out) const {
  if (joint_.empty()) return;
  std::vector<Token>& toks = out.tokens_mut();
  const uint64_t* const joint = joint_.data();
  const size_t count = joint_.size();
  each_tracked(toks.data(), toks.data() + toks.size(), [&](Token& t, const Token* next) {
    // The first entry of the span, by halving.
    const uint64_t key = uint64_t{t.span.id} << 32;
    size_t lo = 0, n = count;
    while (n > 0) {
      const size_t half = n / 2;
      if (joint[lo + half] < key) {
        lo += half + 1;
        n -= half + 1;
      } else {
        n = half;
      }
    }
    if (lo == count || joint[lo] >> 32 != t.span.id) return;  // not a copy
    if (next) {
      if (next->span == t.span) return;
      for (; lo < count && joint[lo] >> 32 == t.span.id; ++lo) {
        // The input continued with a token of this span (never the call site).
        const auto after = static_cast<uint32_t>(joint[lo]);
        if (after != 0 && after == next->span.id) return;
      }
    }
    t.spacing = Spacing::Alone;
  });
}

}  // namespace vantrel
