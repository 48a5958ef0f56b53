// A stack for the loops that parse chains without recursion.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace vantrel::syntax::detail {

// The explicit stack of a loop over a chain: the first N entries need no
// allocation (most chains are short).
template <class T, size_t N>
class SmallStack {
 public:
  void push(const T& v) {
    if (n_ < N) {
      inline_[n_] = v;
    } else {
      heap_.push_back(v);
    }
    ++n_;
  }
  T& back() { return n_ <= N ? inline_[n_ - 1] : heap_.back(); }
  void pop() {
    if (n_ > N) heap_.pop_back();
    --n_;
  }
  size_t size() const { return n_; }
  bool empty() const { return n_ == 0; }
  // Drops entries down to `n`.
  void shrink(size_t n) {
    while (n_ > n) pop();
  }

 private:
  std::array<T, N> inline_{};
  std::vector<T> heap_;
  size_t n_ = 0;
};

}  // namespace vantrel::syntax::detail
