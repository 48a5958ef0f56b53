#include "entry_points/abi.h"

#include <cstddef>
#include <exception>
#include <limits>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "entry_points/entry_points.h"
#include "syntax/depth.h"
#include "token/error.h"

// The Rust side declares the same struct; both sides check its layout.
static_assert(sizeof(VantrelBuffer) == 3 * sizeof(void*));
static_assert(offsetof(VantrelBuffer, data) == 0);
static_assert(offsetof(VantrelBuffer, len) == sizeof(void*));
static_assert(offsetof(VantrelBuffer, owner) == 2 * sizeof(void*));

namespace vantrel::abi {
namespace {

enum : uint8_t { kIdent = 0, kPunct = 1, kLiteral = 2, kGroup = 3, kCopy = 4 };

// The characters the compiler accepts as punctuation tokens.
constexpr std::string_view kPunctChars = "=<>!~+-*/%^&|@.,;:#$?'";

bool valid_utf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t n = 0;
    uint32_t cp = 0;
    uint32_t min = 0;
    if ((c & 0xE0) == 0xC0) {
      n = 1, cp = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      n = 2, cp = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      n = 3, cp = c & 0x07, min = 0x10000;
    } else {
      return false;
    }
    if (s.size() - i - 1 < n) return false;
    for (size_t k = 1; k <= n; ++k) {
      auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values past the last code point.
    if (cp < min || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return false;
    i += n + 1;
  }
  return true;
}

class Reader {
 public:
  Reader(const uint8_t* data, size_t len) : data_(data), len_(len) {}

  [[noreturn]] void corrupt(const char* what) const {
    internal_error(std::string("corrupt token buffer: ") + what + " (byte " + std::to_string(pos_) + " of " +
                   std::to_string(len_) + ")");
  }

  const uint8_t* take(size_t n) {
    if (len_ - pos_ < n) corrupt("record runs past the end of the buffer");
    const uint8_t* p = data_ + pos_;
    pos_ += n;
    return p;
  }
  uint8_t u8() { return *take(1); }
  uint32_t u32() {
    const uint8_t* p = take(4);
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
  }
  std::string_view text() {
    uint32_t n = u32();
    const uint8_t* p = take(n);
    std::string_view s(reinterpret_cast<const char*>(p), n);
    if (!valid_utf8(s)) corrupt("token text is not UTF-8");
    return s;
  }
  size_t remaining() const { return len_ - pos_; }

 private:
  const uint8_t* data_;
  size_t len_;
  size_t pos_ = 0;
};

// A group that is open while a stream is encoded or decoded: the token or
// record index where it ends, where its group record or token is (byte
// offset of the extent field, token index) and, when encoding, the record
// count at its start. One type for both directions: one vector to compile.
struct OpenGroup {
  size_t end;
  size_t at;
  uint32_t records;
};

void put_u32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 24));
}

void patch_u32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

void put_text(std::vector<uint8_t>& out, std::string_view text) {
  if (text.size() > std::numeric_limits<uint32_t>::max()) internal_error("token text too long to encode");
  put_u32(out, static_cast<uint32_t>(text.size()));
  out.insert(out.end(), text.begin(), text.end());
}

}  // namespace

namespace {

// One token of a tree and its counterpart in an input tree.
bool same_token(const Token& out, const Token& in) {
  if (out.kind != in.kind || !(out.span == in.span) || out.text != in.text) return false;
  switch (out.kind) {
    case TokenKind::Ident: return out.raw == in.raw;
    case TokenKind::Punct: return out.spacing == in.spacing;
    case TokenKind::Literal: return true;
    case TokenKind::Group:
      return out.delim == in.delim && out.extent == in.extent &&
             (out.span_close == in.span_close || out.span_close == out.span);
  }
  return false;
}

}  // namespace

