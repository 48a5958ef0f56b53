// The tagged union behind every sum node's `kind`: an index byte beside
// storage big enough for the largest form, and per-form tables of plain
// function pointers for destruction, copy and move. Each operation
// instantiates one small function per form, so the cost of a sum grows
// linearly with its number of forms (std::variant builds a recursive union
// and, for copy, move and visit, tables of nested templates, which were most
// of the core's compile time).
//
// The interface is the part of std::variant the syntax layer uses, found by
// argument-dependent lookup:
//   if (auto* s = get_if<ItemStruct>(&item.kind)) ...
//   holds_alternative<FieldsUnit>(f.kind), get<PatType>(arg.kind)
//   visit([&](const auto& k) { ... }, e.kind)
// A sum always holds one of its forms: construction is in place, and
// assignment builds the new value before the old one is destroyed (every
// form is nothrow movable), so there is no valueless state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

namespace vantrel::syntax {

// Reports `get` of a form the sum does not hold (an internal error).
[[noreturn]] void sum_access_error();

namespace sum_detail {

// Whether A and B are the same type; the compilers' builtin where there is
// one, which spares a specialisation of std::is_same_v for each pair (sums
// ask it of every form for every type they are tried with).
#if defined(__GNUC__) || defined(__clang__)
#define VT_SAME_TYPE(A, B) __is_same(A, B)
#else
#define VT_SAME_TYPE(A, B) std::is_same_v<A, B>
#endif

// The position of T among Ts (sizeof...(Ts) when absent), and how often it
// occurs there.
template <class T, class... Ts>
constexpr size_t index_of() {
  constexpr bool same[] = {VT_SAME_TYPE(T, Ts)..., false};
  for (size_t i = 0; i < sizeof...(Ts); ++i)
    if (same[i]) return i;
  return sizeof...(Ts);
}
template <class T, class... Ts>
inline constexpr size_t count_of = (size_t{VT_SAME_TYPE(T, Ts)} + ... + 0);

template <class... Ts>
constexpr size_t max_size() {
  size_t m = 0;
  ((m = sizeof(Ts) > m ? sizeof(Ts) : m), ...);
  return m;
}

template <class T, class...>
struct first {
  using type = T;
};
template <class... Ts>
using first_t = typename first<Ts...>::type;

// The form of type T that lives in a sum's storage `p` (laundered: the
// storage is an array of bytes the form was constructed in).
template <class T>
T* form(void* p) {
  return std::launder(static_cast<T*>(p));
}
template <class T>
const T* form(const void* p) {
  return std::launder(static_cast<const T*>(p));
}

template <class T>
void destroy(void* p) noexcept {
  form<T>(p)->~T();
}
template <class T>
void copy(void* dst, const void* src) {
  ::new (dst) T(*form<T>(src));
}
template <class T>
void move(void* dst, void* src) noexcept {
  ::new (dst) T(std::move(*form<T>(src)));
}

// How `visit` hands a form to the visitor, following the sum it visits.
template <class T>
using as_lvalue = T&;
template <class T>
using as_const = const T&;
template <class T>
using as_rvalue = T&&;

template <class R, class F, class Ref>
R call(F& f, void* p) {
  return std::forward<F>(f)(static_cast<Ref>(*form<std::remove_cvref_t<Ref>>(p)));
}

template <template <class> class Ref, class F, class... Ts>
decltype(auto) visit(F& f, void* p, size_t index) {
  using R = decltype(std::forward<F>(f)(std::declval<Ref<first_t<Ts...>>>()));
  static_assert((std::is_same_v<R, decltype(std::forward<F>(f)(std::declval<Ref<Ts>>()))> && ...),
                "the visitor returns different types for different forms");
  static constexpr R (*table[])(F&, void*) = {&call<R, F, Ref<Ts>>...};
  return table[index](f, p);
}

}  // namespace sum_detail

#undef VT_SAME_TYPE

template <class... Ts>
class Sum {
  static_assert(sizeof...(Ts) > 0 && sizeof...(Ts) < 256);
  static_assert((std::is_nothrow_move_constructible_v<Ts> && ...),
                "a form that may throw while moved could leave the sum without a value");

 public:
  static constexpr size_t size = sizeof...(Ts);
  // The position of T among the forms (`size` when T is not one).
  template <class T>
  static constexpr size_t index_of = sum_detail::index_of<T, Ts...>();
  template <class T>
  static constexpr bool holds_form = sum_detail::count_of<T, Ts...> == 1;

