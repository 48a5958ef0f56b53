// Structure-aware mutation for the fuzz targets whose inputs are Rust text:
// the text is lexed into token trees, one tree-level edit is applied
// (delete, duplicate, move, wrap or unwrap a tree, change a delimiter or a
// punctuation's spacing, replace a token or insert a snippet that matters to
// the macros), and the trees are printed back. Every result is balanced Rust
// tokens, so the expansions see items that are almost valid instead of bytes
// the lexer rejects. Text that does not lex is left to libFuzzer's own
// byte-level mutation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "lex/lexer.h"
#include "lex/source_map.h"
#include "token/token.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t max_size);

namespace vantrel::fuzz {

// Snippets inserted or swapped in: the tokens the macros look at.
inline constexpr std::string_view kSnippets[] = {
    "#[pin]",
    "#[vantrel]",
    "#[pin(__private())]",
    "#[pin(__private(PinnedDrop))]",
    "#[pin(__private(project = P, project_ref = R, project_replace = O))]",
    "#[repr(packed)]",
    "#[repr(C, packed(2))]",
    "#[cfg(any())]",
    "#[doc = \"d\"]",
    "PinnedDrop",
    "UnsafeUnpin",
    "!Unpin",
    "project_replace",
    "project = P",
    "__private",
    "Self",
    "self",
    "Self::A",
    "<Self as T>::X",
    "'a",
    "'_",
    "'static",
    "T: ?Sized",
    "where T: Unpin,",
    "<T>",
    "<'a, T, const N: usize>",
    "PhantomPinned",
    "impl",
    "impl<T> PinnedDrop for S<T>",
    "fn drop(self: Pin<&mut Self>) {}",
    "fn",
    "struct",
    "enum",
    "union",
    "pub",
    "pub(crate)",
    "pub(in a::b)",
    "r#type",
    "unsafe",
    "const",
    "type",
    "dyn",
    "mut",
    "&",
    "::",
    ",",
    ";",
    ":",
    "=",
    "->",
    "=>",
    "|x| x",
    "0",
    "1u8",
    "\"s\"",
    "m!()",
    "x: u8",
    "A(u8)",
    "B { x: u8 }",
    "{}",
    "()",
    "[]",
};

namespace detail {

inline size_t tree_end(const std::vector<Token>& t, size_t i) { return i + 1 + (t[i].is_group() ? t[i].extent : 0); }

// Adds `delta` to the extent of every group whose contents hold position `pos`
// (a flat index, or the end of a group's contents).
inline void adjust_ancestors(std::vector<Token>& t, size_t pos, int64_t delta) {
  for (size_t g = 0; g < pos && g < t.size(); ++g) {
    if (t[g].is_group() && pos <= g + t[g].extent) {
      t[g].extent = static_cast<uint32_t>(static_cast<int64_t>(t[g].extent) + delta);
    }
  }
}

inline void insert_trees(std::vector<Token>& t, size_t pos, const std::vector<Token>& trees) {
  adjust_ancestors(t, pos, static_cast<int64_t>(trees.size()));
  t.insert(t.begin() + static_cast<ptrdiff_t>(pos), trees.begin(), trees.end());
}

inline std::vector<Token> erase_tree(std::vector<Token>& t, size_t i) {
  const size_t end = tree_end(t, i);
  std::vector<Token> removed(t.begin() + static_cast<ptrdiff_t>(i), t.begin() + static_cast<ptrdiff_t>(end));
  adjust_ancestors(t, i, -static_cast<int64_t>(end - i));
  t.erase(t.begin() + static_cast<ptrdiff_t>(i), t.begin() + static_cast<ptrdiff_t>(end));
  return removed;
}

inline std::vector<Token> snippet(std::minstd_rand& rng) {
  const std::string_view s = kSnippets[rng() % std::size(kSnippets)];
  lex::SourceMap map;
  auto r = lex::lex(s, map);
  return r.ok() ? r.value().tokens() : std::vector<Token>{};
}

}  // namespace detail

// Applies one random tree-level edit to `tokens`.
inline void mutate_trees(std::vector<Token>& t, std::minstd_rand& rng) {
  using namespace detail;
  const size_t n = t.size();
  const size_t i = n == 0 ? 0 : rng() % n;
  const size_t pos = rng() % (n + 1);
  switch (n == 0 ? 2 : rng() % 10) {
    case 0: erase_tree(t, i); break;
    case 1: {
      std::vector<Token> copy(t.begin() + static_cast<ptrdiff_t>(i),
                              t.begin() + static_cast<ptrdiff_t>(tree_end(t, i)));
      insert_trees(t, tree_end(t, i), copy);
      break;
    }
    case 2: insert_trees(t, pos, snippet(rng)); break;
    case 3: {
      std::vector<Token> s = snippet(rng);
      erase_tree(t, i);
      insert_trees(t, i, s);
      break;
    }
    case 4:
      if (t[i].is_group()) {
        adjust_ancestors(t, i, -1);
        t.erase(t.begin() + static_cast<ptrdiff_t>(i));
      }
      break;
    case 5: {
      Token g{};
      g.kind = TokenKind::Group;
      g.delim = static_cast<Delimiter>(rng() % 3);  // invisible groups do not survive printing
      g.extent = static_cast<uint32_t>(tree_end(t, i) - i);
      insert_trees(t, i, {g});
      break;
    }
    case 6:
      if (t[i].is_group()) t[i].delim = static_cast<Delimiter>(rng() % 3);
      break;
    case 7:
      if (t[i].is_punct()) t[i].spacing = t[i].spacing == Spacing::Joint ? Spacing::Alone : Spacing::Joint;
      break;
    case 8: {
      std::vector<Token> copy(t.begin() + static_cast<ptrdiff_t>(i),
                              t.begin() + static_cast<ptrdiff_t>(tree_end(t, i)));
      insert_trees(t, pos, copy);
      break;
    }
    default: {
      std::vector<Token> moved = erase_tree(t, i);
      insert_trees(t, rng() % (t.size() + 1), moved);
      break;
    }
  }
}

// The custom mutator: lexes the text (for `has_args_line`, the first line
// and the rest separately, mutating one of them), edits, prints, and falls
// back to byte-level mutation when the text does not lex or the result does
// not fit.
inline size_t mutate_rust_text(uint8_t* data, size_t size, size_t max_size, unsigned seed, bool has_args_line) {
  std::minstd_rand rng(seed);
  if (rng() % 8 == 0) return LLVMFuzzerMutate(data, size, max_size);
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string head;
  std::string_view body = text;
  bool edit_head = false;
  if (has_args_line) {
    const size_t nl = text.find('\n');
    head = std::string(text.substr(0, nl));
    body = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    edit_head = rng() % 4 == 0;
  }
  lex::SourceMap map;
  auto lexed = lex::lex(edit_head ? std::string_view(head) : body, map);
  if (!lexed.ok()) return LLVMFuzzerMutate(data, size, max_size);
  std::vector<Token> tokens = std::move(lexed).value().tokens();
  const unsigned edits = 1 + rng() % 3;
  for (unsigned k = 0; k < edits; ++k) mutate_trees(tokens, rng);
  std::string printed = to_string(TokenRange(tokens.data(), tokens.data() + tokens.size()));
  std::string out;
  if (!has_args_line) {
    out = std::move(printed);
  } else if (edit_head) {
    // Arguments printed on one line, so that the split stays where it was.
    for (char& c : printed) {
      if (c == '\n') c = ' ';
    }
    out = printed + "\n" + std::string(body);
  } else {
    out = head + "\n" + printed;
  }
  if (out.size() > max_size) return LLVMFuzzerMutate(data, size, max_size);
  std::memcpy(data, out.data(), out.size());
  return out.size();
}

}  // namespace vantrel::fuzz
