// What the tests that run the built vexo-expand share: a scratch directory
// for each test, and one run's exit status and the text of both streams.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace vexo::tool_test {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

inline std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A fixture whose tests each get a directory of their own, removed after it.
class ToolTest : public testing::Test {
 protected:
  void SetUp() override {
    const std::string suite = testing::UnitTest::GetInstance()->current_test_info()->test_suite_name();
    dir_ = fs::temp_directory_path() / ("vexo_" + suite + "_" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the shell `command` in the test's directory, so that file names
  // print short, with its standard output and error caught.
  Outcome run_command(const std::string& command) {
    const std::string line = "cd '" + dir_.string() + "' && " + command + " >out 2>err";
    const int raw = std::system(line.c_str());
    Outcome r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = read_file(dir_ / "out");
    r.err = read_file(dir_ / "err");
    return r;
  }

  fs::path dir_;
};

}  // namespace vexo::tool_test
