#include "token/text.h"

#include <array>
#include <atomic>
#include <bit>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>

namespace vantrel {

namespace text_detail {

namespace {

// Each ASCII character once, so that the text of id c is one character.
constexpr std::array<char, 128> kChars = [] {
  std::array<char, 128> a{};
  for (size_t i = 0; i < a.size(); ++i) a[i] = static_cast<char>(i);
  return a;
}();

constexpr std::array<Entry, kFirstChunk> first_chunk() {
  std::array<Entry, kFirstChunk> a{};
  a[0] = {kChars.data(), 0};
  for (uint32_t c = 1; c < 128; ++c) a[c] = {kChars.data() + c, 1};
  for (uint32_t i = 0; i < known::kEnd - known::kBeforeFirst - 1; ++i) {
    a[known::kBeforeFirst + 1 + i] = {kKnown[i].data(), static_cast<uint32_t>(kKnown[i].size())};
  }
  return a;
}

}  // namespace

constinit std::array<Entry, kFirstChunk> g_first_chunk = first_chunk();

namespace {

// Chunk k (from 1) holds the ids [kFirstChunk << (k - 1) ... kFirstChunk << k).
constexpr int kChunks = 23;

uint64_t hash(std::string_view s) {
  uint64_t h = 0x9E3779B97F4A7C15ull ^ s.size();
  const char* p = s.data();
  size_t n = s.size();
  auto mix = [&h](uint64_t w) {
    h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
  };
  for (; n >= 8; p += 8, n -= 8) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    mix(w);
  }
  if (n) {
    uint64_t w = 0;
    std::memcpy(&w, p, n);
    mix(w);
  }
  h ^= h >> 29;
  h *= 0x94D049BB133111EBull;
  return h ^ (h >> 32);
}

// Open addressing over (hash << 32 | id + 1); 0 marks a free slot. A table
// is never changed after it is replaced by a larger one, and never freed, so
// that readers without the lock may still be probing it; each table links
// the one it replaced, which keeps them all reachable.
struct Table {
  uint32_t mask;
  std::atomic<uint64_t>* slots;
  const Table* replaced;
};

// A lock that is constant-initialised on every standard library (MinGW's
// std::mutex is not). Adding a text is short and rare beside looking one up,
// so waiting threads spin and yield.
class SpinLock {
 public:
  void lock() {
    while (flag_.test_and_set(std::memory_order_acquire)) {
      while (flag_.test(std::memory_order_relaxed)) std::this_thread::yield();
    }
  }
  void unlock() { flag_.clear(std::memory_order_release); }

 private:
  std::atomic_flag flag_;  // clear
};

class Interner {
 public:
  const Entry& entry(uint32_t id) const {
    // id >= kFirstChunk here
    const int k = std::bit_width(id / kFirstChunk);
    const Entry* chunk = chunks_[k].load(std::memory_order_acquire);
    return chunk[id - (kFirstChunk << (k - 1))];
  }

  Text intern(std::string_view s, uint64_t h) {
    if (const Table* t = table_.load(std::memory_order_acquire)) {
      if (uint32_t id = find(*t, s, h); id != kNoId) return Text::fixed(id);
    }
    std::lock_guard<SpinLock> lock(mu_);
    if (!table_.load(std::memory_order_relaxed)) seed();
    Table* t = table_.load(std::memory_order_relaxed);
    if (uint32_t id = find(*t, s, h); id != kNoId) return Text::fixed(id);
    const uint32_t id = add_entry(s);
    place(*t, h, id);
    if (++used_ * 2 > t->mask + 1) grow();
    return Text::fixed(id);
  }

  size_t count() {
    std::lock_guard<SpinLock> lock(mu_);
    if (!table_.load(std::memory_order_relaxed)) seed();
    return count_;
  }

 private:
  static uint32_t find(const Table& t, std::string_view s, uint64_t h) {
    const uint32_t tag = static_cast<uint32_t>(h >> 32);
    for (uint32_t i = static_cast<uint32_t>(h) & t.mask;; i = (i + 1) & t.mask) {
      const uint64_t v = t.slots[i].load(std::memory_order_acquire);
      if (v == 0) return kNoId;
      if (static_cast<uint32_t>(v >> 32) != tag) continue;
      const uint32_t id = static_cast<uint32_t>(v) - 1;
      const Entry& e = text_detail::entry(id);
      if (e.size == s.size() && std::memcmp(e.data, s.data(), s.size()) == 0) return id;
    }
  }

