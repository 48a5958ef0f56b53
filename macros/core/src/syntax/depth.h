// How deep input may nest: a limit taken from the stack that is really left.
//
// The parsers recurse only where the input nests (groups, prefix forms,
// nested types, patterns and items); chains (binary operators, postfix
// calls, fields, indexing, `?`, casts and `else if`) are loops in the parser
// and in every later pass over the tree. Past kShallowDepth counted levels
// (parse recursion, groups and the tree depth the expression parsers track)
// every recursive step checks, against a budget the parse cursor takes from
// the stack's bounds at its first such check, that
//  - the stack pointer stays kStackMargin above the thread's stack end, and
//  - the counted depth stays within the room at that check over
//    kStackPerLevel, the most one level of tree costs a later pass
//    (printing, visiting, copying), which start from higher up.
// Where the thread's stack bounds cannot be queried, or the stack pointer
// lies outside them (a stack the host switched to), the room is taken to be
// kFallbackRoom. An entry point whose expansion was refused as too deep runs
// it again on a stack of its own (run_on_own_stack), and only nesting that
// does not fit there stays refused.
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
#if defined(__SANITIZE_THREAD__)
#define VANTREL_TSAN_FRAMES 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VANTREL_TSAN_FRAMES 1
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
// The most counted depth, whatever the room: ThreadSanitizer keeps a shadow
// call stack of 65,536 frames, and a later pass over nested types takes up
// to about 13 frames per counted level.
#ifdef VANTREL_TSAN_FRAMES
inline constexpr uint32_t kMaxCountedDepth = 3000;
#else
inline constexpr uint32_t kMaxCountedDepth = 1u << 30;
#endif
// The room assumed where the stack's bounds are unknown.
inline constexpr size_t kFallbackRoom = 256u << 10;
// The stack an expansion gets of its own when the caller's is too small for
// its input: reserved address space, of which only what the input needs is
// ever touched.
inline constexpr size_t kOwnStack = (sizeof(void*) >= 8 ? (256u << 20) : (32u << 20)) * kFrameScale;

// Nesting this shallow is never checked: any stack holds it.
inline constexpr uint32_t kShallowDepth = 16;

// Where the stack pointer may not go, and how deep counted nesting may go.
struct StackBudget {
  uintptr_t floor = 0;  // 0: not yet taken
  uint32_t limit = 0;
};

// The budget from the room below the caller's frame.
StackBudget stack_budget_here();
// Whether nesting to counted depth `d` goes beyond `budget` (taken on first use).
bool too_deep_for(StackBudget& budget, uint32_t d);

// Bytes of stack left below the caller's frame on this thread.
size_t stack_room();

// Runs `fn(arg)` on a new thread with a stack of `bytes` and waits for it;
// false (without running `fn`) where no such thread can be made.
bool run_on_own_stack(size_t bytes, void (*fn)(void*), void* arg);

}  // namespace vantrel::syntax
