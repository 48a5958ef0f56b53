// Round-trips Rust source files through the syntax layer: lex each file,
// parse it as a File, print it, and require the printed tokens to equal the
// input tokens (texts, kinds, delimiters and spans; spacing ignored); then
// parse the printed tokens again and require the second print to equal the
// first (the same tree). The flat parser (flat/) parses each file too and
// must build the same nodes as the value tree (flat/record.h), or fail with
// the same error (stage "flat").
//
//   vantrel_corpus [--known FILE] [--verbose] PATH...
//
// PATHs are .rs files or directories searched recursively. With --known,
// FILE lists files expected to fail (one `name<TAB>reason` a line, `#`
// comments); the run fails when a file fails that is not listed, and names
// listed files that now pass. Exit status 0 when every failure is expected.
//
// The list names files without the versions of the directories they come
// from (corpus_name.h), so that it holds across package updates.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "corpus_name.h"
#include "flat/parse.h"
#include "flat/record.h"
#include "lex/lexer.h"
#include "lex/source_map.h"
#include "syntax/syntax.h"

namespace fs = std::filesystem;
using namespace vantrel;

namespace {

// Time spent in each stage over the whole run, for the summary.
struct Timing {
  double lex = 0, parse = 0, print = 0, flat = 0;
};

double seconds_since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

struct Outcome {
  bool ok = true;
  std::string stage;   // lex, parse, print, reparse, reprint
  std::string reason;  // message and position
};

std::string position(const lex::SourceMap& map, Span s) {
  if (!map.contains(s)) return "<no position>";
  auto lc = map.start(s);
  return std::to_string(lc.line) + ":" + std::to_string(lc.column);
}

std::string describe(const Token& t) {
  if (t.is_group()) {
    switch (t.delim) {
      case Delimiter::Parenthesis: return "( group";
      case Delimiter::Brace: return "{ group";
      case Delimiter::Bracket: return "[ group";
      case Delimiter::None: return "invisible group";
    }
  }
  return "`" + t.ident_text() + "`";
}

// First difference between two flat token arrays (spacing ignored), or -1.
long first_difference(const std::vector<Token>& a, const std::vector<Token>& b, bool spans) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const Token& x = a[i];
    const Token& y = b[i];
    if (x.kind != y.kind || x.text != y.text || x.raw != y.raw || x.extent != y.extent ||
        (x.is_group() && x.delim != y.delim) || (spans && !(x.span == y.span)))
      return static_cast<long>(i);
  }
  return a.size() == b.size() ? -1 : static_cast<long>(n);
}

std::string mismatch(const lex::SourceMap& map, const std::vector<Token>& want, const std::vector<Token>& got, long i) {
  std::string out = "token " + std::to_string(i) + ": ";
  const size_t k = static_cast<size_t>(i);
  if (k < want.size()) {
    out += "expected " + describe(want[k]) + " at " + position(map, want[k].span);
  } else {
    out += "expected end";
  }
  if (k < got.size()) {
    out += ", printed " + describe(got[k]) + " at " + position(map, got[k].span);
  } else {
    out += ", printed end";
  }
  return out;
}

Outcome round_trip(const std::string& path, const std::string& source, Timing& timing) {
  lex::SourceMap map;
  auto t0 = std::chrono::steady_clock::now();
  auto lexed = lex::lex(source, map, path);
  timing.lex += seconds_since(t0);
  if (!lexed.ok()) return {false, "lex", lexed.error().message + " at " + position(map, lexed.error().start)};
  const TokenStream& input = lexed.value();

  auto t1 = std::chrono::steady_clock::now();
  auto parsed = syntax::parse_all<syntax::File>(input.range());
  timing.parse += seconds_since(t1);

  // The flat parser must build the same nodes, or fail with the same error.
  auto tf = std::chrono::steady_clock::now();
  flat::Tree tree(input.range());
  syntax::ParseStream ps(input.range());
  Status flat_status = flat::parse_file(ps, tree);
  if (flat_status.ok()) flat_status = ps.expect_end();
  timing.flat += seconds_since(tf);
  // The flat parser's frames are smaller: it may accept what the value
  // parser refuses as too deep for its stack.
  const bool only_value_too_deep =
      !parsed.ok() && flat_status.ok() && parsed.error().message == syntax::kTooDeepMessage;
  if (parsed.ok() != flat_status.ok() && !only_value_too_deep) {
    return {false, "flat",
            parsed.ok() ? "the flat parser failed: " + flat_status.error().message + " at " +
                              position(map, flat_status.error().start)
                        : "the flat parser accepted the file"};
  }
  if (only_value_too_deep)
    return {false, "parse", parsed.error().message + " at " + position(map, parsed.error().start)};
  if (!parsed.ok()) {
    const Error& a = parsed.error();
    const Error& b = flat_status.error();
    // How deep either parser gets depends on the stack the other frames
    // use, so two refusals as too deep agree wherever they are.
    const bool both_too_deep = a.message == syntax::kTooDeepMessage && b.message == a.message;
    if (a.message != b.message || (!both_too_deep && (!(a.start == b.start) || !(a.end == b.end)))) {
      return {false, "flat", "the flat parser failed differently: " + b.message + " at " + position(map, b.start)};
    }
    return {false, "parse", a.message + " at " + position(map, a.start)};
  }
  {
    auto diffs = flat::differences(flat::record(parsed.value()), tree);
    if (!diffs.empty()) return {false, "flat", diffs.front() + " (" + std::to_string(diffs.size()) + " differences)"};
  }
  auto t2 = std::chrono::steady_clock::now();
  TokenStream printed = syntax::to_token_stream(parsed.value());
  timing.print += seconds_since(t2);
  long d = first_difference(input.tokens(), printed.tokens(), true);
  if (d >= 0) return {false, "print", mismatch(map, input.tokens(), printed.tokens(), d)};

  auto reparsed = syntax::parse_all<syntax::File>(printed.range());
  if (!reparsed.ok())
    return {false, "reparse", reparsed.error().message + " at " + position(map, reparsed.error().start)};
  TokenStream again = syntax::to_token_stream(reparsed.value());
  d = first_difference(printed.tokens(), again.tokens(), true);
  if (d >= 0) return {false, "reprint", mismatch(map, printed.tokens(), again.tokens(), d)};
  // Spacing is kept too; report it only as a difference between the two
  // prints, which must agree exactly.
  for (size_t i = 0; i < printed.tokens().size(); ++i) {
    if (printed.tokens()[i].spacing != again.tokens()[i].spacing)
      return {false, "reprint", "spacing differs at token " + std::to_string(i)};
  }
  return {};
}

