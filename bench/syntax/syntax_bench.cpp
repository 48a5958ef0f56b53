// Syntax-layer throughput on real files: lexing, parsing as a File and
// printing back to tokens, and parsing into the flat tree (flat/), each
// timed per file and summed over the list,
// repeated RUNS times; prints the median seconds of each stage as
// `stage seconds` lines (bench/syntax.sh tabulates them beside syn's).
//
//   vantrel_syntax_bench [--check] [--runs N] LISTFILE
//
// LISTFILE names one .rs file a line. With --check, prints the files that
// lex and parse, and nothing else.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "flat/parse.h"
#include "lex/lexer.h"
#include "lex/source_map.h"
#include "syntax/syntax.h"

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

struct Stages {
  double lex = 0, parse = 0, print = 0, flat = 0;
  size_t tokens = 0, flat_nodes = 0, flat_bytes = 0;
};

std::string read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the four stages on one file; false when it does not lex or parse.
bool run_file(const std::string& source, const std::string& path, Stages& s) {
  vantrel::lex::SourceMap map;
  auto t0 = Clock::now();
  auto lexed = vantrel::lex::lex(source, map, path);
  s.lex += since(t0);
  if (!lexed.ok()) return false;
  auto t1 = Clock::now();
  auto parsed = vantrel::syntax::parse_all<vantrel::syntax::File>(lexed.value().range());
  s.parse += since(t1);
  if (!parsed.ok()) return false;
  auto t2 = Clock::now();
  vantrel::TokenStream printed = vantrel::syntax::to_token_stream(parsed.value());
  s.print += since(t2);
  s.tokens += printed.flat_size();
  auto t3 = Clock::now();
  vantrel::flat::Tree tree(lexed.value().range());
  vantrel::syntax::ParseStream ps(lexed.value().range());
  vantrel::Status flat = vantrel::flat::parse_file(ps, tree);
  if (flat.ok()) flat = ps.expect_end();
  s.flat += since(t3);
  s.flat_nodes += tree.size();
  s.flat_bytes += tree.capacity() * sizeof(vantrel::flat::Node);
  return flat.ok();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool check = false;
  int runs = 3;
  std::string list;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--check") {
      check = true;
    } else if (a == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else {
      list = a;
    }
  }
  if (list.empty()) {
    std::fprintf(stderr, "usage: vantrel_syntax_bench [--check] [--runs N] LISTFILE\n");
    return 2;
  }
  std::vector<std::string> paths, sources;
  std::ifstream in(list);
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    paths.push_back(line);
    sources.push_back(read(line));
  }
  if (check) {
    for (size_t i = 0; i < paths.size(); ++i) {
      Stages s;
      if (run_file(sources[i], paths[i], s)) std::printf("%s\n", paths[i].c_str());
    }
    return 0;
  }
  size_t bytes = 0;
  for (const auto& src : sources) bytes += src.size();
  std::vector<double> lex, parse, print, flat;
  size_t tokens = 0, flat_nodes = 0, flat_bytes = 0, failed = 0;
  for (int r = 0; r < runs; ++r) {
    Stages s;
    failed = 0;
    for (size_t i = 0; i < paths.size(); ++i) failed += run_file(sources[i], paths[i], s) ? 0 : 1;
    lex.push_back(s.lex);
    parse.push_back(s.parse);
    print.push_back(s.print);
    flat.push_back(s.flat);
    tokens = s.tokens;
    flat_nodes = s.flat_nodes;
    flat_bytes = s.flat_bytes;
  }
  std::printf("files %zu\nbytes %zu\ntokens %zu\nflat_nodes %zu\nflat_bytes %zu\nfailed %zu\n", paths.size(), bytes,
              tokens, flat_nodes, flat_bytes, failed);
  std::printf("lex %.4f\nparse %.4f\nprint %.4f\nflat %.4f\n", median(lex), median(parse), median(print), median(flat));
  return failed ? 1 : 0;
}
