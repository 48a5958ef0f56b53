#include "token/copied_spacing.h"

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
  T* p = begin;
  for (;;) {
    // Up to the end of the innermost open group: one test per token.
    for (; p != limit; ++p) {
      const TokenKind kind = p->kind;
      if (kind == TokenKind::Punct) {
        if (p->spacing == Spacing::Joint && p->span.id != 0 && p->text.id() != '\'')
          f(*p, p + 1 == limit ? nullptr : p + 1);
      } else if (kind == TokenKind::Group && p->extent != 0) {
        // A copy goes on the stack, so that `limit` itself can stay in a
        // register.
        T* const outer = limit;
        ends.push_back(outer);
        limit = p + 1 + p->extent;
      }
    }
    if (ends.empty()) return;
    limit = ends.back();
    ends.pop_back();
  }
}

}  // namespace

CopiedSpacing::CopiedSpacing(std::initializer_list<TokenRange> inputs) {
  std::vector<uint64_t> joint;
  for (TokenRange r : inputs) {
    each_tracked(r.begin(), r.end(), [&](const Token& t, const Token* next) {
      joint.push_back(uint64_t{t.span.id} << 32 | (next ? next->span.id : 0));
    });
  }
  if (joint.empty()) return;
  // At most half full: 2^bits slots.
  uint32_t bits = 4;
  while ((size_t{1} << bits) < 2 * joint.size()) ++bits;
  shift_ = 32 - bits;
  slots_.assign(size_t{1} << bits, 0);
  const size_t mask = slots_.size() - 1;
  for (const uint64_t e : joint) {
    size_t i = slot(static_cast<uint32_t>(e >> 32));
    while (slots_[i] != 0) i = (i + 1) & mask;
    slots_[i] = e;
  }
}

void CopiedSpacing::apply(TokenStream& out) const {
  if (slots_.empty()) return;
  std::vector<Token>& toks = out.tokens_mut();
  const uint64_t* const slots = slots_.data();
  const size_t mask = slots_.size() - 1;
  each_tracked(toks.data(), toks.data() + toks.size(), [&](Token& t, const Token* next) {
    // Followed by a token of its own span: a generated operator respanned
    // at it, or no copy. Either way it stays.
    if (next && next->span == t.span) return;
    const uint32_t span = t.span.id;
    bool copied = false;
    for (size_t i = slot(span); slots[i] != 0; i = (i + 1) & mask) {
      if (slots[i] >> 32 != span) continue;
      copied = true;
      // The input continued with a token of this span (never the call site).
      const auto after = static_cast<uint32_t>(slots[i]);
      if (next && after != 0 && after == next->span.id) return;
    }
    if (copied) t.spacing = Spacing::Alone;
  });
}

}  // namespace vantrel
