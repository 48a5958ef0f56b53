// Default traversal of expression nodes: every child in source order.
#include <type_traits>
#include <vector>

#include "syntax/expr.h"
#include "syntax/expr_internal.h"
#include "syntax/pat.h"
#include "syntax/stmt.h"
#include "syntax/visit_mut.h"

namespace vantrel::syntax {

namespace {
void visit_opt(VisitMut& v, Box<Expr>& e) {
  if (e) v.visit_expr(*e);
}
void visit_exprs(VisitMut& v, Punctuated<Expr>& list) {
  for (Expr& e : list) v.visit_expr(e);
}

// Chains are visited by a loop. A chain node's default traversal ends with
// `visit_link`: its inner link (left operand, receiver, base, callee, cast
// operand, else branch), then `Rest`, what follows the link in source order.
// When the node is the one a running loop is visiting, both are queued for
// that loop instead of visited from here, so a chain of any length takes
// constant stack; the order of visits stays source order.
struct Work {
  Expr* expr;  // visit this expression, or else
  void* node;  // run `rest` on this chain node
  void (*rest)(VisitMut&, void*);
};

using WorkList = detail::SmallStack<Work, 16>;

// The address is that of the alternative inside the variant, the same object visit_expr_mut hands
// on as `n`. That is why visit_link can compare it with `&node` to tell whether the running loop
// is visiting exactly this node.
const void* kind_address(Expr& e) {
  return visit([](auto& k) -> const void* { return &k; }, e.kind);
}

// Erases the node type, so one stack can hold steps for different kinds of chain node. The cast
// needs a pointer made from a K, which visit_link ensures by pushing `&node` together with rest_of
// for the same K.
template <class K, void (*Rest)(VisitMut&, K&)>
void rest_of(VisitMut& v, void* node) {
  Rest(v, *static_cast<K*>(node));
}

}  // namespace

namespace detail {
// In `a + b + c` the outer node has `a + b` as its left operand. Its visit starts a loop with
// [rest of outer, `a + b`]. Popping `a + b` visits the inner node, which queues its own two steps
// and returns, leaving [rest of outer, rest of inner, `a`]. The pops then visit a, b and c in that
// order.
struct ChainVisit {
  template <class K, void (*Rest)(VisitMut&, K&)>
  static void visit_link(VisitMut& v, K& node, Box<Expr>& link) {
    if (!link) {
      Rest(v, node);
      return;
    }
    // Another chain node may be waiting to hand its link over (this node
    // is in its condition, say): it still may once this loop is done.
    const void* outer = v.chain_node_;
    v.chain_node_ = nullptr;
    WorkList own;
    auto* work = static_cast<WorkList*>(v.chain_work_);
    // The first chain lends its local stack to the loops nested in it; those find chain_work_ set
    // and push above the entries already there.
    if (!work) {
      work = &own;
      v.chain_work_ = &own;
    }
    // The stack is last in, first out, so the rest goes in before the link to come out after it.
    // Entries are plain pointers: the node and its link must stay where they are until both are
    // popped.
    work->push(Work{nullptr, &node, &rest_of<K, Rest>});
    work->push(Work{link.get(), nullptr, nullptr});
    // The loop that is visiting this node pops the two entries, so they must stay on the stack and
    // the cleanup below must not be set up.
    if (outer == &node) return;
    // Entries below `base` belong to outer loops. With 3 waiting, the two pushes make 5 and `base`
    // is 3, so this loop ends once its own steps are used up.
    const size_t base = work->size() - 2;
    // Runs on normal return and also when a visit throws; then shrink drops the steps not reached,
    // which an outer loop could otherwise pick up.
    struct Restore {
      VisitMut& v;
      WorkList* work;
      WorkList* own;
      size_t base;
      const void* outer;
      ~Restore() {
        work->shrink(base);
        v.chain_node_ = outer;
        // `own` ends with this call, so the visitor must not keep a pointer to it. Being declared
        // before `restore`, it is still alive while this destructor runs.
        if (work == own) v.chain_work_ = nullptr;
      }
    } restore{v, work, &own, base, outer};
    while (work->size() > base) {
      // Copied before the pop, because the visit below pushes onto the same stack and may reuse
      // the slot.
      const Work w = work->back();
      work->pop();
      if (w.expr) {
        // If this is a chain node and its default traversal runs, its visit_link finds the mark
        // and queues; other expressions leave the mark unused.
        v.chain_node_ = kind_address(*w.expr);
        v.visit_expr(*w.expr);
      } else {
        // A leaf visited just before leaves its mark behind, since no visit_link cleared it. What
        // the rest visits is not this loop's link and must find no mark.
        v.chain_node_ = nullptr;
        w.rest(v, w.node);
      }
    }
  }
};
}  // namespace detail

namespace {

// Call this as the last step of a default traversal: inside a running loop it returns with the
// link and the rest still queued, so anything after it would be visited too early.
template <class K, void (*Rest)(VisitMut&, K&)>
void visit_link(VisitMut& v, K& node, Box<Expr>& link) {
  detail::ChainVisit::visit_link<K, Rest>(v, node, link);
}

// Nodes that end with their link still need a second step, since visit_link queues a pair. There
// is one for each such node type because Rest is typed by its node.
void no_rest(VisitMut&, ExprTry&) {}
void no_rest_await(VisitMut&, ExprAwait&) {}
void no_rest_if(VisitMut&, ExprIf&) {}
// Only the left side is flattened. The right operand is visited by a plain call, so depth on that
// side takes call stack; `a = b = c`, which groups as `a = (b = c)`, is such a case for
// assign_rest.
void binary_rest(VisitMut& v, ExprBinary& n) { visit_opt(v, n.right); }
void assign_rest(VisitMut& v, ExprAssign& n) { visit_opt(v, n.right); }
void call_rest(VisitMut& v, ExprCall& n) { visit_exprs(v, n.args); }
void cast_rest(VisitMut& v, ExprCast& n) {
  if (n.ty) v.visit_type(*n.ty);
}
void field_rest(VisitMut& v, ExprField& n) { v.visit_member(n.member); }
void index_rest(VisitMut& v, ExprIndex& n) { visit_opt(v, n.index); }
// In `a.b::<T>(c)` the receiver `a` has been visited by now; T and then c follow. The method name
// is not passed to the visitor.
void method_call_rest(VisitMut& v, ExprMethodCall& n) {
  if (n.turbofish) v.visit_angle_bracketed_generic_arguments(*n.turbofish);
  visit_exprs(v, n.args);
}
}  // namespace

// Points at the `attrs` list inside whichever node is held, so the pointer ends with that node.
// Verbatim has no such list and yields null, which callers must test for. The `inner_attrs` of a
// `match` are not reached through this.
std::vector<Attribute>* Expr::attrs() {
  return visit(
      [](auto& node) -> std::vector<Attribute>* {
        if constexpr (std::is_same_v<std::decay_t<decltype(node)>, Verbatim>) {
          return nullptr;
        } else {
          return &node.attrs;
        }
      },
      kind);
}

// Compound assignments such as `+=` count as binary operators, while plain `=` has no kind here.
// The views refer to literals and so stay valid.
std::string_view binop_text(BinOpKind k) {
  switch (k) {
    case BinOpKind::Add: return "+";
    case BinOpKind::Sub: return "-";
    case BinOpKind::Mul: return "*";
    case BinOpKind::Div: return "/";
    case BinOpKind::Rem: return "%";
    case BinOpKind::And: return "&&";
    case BinOpKind::Or: return "||";
    case BinOpKind::BitXor: return "^";
    case BinOpKind::BitAnd: return "&";
    case BinOpKind::BitOr: return "|";
    case BinOpKind::Shl: return "<<";
    case BinOpKind::Shr: return ">>";
    case BinOpKind::Eq: return "==";
    case BinOpKind::Lt: return "<";
    case BinOpKind::Le: return "<=";
    case BinOpKind::Ne: return "!=";
    case BinOpKind::Ge: return ">=";
    case BinOpKind::Gt: return ">";
    case BinOpKind::AddAssign: return "+=";
    case BinOpKind::SubAssign: return "-=";
    case BinOpKind::MulAssign: return "*=";
    case BinOpKind::DivAssign: return "/=";
    case BinOpKind::RemAssign: return "%=";
    case BinOpKind::BitXorAssign: return "^=";
    case BinOpKind::BitAndAssign: return "&=";
    case BinOpKind::BitOrAssign: return "|=";
    case BinOpKind::ShlAssign: return "<<=";
    case BinOpKind::ShrAssign: return ">>=";
  }
  return "";
}

// Picks the visitor method by the alternative held. The branches end in a static_assert, so a new
// expression kind without a branch fails to compile instead of being skipped. Verbatim is the one
// kind that passes with no visit.
void visit_expr_mut(VisitMut& v, Expr& node) {
  visit(
      [&v](auto& n) {
        using T = std::decay_t<decltype(n)>;
        if constexpr (std::is_same_v<T, ExprArray>)
          v.visit_expr_array(n);
        else if constexpr (std::is_same_v<T, ExprAssign>)
          v.visit_expr_assign(n);
        else if constexpr (std::is_same_v<T, ExprAsync>)
          v.visit_expr_async(n);
        else if constexpr (std::is_same_v<T, ExprAwait>)
          v.visit_expr_await(n);
        else if constexpr (std::is_same_v<T, ExprBinary>)
          v.visit_expr_binary(n);
        else if constexpr (std::is_same_v<T, ExprBlock>)
          v.visit_expr_block(n);
        else if constexpr (std::is_same_v<T, ExprBreak>)
          v.visit_expr_break(n);
        else if constexpr (std::is_same_v<T, ExprCall>)
          v.visit_expr_call(n);
        else if constexpr (std::is_same_v<T, ExprCast>)
          v.visit_expr_cast(n);
        else if constexpr (std::is_same_v<T, ExprClosure>)
          v.visit_expr_closure(n);
        else if constexpr (std::is_same_v<T, ExprConst>)
          v.visit_expr_const(n);
        else if constexpr (std::is_same_v<T, ExprContinue>)
          v.visit_expr_continue(n);
        else if constexpr (std::is_same_v<T, ExprField>)
          v.visit_expr_field(n);
        else if constexpr (std::is_same_v<T, ExprForLoop>)
          v.visit_expr_for_loop(n);
        else if constexpr (std::is_same_v<T, ExprGroup>)
          v.visit_expr_group(n);
        else if constexpr (std::is_same_v<T, ExprIf>)
          v.visit_expr_if(n);
        else if constexpr (std::is_same_v<T, ExprIndex>)
          v.visit_expr_index(n);
        else if constexpr (std::is_same_v<T, ExprInfer>)
          v.visit_expr_infer(n);
        else if constexpr (std::is_same_v<T, ExprLet>)
          v.visit_expr_let(n);
        else if constexpr (std::is_same_v<T, ExprLit>)
          v.visit_expr_lit(n);
        else if constexpr (std::is_same_v<T, ExprLoop>)
          v.visit_expr_loop(n);
        else if constexpr (std::is_same_v<T, ExprMacro>)
          v.visit_expr_macro(n);
        else if constexpr (std::is_same_v<T, ExprMatch>)
          v.visit_expr_match(n);
        else if constexpr (std::is_same_v<T, ExprMethodCall>)
          v.visit_expr_method_call(n);
        else if constexpr (std::is_same_v<T, ExprParen>)
          v.visit_expr_paren(n);
        else if constexpr (std::is_same_v<T, ExprPath>)
          v.visit_expr_path(n);
        else if constexpr (std::is_same_v<T, ExprRange>)
          v.visit_expr_range(n);
        else if constexpr (std::is_same_v<T, ExprRawAddr>)
          v.visit_expr_raw_addr(n);
        else if constexpr (std::is_same_v<T, ExprReference>)
          v.visit_expr_reference(n);
        else if constexpr (std::is_same_v<T, ExprRepeat>)
          v.visit_expr_repeat(n);
        else if constexpr (std::is_same_v<T, ExprReturn>)
          v.visit_expr_return(n);
        else if constexpr (std::is_same_v<T, ExprStruct>)
          v.visit_expr_struct(n);
        else if constexpr (std::is_same_v<T, ExprTry>)
          v.visit_expr_try(n);
        else if constexpr (std::is_same_v<T, ExprTryBlock>)
          v.visit_expr_try_block(n);
        else if constexpr (std::is_same_v<T, ExprTuple>)
          v.visit_expr_tuple(n);
        else if constexpr (std::is_same_v<T, ExprUnary>)
          v.visit_expr_unary(n);
        else if constexpr (std::is_same_v<T, ExprUnsafe>)
          v.visit_expr_unsafe(n);
        else if constexpr (std::is_same_v<T, ExprWhile>)
          v.visit_expr_while(n);
        else if constexpr (std::is_same_v<T, ExprYield>)
          v.visit_expr_yield(n);
        else
          static_assert(std::is_same_v<T, Verbatim>, "every expression kind is dispatched");
      },
      node.kind);
}

void visit_expr_array_mut(VisitMut& v, ExprArray& n) {
  visit_attributes(v, n.attrs);
  visit_exprs(v, n.elems);
}

void visit_expr_assign_mut(VisitMut& v, ExprAssign& n) {
  visit_attributes(v, n.attrs);
  visit_link<ExprAssign, assign_rest>(v, n, n.left);
}

void visit_expr_async_mut(VisitMut& v, ExprAsync& n) {
  visit_attributes(v, n.attrs);
  v.visit_block(n.block);
}

void visit_expr_await_mut(VisitMut& v, ExprAwait& n) {
  visit_attributes(v, n.attrs);
  visit_link<ExprAwait, no_rest_await>(v, n, n.base);
}

void visit_expr_binary_mut(VisitMut& v, ExprBinary& n) {
  visit_attributes(v, n.attrs);
  visit_link<ExprBinary, binary_rest>(v, n, n.left);
}

void visit_expr_block_mut(VisitMut& v, ExprBlock& n) {
  visit_attributes(v, n.attrs);
  if (n.label) v.visit_label(*n.label);
  v.visit_block(n.block);
}

// The target of `break 'a` is a bare lifetime and goes to visit_lifetime. A loop's own label goes
// to visit_label, whose default forwards the name to visit_lifetime, so a visitor of lifetimes can
// meet both ends.
void visit_expr_break_mut(VisitMut& v, ExprBreak& n) {
  visit_attributes(v, n.attrs);
  if (n.label) v.visit_lifetime(*n.label);
  visit_opt(v, n.expr);
}

void visit_expr_call_mut(VisitMut& v, ExprCall& n) {
  visit_attributes(v, n.attrs);
  visit_link<ExprCall, call_rest>(v, n, n.func);
}

void visit_expr_cast_mut(VisitMut& v, ExprCast& n) {
  visit_attributes(v, n.attrs);
  visit_link<ExprCast, cast_rest>(v, n, n.expr);
}

void visit_expr_closure_mut(VisitMut& v, ExprClosure& n) {
  visit_attributes(v, n.attrs);
  if (n.lifetimes) v.visit_bound_lifetimes(*n.lifetimes);
  for (Pat& p : n.inputs) v.visit_pat(p);
  v.visit_return_type(n.output);
  visit_opt(v, n.body);
}

void visit_expr_const_mut(VisitMut& v, ExprConst& n) {
  visit_attributes(v, n.attrs);
  v.visit_block(n.block);
}

void visit_expr_continue_mut(VisitMut& v, ExprContinue& n) {
  visit_attributes(v, n.attrs);
  if (n.label) v.visit_lifetime(*n.label);
}

void visit_expr_field_mut(VisitMut& v, ExprField& n) {
  visit_attributes(v, n.attrs);
  visit_link<ExprField, field_rest>(v, n, n.base);
}

// The pattern comes before the iterated expression because `for p in e` is written that way,
// though `e` is evaluated first and cannot see the names in `p`.
void visit_expr_for_loop_mut(VisitMut& v, ExprForLoop& n) {
  visit_attributes(v, n.attrs);
  if (n.label) v.visit_label(*n.label);
  if (n.pat) v.visit_pat(*n.pat);
  visit_opt(v, n.expr);
  v.visit_block(n.body);
}

void visit_expr_group_mut(VisitMut& v, ExprGroup& n) {
  visit_attributes(v, n.attrs);
  visit_opt(v, n.expr);
}

// The condition and the block may run loops of their own while this node's mark is waiting, which
// is why ChainVisit puts the mark back. With the else branch as the link, a long run of `else if`
// is walked by one loop.
void visit_expr_if_mut(VisitMut& v, ExprIf& n) {
  visit_attributes(v, n.attrs);
  visit_opt(v, n.cond);
  v.visit_block(n.then_branch);
  visit_link<ExprIf, no_rest_if>(v, n, n.else_branch);
}

void visit_expr_index_mut(VisitMut& v, ExprIndex& n) {
  visit_attributes(v, n.attrs);
  visit_link<ExprIndex, index_rest>(v, n, n.expr);
}

void visit_expr_infer_mut(VisitMut& v, ExprInfer& n) { visit_attributes(v, n.attrs); }

void visit_expr_let_mut(VisitMut& v, ExprLet& n) {
  visit_attributes(v, n.attrs);
  if (n.pat) v.visit_pat(*n.pat);
  visit_opt(v, n.expr);
}

void visit_expr_lit_mut(VisitMut& v, ExprLit& n) { visit_attributes(v, n.attrs); }

void visit_expr_loop_mut(VisitMut& v, ExprLoop& n) {
  visit_attributes(v, n.attrs);
  if (n.label) v.visit_label(*n.label);
  v.visit_block(n.body);
}

void visit_expr_macro_mut(VisitMut& v, ExprMacro& n) {
  visit_attributes(v, n.attrs);
  v.visit_macro(n.mac);
}

void visit_expr_match_mut(VisitMut& v, ExprMatch& n) {
  visit_attributes(v, n.attrs);
  visit_opt(v, n.expr);
  // Inner attributes stand inside the braces, as in `match x { #![a] .. }`, so they follow the
  // matched expression and precede the arms.
  visit_attributes(v, n.inner_attrs);
  for (Arm& a : n.arms) v.visit_arm(a);
}

void visit_expr_method_call_mut(VisitMut& v, ExprMethodCall& n) {
  visit_attributes(v, n.attrs);
  visit_link<ExprMethodCall, method_call_rest>(v, n, n.receiver);
}

void visit_expr_paren_mut(VisitMut& v, ExprParen& n) {
  visit_attributes(v, n.attrs);
  visit_opt(v, n.expr);
}

void visit_expr_path_mut(VisitMut& v, ExprPath& n) {
  visit_attributes(v, n.attrs);
  if (n.qself) v.visit_qself(*n.qself);
  v.visit_path(n.path);
}

void visit_expr_range_mut(VisitMut& v, ExprRange& n) {
  visit_attributes(v, n.attrs);
  visit_opt(v, n.start);
  visit_opt(v, n.end);
}

void visit_expr_raw_addr_mut(VisitMut& v, ExprRawAddr& n) {
  visit_attributes(v, n.attrs);
  visit_opt(v, n.expr);
}

void visit_expr_reference_mut(VisitMut& v, ExprReference& n) {
  visit_attributes(v, n.attrs);
  visit_opt(v, n.expr);
}

void visit_expr_repeat_mut(VisitMut& v, ExprRepeat& n) {
  visit_attributes(v, n.attrs);
  visit_opt(v, n.expr);
  visit_opt(v, n.len);
}

void visit_expr_return_mut(VisitMut& v, ExprReturn& n) {
  visit_attributes(v, n.attrs);
  visit_opt(v, n.expr);
}

void visit_expr_struct_mut(VisitMut& v, ExprStruct& n) {
  visit_attributes(v, n.attrs);
  if (n.qself) v.visit_qself(*n.qself);
  v.visit_path(n.path);
  for (FieldValue& f : n.fields) v.visit_field_value(f);
  // This is the base in `S { a: 1, ..base }`, written after the fields.
  visit_opt(v, n.rest);
}

void visit_expr_try_mut(VisitMut& v, ExprTry& n) {
  visit_attributes(v, n.attrs);
  visit_link<ExprTry, no_rest>(v, n, n.expr);
}

void visit_expr_try_block_mut(VisitMut& v, ExprTryBlock& n) {
  visit_attributes(v, n.attrs);
  v.visit_block(n.block);
}

void visit_expr_tuple_mut(VisitMut& v, ExprTuple& n) {
  visit_attributes(v, n.attrs);
  visit_exprs(v, n.elems);
}

// Not treated as a chain: each operator in `!!x` adds nested calls.
void visit_expr_unary_mut(VisitMut& v, ExprUnary& n) {
  visit_attributes(v, n.attrs);
  visit_opt(v, n.expr);
}

void visit_expr_unsafe_mut(VisitMut& v, ExprUnsafe& n) {
  visit_attributes(v, n.attrs);
  v.visit_block(n.block);
}

void visit_expr_while_mut(VisitMut& v, ExprWhile& n) {
  visit_attributes(v, n.attrs);
  if (n.label) v.visit_label(*n.label);
  visit_opt(v, n.cond);
  v.visit_block(n.body);
}

void visit_expr_yield_mut(VisitMut& v, ExprYield& n) {
  visit_attributes(v, n.attrs);
  visit_opt(v, n.expr);
}

void visit_arm_mut(VisitMut& v, Arm& n) {
  visit_attributes(v, n.attrs);
  if (n.pat) v.visit_pat(*n.pat);
  visit_opt(v, n.guard);
  visit_opt(v, n.body);
}

void visit_field_value_mut(VisitMut& v, FieldValue& n) {
  visit_attributes(v, n.attrs);
  v.visit_member(n.member);
  // The shorthand `S { a }` holds the path `a` as its value; it is the same
  // token as the member, visited once as an expression.
  visit_opt(v, n.expr);
}

void visit_label_mut(VisitMut& v, Label& n) { v.visit_lifetime(n.name); }

// A member is a leaf. Both the `b` of `a.b` and the `b` of `S { b: 1 }` arrive here, so one
// override covers field access and struct literals.
void visit_member_mut(VisitMut&, Member&) {}

}  // namespace vantrel::syntax
