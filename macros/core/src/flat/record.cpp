/*
 * Walks a value syntax tree and notes the kind and printed spans of its nodes, then compares those
 * notes with the nodes of a flat tree. The record overloads run a Recorder over one node and hand
 * back its entries; differences counts these against the flat nodes, whose spans come from
 * node_spans. The order of the entries plays no part in the comparison, only how often each kind
 * and span pair occurs.
 */
#include "flat/record.h"

#include <map>
#include <string>
#include <tuple>
#include <type_traits>
#include <unordered_set>
#include <utility>

#include "syntax/visit_mut.h"

namespace vantrel::flat {

namespace {

template <class T>
struct KindOf {
  static constexpr bool known = false;
};
#define VT_NODE(T, name)                  \
  template <>                             \
  struct KindOf<syntax::T> {              \
    static constexpr bool known = true;   \
    static constexpr Kind kind = Kind::T; \
  };
#include "syntax/nodes.def"
template <>
struct KindOf<syntax::Verbatim> {
  static constexpr bool known = true;
  static constexpr Kind kind = Kind::Verbatim;
};

template <class T>
concept IsSum = requires(const T& n) {
  n.kind.index();
};
template <class T>
concept Printable = requires(const T& n, TokenStream& ts) {
  syntax::to_tokens(n, ts);
};

// The spans of the first token and of the end of the last tree of `ts`.
bool stream_spans(const TokenStream& ts, Span& first, Span& last) {
  if (ts.empty()) return false;
  first = ts.tokens().front().span;
  const Token* t = ts.range().last();
  // A group ends at its closing delimiter, so its opening span would be too early.
  last = t->is_group() ? t->span_close : t->span;
  return true;
}

class Recorder : public syntax::VisitMut {
 public:
  std::vector<Entry> entries;

#define VT_NODE(T, name)                                  \
  void visit_##name(syntax::T& n) override {              \
    on(n, [&] { syntax::visit_##name##_mut(*this, n); }); \
  }
#include "syntax/nodes.def"

 private:
  template <class T, class F>
  void on(T& n, F&& descend) {
    if constexpr (IsSum<T>) {
      // The form is the entry when it is a node kind; it is reached next
      // through its own visit, which must not record it again.
      bool form_is_node = false;
      const void* form = nullptr;
      // Stays the sum's own kind when the held form is not a node type.
      Kind form_kind = KindOf<T>::kind;
      visit(
          [&](auto& f) {
            using F_ = std::decay_t<decltype(f)>;
            form = &f;
            if constexpr (KindOf<F_>::known) {
              form_is_node = true;
              form_kind = KindOf<F_>::kind;
            }
          },
          n.kind);
      Entry e;
      e.kind = form_kind;
      e.printed = stream_spans(syntax::to_token_stream(n), e.first, e.last);
      entries.push_back(e);
      // The form's address is the mark: when descend reaches the form, on() erases it and only
      // descends further.
      if (form_is_node) recorded_.insert(form);
      // A Verbatim form has no visit of its own.
      descend();
      return;
    }
    if (recorded_.erase(&n) != 0) {
      descend();
      return;
    }
    Entry e;
    e.kind = KindOf<T>::kind;
    if constexpr (Printable<T>) {
      e.printed = stream_spans(syntax::to_token_stream(n), e.first, e.last);
      entries.push_back(e);
      descend();
    } else {
      e.has_printer = false;
      // An index, not a reference, because descend appends to entries and may reallocate them.
      const size_t at = entries.size();
      entries.push_back(e);
      descend();
      // Descendants follow their parent directly: a node at 4 with 7 entries after the walk gets
      // 5..7, and one without descendants gets an empty range.
      entries[at].desc_begin = static_cast<uint32_t>(at + 1);
      entries[at].desc_end = static_cast<uint32_t>(entries.size());
    }
  }

  std::unordered_set<const void*> recorded_;
};

}  // namespace

#define VT_NODE(T, name)                       \
  std::vector<Entry> record(syntax::T& node) { \
    Recorder r;                                \
    r.visit_##name(node);                      \
    return std::move(r.entries);               \
  }
#include "syntax/nodes.def"

// The table is indexed by Kind, so the enum must keep the order of nodes.def, with the extra last
// slot following it.
bool has_printer(Kind k) {
  static constexpr bool kPrinter[] = {
#define VT_NODE(T, name) IsSum<syntax::T> || Printable<syntax::T>,
#include "syntax/nodes.def"
      true,
  };
  return kPrinter[static_cast<size_t>(k)];
}

std::vector<std::string> differences(const std::vector<Entry>& entries, const Tree& tree) {
  using Key = std::tuple<Kind, uint32_t, uint32_t>;
  std::map<Key, int> count;
  // Kinds without a printer have no spans to compare, so they share one key per kind and only
  // their number counts.
  auto key = [](Kind k, Span a, Span b) { return has_printer(k) ? Key{k, a.id, b.id} : Key{k, 0, 0}; };
  for (const Entry& e : entries) {
    // Nodes that print nothing are left out, as flat nodes without spans are below.
    if (e.has_printer && !e.printed) continue;
    if (!e.has_printer && e.desc_begin == e.desc_end) continue;
    ++count[key(e.kind, e.first, e.last)];
  }
  for (NodeId id = 0; id < tree.size(); ++id) {
    Span a{}, b{};
    if (!node_spans(tree, id, a, b)) continue;
    // Matches cancel out: two recorded entries against one flat node leave 1, reported for the
    // value tree, while a negative rest belongs to the flat tree.
    --count[key(tree[id].kind, a, b)];
  }
  std::vector<std::string> out;
  for (const auto& [k, n] : count) {
    if (n == 0) continue;
    out.push_back(std::string(n > 0 ? "only the value tree has " : "only the flat tree has ") +
                  std::to_string(n < 0 ? -n : n) + " x " + kind_name(std::get<0>(k)) + " spans " +
                  std::to_string(std::get<1>(k)) + ".." + std::to_string(std::get<2>(k)));
  }
  return out;
}

bool node_spans(const Tree& tree, NodeId id, Span& first, Span& last) {
  TokenRange r = tree.tokens(id);
  if (r.empty()) return false;
  first = r.begin()->span;
  // The last token tree that starts inside the range: a group only counts
  // as such when its contents end inside the range too.
  const Token* lastp = nullptr;
  // A group that fits is skipped whole; one cut off by the range is stepped into. With extent 5 in
  // a range of 3 tokens, 6 > 3, so the search goes on at its first inner token.
  for (const Token* p = r.begin(); p < r.end(); ++p) {
    if (p->is_group() && p + 1 + p->extent <= r.end()) {
      lastp = p;
      p += p->extent;
    } else if (!p->is_group()) {
      lastp = p;
    }
  }
  if (!lastp) return false;
  last = lastp->is_group() ? lastp->span_close : lastp->span;
  return true;
}

}  // namespace vantrel::flat
