// Replays what the fuzz targets once found, and the seeds they start from,
// through the same property checks: every engine/syntax/testdata/regressions
// NAME.rs (and the fuzz seeds and golden inputs) through the lexer, the parser
// and every derive, and every engine/ffi/testdata/regressions NAME.wire
// through the C ABI. Each file is named after the fault it once showed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/ffi/expansion_check.h"
#include "engine/ffi/wire_check.h"

namespace vexo {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<fs::path> files_under(const fs::path& dir, std::string_view extension) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir, ec)) {
    if (e.is_regular_file() && e.path().extension() == extension) out.push_back(e.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

const fs::path kRoot = VEXO_SOURCE_DIR;

TEST(FuzzRegressions, SourceInputsKeepEveryProperty) {
  const fs::path regressions = kRoot / "engine/syntax/testdata/regressions";
  ASSERT_FALSE(files_under(regressions, ".rs").empty()) << regressions;
  for (const fs::path& dir : {regressions, kRoot / "engine/syntax/fuzzer_corpus", kRoot / "engine/derives/testdata"}) {
    for (const fs::path& file : files_under(dir, ".rs")) {
      EXPECT_EQ(check::source_fault(read_file(file)), "") << file.string();
    }
  }
}

TEST(FuzzRegressions, WireInputsKeepEveryProperty) {
  const std::vector<fs::path> files = files_under(kRoot / "engine/ffi/testdata/regressions", ".wire");
  ASSERT_FALSE(files.empty());
  for (const fs::path& file : files) {
    const std::string bytes = read_file(file);
    EXPECT_EQ(check::wire_fault(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), "") << file.string();
  }
}

}  // namespace
}  // namespace vexo
