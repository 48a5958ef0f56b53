// Rewriting `Self` into a concrete type and `self` into `__self` on the flat
// tree, as edits of the parsed tokens: for syntax that moves out of the
// scope of a type (from a method into a free function).
//
// The rules: a `Self` type becomes the self type (spanned at that `Self`);
// a path `Self::A` becomes `<SelfType>::A`, a lone `Self` expression the
// expression form `Struct::<T>`; struct and tuple-struct paths take the
// expression form too, except that a variant `Self::V { .. }` of a self
// type with lifetime arguments takes none (`Enum::V { .. }`); a path of
// the one segment `self` becomes `__self`. Nested items (other than local
// `macro_rules!` definitions) and visibilities are left alone, and so are
// macro invocations whose tokens contain `fn`; other macro invocations are
// rewritten at token level. An invisible group (a macro_rules fragment)
// with a change inside becomes parentheses, so that it stays one operand;
// inside macro arguments only where its contents need them to.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "flat/edit.h"
#include "flat/tree.h"
#include "token/token.h"

namespace vantrel::flat {

class ReplaceReceiver {
 public:
  // `self_ty` is the TypePath node of the self type in `tree`; the edits
  // go to `edits`. Both must outlive the walker.
  ReplaceReceiver(const Tree& tree, NodeId self_ty, Edits& edits);

  // Records the edits for the subtree of `id`.
  void visit(NodeId id);
  // Records the edits for the children of `id`, not for `id` itself.
  void visit_children(NodeId id);
  // Replacements made so far.
  size_t changes() const { return changes_; }

  // A token sequence built from the self type, with the flat indices of
  // the tokens added to it, which keep the call site when it is respanned.
  struct Form {
    TokenStream tokens;
    std::vector<uint32_t> added;
  };

 private:
  // A node the walk meets later that is not stepped: alone (its children
  // are), or with its whole subtree.
  struct Skip {
    NodeId id;
    bool whole;
  };
  // An invisible group being visited, and the changes made before it.
  struct OpenGroup {
    NodeId first;
    NodeId id;
    size_t changes_before;
  };
  // Steps every node of [lo, hi] that its ancestors let through and whose
  // tokens, all within `tokens`, hold a `self` or `Self`.
  void walk(NodeId lo, NodeId hi, TokenRange tokens);
  // Records the edits of node `id`; false when its subtree is done with.
  bool step(NodeId id);
  void visit_path(NodeId path);
  void visit_group(NodeId id);
  void finish_group(NodeId id, size_t changes_before);
  bool visit_self_type(NodeId ty);
  bool visit_qualified(NodeId id);
  bool visit_struct(NodeId id, bool braced);
  void visit_macro(NodeId mac);
  // Visits the children of `id` other than its path `path`, and the
  // segments of `path` after the first.
  void visit_rest(NodeId id, NodeId path);
  void self_to_expr_path(NodeId path, const std::vector<NodeId>& segments);
  const Form& path_expr();
  const Form& path_bare();

  const Tree& t_;
  NodeId self_ty_;
  NodeId self_path_;
  Edits& edits_;
  size_t changes_ = 0;
  bool self_has_lifetime_;
  // Built when first needed.
  std::optional<Form> path_expr_, path_bare_;
  std::optional<TokenStream> mac_expr_, mac_bare_;
  // Of the walk: the nodes not to step, the next on top, and the groups
  // being visited, the innermost on top.
  std::vector<Skip> skips_;
  std::vector<OpenGroup> groups_;
};

// Whether the changed contents of an invisible group in macro arguments go
// in parentheses to stay one operand: a single tree, a type path and a
// postfix expression (a call, method call, field, index, `?` or `.await`
// after one operand) are one operand as they are; `let` is none; other
// fragments (patterns with fields, statements, items) are left as they are.
bool needs_parentheses(TokenRange contents);

}  // namespace vantrel::flat
