#include "syntax/common.h"

#include <vector>

#include "token/error.h"

namespace vantrel::syntax {

namespace detail {
namespace {
struct PendingCopy {
  void* dst;
  const void* src;
  void (*fill)(void*, const void*);
};
struct PendingDelete {
  void* p;
  void (*del)(void*);
};
thread_local bool t_copying = false;
thread_local std::vector<PendingCopy> t_copies;
thread_local bool t_destroying = false;
thread_local std::vector<PendingDelete> t_deletes;
}  // namespace

void copy_box(void* dst, const void* src, void (*fill)(void*, const void*)) {
  // The queued boxes lie inside nodes this copy has just allocated, so their
  // addresses hold until the queue is worked off.
  if (t_copying) {
    t_copies.push_back(PendingCopy{dst, src, fill});
    return;
  }
  t_copying = true;
  try {
    fill(dst, src);
    while (!t_copies.empty()) {
      const PendingCopy c = t_copies.back();
      t_copies.pop_back();
      c.fill(c.dst, c.src);
    }
  } catch (...) {
    // The boxes not yet filled stay empty; the partial copy is destroyed as usual.
    t_copies.clear();
    t_copying = false;
    throw;
  }
  t_copying = false;
}

void destroy_box(void* p, void (*del)(void*)) {
  if (t_destroying) {
    t_deletes.push_back(PendingDelete{p, del});
    return;
  }
  t_destroying = true;
  del(p);
  while (!t_deletes.empty()) {
    const PendingDelete d = t_deletes.back();
    t_deletes.pop_back();
    d.del(d.p);
  }
  t_destroying = false;
}
}  // namespace detail

Ident make_ident(std::string_view name, Span span, bool raw) {
  Token t;
  t.kind = TokenKind::Ident;
  t.text = std::string(name);
  t.span = span;
  t.raw = raw;
  return t;
}

Lifetime make_lifetime(std::string_view name, Span span) {
  if (!name.empty() && name[0] == '\'') name.remove_prefix(1);
  return Lifetime{span, syntax::make_ident(name, span)};
}

void print_token(TokenStream& ts, const Token& t) {
  if (t.is_group()) internal_error("print_token: a group is not a single token");
  ts.push(t);
}

void print_keyword(TokenStream& ts, std::string_view kw, Span span) { ts.ident(kw, span); }

void print_punct(TokenStream& ts, std::string_view op, const Punct& p) {
  for (size_t i = 0; i < op.size(); ++i) {
    ts.punct(op[i], i + 1 < op.size() ? Spacing::Joint : p.spacing, p.spans[i < p.spans.size() ? i : 0]);
  }
}

void to_tokens(const Lifetime& lt, TokenStream& ts) {
  ts.punct('\'', Spacing::Joint, lt.apostrophe);
  ts.push(lt.ident);
}

void to_tokens(const Verbatim& v, TokenStream& ts) { ts.append(v.tokens); }

}  // namespace vantrel::syntax
