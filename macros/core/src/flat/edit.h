// Changes to parsed tokens, applied as the tokens are copied out: the output
// is the input with each edit in place, built in one pass, so that nothing
// is printed and parsed again. Unchanged token trees are copied whole;
// groups with a change inside are rebuilt around their changed contents,
// keeping both delimiter spans.
#pragma once

#include <cstdint>
#include <vector>

#include "token/token.h"

namespace vantrel::flat {

class Edits {
 public:
  // Replaces the token trees [begin, end), siblings in one stream, by
  // `with`; an empty range inserts `with` before `begin`. Edits at one
  // position apply in the order they were made, insertions before the
  // replacement that starts there.
  void replace(const Token* begin, const Token* end, TokenStream with);
  // The same, the replacement being what the caller appends to the stream
  // returned before it makes the next edit. Replacements made this way share
  // one buffer: no allocation of their own.
  TokenStream& replace_with(const Token* begin, const Token* end);
  void insert(const Token* at, TokenStream with) { replace(at, at, std::move(with)); }
  void remove(const Token* begin, const Token* end) { replace(begin, end, TokenStream()); }
  // Emits the group at `group` with the delimiter `delim` (same spans), its
  // contents with the edits inside them applied.
  void redelimit(const Token* group, Delimiter delim);
  // Emits the contents of the group at `group` without the group, with the
  // edits inside them applied.
  void unwrap(const Token* group);
  bool empty() const { return edits_.empty(); }

  // Appends the trees of `range` with the edits inside it applied. Edits
  // that overlap one another or cross a group's boundary are internal
  // errors.
  void emit(TokenRange range, TokenStream& out) const;

 private:
  struct Edit {
    const Token* begin;
    const Token* end;
    uint32_t order;
    TokenStream with;
    // A replacement in pool_ (from replace_with): [from, to), `to` being
    // kOpen while it may still grow.
    uint32_t from, to;
    // A group emitted with the delimiter `delim`, or its contents alone
    // (`with` is then empty).
    enum class Group : uint8_t { Keep, Redelimit, Unwrap } group;
    Delimiter delim;
  };
  static constexpr uint32_t kOpen = UINT32_MAX;
  void group_edit(const Token* group, Edit::Group op, Delimiter delim);
  // Ends the pooled replacement still open, if any, before another edit.
  void close_pooled();
  TokenRange replacement(const Edit& e) const;
  void emit_level(const Token* p, const Token* end, size_t& next, TokenStream& out) const;
  const std::vector<const Edit*>& sorted() const;

  std::vector<Edit> edits_;
  TokenStream pool_;
  // The edit whose pooled replacement is open, or SIZE_MAX.
  size_t open_ = SIZE_MAX;
  mutable std::vector<const Edit*> sorted_;
};

// The last tree of `r` that ends inside it, or null. Unlike
// TokenRange::last, safe on a node's range that starts or ends inside an
// invisible group the parser stepped into.
const Token* last_tree_in(TokenRange r);

}  // namespace vantrel::flat