void collect(const fs::path& p, std::vector<std::string>& out) {
  std::error_code ec;
  if (fs::is_directory(p, ec)) {
    for (fs::recursive_directory_iterator it(p, fs::directory_options::skip_permission_denied, ec), end; it != end;
         it.increment(ec)) {
      if (ec) break;
      if (it->is_regular_file(ec) && it->path().extension() == ".rs") out.push_back(it->path().string());
    }
  } else if (fs::is_regular_file(p, ec)) {
    out.push_back(p.string());
  }
}

std::map<std::string, std::string> read_known(const std::string& file) {
  std::map<std::string, std::string> known;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    auto tab = line.find('\t');
    known[line.substr(0, tab)] = tab == std::string::npos ? "" : line.substr(tab + 1);
  }
  return known;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> files;
  std::string known_file;
  bool verbose = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--known" && i + 1 < argc) {
      known_file = argv[++i];
    } else if (a == "--verbose") {
      verbose = true;
    } else {
      collect(a, files);
    }
  }
  std::sort(files.begin(), files.end());
  files.erase(std::unique(files.begin(), files.end()), files.end());
  auto known = known_file.empty() ? std::map<std::string, std::string>{} : read_known(known_file);

  size_t passed = 0, expected_failures = 0, unexpected = 0;
  size_t bytes = 0;
  std::map<std::string, size_t> by_stage;
  // Listed names seen, and whether a file of that name failed: two
  // installed versions of a crate share their names.
  std::map<std::string, bool> listed_failed;
  Timing timing;
  auto start = std::chrono::steady_clock::now();
  for (const auto& f : files) {
    std::ifstream in(f, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string source = ss.str();
    bytes += source.size();
    Outcome o = round_trip(f, source, timing);
    const std::string name = corpus::corpus_name(f);
    auto k = known.find(name);
    if (k != known.end()) listed_failed[name] |= !o.ok;
    if (o.ok) {
      ++passed;
      if (verbose) std::printf("ok   %s\n", f.c_str());
      continue;
    }
    ++by_stage[o.stage];
    if (k != known.end()) {
      ++expected_failures;
      if (verbose) std::printf("known %s: %s: %s\n", f.c_str(), o.stage.c_str(), o.reason.c_str());
    } else {
      ++unexpected;
      std::printf("FAIL %s (%s): %s: %s\n", f.c_str(), name.c_str(), o.stage.c_str(), o.reason.c_str());
    }
  }
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  for (const auto& [name, failed] : listed_failed) {
    if (!failed) std::printf("listed as failing but passes: %s\n", name.c_str());
  }
  std::printf("corpus: %zu files, %.1f MB, %zu round-trip, %zu expected failures, %zu unexpected failures (%.2f s)\n",
              files.size(), static_cast<double>(bytes) / 1e6, passed, expected_failures, unexpected, secs);
  for (const auto& [stage, n] : by_stage) std::printf("  failed at %s: %zu\n", stage.c_str(), n);
  const double mb = static_cast<double>(bytes) / 1e6;
  std::printf(
      "  first pass: lex %.2f s (%.0f MB/s), parse %.2f s (%.0f MB/s), print %.2f s (%.0f MB/s), flat parse %.2f s "
      "(%.0f MB/s)\n",
      timing.lex, mb / timing.lex, timing.parse, mb / timing.parse, timing.print, mb / timing.print, timing.flat,
      mb / timing.flat);
  return unexpected == 0 ? 0 : 1;
}
