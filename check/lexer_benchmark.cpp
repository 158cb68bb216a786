// The lexer on the code the derives emit, in ns per token: source mode (as a
// definition is read) and template mode (as the generators read their
// templates).
#include <benchmark/benchmark.h>

#include <string>

#include "check/benchmark_support.h"
#include "engine/ffi/boundary.h"
#include "engine/syntax/lexer.h"
#include "tools/vexo-expand/normalization.h"
#include "tools/vexo-expand/printer.h"

namespace vexo {
namespace {

// Rust source with every kind of token the derives emit: the printed
// expansions of a newtype's derives.
std::string sample_source() {
  LexResult input = lex("struct Meters(pub f64);");
  std::string source;
  for (const char* derive : {"FromPrimitive", "ToPrimitive", "VexoOps", "VexoCast", "Zero", "One", "Vexo", "Float"}) {
    source += print_source(expand(derive, input.tokens).tokens);
    source += '\n';
  }
  return source;
}

void lex_benchmark(benchmark::State& state, bool joint_between_tokens) {
  const std::string source = sample_source();
  const uint32_t tokens = lex(source).tokens.size();
  for (auto _ : state) {
    LexResult result = lex(source, LexOptions{.joint_between_tokens = joint_between_tokens});
    benchmark::DoNotOptimize(result.tokens.tokens.data());
  }
  bench::per_token(state, tokens);
}

void BM_LexSource(benchmark::State& state) { lex_benchmark(state, true); }
void BM_LexTemplate(benchmark::State& state) { lex_benchmark(state, false); }
BENCHMARK(BM_LexSource);
BENCHMARK(BM_LexTemplate);

}  // namespace
}  // namespace vexo
