// What the tests that run the built vexo-expand share: a scratch directory
// for each test, and one run's exit status and the text of both streams.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "check/support/files.h"

namespace vexo::test_support {

struct Outcome {
  int status = -1;  // the exit status, or -1 when a signal ended the command
  std::string out;
  std::string err;
};

// A fixture whose tests each get a directory of their own, removed after it.
class ToolTest : public testing::Test {
 protected:
  void SetUp() override {
    const std::string suite = testing::UnitTest::GetInstance()->current_test_info()->test_suite_name();
    dir_ = std::filesystem::temp_directory_path() / ("vexo_" + suite + "_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Writes `text` to `name` in the test's directory; returns `name`.
  std::string file(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return name;
  }

  // Runs the shell `command` (a list or pipeline is fine) in the test's
  // directory, so that file names print short, with its standard output and
  // error caught.
  Outcome run_command(const std::string& command) {
    const std::string line = "cd '" + dir_.string() + "' && (" + command + ") >out 2>err";
    const int raw = std::system(line.c_str());
    Outcome r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = read_file(dir_ / "out").value_or("");
    r.err = read_file(dir_ / "err").value_or("");
    return r;
  }

  std::filesystem::path dir_;
};

}  // namespace vexo::test_support
