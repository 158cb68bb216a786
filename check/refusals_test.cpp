// The refusal table, check/testdata/refusals: one definition per file,
// with what our parser and the compiler's parser make of it. A refused file
// opens with `// refused at LINE:COLUMN: MESSAGE`, the parser's entry, then
// why it is wrong and the compiler's own first error; an accepted one opens
// with `// accepted`, or `// accepted (edition 2015)` for one that only that
// edition's compiler takes: the parser has no edition, so it takes what any
// edition takes. At the end of a group the parser's entry points at the
// group, at the end of the input at its last token, where the compiler points
// at the closing delimiter.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "check/support/compile_errors.h"
#include "check/support/files.h"
#include "engine/derives/derive_table.h"
#include "engine/ffi/boundary.h"
#include "engine/syntax/lexer.h"
#include "engine/syntax/literal.h"
#include "engine/syntax/parser.h"
#include "tools/vexo-expand/normalization.h"

namespace vexo {
namespace {

namespace fs = std::filesystem;

constexpr const char* kHint = "this might need the \"full-syntax\" feature of `vexo-derive`";

struct TableFile {
  std::string name;
  std::string source;
  bool refused = false;
  std::string at;       // "LINE:COLUMN" of the parser's entry
  std::string message;  // its message
  std::string edition = "2021";
};

std::vector<TableFile> table() {
  std::vector<TableFile> files;
  for (const auto& entry : fs::directory_iterator(fs::path(VEXO_SOURCE_DIR) / "check/testdata/refusals")) {
    if (entry.path().extension() != ".rs") continue;
    TableFile f;
    f.name = entry.path().filename().string();
    const std::optional<std::string> source = test_support::read_file(entry.path());
    EXPECT_TRUE(source) << "cannot read " << f.name;
    f.source = source.value_or("");
    const std::string head = f.source.substr(0, f.source.find('\n'));
    constexpr std::string_view kRefused = "// refused at ";
    if (head.starts_with(kRefused)) {
      f.refused = true;
      const std::string rest = head.substr(kRefused.size());
      const size_t colon = rest.find(": ");
      f.at = rest.substr(0, colon);
      f.message = colon == std::string::npos ? "" : rest.substr(colon + 2);
    } else if (head == "// accepted (edition 2015)") {
      f.edition = "2015";
    } else {
      EXPECT_EQ(head, "// accepted") << f.name << ": the first line says neither `// refused at` nor `// accepted`";
    }
    files.push_back(std::move(f));
  }
  std::sort(files.begin(), files.end(), [](const TableFile& a, const TableFile& b) { return a.name < b.name; });
  return files;
}

std::string where(const LexResult& lexed, SourceSpan span) {
  if (span.is_call_site()) return "call-site";
  const LineCol lc = lexed.spans[span.id];
  return std::to_string(lc.line) + ":" + std::to_string(lc.column);
}

TEST(Refusals, EveryDeriveGivesTheParserEntryThenTheHint) {
  const std::vector<TableFile> files = table();
  ASSERT_FALSE(files.empty()) << "no files in check/testdata/refusals";
  for (const TableFile& f : files) {
    if (!f.refused) continue;
    const LexResult lexed = lex(f.source);
    ASSERT_TRUE(lexed.ok) << f.name << ": " << lexed.error;
    for (const DeriveRow& row : derive_table()) {
      const Expansion expansion = expand(row.name, lexed.tokens);
      ASSERT_EQ(expansion.status, Expansion::Status::Ok) << f.name << " " << row.name << ": " << expansion.message;
      const std::optional<std::vector<test_support::ReadEntry>> errors =
          test_support::read_compile_errors(expansion.tokens);
      ASSERT_TRUE(errors.has_value()) << f.name << " " << row.name << ": the output is not the compile-error form";
      ASSERT_EQ(errors->size(), 2u) << f.name << " " << row.name << ": want the parser's entry and the hint";
      const test_support::ReadEntry& entry = (*errors)[0];
      EXPECT_EQ(where(lexed, entry.path) + ": " + entry.message, f.at + ": " + f.message) << f.name << " " << row.name;
      // An entry made for one span starts and ends there.
      EXPECT_TRUE(entry.path_at_one_span && entry.bang == entry.path && entry.group == entry.path &&
                  entry.literal == entry.path)
          << f.name << " " << row.name;
      const test_support::ReadEntry& hint = (*errors)[1];
      EXPECT_EQ(hint.message, kHint) << f.name << " " << row.name;
      EXPECT_TRUE(hint.path.is_call_site() && hint.bang.is_call_site() && hint.group.is_call_site() &&
                  hint.literal.is_call_site())
          << f.name << " " << row.name << ": the hint is not at the call site";
    }
  }
}

TEST(Refusals, NearMissesParse) {
  for (const TableFile& f : table()) {
    if (f.refused) continue;
    const LexResult lexed = lex(f.source);
    ASSERT_TRUE(lexed.ok) << f.name << ": " << lexed.error;
    const ParseResult parsed = parse_derive_item(lexed.tokens);
    EXPECT_TRUE(parsed.item.has_value()) << f.name << ": refused with "
                                         << (parsed.error.empty() ? "" : parsed.error.entries[0].message) << " at "
                                         << (parsed.error.empty() ? "" : where(lexed, parsed.error.entries[0].start));
  }
}

// The compiler's parser refuses exactly the refused files. Needs `rustc` on
// the PATH; `-Zparse-crate-root-only` stops after parsing the one file.
TEST(Refusals, TheCompilersParserAgrees) {
  if (std::system("rustc --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "rustc is not on the PATH";
  const fs::path dir = fs::path(VEXO_SOURCE_DIR) / "check/testdata/refusals";
  for (const TableFile& f : table()) {
    const std::string command = "RUSTC_BOOTSTRAP=1 rustc -Zparse-crate-root-only --edition " + f.edition +
                                " --crate-type lib '" + (dir / f.name).string() + "' -o /dev/null >/dev/null 2>&1";
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw)) << f.name << ": rustc did not exit";
    EXPECT_EQ(WEXITSTATUS(raw) != 0, f.refused) << f.name << ": rustc " << (f.refused ? "accepts" : "refuses") << " it";
  }
}

}  // namespace
}  // namespace vexo
