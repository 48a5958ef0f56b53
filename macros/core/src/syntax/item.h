// Items: struct, enum, union, impl (with its items), fn (full signature,
// every receiver form), trait (with its items), trait alias, mod, use,
// const, static, type alias, extern crate, extern blocks (with foreign
// items), macro invocations and `macro_rules!`.
//
// Verbatim items: forms kept as tokens instead of parsed (see item.cpp for
// the list) become `Verbatim`, not an error.
#pragma once

#include <optional>
#include <vector>

#include "syntax/attr.h"
#include "syntax/common.h"
#include "syntax/expr.h"
#include "syntax/generics.h"
#include "syntax/grammar.h"
#include "syntax/mac.h"
#include "syntax/parse_stream.h"
#include "syntax/pat.h"
#include "syntax/path.h"
#include "syntax/stmt.h"
#include "syntax/ty.h"
#include "syntax/vis.h"

namespace vantrel::syntax {

// ---- fields and variants ----

// A named (`pub a: T`) or unnamed (`pub T`) field.
struct Field {
  std::vector<Attribute> attrs;
  Visibility vis;
  std::optional<Ident> ident;
  std::optional<Punct> colon;
  Type ty;
  // `= default` (default field values).
  std::optional<Punct> eq;
  Box<Expr> default_value;
};

struct FieldsNamed {
  DelimSpan brace;
  Punctuated<Field> named;  // `,`
};
struct FieldsUnnamed {
  DelimSpan paren;
  Punctuated<Field> unnamed;  // `,`
};
struct FieldsUnit {};

struct Fields {
  Sum<FieldsUnit, FieldsNamed, FieldsUnnamed> kind;
  VT_SUM_NODE(Fields)
  // The fields of either list (empty for a unit).
  std::vector<Field>* fields();
  const std::vector<Field>* fields() const;
  size_t size() const;
};

struct Discriminant {
  Punct eq;
  Expr expr;
};

struct Variant {
  std::vector<Attribute> attrs;
  Visibility vis;  // accepted by the grammar (only macros use it)
  Ident ident;
  Fields fields;
  std::optional<Discriminant> discriminant;
};

// ---- functions ----

// `self`, `mut self`, `&self`, `&'a mut self`, `self: Type`, `mut self: Type`.
struct Receiver {
  std::vector<Attribute> attrs;
  std::optional<Punct> and_token;  // `&`
  std::optional<Lifetime> lifetime;
  std::optional<Span> mutability;
  Span self_token{};
  std::optional<Punct> colon;
  Box<Type> ty;  // present exactly when colon is
};

struct FnArg {
  Sum<Receiver, PatType> kind;
  VT_SUM_NODE(FnArg)
};

// `...` (optionally `args: ...`) at the end of a foreign fn's parameters.
struct Variadic {
  std::vector<Attribute> attrs;
  Box<Pat> pat;  // optional
  std::optional<Punct> colon;
  Punct dots;
  std::optional<Punct> comma;
};

// `const async unsafe safe extern "C" fn name<T>(args) -> R where ...`
struct Signature {
  std::optional<Span> constness;
  std::optional<Span> asyncness;
  std::optional<Span> unsafety;
  std::optional<Span> safety;  // `safe`, in extern blocks
  std::optional<Abi> abi;
  Span fn_token{};
  Ident ident;
  Generics generics;  // the where clause follows the output
  DelimSpan paren;
  Punctuated<FnArg> inputs;  // `,`
  std::optional<Variadic> variadic;
  ReturnType output;
  // The receiver, when the first parameter is one.
  const Receiver* receiver() const;
};

// ---- item kinds ----

struct ItemConst {
  std::vector<Attribute> attrs;
  Visibility vis;
  Span const_token{};
  Ident ident;  // may be `_`
  Generics generics;
  Punct colon;
  Type ty;
  Punct eq;
  Expr expr;
  Punct semi;
};

struct ItemEnum {
  std::vector<Attribute> attrs;
  Visibility vis;
  Span enum_token{};
  Ident ident;
  Generics generics;
  DelimSpan brace;
  Punctuated<Variant> variants;  // `,`
};

// `extern crate name as rename;`
struct ItemExternCrate {
  std::vector<Attribute> attrs;
  Visibility vis;
  Span extern_token{};
  Span crate_token{};
  Ident ident;  // may be `self`
  std::optional<Span> as_token;
  std::optional<Ident> rename;  // may be `_`
  Punct semi;
};

struct ItemFn {
  std::vector<Attribute> attrs;  // outer; inner ones are in block
  Visibility vis;
  std::optional<Span> defaultness;
  Signature sig;
  Block block;
};

// ---- foreign items (in `extern "C" { ... }`) ----
struct ForeignItemFn {
  std::vector<Attribute> attrs;
  Visibility vis;
  Signature sig;
  Punct semi;
};
struct ForeignItemStatic {
  std::vector<Attribute> attrs;
  Visibility vis;
  std::optional<Span> safety;  // `safe` / `unsafe`
  std::optional<Span> unsafety;
  Span static_token{};
  std::optional<Span> mutability;
  Ident ident;
  Punct colon;
  Type ty;
  Punct semi;
};
struct ForeignItemType {
  std::vector<Attribute> attrs;
  Visibility vis;
  Span type_token{};
  Ident ident;
  Generics generics;
  Punct semi;
};
struct ForeignItemMacro {
  std::vector<Attribute> attrs;
  Macro mac;
  std::optional<Punct> semi;
};
struct ForeignItem {
  Sum<ForeignItemFn, ForeignItemStatic, ForeignItemType, ForeignItemMacro, Verbatim> kind;
  VT_SUM_NODE(ForeignItem)
};

// `unsafe extern "C" { ... }`
struct ItemForeignMod {
  std::vector<Attribute> attrs;
  std::optional<Span> unsafety;
  Abi abi;
  DelimSpan brace;
  std::vector<Attribute> inner_attrs;
  std::vector<ForeignItem> items;
};

// ---- impl items ----
struct ImplItemConst {
  std::vector<Attribute> attrs;
  Visibility vis;
  std::optional<Span> defaultness;
  Span const_token{};
  Ident ident;
  Generics generics;
  Punct colon;
  Type ty;
  Punct eq;
  Expr expr;
  Punct semi;
};
struct ImplItemFn {
  std::vector<Attribute> attrs;
  Visibility vis;
  std::optional<Span> defaultness;
  Signature sig;
  Block block;
};
// `type Name<T> = Type where ...;`
struct ImplItemType {
  std::vector<Attribute> attrs;
  Visibility vis;
  std::optional<Span> defaultness;
  Span type_token{};
  Ident ident;
  Generics generics;  // where clause before `=` (or after the type, see where_after_type)
  Punct eq;
  Type ty;
  bool where_after_type = false;
  Punct semi;
};
struct ImplItemMacro {
  std::vector<Attribute> attrs;
  Macro mac;
  std::optional<Punct> semi;
};
struct ImplItem {
  Sum<ImplItemConst, ImplItemFn, ImplItemType, ImplItemMacro, Verbatim> kind;
  VT_SUM_NODE(ImplItem)
};

// The `!Trait for` / `Trait for` part of an impl.
struct ImplTrait {
  std::optional<Punct> bang;
  Path path;
  Span for_token{};
};

// `default unsafe impl<T> const Trait for Type where ... { items }`
struct ItemImpl {
  std::vector<Attribute> attrs;
  std::optional<Span> defaultness;
  std::optional<Span> unsafety;
  Span impl_token{};
  Generics generics;              // where clause before the brace
  std::optional<Span> constness;  // `impl const Trait for`
  std::optional<ImplTrait> trait_;
  Box<Type> self_ty;
  DelimSpan brace;
  std::vector<Attribute> inner_attrs;
  std::vector<ImplItem> items;
};

// `name!(...);`, `name! { ... }`, `macro_rules! name { ... }` (ident set).
struct ItemMacro {
  std::vector<Attribute> attrs;
  std::optional<Ident> ident;
  Macro mac;
  std::optional<Punct> semi;
};

struct Item;
// `{ items }` of an inline module.
struct ModContent {
  DelimSpan brace;
  std::vector<Attribute> inner_attrs;
  std::vector<Item> items;
};
struct ItemMod {
  std::vector<Attribute> attrs;
  Visibility vis;
  std::optional<Span> unsafety;
  Span mod_token{};
  Ident ident;
  std::optional<ModContent> content;
  std::optional<Punct> semi;  // `mod name;`
};

struct ItemStatic {
  std::vector<Attribute> attrs;
  Visibility vis;
  Span static_token{};
  std::optional<Span> mutability;
  Ident ident;
  Punct colon;
  Type ty;
  Punct eq;
  Expr expr;
  Punct semi;
};

struct ItemStruct {
  std::vector<Attribute> attrs;
  Visibility vis;
  Span struct_token{};
  Ident ident;
  Generics generics;  // where clause after a tuple struct's fields, before named ones
  Fields fields;
  std::optional<Punct> semi;  // unit and tuple structs
};

// ---- trait items ----
struct TraitItemConst {
  std::vector<Attribute> attrs;
  Span const_token{};
  Ident ident;
  Generics generics;
  Punct colon;
  Type ty;
  std::optional<Punct> eq;
  Box<Expr> default_value;  // present exactly when eq is
  Punct semi;
};
struct TraitItemFn {
  std::vector<Attribute> attrs;
  Signature sig;
  std::optional<Block> default_block;
  std::optional<Punct> semi;  // present exactly when default_block is not
};
// `type Name<T>: Bounds where ... = Default;`
struct TraitItemType {
  std::vector<Attribute> attrs;
  Span type_token{};
  Ident ident;
  Generics generics;
  std::optional<Punct> colon;
  Punctuated<TypeParamBound> bounds;  // `+`
  std::optional<Punct> eq;
  Box<Type> default_type;  // present exactly when eq is
  Punct semi;
};
struct TraitItemMacro {
  std::vector<Attribute> attrs;
  Macro mac;
  std::optional<Punct> semi;
};
struct TraitItem {
  Sum<TraitItemConst, TraitItemFn, TraitItemType, TraitItemMacro, Verbatim> kind;
  VT_SUM_NODE(TraitItem)
};

// `unsafe auto trait Name<T>: Super where ... { items }`
struct ItemTrait {
  std::vector<Attribute> attrs;
  Visibility vis;
  std::optional<Span> unsafety;
  std::optional<Span> auto_token;
  Span trait_token{};
  Ident ident;
  Generics generics;
  std::optional<Punct> colon;
  Punctuated<TypeParamBound> supertraits;  // `+`
  DelimSpan brace;
  std::vector<Attribute> inner_attrs;
  std::vector<TraitItem> items;
};

// `trait Name<T> = Bounds where ...;`
struct ItemTraitAlias {
  std::vector<Attribute> attrs;
  Visibility vis;
  Span trait_token{};
  Ident ident;
  Generics generics;
  Punct eq;
  Punctuated<TypeParamBound> bounds;  // `+`
  Punct semi;
};

// `type Name<T> = Type;`
struct ItemType {
  std::vector<Attribute> attrs;
  Visibility vis;
  Span type_token{};
  Ident ident;
  Generics generics;
  Punct eq;
  Type ty;
  bool where_after_type = false;
  Punct semi;
};

struct ItemUnion {
  std::vector<Attribute> attrs;
  Visibility vis;
  Span union_token{};
  Ident ident;
  Generics generics;
  FieldsNamed fields;
};

// ---- use trees ----
struct UseTree;
struct UsePath {
  Ident ident;
  Punct colon2;
  Box<UseTree> tree;
};
struct UseName {
  Ident ident;
};
struct UseRename {
  Ident ident;
  Span as_token{};
  Ident rename;
};
struct UseGlob {
  Punct star;
};
struct UseGroup {
  DelimSpan brace;
  Punctuated<UseTree> items;  // `,`
};
struct UseTree {
  Sum<UsePath, UseName, UseRename, UseGlob, UseGroup> kind;
  VT_SUM_NODE(UseTree)
};

struct ItemUse {
  std::vector<Attribute> attrs;
  Visibility vis;
  Span use_token{};
  std::optional<Punct> leading_colon;
  UseTree tree;
  Punct semi;
};

struct Item {
  Sum<ItemConst, ItemEnum, ItemExternCrate, ItemFn, ItemForeignMod, ItemImpl, ItemMacro, ItemMod, ItemStatic,
      ItemStruct, ItemTrait, ItemTraitAlias, ItemType, ItemUnion, ItemUse, Verbatim>
      kind;
  VT_SUM_NODE(Item)
  // The outer attributes of whichever kind this is (Verbatim: null).
  std::vector<Attribute>* attrs();
  const std::vector<Attribute>* attrs() const;
};

// "expected item" on anything that cannot start an item.
Result<Item> parse_item(ParseStream& ps);
// An item whose outer attributes were already parsed.
Result<Item> parse_item_with_attrs(ParseStream& ps, std::vector<Attribute> attrs);
Result<ImplItem> parse_impl_item(ParseStream& ps);
Result<TraitItem> parse_trait_item(ParseStream& ps);
Result<ForeignItem> parse_foreign_item(ParseStream& ps);
Result<Signature> parse_signature(ParseStream& ps);
Result<FnArg> parse_fn_arg(ParseStream& ps);
Result<Fields> parse_fields_named(ParseStream& ps);
Result<Fields> parse_fields_unnamed(ParseStream& ps);
Result<Field> parse_field_named(ParseStream& ps);
Result<Field> parse_field_unnamed(ParseStream& ps);
Result<Variant> parse_variant(ParseStream& ps);
Result<UseTree> parse_use_tree(ParseStream& ps);
template <>
Result<Item> parse_node<Item>(ParseStream& ps);
template <>
Result<ItemImpl> parse_node<ItemImpl>(ParseStream& ps);
template <>
Result<ItemFn> parse_node<ItemFn>(ParseStream& ps);
template <>
Result<ImplItem> parse_node<ImplItem>(ParseStream& ps);
template <>
Result<Signature> parse_node<Signature>(ParseStream& ps);
template <>
Result<Field> parse_node<Field>(ParseStream& ps);  // a named field
template <>
Result<Variant> parse_node<Variant>(ParseStream& ps);
template <>
Result<FnArg> parse_node<FnArg>(ParseStream& ps);

void to_tokens(const Item& i, TokenStream& ts);
void to_tokens(const ItemStruct& i, TokenStream& ts);
void to_tokens(const ItemEnum& i, TokenStream& ts);
void to_tokens(const ItemUnion& i, TokenStream& ts);
void to_tokens(const ItemImpl& i, TokenStream& ts);
void to_tokens(const ItemFn& i, TokenStream& ts);
void to_tokens(const ImplItem& i, TokenStream& ts);
void to_tokens(const TraitItem& i, TokenStream& ts);
void to_tokens(const ForeignItem& i, TokenStream& ts);
void to_tokens(const Signature& s, TokenStream& ts);
void to_tokens(const FnArg& a, TokenStream& ts);
void to_tokens(const Receiver& r, TokenStream& ts);
void to_tokens(const Fields& f, TokenStream& ts);
void to_tokens(const Field& f, TokenStream& ts);
void to_tokens(const Variant& v, TokenStream& ts);
void to_tokens(const UseTree& u, TokenStream& ts);

}  // namespace vantrel::syntax
