// The flat syntax tree: every node is 16 bytes in one vector, in postorder
// (children before their parent), and covers a contiguous range of the
// token buffer it was parsed from. A node's subtree is the `size` nodes
// ending at it, so the tree is built by appending, rolled back by
// truncating, walked and destroyed without recursion, and a parsed node
// prints as its own token range.
//
// Node kinds are those of the value tree (syntax/nodes.def); the sum kinds
// there (Expr, Type, Pat, Item, ...) are never nodes of their own, the form
// they hold is. Nodes covering no token (inherited visibility, empty
// generics, absent return type) are not stored either.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "syntax/parse_stream.h"
#include "token/token.h"

namespace vantrel::flat {

using syntax::ParseStream;

enum class Kind : uint8_t {
#define VT_NODE(T, name) T,
#include "syntax/nodes.def"
  // Tokens kept unparsed (syntax::Verbatim in the value tree).
  Verbatim,
};
inline constexpr size_t kKindCount = static_cast<size_t>(Kind::Verbatim) + 1;

// The forms of an item (`const` to `use`), which the node list keeps
// together: fifteen kinds from ItemConst to ItemUse.
inline constexpr bool is_item(Kind k) { return k >= Kind::ItemConst && k <= Kind::ItemUse; }
static_assert(static_cast<int>(Kind::ItemUse) - static_cast<int>(Kind::ItemConst) == 14);

// The kind's name as in nodes.def ("ExprBinary"), for messages and tests.
const char* kind_name(Kind k);

// Index of a node in its tree.
using NodeId = uint32_t;

struct Node {
  Kind kind;
  uint8_t flags;
  uint16_t reserved;
  uint32_t begin;  // index of the first token in the tree's buffer
  uint32_t end;    // one past the last token
  uint32_t size;   // nodes in the subtree, this one included
};
static_assert(sizeof(Node) == 16);

// Where a node under construction starts: the tree size (its first child's
// place) and the token position.
struct Open {
  uint32_t mark;
  const Token* begin;
};

class Tree {
 public:
  // A tree over tokens parsed from the buffer starting at `base`; every
  // stream parsed into it must point into that buffer.
  explicit Tree(const Token* base) : base_(base) {}
  // Room is reserved for the nodes `all` usually makes (fewer than one per
  // token on real code; the longest chains and deepest paths make about
  // one and a half), so that parsing it seldom grows the tree.
  explicit Tree(TokenRange all) : base_(all.begin()) { reserve(all.flat_size() + all.flat_size() / 2); }
  Tree(Tree&& o) noexcept : base_(o.base_), nodes_(o.nodes_), cap_(o.cap_), size_(o.size_) {
    o.nodes_ = nullptr;
    o.cap_ = o.size_ = 0;
  }
  Tree& operator=(Tree&& o) noexcept {
    if (this != &o) {
      delete[] nodes_;
      base_ = o.base_;
      nodes_ = o.nodes_;
      cap_ = o.cap_;
      size_ = o.size_;
      o.nodes_ = nullptr;
      o.cap_ = o.size_ = 0;
    }
    return *this;
  }
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;
  ~Tree() { delete[] nodes_; }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const Node& operator[](NodeId id) const { return nodes_[id]; }
  const Node& back() const { return nodes_[size_ - 1]; }
  NodeId last() const { return size_ - 1; }
  const Token* base() const { return base_; }
  // Room for `n` nodes in all.
  void reserve(size_t n);
  // Nodes there is room for.
  size_t capacity() const { return cap_; }

  // ---- building ----
  // Opens a node at the parse position.
  Open open(const ParseStream& ps) const { return Open{size_, ps.position()}; }
  // Opens a node around an already built node and what follows it (the
  // left operand of a binary operator, the callee of a call).
  Open open_at(NodeId first_child) const;
  uint32_t mark() const { return size_; }
  // Closes the node opened at `o` where the parse now is; nodes covering
  // no token are dropped (and false returned).
  bool close(const Open& o, Kind kind, const ParseStream& ps, uint8_t flags = 0) {
    return close_at(o, kind, ps.position(), flags);
  }
  bool close_at(const Open& o, Kind kind, const Token* end, uint8_t flags = 0) {
    // The rare cases out of line, so that the common one saves no registers.
    if (end <= o.begin || size_ == cap_) return close_slow(o, kind, end, flags);
    Node& n = nodes_[size_];
    n.kind = kind;
    n.flags = flags;
    n.reserved = 0;
    n.begin = static_cast<uint32_t>(o.begin - base_);
    n.end = static_cast<uint32_t>(end - base_);
    n.size = size_ - o.mark + 1;
    ++size_;
    return true;
  }
  // A node without children over [begin, end).
  bool leaf(Kind kind, const Token* begin, const Token* end, uint8_t flags = 0) {
    return close_at(Open{mark(), begin}, kind, end, flags);
  }
  // Drops every node from `mark` on (a speculative parse given up).
  void truncate(uint32_t mark) {
    if (mark < size_) size_ = mark;
  }
  void set_flags(NodeId id, uint8_t flags) { nodes_[id].flags = flags; }

  // ---- reading ----
  // The first node of `id`'s subtree.
  NodeId first_of(NodeId id) const { return id + 1 - nodes_[id].size; }
  TokenRange tokens(NodeId id) const { return {base_ + nodes_[id].begin, base_ + nodes_[id].end}; }
  // The direct children of `id`, last first: for (NodeId c = last_child(id);
  // c != kNone; c = prev_sibling(id, c)).
  static constexpr NodeId kNone = UINT32_MAX;
  NodeId last_child(NodeId id) const { return nodes_[id].size > 1 ? id - 1 : kNone; }
  NodeId prev_sibling(NodeId parent, NodeId child) const {
    NodeId first = first_of(child);
    return first > first_of(parent) ? first - 1 : kNone;
  }
  // The direct children of `id` in source order.
  std::vector<NodeId> children(NodeId id) const;
  // The roots (nodes no other node contains), in source order.
  std::vector<NodeId> roots() const;
  // The first direct child of `id` of kind `k`, or kNone.
  NodeId child(NodeId id, Kind k) const;
  // The tokens of `id` that none of its children covers, in order, at every
  // depth (a group's head token, then what of its contents is the node's
  // own): the node's keywords, punctuation and identifiers.
  std::vector<const Token*> own_tokens(NodeId id) const;

 private:
  // close_at for a node that would cover no token (dropped, false, or an
  // internal error) or a tree without room for it.
  bool close_slow(const Open& o, Kind kind, const Token* end, uint8_t flags);
  void grow();

  const Token* base_;
  // The nodes are the first size_ of the cap_ in nodes_, an array this
  // tree owns (not a vector: room is not cleared, and reading a node is no
  // call in a build that inlines little).
  Node* nodes_ = nullptr;
  uint32_t cap_ = 0;
  uint32_t size_ = 0;
};

}  // namespace vantrel::flat
