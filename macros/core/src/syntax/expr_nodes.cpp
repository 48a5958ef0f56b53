// The special members of the expression, pattern and statement sum nodes
// and the Box instantiations they need, compiled once here.
// The name keeps the file beside its family in path order: the build's unity
// chunks are consecutive runs of units balanced by source size, and the three
// small node files together cost as much as a third of the core.
#include <type_traits>
#include <utility>

#include "syntax/syntax.h"

namespace vantrel::syntax {

VT_SUM_NODE_DEFINE(Member)
VT_SUM_NODE_DEFINE(Pat)
VT_SUM_NODE_DEFINE(Stmt)

// Chains (`a + b + c`, `x.f().g()`, `else if`) are copied and destroyed
// link by link, so that a chain of any length takes constant stack. The
// link of a chain node is its left operand, receiver, base, callee, cast
// operand or else branch.
namespace {

template <class E>
auto* link_of(E& e) {
  using B = std::conditional_t<std::is_const_v<E>, const Box<Expr>, Box<Expr>>;
  B* link = nullptr;
  visit(
      [&](auto& k) {
        using K = std::decay_t<decltype(k)>;
        if constexpr (std::is_same_v<K, ExprBinary> || std::is_same_v<K, ExprAssign>) {
          link = &k.left;
        } else if constexpr (std::is_same_v<K, ExprCast> || std::is_same_v<K, ExprIndex> ||
                             std::is_same_v<K, ExprTry>) {
          link = &k.expr;
        } else if constexpr (std::is_same_v<K, ExprField> || std::is_same_v<K, ExprAwait>) {
          link = &k.base;
        } else if constexpr (std::is_same_v<K, ExprMethodCall>) {
          link = &k.receiver;
        } else if constexpr (std::is_same_v<K, ExprCall>) {
          link = &k.func;
        } else if constexpr (std::is_same_v<K, ExprIf>) {
          link = &k.else_branch;
        }
      },
      e.kind);
  return link;
}

// A copy of `e` without its chain link (every other child copied whole).
// Chain kinds are listed field by field: a field added to one of them must
// be added here.
decltype(Expr::kind) copy_unlinked(const Expr& e) {
  return visit(
      [](const auto& k) -> decltype(Expr::kind) {
        using K = std::decay_t<decltype(k)>;
        if constexpr (std::is_same_v<K, ExprBinary>) {
          return ExprBinary{k.attrs, {}, k.op, k.right};
        } else if constexpr (std::is_same_v<K, ExprAssign>) {
          return ExprAssign{k.attrs, {}, k.eq, k.right};
        } else if constexpr (std::is_same_v<K, ExprCast>) {
          return ExprCast{k.attrs, {}, k.as_token, k.ty};
        } else if constexpr (std::is_same_v<K, ExprIndex>) {
          return ExprIndex{k.attrs, {}, k.bracket, k.index};
        } else if constexpr (std::is_same_v<K, ExprTry>) {
          return ExprTry{k.attrs, {}, k.question};
        } else if constexpr (std::is_same_v<K, ExprField>) {
          return ExprField{k.attrs, {}, k.dot, k.member, k.float_literal};
        } else if constexpr (std::is_same_v<K, ExprAwait>) {
          return ExprAwait{k.attrs, {}, k.dot, k.await_token};
        } else if constexpr (std::is_same_v<K, ExprMethodCall>) {
          return ExprMethodCall{k.attrs, {}, k.dot, k.method, k.turbofish, k.paren, k.args};
        } else if constexpr (std::is_same_v<K, ExprCall>) {
          return ExprCall{k.attrs, {}, k.paren, k.args};
        } else if constexpr (std::is_same_v<K, ExprIf>) {
          return ExprIf{k.attrs, k.if_token, k.cond, k.then_branch, k.else_token, {}};
        } else {
          return k;
        }
      },
      e.kind);
}

}  // namespace

Expr::Expr() = default;
Expr::Expr(Expr&&) noexcept = default;

Expr::Expr(const Expr& o) : kind(copy_unlinked(o)) {
  Expr* dst = this;
  for (const Expr* src = &o;;) {
    const Box<Expr>* from = link_of(*src);
    if (!from || !*from) break;
    Box<Expr>* to = link_of(*dst);
    *to = Box<Expr>(Expr());
    (*to)->kind = copy_unlinked(**from);
    dst = to->get();
    src = from->get();
  }
}

Expr& Expr::operator=(const Expr& o) {
  if (this != &o) *this = Expr(o);
  return *this;
}

Expr& Expr::operator=(Expr&& o) noexcept {
  if (this != &o) kind = std::move(o.kind);
  return *this;
}

Expr::~Expr() {  // NOLINT(bugprone-exception-escape): see the declaration
  Box<Expr>* link = link_of(*this);
  if (!link || !*link) return;
  Box<Expr> next = std::move(*link);
  while (next) {
    Box<Expr>* inner = link_of(*next);
    Box<Expr> after = inner ? std::move(*inner) : Box<Expr>();
    // Destroys the node, whose link is now empty.
    next = std::move(after);
  }
}

template class Box<Expr>;
template class Box<Pat>;

}  // namespace vantrel::syntax