  static void place(Table& t, uint64_t h, uint32_t id) {
    uint32_t i = static_cast<uint32_t>(h) & t.mask;
    while (t.slots[i].load(std::memory_order_relaxed) != 0) i = (i + 1) & t.mask;
    t.slots[i].store((h >> 32 << 32) | (uint64_t{id} + 1), std::memory_order_release);
  }

  static Table* make_table(uint32_t size, const Table* replaced) {
    auto* slots = new std::atomic<uint64_t>[size];
    for (uint32_t i = 0; i < size; ++i) slots[i].store(0, std::memory_order_relaxed);
    return new Table{size - 1, slots, replaced};
  }

  // Under the lock, once: the fixed texts.
  void seed() {
    count_ = known::kEnd;
    Table* t = make_table(1024, nullptr);
    for (uint32_t id = 1; id < count_; ++id) place(*t, hash({g_first_chunk[id].data, g_first_chunk[id].size}), id);
    used_ = count_ - 1;
    table_.store(t, std::memory_order_release);
  }

  void grow() {
    const Table* old = table_.load(std::memory_order_relaxed);
    Table* t = make_table((old->mask + 1) * 2, old);
    for (uint32_t i = 0; i <= old->mask; ++i) {
      const uint64_t v = old->slots[i].load(std::memory_order_relaxed);
      if (v == 0) continue;
      const uint32_t id = static_cast<uint32_t>(v) - 1;
      const Entry& e = text_detail::entry(id);
      place(*t, hash({e.data, e.size}), id);
    }
    table_.store(t, std::memory_order_release);
  }

  // Under the lock: copies the characters and returns the new id.
  uint32_t add_entry(std::string_view s) {
    if (count_ == kNoId - 1) throw std::bad_alloc();
    const uint32_t id = count_;
    Entry e{store(s), static_cast<uint32_t>(s.size())};
    if (id < kFirstChunk) {
      g_first_chunk[id] = e;
    } else {
      const int k = std::bit_width(id / kFirstChunk);
      Entry* chunk = chunks_[k].load(std::memory_order_relaxed);
      if (!chunk) {
        chunk = new Entry[size_t{kFirstChunk} << (k - 1)];
        chunks_[k].store(chunk, std::memory_order_release);
      }
      chunk[id - (kFirstChunk << (k - 1))] = e;
    }
    ++count_;
    return id;
  }

  const char* store(std::string_view s) {
    constexpr size_t kBlock = size_t{64} * 1024;
    if (s.size() > kBlock / 16) {
      char* p = new char[s.size()];
      std::memcpy(p, s.data(), s.size());
      return p;
    }
    if (s.size() > left_) {
      block_ = new char[kBlock];
      left_ = kBlock;
    }
    char* p = block_;
    std::memcpy(p, s.data(), s.size());
    block_ += s.size();
    left_ -= s.size();
    return p;
  }

  SpinLock mu_;
  std::atomic<Table*> table_{nullptr};
  std::atomic<Entry*> chunks_[kChunks + 1] = {};
  uint32_t count_ = 0;
  uint32_t used_ = 0;
  char* block_ = nullptr;
  size_t left_ = 0;
};

// Constant-initialised and never destroyed, so that it serves threads that
// outlive static destruction too.
union Holder {
  constexpr Holder() : interner() {}
  ~Holder() {}
  Interner interner;
};
constinit Holder g_holder;

}  // namespace

const Entry& entry_slow(uint32_t id) { return g_holder.interner.entry(id); }

}  // namespace text_detail

Text Text::intern(std::string_view s) {
  if (s.empty()) return Text();
  if (s.size() == 1 && static_cast<unsigned char>(s[0]) < 128) return Text(static_cast<unsigned char>(s[0]));
  return text_detail::g_holder.interner.intern(s, text_detail::hash(s));
}

Text Text::intern(std::string_view s, uint64_t hash) {
  if (s.empty()) return Text();
  if (s.size() == 1 && static_cast<unsigned char>(s[0]) < 128) return Text(static_cast<unsigned char>(s[0]));
  return text_detail::g_holder.interner.intern(s, hash);
}

uint64_t text_hash(std::string_view s) { return text_detail::hash(s); }

size_t interned_text_count() { return text_detail::g_holder.interner.count(); }

}  // namespace vantrel
