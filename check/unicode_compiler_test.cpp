// The identifier rules against the compiler's own, on every Unicode scalar
// value. The procedural macro check/testdata/identifier_probe.rs asks
// the compiler through `proc_macro::Ident::new` (its identifier check, after
// NFC) whether `c` alone and `a` then `c` are names, and what NFC makes of
// them and of a set of candidates that exercise the combining classes,
// decompositions and compositions. The sweep is split over several compiler
// processes at once. Needs `rustc` on the PATH.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "check/support/files.h"
#include "engine/frame/vexo_traits.h"
#include "engine/syntax/unicode.h"
#include "tools/vexo-expand/normalization.h"

namespace vexo::unicode {
namespace {

namespace fs = std::filesystem;

constexpr char32_t kEnd = 0x110000;

bool is_scalar(char32_t c) { return c < 0xD800 || (c > 0xDFFF && c < kEnd); }

std::string utf8(const std::u32string& cs) {
  std::string s;
  for (char32_t c : cs) append_utf8(s, c);
  return s;
}

std::string hex(std::string_view text) {
  std::string out;
  char buf[16];
  while (!text.empty()) {
    const Decoded d = decode_utf8(text);
    std::snprintf(buf, sizeof buf, "%s%X", out.empty() ? "" : " ", static_cast<unsigned>(d.c));
    out += buf;
    text.remove_prefix(std::max<uint32_t>(d.length, 1));
  }
  return out;
}

std::u32string from_hex(std::istream& in) {
  std::u32string cs;
  std::string word;
  while (in >> word) cs += static_cast<char32_t>(std::stoul(word, nullptr, 16));
  return cs;
}

// What the compiler makes of `text` as a name: the text after NFC, or nothing.
std::optional<std::string> our_name(std::string_view text) {
  std::string nfc = to_nfc(text);
  if (!is_valid_identifier(nfc)) return std::nullopt;
  return nfc;
}

// Strings whose NFC depends on the combining classes, decompositions and
// compositions: `a`, a representative mark of each class and every mark in
// the order that NFC may swap; `a` and each decomposable character in its
// decomposed form, which NFC composes again when it may.
std::vector<std::string> candidates() {
  std::map<uint8_t, char32_t> representative;
  std::vector<char32_t> marks, decomposable;
  for (char32_t c = 0; c < kEnd; ++c) {
    if (!is_scalar(c)) continue;
    if (const uint8_t ccc = combining_class(c)) {
      representative.emplace(ccc, c);
      marks.push_back(c);
    }
    if (to_nfd(utf8(std::u32string(1, c))) != utf8(std::u32string(1, c))) decomposable.push_back(c);
  }
  std::vector<std::string> out;
  for (const auto& [ccc, r] : representative) {
    for (char32_t m : marks) out.push_back(utf8({U'a', r, m}));
  }
  for (char32_t c : decomposable) out.push_back("a" + to_nfd(utf8(std::u32string(1, c))));
  return out;
}

struct Verdicts {
  std::vector<bool> start, after_a;
  std::map<std::string, std::string> nfc;  // text (hex) -> the name the compiler made (hex)
  std::vector<std::string> candidate;      // the name made (hex), or "-"
};

// A slice's file that is missing adds nothing; the checks after reading
// find the verdicts missing.
void read_verdicts(const fs::path& path, Verdicts& v) {
  std::istringstream in(test_support::read_file(path).value_or(""));
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string what;
    words >> what;
    if (what == "start" || what == "continue") {
      unsigned lo, hi;
      words >> std::hex >> lo >> hi;
      std::vector<bool>& set = what == "start" ? v.start : v.after_a;
      for (unsigned c = lo; c <= hi; ++c) set[c] = true;
    } else if (what == "nfc") {
      const std::string rest = line.substr(4);
      const size_t arrow = rest.find(" -> ");
      v.nfc[rest.substr(0, arrow)] = rest.substr(arrow + 4);
    } else if (what == "candidate") {
      size_t n;
      words >> n;
      std::string name;
      std::getline(words >> std::ws, name);
      if (v.candidate.size() <= n) v.candidate.resize(n + 1);
      v.candidate[n] = name;
    }
  }
}

// Collects the code points where a check fails, printed as ranges.
class Mismatches {
 public:
  explicit Mismatches(std::string what) : what_(std::move(what)) {}
  void add(char32_t c) {
    if (!ranges_.empty() && ranges_.back().second + 1 == c) {
      ranges_.back().second = c;
    } else {
      ranges_.emplace_back(c, c);
    }
  }
  void expect_none() const {
    std::string listed;
    char buf[32];
    for (size_t i = 0; i < ranges_.size() && i < 20; ++i) {
      std::snprintf(buf, sizeof buf, " U+%04X..U+%04X", static_cast<unsigned>(ranges_[i].first),
                    static_cast<unsigned>(ranges_[i].second));
      listed += buf;
    }
    EXPECT_TRUE(ranges_.empty()) << what_ << " at" << listed << (ranges_.size() > 20 ? " ..." : "");
  }

