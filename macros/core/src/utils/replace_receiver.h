// Rewriting `Self` into a concrete type and `self` into `__self`, for syntax
// that moves out of the scope of a type (into generated items, or from a
// method into a free function).
#pragma once

#include <optional>

#include "syntax/visit_mut.h"
#include "token/token.h"
#include "utils/tokens.h"

namespace vantrel::utils {

// What a `Self` in macro arguments becomes, as printed from the self type.
// Macro arguments may be expressions, patterns or types, and the expression
// form of a path (`Struct::<T>`) is valid in all three.
struct SelfForms {
  TokenStream expr;  // `Struct::<'a, T>`
  // For a struct path `Self::V { .. }` when the self type has lifetime
  // arguments: the type without its arguments (`Struct`), as
  // self_to_struct_path does. Empty otherwise.
  TokenStream bare;
};

// A mutable visitor that replaces every `Self` denoting the current type by
// the self type (spanned at that `Self`) and every use of `self` by
// `__self`. Nested items (other than local `macro_rules!` definitions) are
// left alone, and so are macro invocations whose tokens contain `fn`; other
// macro invocations are rewritten at token level.
//
// An expression or type from a macro_rules fragment sits in an invisible
// group, which the compiler reads as one operand only while it is the
// compiler's own group; a rebuilt one is read as if it were not there. So a
// fragment this visitor changes is put in parentheses instead (`2 * $e` with
// `Self::N + 1` stays `2 * (S::N + 1)`), in macro arguments too (where its
// kind is told by parsing it); an unchanged one goes back as it came.
//
//   ReplaceReceiver replace(self_ty);  // `self_ty` must outlive the visitor
//   replace.visit_generics(generics);
//   replace.visit_block(block);
class ReplaceReceiver : public syntax::VisitMut {
 public:
  explicit ReplaceReceiver(const syntax::TypePath& self_ty) : self_ty_(&self_ty) {}

  // A copy of the self type whose top-level tokens carry `span`.
  syntax::TypePath self_ty(Span span) const;
  // `Self::A::B` becomes `<SelfType>::A::B`; a lone `Self` becomes the
  // expression form of the self type. Other paths are left alone.
  void self_to_qself(std::optional<syntax::QSelf>& qself, syntax::Path& path) const;
  // `Self` becomes `Struct::<T>`, `Self::V` becomes `Struct::<T>::V`.
  void self_to_expr_path(syntax::Path& path) const;
  // The path of a struct expression or pattern: as self_to_expr_path, but
  // `Self::V` of a self type with lifetime arguments becomes `Enum::V`
  // without arguments, the one form rustc accepts both for an enum and for
  // a type alias.
  void self_to_struct_path(syntax::Path& path) const;
  // Rewrites `Self` and `self` inside raw tokens; returns whether anything
  // changed (an unchanged stream is left exactly as it was).
  bool visit_token_stream(TokenStream& tokens) const;

  void visit_expr(syntax::Expr& expr) override;
  void visit_type(syntax::Type& ty) override;
  void visit_type_path(syntax::TypePath& ty) override;
  void visit_expr_path(syntax::ExprPath& expr) override;
  void visit_expr_struct(syntax::ExprStruct& expr) override;
  void visit_pat_struct(syntax::PatStruct& pat) override;
  void visit_pat_tuple_struct(syntax::PatTupleStruct& pat) override;
  void visit_path(syntax::Path& path) override;
  void visit_item(syntax::Item& item) override;
  void visit_visibility(syntax::Visibility& vis) override;
  void visit_macro(syntax::Macro& mac) override;

 private:
  const syntax::TypePath* self_ty_;
  // Replacements made so far, to tell which fragments changed.
  mutable size_t changes_ = 0;
  // Printed at the first macro invocation, for all of them.
  mutable std::optional<SelfForms> forms_;
};

}  // namespace vantrel::utils
