// Golden expansions. Every engine/derives/testdata/<Derive>/<case>.rs is
// expanded with that derive and compared with <case>.expanded (the printed
// source, or `error: <message>` for an abort) and, where the case has one,
// <case>.tokens (the token dump, input spans as line:column). A token dump is
// kept where the spans are what the case is about: raw names, inner types,
// the helper attribute, compile errors, and at least one case of each
// derive; elsewhere it would repeat those spans at great length.
//
// VEXO_UPDATE_GOLDEN=1 rewrites the expected files from the current output
// instead of comparing. It writes a missing .expanded, but a .tokens only
// where one exists: to add a dump, create the empty file first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "check/support/files.h"
#include "engine/ffi/boundary.h"
#include "engine/syntax/lexer.h"
#include "tools/vexo-expand/normalization.h"
#include "tools/vexo-expand/printer.h"

namespace vexo {
namespace {

namespace fs = std::filesystem;

struct GoldenCase {
  std::string derive;
  fs::path input;
};

void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.input.string(); }

fs::path testdata_dir() { return fs::path(VEXO_SOURCE_DIR) / "engine" / "derives" / "testdata"; }

std::vector<GoldenCase> find_cases() {
  std::vector<GoldenCase> cases;
  std::error_code ec;
  for (const fs::directory_entry& dir : fs::directory_iterator(testdata_dir(), ec)) {
    if (!dir.is_directory()) continue;
    for (const fs::directory_entry& file : fs::directory_iterator(dir.path(), ec)) {
      if (file.is_regular_file() && file.path().extension() == ".rs") {
        cases.push_back(GoldenCase{dir.path().filename().string(), file.path()});
      }
    }
  }
  std::sort(cases.begin(), cases.end(), [](const GoldenCase& a, const GoldenCase& b) { return a.input < b.input; });
  return cases;
}

bool updating() {
  const char* v = std::getenv("VEXO_UPDATE_GOLDEN");
  return v != nullptr && std::string_view(v) == "1";
}

std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// Where two texts part, for a failure message that points at one line.
std::string first_difference(std::string_view expected, std::string_view actual) {
  const std::vector<std::string_view> want = lines_of(expected);
  const std::vector<std::string_view> got = lines_of(actual);
  size_t i = 0;
  while (i < want.size() && i < got.size() && want[i] == got[i]) ++i;
  std::string out = "first difference at line " + std::to_string(i + 1) + ":\n  expected: ";
  out += i < want.size() ? std::string(want[i]) : "(end of file)";
  out += "\n  actual:   ";
  out += i < got.size() ? std::string(got[i]) : "(end of output)";
  if (i == want.size() && i == got.size()) out += "\n  (the texts differ only in the final newline)";
  return out;
}

void check_golden(const fs::path& path, const std::string& actual) {
  const std::optional<std::string> expected = test_support::read_file(path);
  if (updating()) {
    if (expected != actual) std::ofstream(path, std::ios::binary) << actual;
    return;
  }
  if (!expected) {
    ADD_FAILURE() << path.string() << " is missing; run with VEXO_UPDATE_GOLDEN=1 to create it";
    return;
  }
  if (*expected != actual) {
    ADD_FAILURE() << path.string() << " does not match the expansion\n"
                  << first_difference(*expected, actual)
                  << "\nrun with VEXO_UPDATE_GOLDEN=1 to accept the new output\n--- actual output ---\n"
                  << actual;
  }
}

// An aborting case has no token dump; a leftover one is stale.
void check_absent(const fs::path& path) {
  if (!fs::exists(path)) return;
  if (updating()) {
    fs::remove(path);
    return;
  }
  ADD_FAILURE() << path.string() << " exists, but the expansion aborted and has no tokens;"
                << " run with VEXO_UPDATE_GOLDEN=1 to remove it";
}

class Golden : public testing::TestWithParam<GoldenCase> {};

TEST_P(Golden, MatchesExpectedFiles) {
  const GoldenCase& c = GetParam();
  const std::optional<std::string> source = test_support::read_file(c.input);
  ASSERT_TRUE(source) << "cannot read " << c.input.string();
  LexResult lexed = lex(*source);
  ASSERT_TRUE(lexed.ok) << c.input.string() << ":" << lexed.error_at.line << ":" << lexed.error_at.column << ": "
                        << lexed.error;

  const Expansion expansion = expand(c.derive, lexed.tokens);
  fs::path expanded_path = c.input;
  expanded_path.replace_extension(".expanded");
  fs::path tokens_path = c.input;
  tokens_path.replace_extension(".tokens");
  switch (expansion.status) {
    case Expansion::Status::Ok:
      check_golden(expanded_path, print_source(expansion.tokens));
      if (fs::exists(tokens_path)) {
        check_golden(tokens_path, print_tokens(expansion.tokens, line_column_span_names(std::move(lexed.spans))));
      }
      break;
    case Expansion::Status::Abort:
      check_golden(expanded_path, "error: " + expansion.message + "\n");
      check_absent(tokens_path);
      break;
    case Expansion::Status::UnknownDerive:
      FAIL() << c.input.string() << ": the directory " << c.derive << " names no derive: " << expansion.message;
    case Expansion::Status::Internal:
      FAIL() << c.input.string() << ": " << expansion.message;
  }
}

std::string case_name(const testing::TestParamInfo<GoldenCase>& info) {
  std::string name = info.param.derive + "_" + info.param.input.stem().string();
  for (char& ch : name) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Testdata, Golden, testing::ValuesIn(find_cases()), case_name);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Golden);

// Without this a wrong path would leave the suite empty and passing.
TEST(GoldenTestdata, DirectoryExists) { EXPECT_TRUE(fs::is_directory(testdata_dir())) << testdata_dir().string(); }

}  // namespace
}  // namespace vexo
