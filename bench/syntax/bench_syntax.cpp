// Times vantrel's syntax layer on a list of Rust files: lexing the text,
// parsing the tokens as a file, printing the tree back to tokens. Prints
// the median of each phase over the iterations, in the format that
// run.sh reads (one `key value` pair a line).
//
//   bench_syntax --check FILE...      list the files that lex and parse
//   bench_syntax --iters N FILE...    time them
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "lex/lexer.h"
#include "lex/source_map.h"
#include "syntax/syntax.h"

using namespace vantrel;
using Clock = std::chrono::steady_clock;

namespace {

std::string read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Keeps the optimiser from dropping work whose result is unused.
volatile size_t sink = 0;

}  // namespace

int main(int argc, char** argv) {
  bool check = false;
  int iters = 10;
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--check") {
      check = true;
    } else if (a == "--iters" && i + 1 < argc) {
      iters = std::max(1, std::atoi(argv[++i]));
    } else if (!a.empty() && a[0] == '@') {
      std::ifstream list(a.substr(1));
      for (std::string line; std::getline(list, line);) {
        if (!line.empty()) paths.push_back(line);
      }
    } else {
      paths.push_back(a);
    }
  }
  std::vector<std::string> sources;
  sources.reserve(paths.size());
  for (const std::string& p : paths) sources.push_back(read_file(p));

  if (check) {
    for (size_t i = 0; i < paths.size(); ++i) {
      lex::SourceMap map;
      auto toks = lex::lex(sources[i], map, paths[i]);
      if (!toks.ok()) continue;
      auto file = syntax::parse_all<syntax::File>(toks.value().range());
      if (file.ok()) std::cout << paths[i] << "\n";
    }
    return 0;
  }

  size_t bytes = 0;
  for (const std::string& s : sources) bytes += s.size();
  std::vector<double> lex_ms, parse_ms, print_ms;
  for (int it = 0; it < iters; ++it) {
    std::vector<lex::SourceMap> maps(sources.size());
    std::vector<TokenStream> tokens;
    tokens.reserve(sources.size());
    auto t0 = Clock::now();
    for (size_t i = 0; i < sources.size(); ++i) {
      auto r = lex::lex(sources[i], maps[i], paths[i]);
      if (!r.ok()) {
        std::cerr << "lex error in " << paths[i] << ": " << r.error().message << "\n";
        return 1;
      }
      tokens.push_back(std::move(r).value());
    }
    lex_ms.push_back(ms_since(t0));
    // Like the comparison, keep only what the next phase reads: the spans'
    // source map goes now, the tokens once the trees (which copy them) exist.
    maps.clear();

    std::vector<syntax::File> files;
    files.reserve(tokens.size());
    t0 = Clock::now();
    for (size_t i = 0; i < tokens.size(); ++i) {
      auto r = syntax::parse_all<syntax::File>(tokens[i].range());
      if (!r.ok()) {
        std::cerr << "parse error in " << paths[i] << ": " << r.error().message << "\n";
        return 1;
      }
      files.push_back(std::move(r).value());
    }
    parse_ms.push_back(ms_since(t0));
    tokens.clear();

    t0 = Clock::now();
    for (const syntax::File& f : files) {
      TokenStream out;
      syntax::to_tokens(f, out);
      sink = sink + out.flat_size();
    }
    print_ms.push_back(ms_since(t0));
  }
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  std::printf("files %zu\nbytes %zu\nlex %.3f\nparse %.3f\nprint %.3f\npeak_rss_kb %ld\n", sources.size(), bytes,
              median(lex_ms), median(parse_ms), median(print_ms), ru.ru_maxrss);
  return 0;
}
