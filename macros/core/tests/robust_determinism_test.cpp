// The same input gives byte-identical output in every run and every process:
// nothing depends on addresses, hash order, time or the environment. The
// test runs itself again as a child process (another address layout) and
// compares what both processes produced. The child is the same test with
// VANTREL_DETERMINISM_DUMP naming a file: it writes its outputs there and
// stops, so the test list holds no child-only entry.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../fuzz/corpus.h"
#include "../fuzz/pipeline.h"

extern char** environ;

namespace vantrel {
namespace {

// All corpus outputs in one byte string: each input's name, statuses,
// messages and encoded outputs (spans included).
std::string all_outputs() {
  std::string out;
  for (const auto& in : fuzz::load_corpus(fuzz::corpus_dir_from(__FILE__))) {
    out += in.name + "\n";
    auto call = fuzz::lex_call(in.macro, in.text);
    if (!call) continue;
    const fuzz::Pipeline p = fuzz::run_pipeline(in.macro, call->args, call->input);
    for (const fuzz::Expansion* e : {&p.first, p.derive ? &*p.derive : nullptr}) {
      if (e == nullptr) continue;
      out += std::to_string(e->status) + e->message + "\n";
      const std::vector<uint8_t> bytes = abi::encode(e->tokens);
      out.append(bytes.begin(), bytes.end());
      out += "\n";
    }
  }
  return out;
}

constexpr const char* kDumpVar = "VANTREL_DETERMINISM_DUMP";
constexpr const char* kSelf = "RobustDeterminism.SameBytesAcrossRunsAndProcesses";

TEST(RobustDeterminism, SameBytesAcrossRunsAndProcesses) {
  const std::string first = all_outputs();
  if (const char* path = std::getenv(kDumpVar)) {
    // The child: hand the outputs to the parent, which compares them.
    std::ofstream out(path, std::ios::binary);
    out << first << std::flush;
    ASSERT_TRUE(out.good()) << "cannot write " << path;
    return;
  }
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(all_outputs(), first) << "a second run in the same process differs";

  const std::filesystem::path dump =
      std::filesystem::temp_directory_path() / ("vantrel-determinism-" + std::to_string(getpid()));
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::vector<std::string> args = {self, std::string("--gtest_filter=") + kSelf};
  // The child runs this one test: without the sharding of the parent's run,
  // which could assign it to no shard.
  std::vector<std::string> env = {std::string(kDumpVar) + "=" + dump.string()};
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string var = *e;
    const bool dropped = var.rfind(std::string(kDumpVar) + "=", 0) == 0 || var.rfind("GTEST_TOTAL_SHARDS=", 0) == 0 ||
                         var.rfind("GTEST_SHARD_INDEX=", 0) == 0 || var.rfind("GTEST_SHARD_STATUS_FILE=", 0) == 0;
    if (!dropped) env.push_back(var);
  }
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  // The child's own test report would read as one more test run; its exit
  // status says whether it passed.
  posix_spawn_file_actions_t actions;
  ASSERT_EQ(posix_spawn_file_actions_init(&actions), 0);
  ASSERT_EQ(posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0), 0);
  const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ASSERT_EQ(spawned, 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  std::ifstream in(dump, std::ios::binary);
  std::stringstream child;
  child << in.rdbuf();
  std::filesystem::remove(dump);
  EXPECT_EQ(child.str().size(), first.size());
  EXPECT_TRUE(child.str() == first) << "the child process produced other bytes";
}

}  // namespace
}  // namespace vantrel