namespace {

// Sorts entries by span: a heap sort, O(n log n) whatever the order of the
// spans. With it and the binary search below, the unit needs no <algorithm>;
// that header and the instantiation of std::sort (introsort, heap and
// insertion sort) were about a tenth of the unit's compile time on its own.
template <class Entry>
void sort_by_span(std::vector<Entry>& v) {
  const size_t n = v.size();
  // The Rust side numbers spans in token order: the entries of the
  // compiler's tokens come sorted, which one pass finds.
  size_t sorted = 1;
  while (sorted < n && !(v[sorted].span < v[sorted - 1].span)) ++sorted;
  if (sorted >= n) return;
  // Moves v[i] down the max-heap v[0, end) to where it belongs.
  auto sift = [&v](size_t i, size_t end) {
    const Entry e = v[i];
    for (size_t child; (child = 2 * i + 1) < end; i = child) {
      if (child + 1 < end && v[child].span < v[child + 1].span) ++child;
      if (!(e.span < v[child].span)) break;
      v[i] = v[child];
    }
    v[i] = e;
  };
  for (size_t i = n / 2; i-- > 0;) sift(i, n);
  for (size_t end = n; end > 1;) {
    --end;
    const Entry top = v[0];
    v[0] = v[end];
    v[end] = top;
    sift(0, end);
  }
}

}  // namespace

InputIndex::InputIndex(std::initializer_list<TokenRange> inputs) {
  // Ends of the open groups, innermost last.
  std::vector<const Token*> ends;
  for (TokenRange r : inputs) {
    ends.clear();
    for (const Token* p = r.begin(); p != r.end(); ++p) {
      while (!ends.empty() && ends.back() == p) ends.pop_back();
      const Token* scope_end = ends.empty() ? r.end() : ends.back();
      if (!(p->span == Span::call_site())) entries_.push_back({p->span.id, p, scope_end});
      if (p->is_group()) ends.push_back(TokenRange::next_tree(p));
    }
  }
  sort_by_span(entries_);
  // A span on several trees identifies none of them.
  size_t kept = 0;
  for (size_t i = 0; i < entries_.size();) {
    size_t j = i + 1;
    while (j < entries_.size() && entries_[j].span == entries_[i].span) ++j;
    if (j == i + 1) entries_[kept++] = entries_[i];
    i = j;
  }
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(kept), entries_.end());
}

InputIndex::Found InputIndex::find(Span span) const {
  // The first entry whose span is not below `span`.
  size_t lo = 0;
  size_t hi = entries_.size();
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    if (entries_[mid].span < span.id) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  if (lo == entries_.size() || entries_[lo].span != span.id) return {nullptr, nullptr};
  return {entries_[lo].tree, entries_[lo].scope_end};
}

namespace {

// For each token of `tokens`, the input tree it is an exact copy of (null
// for none). One pass from the back, so that a group's children are known
// before the group: a group is a copy when it matches its candidate and
// every child is a copy of the input tree at the same place.
std::vector<const Token*> copies_of(TokenRange tokens, const InputIndex& inputs) {
  const size_t n = tokens.flat_size();
  std::vector<const Token*> copy(n, nullptr);
  const Token* base = tokens.begin();
  for (size_t i = n; i-- > 0;) {
    const Token& t = base[i];
    const Token* q = inputs.find(t.span).tree;
    if (!q || !same_token(t, *q)) continue;
    if (t.is_group()) {
      const Token* end = base + i + 1 + t.extent;
      bool all = true;
      for (const Token* c = base + i + 1; c != end && all; c = TokenRange::next_tree(c)) {
        all = copy[static_cast<size_t>(c - base)] == q + (c - (base + i));
      }
      if (!all) continue;
    }
    copy[i] = q;
  }
  return copy;
}

}  // namespace

