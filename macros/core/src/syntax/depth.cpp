// Stack bounds per platform, the per-thread depth budget, and a thread with
// a stack of its own.
#include "syntax/depth.h"

#include <algorithm>

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#elif defined(__unix__) || defined(__APPLE__)
#include <pthread.h>
#endif

#if defined(_MSC_VER) && !defined(__clang__)
#include <intrin.h>
#endif

namespace vantrel::syntax {
namespace {

// The stack pointer, near enough: the frame of the caller.
#if defined(__GNUC__) || defined(__clang__)
__attribute__((noinline)) uintptr_t stack_pointer() { return reinterpret_cast<uintptr_t>(__builtin_frame_address(0)); }
#elif defined(_MSC_VER)
__declspec(noinline) uintptr_t stack_pointer() { return reinterpret_cast<uintptr_t>(_AddressOfReturnAddress()); }
#else
uintptr_t stack_pointer() {
  volatile char here = 0;
  return reinterpret_cast<uintptr_t>(&here);
}
#endif

struct Bounds {
  uintptr_t low = 0;
  uintptr_t high = 0;  // 0: unknown
};

// The lowest and highest address of this thread's stack.
Bounds query_bounds() {
  Bounds b;
#if defined(_WIN32)
#if defined(_WIN32_WINNT) && _WIN32_WINNT >= 0x0602
  ULONG_PTR low = 0, high = 0;
  GetCurrentThreadStackLimits(&low, &high);
  b.low = static_cast<uintptr_t>(low);
  b.high = static_cast<uintptr_t>(high);
#else
  // The stack is one reservation: its base is the low end.
  MEMORY_BASIC_INFORMATION mbi{};
  if (VirtualQuery(&mbi, &mbi, sizeof mbi) != 0) {
    b.low = reinterpret_cast<uintptr_t>(mbi.AllocationBase);
    b.high = reinterpret_cast<uintptr_t>(mbi.BaseAddress) + mbi.RegionSize;
  }
#endif
#elif defined(__APPLE__)
  pthread_t self = pthread_self();
  const auto high = reinterpret_cast<uintptr_t>(pthread_get_stackaddr_np(self));
  const size_t size = pthread_get_stacksize_np(self);
  if (high > size) b = Bounds{high - size, high};
#elif defined(__linux__)
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    void* addr = nullptr;
    size_t size = 0;
    if (pthread_attr_getstack(&attr, &addr, &size) == 0 && addr != nullptr) {
      b.low = reinterpret_cast<uintptr_t>(addr);
      b.high = b.low + size;
    }
    pthread_attr_destroy(&attr);
  }
#endif
  return b;
}

// The bounds, asked for once per thread: they hold for the thread's life,
// and the query reads /proc/self/maps on a process's main thread, which
// costs more than parsing a whole file. (A stack the host switches to is
// told apart by the stack pointer, not by the bounds.)
Bounds thread_bounds() {
  thread_local Bounds cached;
  thread_local bool known = false;
  if (!known) {
    cached = query_bounds();
    known = true;
  }
  return cached;
}

size_t room_at(uintptr_t sp) {
  const Bounds b = thread_bounds();
  if (b.high != 0 && b.low < sp && sp <= b.high) return sp - b.low;
  return kFallbackRoom;
}

}  // namespace

StackBudget stack_budget_here() {
  const uintptr_t sp = stack_pointer();
  const size_t room = room_at(sp);
  const size_t usable = room > kStackMargin ? room - kStackMargin : 0;
  StackBudget b;
  b.floor = sp - usable;
  b.limit = static_cast<uint32_t>(std::min<size_t>(usable / kStackPerLevel, kMaxCountedDepth));
  return b;
}

bool too_deep_for(StackBudget& budget, uint32_t d) {
  if (d <= kShallowDepth) return false;
  if (budget.floor == 0) budget = stack_budget_here();
  return d > budget.limit || stack_pointer() < budget.floor;
}

size_t stack_room() { return room_at(stack_pointer()); }

namespace {
struct Call {
  void (*fn)(void*);
  void* arg;
};

#if defined(_WIN32)
DWORD WINAPI own_stack_thread(LPVOID p) {
  const Call* c = static_cast<const Call*>(p);
  c->fn(c->arg);
  return 0;
}
#endif
}  // namespace

#if defined(_WIN32)
bool run_on_own_stack(size_t bytes, void (*fn)(void*), void* arg) {
  Call call{fn, arg};
  HANDLE h = CreateThread(nullptr, bytes, own_stack_thread, &call, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (h == nullptr) return false;
  WaitForSingleObject(h, INFINITE);
  CloseHandle(h);
  return true;
}
#elif defined(__unix__) || defined(__APPLE__)
bool run_on_own_stack(size_t bytes, void (*fn)(void*), void* arg) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  Call call{fn, arg};
  pthread_t thread;
  bool ok = pthread_attr_setstacksize(&attr, bytes) == 0;
  if (ok) {
    auto thunk = [](void* p) -> void* {
      const Call* c = static_cast<const Call*>(p);
      c->fn(c->arg);
      return nullptr;
    };
    ok = pthread_create(&thread, &attr, thunk, &call) == 0;
  }
  pthread_attr_destroy(&attr);
  if (ok) pthread_join(thread, nullptr);
  return ok;
}
#else
bool run_on_own_stack(size_t, void (*)(void*), void*) { return false; }
#endif

}  // namespace vantrel::syntax
