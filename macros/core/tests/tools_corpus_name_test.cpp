// The corpus's known failures are named without package versions, so that
// the list survives a package update.
#include <gtest/gtest.h>

#include <string>

#include "../tools/corpus_name.h"

namespace vantrel::corpus {
namespace {

TEST(CorpusName, LeavesOutTheVersionOfTheCrateDirectory) {
  const struct {
    const char* path;
    const char* name;
  } kCases[] = {
      {"/usr/share/cargo/registry/serde-1.0.152/src/lib.rs", "serde/src/lib.rs"},
      {"/usr/share/cargo/registry/serde-1.0.219/src/lib.rs", "serde/src/lib.rs"},
      {"/usr/share/cargo/registry/serde_json-1.0.87/src/features_check/error.rs",
       "serde_json/src/features_check/error.rs"},
      {"/usr/src/rustc-1.85.0/library/core/src/lib.rs", "rustc/library/core/src/lib.rs"},
      // Dashes and digits inside the crate name, pre-release versions.
      {"/usr/share/cargo/registry/sha-1-0.10.1/src/lib.rs", "sha-1/src/lib.rs"},
      {"/usr/share/cargo/registry/ahash-0.8.0-rc.1/src/lib.rs", "ahash/src/lib.rs"},
      // Only the first versioned directory counts.
      {"/r/outer-1.0/inner-2.0/a.rs", "outer/inner-2.0/a.rs"},
      // No versioned directory: the path itself. A dash before a letter is
      // no version, nor is the file name.
      {"/usr/lib/x86_64-linux-gnu/a.rs", "/usr/lib/x86_64-linux-gnu/a.rs"},
      {"/tmp/src/v-1.rs", "/tmp/src/v-1.rs"},
      {"-1/a.rs", "-1/a.rs"},
      {"a.rs", "a.rs"},
  };
  for (const auto& c : kCases) EXPECT_EQ(corpus_name(c.path), c.name) << c.path;
}

}  // namespace
}  // namespace vantrel::corpus
