/*
 * Records edits as pairs of token pointers and applies them all in one walk as the tokens are
 * copied out. Recording closes any pooled replacement, appends an entry and drops the sorted
 * index, which the next emit rebuilds. Emitting looks up the first edit at or after the range,
 * then walks sibling trees and recurses into groups, every level advancing the same edit cursor.
 * The edits point into the input tokens, so these must stay in place until the last emit.
 */
#include "flat/edit.h"

#include <algorithm>
#include <utility>

#include "token/error.h"

namespace vantrel::flat {

const Token* last_tree_in(TokenRange r) {
  const Token* last = nullptr;
  for (const Token* p = r.begin(); p < r.end() && TokenRange::next_tree(p) <= r.end(); p = TokenRange::next_tree(p)) {
    last = p;
  }
  return last;
}

void Edits::replace(const Token* begin, const Token* end, TokenStream with) {
  if (end < begin) internal_error("an edit ends before it starts");
  close_pooled();
  edits_.push_back(Edit{begin, end, static_cast<uint32_t>(edits_.size()), std::move(with), 0, 0, Edit::Group::Keep,
                        Delimiter::None});
  // The index points into `edits_`, whose growth may move the entries, so it cannot outlive a
  // push.
  sorted_.clear();
}

TokenStream& Edits::replace_with(const Token* begin, const Token* end) {
  if (end < begin) internal_error("an edit ends before it starts");
  close_pooled();
  // Kept as an offset, since the pool's tokens may move as it grows.
  const auto from = static_cast<uint32_t>(pool_.flat_size());
  open_ = edits_.size();
  edits_.push_back(Edit{begin, end, static_cast<uint32_t>(edits_.size()), TokenStream(), from, kOpen, Edit::Group::Keep,
                        Delimiter::None});
  sorted_.clear();
  return pool_;
}

void Edits::close_pooled() {
  if (open_ == SIZE_MAX) return;
  edits_[open_].to = static_cast<uint32_t>(pool_.flat_size());
  open_ = SIZE_MAX;
}

TokenRange Edits::replacement(const Edit& e) const {
  // Also taken by a closed pooled edit to which nothing was appended: its `with` is empty, so it
  // acts as a removal.
  if (e.from == e.to) return e.with.range();
  const Token* pool = pool_.tokens().data();
  return {pool + e.from, pool + (e.to == kOpen ? pool_.flat_size() : e.to)};
}

void Edits::redelimit(const Token* group, Delimiter delim) { group_edit(group, Edit::Group::Redelimit, delim); }

void Edits::unwrap(const Token* group) { group_edit(group, Edit::Group::Unwrap, Delimiter::None); }

void Edits::group_edit(const Token* group, Edit::Group op, Delimiter delim) {
  if (!group->is_group()) internal_error("a group edit on a token that is not a group");
  close_pooled();
  edits_.push_back(
      Edit{group, TokenRange::next_tree(group), static_cast<uint32_t>(edits_.size()), TokenStream(), 0, 0, op, delim});
  sorted_.clear();
}

const std::vector<const Edits::Edit*>& Edits::sorted() const {
  // Recording clears the index, so the sizes differ exactly when it is stale.
  if (sorted_.size() != edits_.size()) {
    sorted_.clear();
    for (const Edit& e : edits_) sorted_.push_back(&e);
    // By position; at one position insertions first, then in order made.
    // (std::sort with a total order: stable_sort's buffer would come from
    // the non-throwing allocation functions.)
    std::sort(sorted_.begin(), sorted_.end(), [](const Edit* a, const Edit* b) {
      if (a->begin != b->begin) return a->begin < b->begin;
      const bool ai = a->begin == a->end, bi = b->begin == b->end;
      // An insertion leaves the walk at its own position, so a replacement starting there still
      // matches next. The other way round, the walk would already be past the insertion and report
      // an overlap.
      if (ai != bi) return ai;
      return a->order < b->order;
    });
  }
  return sorted_;
}

void Edits::emit(TokenRange range, TokenStream& out) const {
  const auto& edits = sorted();
  // The first edit that can touch the range.
  size_t next = static_cast<size_t>(std::lower_bound(edits.begin(), edits.end(), range.begin(),
                                                     [](const Edit* e, const Token* p) { return e->begin < p; }) -
                                    edits.begin());
  emit_level(range.begin(), range.end(), next, out);
}

// Emits the sibling trees [p, end) of one stream; `next` is the first edit
// not yet applied.
void Edits::emit_level(const Token* p, const Token* end, size_t& next, TokenStream& out) const {
  const auto& edits = sorted();
  while (p < end) {
    if (next < edits.size() && edits[next]->begin < p) internal_error("two edits overlap");
    if (next < edits.size() && edits[next]->begin == p) {
      const Edit& e = *edits[next++];
      if (e.end > end) internal_error("an edit crosses the end of a group");
      if (e.group == Edit::Group::Unwrap) {
        // A group's token is followed directly by its contents, so they are [p + 1, e.end).
        emit_level(p + 1, e.end, next, out);
        p = e.end;
        continue;
      }
      if (e.group == Edit::Group::Redelimit) {
        const size_t g = out.open_group(e.delim, p->span, p->span_close);
        emit_level(p + 1, e.end, next, out);
        out.close_group(g);
        p = e.end;
        continue;
      }
      out.append(replacement(e));
      p = e.end;
      continue;
    }
    // An edit beginning at `end` is not applied at this level; after a group's contents it falls
    // to the enclosing level and comes out behind the group.
    const Token* stop = next < edits.size() && edits[next]->begin < end ? edits[next]->begin : end;
    // Whole trees before the next edit are copied as they are.
    const Token* q = p;
    while (q < stop && TokenRange::next_tree(q) <= stop) q = TokenRange::next_tree(q);
    out.append(TokenRange(p, q));
    p = q;
    // For `a (b c)`, flat positions 0 to 3, with an edit at `c`, `stop` is 3: `a` is copied, the
    // group at 1 would end at 4, so it is opened and [2, 4) is walked.
    if (p < stop) {
      // A group with an edit inside: rebuilt around its edited contents.
      if (!p->is_group()) internal_error("an edit starts inside a token");
      const size_t g = out.open_group(p->delim, p->span, p->span_close);
      // On return `next` is past the edits applied inside, ready for the group's next sibling.
      emit_level(p + 1, TokenRange::next_tree(p), next, out);
      out.close_group(g);
      p = TokenRange::next_tree(p);
    }
  }
}

}  // namespace vantrel::flat
