// Where each lexed token came from: spans handed out by the lexer map to a
// file and a byte range in it. Span ids are dense (1, 2, ...) across all files
// of one map; 0 stays the call site and has no source text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "token/token.h"

namespace vantrel::lex {

// Half-open byte range [begin, end) in one file.
struct ByteRange {
  uint32_t begin = 0;
  uint32_t end = 0;
  friend bool operator==(ByteRange a, ByteRange b) { return a.begin == b.begin && a.end == b.end; }
};

// A position as people count it: line from 1, column from 0 in Unicode
// scalar values (what proc_macro's LineColumn reports).
struct LineCol {
  uint32_t line = 0;
  uint32_t column = 0;
  friend bool operator==(LineCol a, LineCol b) { return a.line == b.line && a.column == b.column; }
};

using FileId = uint32_t;

class SourceMap {
 public:
  SourceMap();

  // Registers a file; the map keeps its own copy of the text, so views into
  // it stay valid for the map's lifetime.
  FileId add_file(std::string name, std::string_view source);
  size_t file_count() const { return files_.size(); }
  std::string_view source(FileId file) const;
  std::string_view file_name(FileId file) const;

  // Room for `n` more spans without reallocating.
  void reserve_spans(size_t n) { spans_.reserve(spans_.size() + n); }
  // A fresh span covering `range` of `file`.
  Span add_span(FileId file, ByteRange range);
  // Moves the end of a span (a group's span grows to its closing delimiter).
  void set_end(Span span, uint32_t end);

  // True for spans handed out by this map (never for the call site).
  bool contains(Span span) const { return span.id != 0 && span.id < spans_.size(); }
  size_t span_count() const { return spans_.size() - 1; }

  // Unknown spans (the call site included) give an empty range, position
  // {0, 0} and empty text.
  FileId file(Span span) const;
  ByteRange range(Span span) const;
  LineCol start(Span span) const;
  LineCol end(Span span) const;
  LineCol line_col(FileId file, uint32_t offset) const;
  // The source text of one span.
  std::string_view text(Span span) const;
  // The source text from the start of `start` to the end of `end`: what an
  // error spanning the two covers. Empty when either span is unknown, they lie
  // in different files, or `end` ends before `start` begins.
  std::string_view text(Span start, Span end) const;

 private:
  struct File {
    std::string name;
    std::string text;
    std::vector<uint32_t> line_starts;  // byte offset of each line's start
  };
  struct Entry {
    FileId file;
    ByteRange range;
  };
  std::vector<File> files_;
  std::vector<Entry> spans_;  // index = span id; entry 0 is the call site
};

}  // namespace vantrel::lex