 private:
  std::string what_;
  std::vector<std::pair<char32_t, char32_t>> ranges_;
};

TEST(UnicodeCompiler, EveryCodePointIsJudgedAsTheCompilerJudgesIt) {
  if (std::system("rustc --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "rustc is not on the PATH";
  const fs::path dir = fs::temp_directory_path() / ("vexo_identifier_probe_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string probe = (fs::path(VEXO_SOURCE_DIR) / "check/testdata/identifier_probe.rs").string();
  const std::string build =
      "rustc --edition 2021 --crate-type proc-macro -C opt-level=1 --crate-name identifier_probe '" + probe + "' -o '" +
      (dir / "libidentifier_probe.so").string() + "' 2>'" + (dir / "build.err").string() + "'";
  ASSERT_EQ(std::system(build.c_str()), 0) << "the probe does not build:\n" << (dir / "build.err").string();

  const std::vector<std::string> tried = candidates();
  {
    std::ofstream out(dir / "candidates");
    for (const std::string& s : tried) out << hex(s) << "\n";
  }
  // One compiler per slice of the code points, all at once.
  const unsigned slices = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  std::string command;
  for (unsigned k = 0; k < slices; ++k) {
    const unsigned lo = kEnd / slices * k, hi = k + 1 == slices ? kEnd - 1 : kEnd / slices * (k + 1) - 1;
    const fs::path use = dir / ("use" + std::to_string(k) + ".rs");
    std::ofstream(use) << "identifier_probe::probe!(" << std::hex << "0x" << lo << " 0x" << hi << " \""
                       << (dir / ("out" + std::to_string(k))).string() << "\""
                       << (k == 0 ? " \"" + (dir / "candidates").string() + "\"" : "") << ");\n";
    command += "rustc --edition 2021 --crate-type lib --emit=metadata --extern identifier_probe='" +
               (dir / "libidentifier_probe.so").string() + "' '" + use.string() + "' -o '" +
               (dir / ("use" + std::to_string(k) + ".rmeta")).string() + "' & ";
  }
  command += "wait";
  ASSERT_EQ(std::system(command.c_str()), 0);

  Verdicts v;
  v.start.assign(kEnd, false);
  v.after_a.assign(kEnd, false);
  for (unsigned k = 0; k < slices; ++k) read_verdicts(dir / ("out" + std::to_string(k)), v);
  fs::remove_all(dir);
  ASSERT_TRUE(v.start['x'] && v.after_a['7']) << "the probe reported nothing";
  ASSERT_EQ(v.candidate.size(), tried.size()) << "the probe did not answer every candidate";

  Mismatches start("a name of one character"), after_a("a name of `a` and one character"),
      lexer_start("the lexer's XID_Start or `_`"), lexer_continue("the lexer's XID_Continue"),
      normalized("the compiler's NFC of a name");
  for (char32_t c = 0; c < kEnd; ++c) {
    if (!is_scalar(c)) continue;
    const std::string alone = utf8(std::u32string(1, c)), after = "a" + alone;
    const std::optional<std::string> ours_alone = our_name(alone), ours_after = our_name(after);
    if (ours_alone.has_value() != v.start[c]) start.add(c);
    if (ours_after.has_value() != v.after_a[c]) after_a.add(c);
    // The lexer judges the characters as written, before NFC.
    if ((c == U'_' || is_xid_start(c)) != v.start[c]) lexer_start.add(c);
    if (is_xid_continue(c) != v.after_a[c]) lexer_continue.add(c);
    for (const auto& [text, ours] : {std::pair{alone, ours_alone}, std::pair{after, ours_after}}) {
      if (!ours) continue;
      const auto made = v.nfc.find(hex(text));
      const std::string theirs = made == v.nfc.end() ? hex(text) : made->second;
      if (theirs != hex(*ours)) normalized.add(c);
    }
  }
  for (const Mismatches* m : {&start, &after_a, &lexer_start, &lexer_continue, &normalized}) m->expect_none();

  size_t candidate_mismatches = 0;
  for (size_t n = 0; n < tried.size(); ++n) {
    const std::optional<std::string> ours = our_name(tried[n]);
    const std::string expected = ours ? hex(*ours) : "-";
    if (v.candidate[n] != expected && ++candidate_mismatches <= 20) {
      ADD_FAILURE() << "NFC of " << hex(tried[n]) << ": the compiler makes " << v.candidate[n] << ", we make "
                    << expected;
    }
  }
  EXPECT_EQ(candidate_mismatches, 0u) << "of " << tried.size() << " candidates";
}

}  // namespace
}  // namespace vexo::unicode
