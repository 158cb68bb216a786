// What the engine's benchmarks share: a sample definition and the per-token
// counters they report.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

namespace vexo::bench {

// A field-less enum of `variants` variants, V0 to V(n-1).
inline std::string enum_source(int variants) {
  std::string source = "pub enum Level {";
  for (int i = 0; i < variants; ++i) source += " V" + std::to_string(i) + ",";
  return source + " }";
}

// Seconds per token of the sample (input tokens for lex and parse, output
// tokens for the rest), printed with an SI prefix ("12n" is 12 ns), and the
// number of tokens.
inline void per_token(benchmark::State& state, size_t tokens) {
  state.counters["per_token"] = benchmark::Counter(
      static_cast<double>(tokens), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["tokens"] = static_cast<double>(tokens);
}

}  // namespace vexo::bench
