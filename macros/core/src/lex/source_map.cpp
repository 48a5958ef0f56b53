/*
 * Stores the text of each file and a flat table of spans, and translates between the two. A file
 * id is an index into `files_` and a span id an index into `spans_`; `set_end` changes a range in
 * place, so the id stays the same. Lines and columns are worked out on demand from the line starts
 * that `add_file` records.
 */
#include "lex/source_map.h"

#include <algorithm>
#include <cstring>

namespace vantrel::lex {

// Entry 0 is taken here, so `add_span` hands out ids from 1.
SourceMap::SourceMap() { spans_.push_back(Entry{0, ByteRange{}}); }

FileId SourceMap::add_file(std::string name, std::string_view source) {
  File f;
  f.name = std::move(name);
  f.text.assign(source);
  f.line_starts.push_back(0);
  const char* begin = f.text.data();
  const char* end = begin + f.text.size();
  // Records the offset after each newline: `a\nb` gives 0 and 2.
  for (const char* p = begin; (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p))));) {
    ++p;
    f.line_starts.push_back(static_cast<uint32_t>(p - begin));
  }
  files_.push_back(std::move(f));
  return static_cast<FileId>(files_.size() - 1);
}

std::string_view SourceMap::source(FileId file) const {
  return file < files_.size() ? std::string_view(files_[file].text) : std::string_view();
}

std::string_view SourceMap::file_name(FileId file) const {
  return file < files_.size() ? std::string_view(files_[file].name) : std::string_view();
}

Span SourceMap::add_span(FileId file, ByteRange range) {
  spans_.push_back(Entry{file, range});
  return Span{static_cast<uint32_t>(spans_.size() - 1)};
}

void SourceMap::set_end(Span span, uint32_t end) {
  if (contains(span)) spans_[span.id].range.end = end;
}

FileId SourceMap::file(Span span) const { return contains(span) ? spans_[span.id].file : 0; }

ByteRange SourceMap::range(Span span) const { return contains(span) ? spans_[span.id].range : ByteRange{}; }

LineCol SourceMap::line_col(FileId file, uint32_t offset) const {
  if (file >= files_.size()) return LineCol{};
  const File& f = files_[file];
  offset = std::min<uint32_t>(offset, static_cast<uint32_t>(f.text.size()));
  // The last line start at or before the offset.
  auto it = std::upper_bound(f.line_starts.begin(), f.line_starts.end(), offset);
  size_t line = static_cast<size_t>(it - f.line_starts.begin());
  uint32_t column = 0;
  for (uint32_t i = f.line_starts[line - 1]; i < offset; ++i) {
    // Count scalar values: every byte that is not a UTF-8 continuation byte.
    if ((static_cast<unsigned char>(f.text[i]) & 0xC0) != 0x80) ++column;
  }
  return LineCol{static_cast<uint32_t>(line), column};
}

LineCol SourceMap::start(Span span) const {
  return contains(span) ? line_col(spans_[span.id].file, spans_[span.id].range.begin) : LineCol{};
}

LineCol SourceMap::end(Span span) const {
  return contains(span) ? line_col(spans_[span.id].file, spans_[span.id].range.end) : LineCol{};
}

std::string_view SourceMap::text(Span span) const { return text(span, span); }

// Runs from the beginning of `start` to the end of `end`. Spans from different files, or in
// reverse order, give an empty view.
std::string_view SourceMap::text(Span start, Span end) const {
  if (!contains(start) || !contains(end)) return {};
  const Entry& a = spans_[start.id];
  const Entry& b = spans_[end.id];
  if (a.file != b.file || b.range.end < a.range.begin) return {};
  std::string_view src = files_[a.file].text;
  return src.substr(a.range.begin, b.range.end - a.range.begin);
}

}  // namespace vantrel::lex
