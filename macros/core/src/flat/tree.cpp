/*
 * Covers the less frequent work on the postorder node array: growing it, closing a node in the
 * rare cases, and recovering parent and child links from subtree sizes. The walks go from the end
 * backwards, since a node's size leads to its first descendant and the previous sibling sits just
 * before that, so the lists are gathered last to first and then reversed.
 */
#include "flat/tree.h"

#include <algorithm>
#include <cstring>

#include "token/error.h"

namespace vantrel::flat {

const char* kind_name(Kind k) {
  static constexpr const char* kNames[] = {
#define VT_NODE(T, name) #T,
#include "syntax/nodes.def"
      "Verbatim",
  };
  return static_cast<size_t>(k) < kKindCount ? kNames[static_cast<size_t>(k)] : "?";
}

Open Tree::open_at(NodeId first_child) const { return Open{first_of(first_child), base_ + nodes_[first_child].begin}; }

bool Tree::close_slow(const Open& o, Kind kind, const Token* end, uint8_t flags) {
  if (end < o.begin) internal_error("a syntax node ends before it starts");
  if (end == o.begin) {
    // Nodes appended since the open would lose their parent if this one were dropped.
    if (o.mark != size_) internal_error("a syntax node with children covers no token");
    return false;
  }
  // Only a full array gets here, so the retried close_at has room and does not come back.
  grow();
  return close_at(o, kind, end, flags);
}

void Tree::reserve(size_t n) {
  if (n <= cap_) return;
  if (n > UINT32_MAX) internal_error("a syntax tree of more than 2^32 nodes");
  Node* room = new Node[n];
  if (size_ != 0) std::memcpy(room, nodes_, size_ * sizeof(Node));
  delete[] nodes_;
  nodes_ = room;
  cap_ = static_cast<uint32_t>(n);
}

void Tree::grow() { reserve(cap_ == 0 ? 64 : size_t{cap_} * 2); }

std::vector<NodeId> Tree::children(NodeId id) const {
  std::vector<NodeId> out;
  for (NodeId c = last_child(id); c != kNone; c = prev_sibling(id, c)) out.push_back(c);
  std::reverse(out.begin(), out.end());
  return out;
}

std::vector<NodeId> Tree::roots() const {
  std::vector<NodeId> out;
  // On an empty tree last() wraps around, so size_ is tested before id is used.
  for (NodeId id = last(); size_ != 0; id = first_of(id) - 1) {
    out.push_back(id);
    if (first_of(id) == 0) break;
  }
  std::reverse(out.begin(), out.end());
  return out;
}

NodeId Tree::child(NodeId id, Kind k) const {
  NodeId found = kNone;
  for (NodeId c = last_child(id); c != kNone; c = prev_sibling(id, c)) {
    // The scan runs backwards without stopping, so the final match is the first in source order.
    if (nodes_[c].kind == k) found = c;
  }
  return found;
}

std::vector<const Token*> Tree::own_tokens(NodeId id) const {
  std::vector<const Token*> out;
  uint32_t at = nodes_[id].begin;
  for (NodeId c : children(id)) {
    for (; at < nodes_[c].begin; ++at) out.push_back(base_ + at);
    // For a node over tokens 0 to 5 with a child over 1 to 3, this yields tokens 0, 3 and 4.
    at = std::max(at, nodes_[c].end);
  }
  for (; at < nodes_[id].end; ++at) out.push_back(base_ + at);
  return out;
}

}  // namespace vantrel::flat
