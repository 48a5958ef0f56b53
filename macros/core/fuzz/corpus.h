// The committed seed inputs of the fuzz targets, read back for the tests
// that expand every input: the items of #[vantrel], the impl blocks of
// #[pinned_drop] and the derive inputs, each with its macro selector.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "entry_points/abi.h"

namespace vantrel::fuzz {

struct CorpusInput {
  std::string name;  // directory/file
  uint32_t macro;
  std::string text;
};

// Every input under `corpus_dir` (the fuzz/corpus directory), in name order.
inline std::vector<CorpusInput> load_corpus(const std::filesystem::path& corpus_dir) {
  const struct {
    const char* dir;
    uint32_t macro;
  } kDirs[] = {
      {"items", VANTREL_MACRO_VANTREL}, {"impls", VANTREL_MACRO_PINNED_DROP}, {"derive", VANTREL_MACRO_DERIVE}};
  std::vector<CorpusInput> out;
  for (const auto& d : kDirs) {
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(corpus_dir / d.dir)) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
      std::ifstream in(f, std::ios::binary);
      std::stringstream ss;
      ss << in.rdbuf();
      out.push_back({std::string(d.dir) + "/" + f.filename().string(), d.macro, ss.str()});
    }
  }
  return out;
}

// The fuzz/corpus directory seen from a test source file (`__FILE__`).
inline std::filesystem::path corpus_dir_from(const char* test_file) {
  return std::filesystem::path(test_file).parent_path() / ".." / "fuzz" / "corpus";
}

}  // namespace vantrel::fuzz
