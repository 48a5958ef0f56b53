// The mutable visitor. `VisitMut` has one virtual `visit_<kind>(Kind&)` per
// node kind (listed in nodes.def); each default calls the free function
// `visit_<kind>_mut(VisitMut&, Kind&)`, which visits every child node in
// source order through the visitor's virtuals. Override a few kinds; call
// the free function from an override to keep descending:
//
//   struct CountTypes : VisitMut {
//     int n = 0;
//     void visit_type(Type& t) override { ++n; visit_type_mut(*this, t); }
//   };
//   CountTypes v; v.visit_item(item);
//
// Sum nodes dispatch to their kind: visit_type_mut calls visit_type_path,
// visit_type_reference, ... Pattern kinds shared with expressions (path,
// range, const block, macro) go to visit_expr_path, visit_expr_range,
// visit_expr_const, visit_expr_macro. Macro tokens are reached through
// visit_macro (no descent into tokens). Lifetimes are visited as
// visit_lifetime wherever they occur, declared or used. Generics are one
// node, visited where their parameter list starts, their where clause with
// them (also where it is written after a signature or tuple struct's fields).
//
// Chains (operators, calls, fields, indexing, `?`, `.await`, casts, `else
// if`) are visited by a loop, in source order, in constant stack: a chain
// node's inner link is visited after the node's own visit_expr has
// returned. An override of visit_expr therefore sees a chain's links one
// after another, not one inside the other.
#pragma once

namespace vantrel::syntax {

#define VT_NODE(T, name) struct T;
#include "syntax/nodes.def"

class VisitMut;

#define VT_NODE(T, name) void visit_##name##_mut(VisitMut& v, T& node);
#include "syntax/nodes.def"

namespace detail {
struct ChainVisit;
}

class VisitMut {
 public:
  VisitMut() = default;
  // A copy starts with no chain loop of its own running.
  VisitMut(const VisitMut&) {}
  // Copies nothing, so assigning a visitor to itself is harmless.
  VisitMut& operator=(const VisitMut&) { return *this; }  // NOLINT(bugprone-unhandled-self-assignment)
  virtual ~VisitMut() = default;

#define VT_NODE(T, name) \
  virtual void visit_##name(T& node) { visit_##name##_mut(*this, node); }
#include "syntax/nodes.def"

 private:
  friend struct detail::ChainVisit;
  // The loop visiting chains (expr_visit.cpp): its work list while it runs,
  // and the chain node whose link it may take over.
  void* chain_work_ = nullptr;
  const void* chain_node_ = nullptr;
};

}  // namespace vantrel::syntax