std::vector<uint8_t> encode(TokenRange tokens, const InputIndex* inputs) {
  if (tokens.flat_size() > std::numeric_limits<uint32_t>::max()) internal_error("token stream too long to encode");
  std::vector<uint8_t> out;
  out.reserve(kHeaderSize + tokens.flat_size() * 12);
  put_u32(out, kMagic);
  put_u32(out, kVersion);
  put_u32(out, 0);  // record count, patched below
  uint32_t records = 0;
  // The groups that are open at the current token, innermost last.
  std::vector<OpenGroup> open;
  auto check_extent = [](const Token* p, const Token* limit) {
    if (p->is_group() && p->extent > static_cast<size_t>(limit - p - 1)) {
      internal_error("group extent runs past its parent");
    }
  };
  // Validate every extent before anything reads a group's contents.
  {
    std::vector<const Token*> ends;
    for (const Token* p = tokens.begin(); p != tokens.end(); ++p) {
      while (!ends.empty() && ends.back() == p) ends.pop_back();
      check_extent(p, ends.empty() ? tokens.end() : ends.back());
      if (p->is_group()) ends.push_back(TokenRange::next_tree(p));
    }
  }
  const std::vector<const Token*> copy = inputs ? copies_of(tokens, *inputs) : std::vector<const Token*>();
  auto copy_of = [&](const Token* p) { return copy.empty() ? nullptr : copy[static_cast<size_t>(p - tokens.begin())]; };
  const Token* p = tokens.begin();
  for (;;) {
    while (!open.empty() && tokens.begin() + open.back().end == p) {
      patch_u32(out, open.back().at, records - open.back().records);
      open.pop_back();
    }
    if (p == tokens.end()) break;
    const Token* limit = open.empty() ? tokens.end() : tokens.begin() + open.back().end;
    ++records;
    if (const Token* first = copy_of(p)) {
      // The longest run of output trees that copies consecutive input trees.
      const Token* scope_end = inputs->find(p->span).scope_end;
      uint32_t count = 1;
      const Token* next_out = TokenRange::next_tree(p);
      const Token* next_in = TokenRange::next_tree(first);
      while (next_out != limit && next_in != scope_end) {
        if (copy_of(next_out) != next_in) break;
        ++count;
        next_out = TokenRange::next_tree(next_out);
        next_in = TokenRange::next_tree(next_in);
      }
      out.push_back(kCopy);
      out.push_back(0);
      put_u32(out, p->span.id);
      put_u32(out, count);
      p = next_out;
      continue;
    }
    const Token& t = *p;
    switch (t.kind) {
      case TokenKind::Ident:
        if (t.text.empty()) internal_error("cannot encode an empty identifier");
        out.push_back(kIdent);
        out.push_back(t.raw ? 1 : 0);
        put_u32(out, t.span.id);
        put_text(out, t.text);
        break;
      case TokenKind::Punct:
        if (t.text.size() != 1 || kPunctChars.find(t.text[0]) == std::string_view::npos) {
          internal_error("cannot encode punctuation `" + t.text + "`");
        }
        out.push_back(kPunct);
        out.push_back(t.spacing == Spacing::Joint ? 1 : 0);
        put_u32(out, t.span.id);
        out.push_back(static_cast<uint8_t>(t.text[0]));
        break;
      case TokenKind::Literal:
        if (t.text.empty()) internal_error("cannot encode an empty literal");
        out.push_back(kLiteral);
        out.push_back(0);
        put_u32(out, t.span.id);
        put_text(out, t.text);
        break;
      case TokenKind::Group:
        out.push_back(kGroup);
        out.push_back(static_cast<uint8_t>(t.delim));
        put_u32(out, t.span.id);
        put_u32(out, t.span_close.id);
        open.push_back({static_cast<size_t>(p + 1 + t.extent - tokens.begin()), out.size(), records});
        put_u32(out, 0);  // extent, patched when the group ends
        break;
      default: internal_error("cannot encode a token of unknown kind");
    }
    ++p;
  }
  patch_u32(out, 8, records);
  return out;
}

