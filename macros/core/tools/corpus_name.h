// Version-free names of corpus files, as scripts/corpus.sh's list of known
// failures names them: the path after the first directory named
// NAME-VERSION, prefixed with NAME, so that a name holds across package
// updates. /usr/share/cargo/registry/serde-1.0.152/src/lib.rs is
// serde/src/lib.rs, /usr/src/rustc-1.85.0/library/core/src/lib.rs is
// rustc/library/core/src/lib.rs; a path without such a directory is its own
// name.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace vantrel::corpus {

// The length of NAME when `dir` is NAME-VERSION (a non-empty name, a dash, a
// digit), else 0. Crate names hold dashes and digits themselves (`sha-1`),
// so the version starts after the last dash that a digit follows.
inline size_t versioned_name_length(const std::string& dir) {
  for (size_t i = dir.size(); i-- > 1;) {
    if (dir[i] == '-' && i + 1 < dir.size() && dir[i + 1] >= '0' && dir[i + 1] <= '9') return i;
  }
  return 0;
}

inline std::string corpus_name(const std::string& path) {
  const std::filesystem::path whole(path);
  const std::vector<std::filesystem::path> parts(whole.begin(), whole.end());
  // The last part is the file itself, never a versioned directory.
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    const std::string dir = parts[i].string();
    const size_t n = versioned_name_length(dir);
    if (n == 0) continue;
    std::filesystem::path name = dir.substr(0, n);
    for (size_t j = i + 1; j < parts.size(); ++j) name /= parts[j];
    return name.generic_string();
  }
  return path;
}

}  // namespace vantrel::corpus
