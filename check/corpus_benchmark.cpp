// Lexer and parser throughput on the real crates of scripts/corpus, in
// tokens and definitions per second:
//
//   BM_CorpusLex       every .rs file through the lexer
//   BM_CorpusParse     every definition the scanner found, through the parser
//   BM_CorpusLexScan   both, as `vexo-expand --scan` does: lex each file, find
//                      its definitions and parse them
//
// The corpus is build/corpus/src, or VEXO_CORPUS_DIR/src; run scripts/corpus
// (or scripts/corpus --quick) first. Files listed in the corpus exclusions
// are read like the rest; a file that does not lex counts for the lexer only.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "check/support/files.h"
#include "engine/syntax/lexer.h"
#include "engine/syntax/parser.h"
#include "tools/vexo-expand/normalization.h"
#include "tools/vexo-expand/scan.h"

namespace vexo {
namespace {

namespace fs = std::filesystem;

struct Corpus {
  std::vector<std::string> sources;                  // every .rs file, in path order
  std::vector<LexResult> lexed;                      // the files that lex
  std::vector<std::vector<TokenRange>> definitions;  // per lexed file, the accepted ranges
  size_t source_tokens = 0;                          // tokens of the files that lex
  size_t definition_tokens = 0;                      // tokens inside the accepted definitions
  size_t definition_count = 0;                       // definitions found, accepted or not
  std::string error;                                 // set when there is no corpus
};

const Corpus& corpus() {
  static const Corpus c = [] {
    Corpus c;
    const char* dir = std::getenv("VEXO_CORPUS_DIR");
    const fs::path root = (dir != nullptr ? fs::path(dir) : fs::path(VEXO_SOURCE_DIR) / "build/corpus") / "src";
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
      c.error = root.string() + " is missing: run scripts/corpus first";
      return c;
    }
    std::vector<fs::path> paths;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      if (it->is_regular_file() && it->path().extension() == ".rs") paths.push_back(it->path());
    }
    std::sort(paths.begin(), paths.end());
    for (const fs::path& p : paths) {
      c.sources.push_back(test_support::read_file(p).value_or(""));
      LexResult lexed = lex(c.sources.back());
      if (!lexed.ok) continue;
      c.source_tokens += lexed.tokens.size();
      std::vector<TokenRange> ranges;
      for (const ScannedDefinition& def : scan_definitions(lexed.tokens)) {
        ++c.definition_count;
        if (!def.accepted) continue;
        ranges.push_back(def.range);
        c.definition_tokens += def.range.size();
      }
      c.lexed.push_back(std::move(lexed));
      c.definitions.push_back(std::move(ranges));
    }
    if (c.sources.empty()) c.error = "no .rs files under " + root.string();
    return c;
  }();
  return c;
}

void rates(benchmark::State& state, size_t tokens, size_t definitions) {
  state.counters["tokens/s"] =
      benchmark::Counter(static_cast<double>(tokens), benchmark::Counter::kIsIterationInvariantRate);
  if (definitions > 0) {
    state.counters["definitions/s"] =
        benchmark::Counter(static_cast<double>(definitions), benchmark::Counter::kIsIterationInvariantRate);
  }
}

void BM_CorpusLex(benchmark::State& state) {
  const Corpus& c = corpus();
  if (!c.error.empty()) return state.SkipWithError(c.error.c_str());
  size_t bytes = 0;
  for (const std::string& s : c.sources) bytes += s.size();
  for (auto _ : state) {
    for (const std::string& s : c.sources) {
      LexResult r = lex(s);
      benchmark::DoNotOptimize(r.tokens.tokens.data());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  rates(state, c.source_tokens, 0);
  state.counters["files"] = static_cast<double>(c.sources.size());
}

void BM_CorpusParse(benchmark::State& state) {
  const Corpus& c = corpus();
  if (!c.error.empty()) return state.SkipWithError(c.error.c_str());
  size_t accepted = 0;
  for (const auto& ranges : c.definitions) accepted += ranges.size();
  for (auto _ : state) {
    for (size_t f = 0; f < c.lexed.size(); ++f) {
      for (const TokenRange& range : c.definitions[f]) {
        ParseResult parsed = parse_derive_item(c.lexed[f].tokens, range);
        benchmark::DoNotOptimize(parsed.item);
      }
    }
  }
  rates(state, c.definition_tokens, accepted);
}

void BM_CorpusLexScan(benchmark::State& state) {
  const Corpus& c = corpus();
  if (!c.error.empty()) return state.SkipWithError(c.error.c_str());
  for (auto _ : state) {
    for (const std::string& s : c.sources) {
      LexResult r = lex(s);
      if (!r.ok) continue;
      std::vector<ScannedDefinition> defs = scan_definitions(r.tokens);
      benchmark::DoNotOptimize(defs.data());
    }
  }
  rates(state, c.source_tokens, c.definition_count);
}

BENCHMARK(BM_CorpusLex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CorpusParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CorpusLexScan)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vexo