TokenStream decode(const uint8_t* data, size_t len, const InputIndex* inputs) {
  Reader r(data, len);
  if (len < kHeaderSize) r.corrupt("buffer shorter than its header");
  if (r.u32() != kMagic) r.corrupt("bad magic number");
  if (r.u32() != kVersion) r.corrupt("unsupported format version");
  const size_t count = r.u32();
  // The smallest record (a punct) takes 7 bytes.
  if (count > r.remaining() / 7) r.corrupt("record count larger than the buffer can hold");

  TokenStream ts;
  ts.reserve(count);
  std::vector<Token>& toks = ts.tokens_mut();
  // The open groups, innermost last: the record index where each ends and
  // the index of its token.
  std::vector<OpenGroup> open;
  auto close = [&] {
    const size_t extent = toks.size() - open.back().at - 1;
    if (extent > Token::kMaxExtent) r.corrupt("group too large");
    toks[open.back().at].extent = static_cast<uint32_t>(extent);
    open.pop_back();
  };
  for (size_t index = 0; index < count; ++index) {
    while (!open.empty() && open.back().end == index) close();
    const size_t limit = open.empty() ? count : open.back().end;
    Token t{};
    const uint8_t kind = r.u8();
    const uint8_t sub = r.u8();
    t.span = Span{r.u32()};
    switch (kind) {
      case kIdent:
        if (sub > 1) r.corrupt("bad identifier flags");
        t.kind = TokenKind::Ident;
        t.raw = sub == 1;
        t.text = Text::intern(r.text());
        if (t.text.empty()) r.corrupt("empty identifier");
        break;
      case kPunct: {
        if (sub > 1) r.corrupt("bad punctuation spacing");
        t.kind = TokenKind::Punct;
        t.spacing = sub == 1 ? Spacing::Joint : Spacing::Alone;
        const char c = static_cast<char>(r.u8());
        if (kPunctChars.find(c) == std::string_view::npos) r.corrupt("bad punctuation character");
        t.text = Text::of_char(c);
        break;
      }
      case kLiteral:
        if (sub != 0) r.corrupt("bad literal flags");
        t.kind = TokenKind::Literal;
        t.text = Text::intern(r.text());
        if (t.text.empty()) r.corrupt("empty literal");
        break;
      case kGroup: {
        if (sub > 3) r.corrupt("bad group delimiter");
        t.kind = TokenKind::Group;
        t.delim = static_cast<Delimiter>(sub);
        t.span_close = Span{r.u32()};
        const uint32_t extent = r.u32();
        if (extent > limit - index - 1) r.corrupt("group extent runs past its parent");
        open.push_back({index + 1 + extent, toks.size(), 0});
        break;
      }
      case kCopy: {
        if (sub != 0) r.corrupt("bad copy flags");
        const uint32_t n = r.u32();
        if (n == 0) r.corrupt("empty copy");
        if (!inputs) r.corrupt("copy record without inputs");
        const InputIndex::Found found = inputs->find(t.span);
        if (!found.tree) r.corrupt("copy of an unknown input tree");
        const Token* p = found.tree;
        for (uint32_t i = 0; i < n; ++i, p = TokenRange::next_tree(p)) {
          if (p == found.scope_end) r.corrupt("copy runs past the end of its input stream");
          const Token* e = TokenRange::next_tree(p);
          if (static_cast<size_t>(e - p) > std::numeric_limits<uint32_t>::max() - toks.size()) {
            r.corrupt("copies too large");
          }
          toks.insert(toks.end(), p, e);
        }
        continue;
      }
      default: r.corrupt("bad token kind");
    }
    toks.push_back(std::move(t));
  }
  while (!open.empty()) close();
  if (r.remaining() != 0) r.corrupt("bytes after the last record");
  return ts;
}

}  // namespace vantrel::abi

