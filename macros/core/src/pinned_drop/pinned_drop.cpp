#include "pinned_drop/pinned_drop.h"

#include <string>
#include <string_view>
#include <utility>

#include "quote/quote.h"
#include "syntax/syntax.h"
#include "token/display.h"
#include "utils/attrs.h"
#include "utils/replace_receiver.h"

namespace vantrel::pinned_drop {

namespace {

constexpr std::string_view kTakeSelfMessage = "method `drop` must take an argument `self: Pin<&mut Self>`";
constexpr std::string_view kOnlyPinnedDropMessage =
    "#[pinned_drop] may only be used on implementation for the `PinnedDrop` trait";

// An error from the first to the last token that `node` prints as.
template <class T>
Error spanned(const T& node, std::string message) {
  TokenStream tokens = syntax::to_token_stream(node);
  return Error::spanned(tokens.range(), std::move(message));
}

// Freshly generated tokens parsed as T; they are valid by construction.
template <class T>
T parse_generated(const TokenStream& tokens) {
  Result<T> parsed = syntax::parse_all<T>(tokens.range());
  if (!parsed.ok()) internal_error(parsed.error().message);
  return std::move(parsed).value();
}

// The type inside the invisible groups that macro_rules fragments (`$t:ty`)
// arrive in; the type itself when it has none.
const syntax::Type& peel_groups(const syntax::Type& ty) {
  const syntax::Type* t = &ty;
  while (const auto* group = get_if<syntax::TypeGroup>(&t->kind)) t = group->elem.get();
  return *t;
}

// The self type as a type path, looking through invisible groups, or null.
const syntax::TypePath* self_type_path(const syntax::ItemImpl& item) {
  return item.self_ty ? get_if<syntax::TypePath>(&peel_groups(*item.self_ty).kind) : nullptr;
}

// The path of a path type without qualified self, or null.
const syntax::Path* get_ty_path(const syntax::Type& ty) {
  const auto* path = get_if<syntax::TypePath>(&ty.kind);
  if (!path || path->qself) return nullptr;
  return &path->path;
}

// `self: [path::]Pin<&['a] mut Self>`, `mut` before `self` allowed.
bool is_pinned_self_receiver(const syntax::FnArg& arg) {
  const auto* receiver = get_if<syntax::Receiver>(&arg.kind);
  if (!receiver || receiver->and_token || !receiver->colon || !receiver->ty) return false;
  const syntax::Path* path = get_ty_path(*receiver->ty);
  if (!path || path->segments.empty()) return false;
  const syntax::PathSegment& last = path->segments.back();
  if (!last.ident.is_ident("Pin")) return false;
  const auto* args = get_if<syntax::AngleBracketedGenericArguments>(&last.arguments.kind);
  if (!args || args->args.size() != 1) return false;
  const auto* arg_ty = get_if<syntax::Box<syntax::Type>>(&args->args[0].kind);
  if (!arg_ty || !*arg_ty) return false;
  const auto* reference = get_if<syntax::TypeReference>(&(*arg_ty)->kind);
  if (!reference || !reference->mutability || !reference->elem) return false;
  const syntax::Path* pointee = get_ty_path(*reference->elem);
  return pointee && pointee->is_ident("Self");
}

bool is_unit_type(const syntax::Type& ty) {
  const auto* tuple = get_if<syntax::TypeTuple>(&ty.kind);
  return tuple && tuple->elems.empty();
}

// `impl<...> ::vantrel::__private::PinnedDrop for Type where ... { unsafe fn drop(..) {} }`
// emitted beside an error, so that the type still has the implementation
// its generated `Drop` calls.
TokenStream placeholder_impl(const syntax::ItemImpl& item) {
  auto split = syntax::split_for_impl(item.generics);
  return quote<
      "impl #impl_generics ::vantrel::__private::PinnedDrop for #self_ty #where_clause {"
      "  unsafe fn drop(self: ::vantrel::__private::Pin<&mut Self>) {}"
      "}">(split.impl_generics, item.self_ty, split.where_clause);
}

}  // namespace

TokenStream attribute(const TokenStream& args, syntax::ItemImpl input) {
  Status status;
  if (!args.empty()) {
    status = Error::spanned(args.range(), "unexpected argument: `" + to_display_string(args) + "`");
  } else {
    status = validate_impl(input);
  }
  if (status.ok()) {
    expand_impl(input);
    return syntax::to_token_stream(input);
  }
  TokenStream out = status.error().to_compile_error();
  if (self_type_path(input)) out.append(placeholder_impl(input));
  return out;
}

Status validate_impl(const syntax::ItemImpl& item) {
  if (const syntax::Attribute* attr = utils::SliceExt::find(item.attrs, "pinned_drop")) {
    return spanned(*attr, "duplicate #[pinned_drop] attribute");
  }
  if (!item.trait_) return spanned(*item.self_ty, std::string(kOnlyPinnedDropMessage));
  if (!item.trait_->path.is_ident("PinnedDrop")) {
    return spanned(item.trait_->path, std::string(kOnlyPinnedDropMessage));
  }
  if (item.unsafety) return Error::at(*item.unsafety, "implementing the trait `PinnedDrop` is not unsafe");
  if (item.items.empty()) return spanned(item, "not all trait items implemented, missing: `drop`");
  if (!self_type_path(item)) {
    return spanned(*item.self_ty, "implementing the trait `PinnedDrop` on this type is unsupported");
  }
  for (size_t i = 0; i < item.items.size(); ++i) {
    const syntax::ImplItem& impl_item = item.items[i];
    if (const auto* c = get_if<syntax::ImplItemConst>(&impl_item.kind)) {
      return spanned(impl_item, "const `" + c->ident.ident_text() + "` is not a member of trait `PinnedDrop`");
    }
    if (const auto* t = get_if<syntax::ImplItemType>(&impl_item.kind)) {
      return spanned(impl_item, "type `" + t->ident.ident_text() + "` is not a member of trait `PinnedDrop`");
    }
    if (const auto* f = get_if<syntax::ImplItemFn>(&impl_item.kind)) {
      VT_CHECK(validate_sig(f->sig));
      if (i != 0) return spanned(impl_item, "duplicate definitions with name `drop`");
      continue;
    }
    // Macro invocations and unparsed items: the whole item is the most
    // useful place to point at.
    return spanned(impl_item, "internal error: entered unreachable code: unexpected ImplItem");
  }
  return {};
}

Status validate_sig(const syntax::Signature& sig) {
  if (!sig.ident.is_ident("drop")) {
    return Error::at(sig.ident.span, "method `" + sig.ident.ident_text() + "` is not a member of trait `PinnedDrop`");
  }
  if (sig.output.ty && !is_unit_type(*sig.output.ty)) {
    return spanned(*sig.output.ty, "method `drop` must return the unit type");
  }
  if (sig.inputs.empty()) return syntax::error_over_group(sig.paren, std::string(kTakeSelfMessage));
  if (sig.inputs.size() > 1) {
    TokenStream params;
    syntax::print_punctuated(params, sig.inputs, ",");
    return Error::spanned(params.range(), std::string(kTakeSelfMessage));
  }
  if (!is_pinned_self_receiver(sig.inputs[0])) return spanned(sig.inputs[0], std::string(kTakeSelfMessage));
  if (sig.unsafety) return Error::at(*sig.unsafety, "implementing the method `drop` is not unsafe");
  return {};
}

void expand_impl(syntax::ItemImpl& item) {
  item.attrs.push_back(parse_generated<syntax::Attribute>(quote<"#[doc(hidden)]">()));

  if (!item.trait_) internal_error("unexpected inherent impl");
  syntax::Path& trait_path = item.trait_->path;
  const Span trait_span = syntax::to_token_stream(trait_path).tokens().front().span;
  trait_path = parse_generated<syntax::Path>(quote_spanned<"::vantrel::__private::PinnedDrop">(trait_span));

  if (item.items.empty()) internal_error("internal error: entered unreachable code");
  auto* method = get_if<syntax::ImplItemFn>(&item.items.front().kind);
  const syntax::TypePath* self_ty = self_type_path(item);
  if (!method || !self_ty) internal_error("internal error: entered unreachable code");
  if (method->sig.inputs.empty() || !holds_alternative<syntax::Receiver>(method->sig.inputs[0].kind)) {
    internal_error("drop() should have a receiver");
  }
  syntax::Receiver& receiver = get<syntax::Receiver>(method->sig.inputs[0].kind);

  // The user's code moves into a free function that takes the pinned value
  // as `__self`; inside it, `__drop_inner` names an empty local function so
  // that the body cannot call itself through that name.
  // The body moves; the method keeps only its braces and inner attributes,
  // which both functions carry.
  syntax::ImplItemFn inner;
  inner.attrs = method->attrs;
  inner.vis = method->vis;
  inner.sig = method->sig;
  inner.block = std::move(method->block);
  method->block = syntax::Block{inner.block.brace, inner.block.inner_attrs, {}};
  inner.block.stmts.insert(inner.block.stmts.begin(), parse_generated<syntax::Stmt>(quote<"fn __drop_inner() {}">()));
  inner.sig.ident = syntax::make_ident("__drop_inner");
  inner.sig.generics = item.generics;
  {
    syntax::PatIdent pat;
    pat.mutability = receiver.mutability;
    pat.ident = syntax::make_ident("__self", receiver.self_token);
    syntax::PatType param;
    param.attrs = receiver.attrs;
    param.pat = syntax::box(syntax::Pat{std::move(pat)});
    param.colon = syntax::Punct{};
    param.ty = receiver.ty;
    inner.sig.inputs[0] = syntax::FnArg{std::move(param)};
  }
  utils::ReplaceReceiver replace(*self_ty);
  replace.visit_signature(inner.sig);
  replace.visit_block(inner.block);

  method->sig.unsafety = Span::call_site();
  receiver.mutability.reset();

  // The inner function as an item statement, the allow attribute before
  // the user's own attributes.
  syntax::ItemFn inner_fn;
  inner_fn.attrs.push_back(parse_generated<syntax::Attribute>(quote<"#[allow(clippy::needless_pass_by_value)]">()));
  for (syntax::Attribute& attr : inner.attrs) inner_fn.attrs.push_back(std::move(attr));
  inner_fn.vis = std::move(inner.vis);
  // `default` (specialization) belongs to the trait method, which keeps it;
  // a free function cannot be `default`.
  inner_fn.sig = std::move(inner.sig);
  inner_fn.block = std::move(inner.block);
  syntax::Stmt inner_stmt{syntax::box(syntax::Item{std::move(inner_fn)})};
  const syntax::Ident self_ident = syntax::make_ident("self", receiver.self_token);
  syntax::Stmt call = parse_generated<syntax::Stmt>(quote<"__drop_inner(#self_ident);">(self_ident));
  method->block.stmts.reserve(2);
  method->block.stmts.push_back(std::move(inner_stmt));
  method->block.stmts.push_back(std::move(call));
}

}  // namespace vantrel::pinned_drop
