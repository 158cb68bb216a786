// Replays what the fuzz targets once found, and the seeds they start from,
// through the same property checks: every check/testdata/regressions
// NAME.rs (and the fuzz seeds and golden inputs) through the lexer, the parser
// and every derive, and every NAME.wire there through the C ABI. Each file is
// named after the fault it once showed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "check/expansion_check.h"
#include "check/support/files.h"
#include "check/wire_check.h"

namespace vexo {
namespace {

namespace fs = std::filesystem;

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
const fs::path kRegressions = kRoot / "check/testdata/regressions";

TEST(FuzzRegressions, SourceInputsKeepEveryProperty) {
  ASSERT_FALSE(files_under(kRegressions, ".rs").empty()) << kRegressions;
  for (const fs::path& dir : {kRegressions, kRoot / "check/fuzzer_corpus", kRoot / "engine/derives/testdata"}) {
    for (const fs::path& file : files_under(dir, ".rs")) {
      const std::optional<std::string> source = test_support::read_file(file);
      ASSERT_TRUE(source) << "cannot read " << file.string();
      EXPECT_EQ(check::source_fault(*source), "") << file.string();
    }
  }
}

TEST(FuzzRegressions, WireInputsKeepEveryProperty) {
  const std::vector<fs::path> files = files_under(kRegressions, ".wire");
  ASSERT_FALSE(files.empty());
  for (const fs::path& file : files) {
    const std::optional<std::string> bytes = test_support::read_file(file);
    ASSERT_TRUE(bytes) << "cannot read " << file.string();
    EXPECT_EQ(check::wire_fault(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()), "") << file.string();
  }
}

}  // namespace
}  // namespace vexo