namespace {

constexpr char kOutOfMemory[] = "out of memory while reporting an internal error";

void set_bytes(VantrelBuffer* out, std::vector<uint8_t> bytes) {
  auto* owner = new std::vector<uint8_t>(std::move(bytes));
  out->data = owner->data();
  out->len = owner->size();
  out->owner = owner;
}

// Fills `out` with `prefix` + `what`; falls back to a static message when
// even that allocation fails.
void set_message(VantrelBuffer* out, std::string_view prefix, const char* what) noexcept {
  try {
    std::string_view w(what);
    std::vector<uint8_t> bytes;
    bytes.reserve(prefix.size() + w.size());
    bytes.insert(bytes.end(), prefix.begin(), prefix.end());
    bytes.insert(bytes.end(), w.begin(), w.end());
    set_bytes(out, std::move(bytes));
  } catch (...) {
    out->data = reinterpret_cast<const uint8_t*>(kOutOfMemory);
    out->len = sizeof(kOutOfMemory) - 1;
    out->owner = nullptr;
  }
}

// Whether `out` holds the error for input nested too deep (or, harmlessly,
// a string literal of the same text).
bool refused_too_deep(const vantrel::TokenStream& out) {
  const std::string quoted = "\"" + std::string(vantrel::syntax::kTooDeepMessage) + "\"";
  for (const vantrel::Token& t : out.tokens()) {
    if (t.is_literal() && t.text == quoted) return true;
  }
  return false;
}

// Decodes the inputs, runs the macro and encodes its output, with copies of
// unchanged input trees as copy records.
std::vector<uint8_t> expand(uint32_t macro, const uint8_t* args, size_t args_len, const uint8_t* input,
                            size_t input_len, bool* too_deep) {
  using vantrel::abi::decode;
  namespace entry = vantrel::entry_points;
  if (macro > VANTREL_MACRO_DERIVE) vantrel::internal_error("unknown macro selector " + std::to_string(size_t{macro}));
  const vantrel::TokenStream a = macro == VANTREL_MACRO_DERIVE ? vantrel::TokenStream() : decode(args, args_len);
  const vantrel::TokenStream in = decode(input, input_len);
  const vantrel::abi::InputIndex inputs{a.range(), in.range()};
  vantrel::TokenStream out;
  switch (macro) {
    case VANTREL_MACRO_VANTREL: out = entry::vantrel(a, in); break;
    case VANTREL_MACRO_PINNED_DROP: out = entry::pinned_drop(a, in); break;
    default: out = entry::vantrel_internal_derive(in); break;
  }
  *too_deep = refused_too_deep(out);
  return vantrel::abi::encode(out, &inputs);
}

// One expansion, on whichever thread runs it.
struct Job {
  uint32_t macro;
  const uint8_t* args;
  size_t args_len;
  const uint8_t* input;
  size_t input_len;
  std::vector<uint8_t> result;
  std::exception_ptr error;
  bool too_deep = false;
};

void run_job(void* p) {
  Job& job = *static_cast<Job*>(p);
  try {
    job.result = expand(job.macro, job.args, job.args_len, job.input, job.input_len, &job.too_deep);
  } catch (...) {
    job.error = std::current_exception();
  }
}

// Expands on the calling thread; input nested deeper than its stack allows
// is expanded again on a stack of its own, and refused only beyond that.
std::vector<uint8_t> expand_with_stack(uint32_t macro, const uint8_t* args, size_t args_len, const uint8_t* input,
                                       size_t input_len) {
  namespace syntax = vantrel::syntax;
  Job job{macro, args, args_len, input, input_len, {}, nullptr, false};
  run_job(&job);
  if (!job.error && job.too_deep && syntax::stack_room() < syntax::kOwnStack) {
    Job again{macro, args, args_len, input, input_len, {}, nullptr, false};
    if (syntax::run_on_own_stack(syntax::kOwnStack, run_job, &again)) job = std::move(again);
  }
  if (job.error) std::rethrow_exception(job.error);
  return std::move(job.result);
}

}  // namespace

extern "C" int vantrel_expand(uint32_t macro, const uint8_t* args, size_t args_len, const uint8_t* input,
                              size_t input_len, VantrelBuffer* out) noexcept {
  if (out == nullptr) return VANTREL_INTERNAL_ERROR;
  *out = VantrelBuffer{nullptr, 0, nullptr};
  try {
    set_bytes(out, expand_with_stack(macro, args, args_len, input, input_len));
    return VANTREL_OK;
  } catch (const vantrel::InternalError& e) {
    set_message(out, "internal error: ", e.what());
  } catch (const std::bad_alloc&) {
    set_message(out, "out of memory", "");
  } catch (const std::exception& e) {
    set_message(out, "unexpected exception: ", e.what());
  } catch (...) {
    set_message(out, "unknown exception", "");
  }
  return VANTREL_INTERNAL_ERROR;
}

extern "C" void vantrel_buffer_free(VantrelBuffer* buffer) noexcept {
  if (buffer == nullptr) return;
  delete static_cast<std::vector<uint8_t>*>(buffer->owner);
  *buffer = VantrelBuffer{nullptr, 0, nullptr};
}