  // The first form, default-constructed.
  Sum() noexcept(std::is_nothrow_default_constructible_v<sum_detail::first_t<Ts...>>) : index_(0) {
    ::new (storage()) sum_detail::first_t<Ts...>();
  }
  template <class T, class... Args>
  explicit Sum(std::in_place_type_t<T>, Args&&... args) : index_(static_cast<uint8_t>(index_of<T>)) {
    static_assert(holds_form<T>, "not a form of this sum");
    ::new (storage()) T(std::forward<Args>(args)...);
  }
  // Converts from any form: `kind = TypeNever{bang}`.
  template <class T, class = std::enable_if_t<holds_form<std::decay_t<T>>>>
  Sum(T&& value)  // NOLINT(google-explicit-constructor)
      : Sum(std::in_place_type<std::decay_t<T>>, std::forward<T>(value)) {}

  Sum(const Sum& o) : index_(o.index_) { copy_table[index_](storage(), o.storage()); }
  Sum(Sum&& o) noexcept : index_(o.index_) { move_table[index_](storage(), o.storage()); }
  Sum& operator=(const Sum& o) {
    if (this != &o) {
      Sum copy(o);
      *this = std::move(copy);
    }
    return *this;
  }
  Sum& operator=(Sum&& o) noexcept {
    if (this != &o) {
      destroy_table[index_](storage());
      index_ = o.index_;
      move_table[index_](storage(), o.storage());
    }
    return *this;
  }
  template <class T, class = std::enable_if_t<holds_form<std::decay_t<T>>>>
  Sum& operator=(T&& value) {
    emplace<std::decay_t<T>>(std::forward<T>(value));
    return *this;
  }
  ~Sum() { destroy_table[index_](storage()); }

  // Replaces the value by a T built from `args`. The new value is built
  // first, so a throwing construction leaves the old one in place.
  template <class T, class... Args>
  T& emplace(Args&&... args) {
    static_assert(holds_form<T>, "not a form of this sum");
    T value(std::forward<Args>(args)...);
    destroy_table[index_](storage());
    index_ = static_cast<uint8_t>(index_of<T>);
    return *::new (storage()) T(std::move(value));
  }

  size_t index() const { return index_; }

  void* storage() { return static_cast<void*>(storage_); }
  const void* storage() const { return static_cast<const void*>(storage_); }

 private:
  static constexpr void (*destroy_table[])(void*) noexcept = {&sum_detail::destroy<Ts>...};
  static constexpr void (*copy_table[])(void*, const void*) = {&sum_detail::copy<Ts>...};
  static constexpr void (*move_table[])(void*, void*) noexcept = {&sum_detail::move<Ts>...};

  alignas(Ts...) unsigned char storage_[sum_detail::max_size<Ts...>()];
  uint8_t index_;
};

template <class T, class... Ts>
bool holds_alternative(const Sum<Ts...>& s) {
  static_assert(Sum<Ts...>::template holds_form<T>, "not a form of this sum");
  return s.index() == Sum<Ts...>::template index_of<T>;
}

template <class T, class... Ts>
T* get_if(Sum<Ts...>* s) {
  if (s == nullptr || !holds_alternative<T>(*s)) return nullptr;
  return sum_detail::form<T>(s->storage());
}
template <class T, class... Ts>
const T* get_if(const Sum<Ts...>* s) {
  if (s == nullptr || !holds_alternative<T>(*s)) return nullptr;
  return sum_detail::form<T>(s->storage());
}

template <class T, class... Ts>
T& get(Sum<Ts...>& s) {
  if (!holds_alternative<T>(s)) sum_access_error();
  return *sum_detail::form<T>(s.storage());
}
template <class T, class... Ts>
const T& get(const Sum<Ts...>& s) {
  if (!holds_alternative<T>(s)) sum_access_error();
  return *sum_detail::form<T>(s.storage());
}
template <class T, class... Ts>
T&& get(Sum<Ts...>&& s) {
  return std::move(get<T>(s));
}

// Calls `f` with the form `s` holds (as `T&`, `const T&` or `T&&`, following
// `s`), through a table with one entry per form. Every call of `f` must
// return the type it returns for the first form.
template <class F, class... Ts>
decltype(auto) visit(F&& f, Sum<Ts...>& s) {
  return sum_detail::visit<sum_detail::as_lvalue, F, Ts...>(f, s.storage(), s.index());
}
template <class F, class... Ts>
decltype(auto) visit(F&& f, const Sum<Ts...>& s) {
  return sum_detail::visit<sum_detail::as_const, F, Ts...>(f, const_cast<void*>(s.storage()), s.index());
}
template <class F, class... Ts>
decltype(auto) visit(F&& f, Sum<Ts...>&& s) {
  return sum_detail::visit<sum_detail::as_rvalue, F, Ts...>(f, s.storage(), s.index());
}

}  // namespace vantrel::syntax
