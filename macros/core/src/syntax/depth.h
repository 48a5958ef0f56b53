// How deep input may nest: a limit taken from the stack that is really left.
//
// The parsers recurse only where the input nests (groups, prefix forms,
// nested types, patterns and items); chains (binary operators, postfix
// calls, fields, indexing, `?`, casts and `else if`) are loops in the parser
// and in every later pass over the tree. Two checks keep the recursion on
// the stack:
//  - a recursive parse step (`Nest`, entering a group) refuses to go on when
//    the stack pointer comes within kStackMargin of the thread's stack end;
//  - the depth the parsers count (recursion and the tree depth the expression
//    parsers track) stays within `depth_limit()`: the room at the start of
//    the expansion over kStackPerLevel, the most one level of tree costs a
//    later pass (printing, visiting, copying).
// The stack end comes from the thread's stack bounds; where they cannot be
// queried, or the stack pointer lies outside them (a stack the host switched
// to), the room is taken to be kFallbackRoom.
//
// Either check records that it refused (`depth_limit_reached`), so that an
// entry point can run the expansion again on a stack of its own
// (`run_on_own_stack`) and refuse only nesting that does not fit there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vantrel::syntax {

inline constexpr std::string_view kTooDeepMessage = "nesting too deep";

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VANTREL_BIG_FRAMES 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VANTREL_BIG_FRAMES 1
#endif
#endif

// Sanitizers give every frame red zones: more room per level.
#ifdef VANTREL_BIG_FRAMES
inline constexpr size_t kFrameScale = 4;
#else
inline constexpr size_t kFrameScale = 1;
#endif

// Kept free below the deepest checked parse step, for the calls it makes
// before the next check (messages, look-ahead, leaf nodes).
inline constexpr size_t kStackMargin = (128u << 10) * kFrameScale;
// Stack one level of tree depth may take in any later pass.
inline constexpr size_t kStackPerLevel = 2048 * kFrameScale;
// The room assumed where the stack's bounds are unknown.
inline constexpr size_t kFallbackRoom = 256u << 10;
// The stack an expansion gets of its own when the caller's is too small for
// its input: reserved address space, of which only what the input needs is
// ever touched.
inline constexpr size_t kOwnStack = (sizeof(void*) >= 8 ? (256u << 20) : (32u << 20)) * kFrameScale;

// Bytes of stack left below the caller's frame on this thread.
size_t stack_room();

// The limit of counted depth for the expansion running on this thread.
uint32_t depth_limit();
// Whether depth `d` is beyond depth_limit() or the stack is nearly used up
// here; a refusal is recorded for depth_limit_reached().
bool too_deep_here(uint32_t d);
// Whether a depth check refused since the current DepthScope began.
bool depth_limit_reached();

// One expansion's depth budget, from the room where it is created; the
// previous budget is restored at the end of the scope.
class [[nodiscard]] DepthScope {
 public:
  DepthScope();
  ~DepthScope();
  DepthScope(const DepthScope&) = delete;
  DepthScope& operator=(const DepthScope&) = delete;

 private:
  uintptr_t floor_;
  uint32_t limit_;
  bool reached_;
  bool set_;
};

// Runs `fn(arg)` on a new thread with a stack of `bytes` and waits for it;
// false (without running `fn`) where no such thread can be made.
bool run_on_own_stack(size_t bytes, void (*fn)(void*), void* arg);

}  // namespace vantrel::syntax
