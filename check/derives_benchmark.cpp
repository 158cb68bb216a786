// Each derive, from a lexed definition to its output tokens, in ns per output
// token: the engine's share of an expansion, without the host's conversions.
#include <benchmark/benchmark.h>

#include <string>

#include "check/benchmark_support.h"
#include "engine/derives/derive_table.h"
#include "engine/ffi/boundary.h"
#include "engine/syntax/lexer.h"
#include "tools/vexo-expand/normalization.h"

namespace vexo {
namespace {

using bench::enum_source;
using bench::per_token;

// The untimed first expansion turns a derive that does not end in Ok into a skipped benchmark with
// its message, and supplies the output token count that per_token divides by.
void generate_benchmark(benchmark::State& state, const char* derive, const std::string& source) {
  const TokenSeq input = lex(source).tokens;
  Expansion first = expand(derive, input);
  if (first.status != Expansion::Status::Ok) {
    state.SkipWithError(first.message.c_str());
    return;
  }
  for (auto _ : state) {
    Expansion expansion = expand(derive, input);
    benchmark::DoNotOptimize(expansion.tokens.tokens.data());
  }
  per_token(state, first.tokens.size());
}

void register_all() {
  for (const DeriveRow& row : derive_table()) {
    const std::string name(row.name);
    // The lambda runs after this loop has ended, so it holds its own copy of the name; a reference
    // would dangle.
    benchmark::RegisterBenchmark(("BM_Generate/" + name + "/newtype").c_str(), [name](benchmark::State& state) {
      generate_benchmark(state, name.c_str(), "pub struct Meters(pub f64);");
    });
  }
  // These names are string literals, so capturing the bare pointer is enough.
  for (const char* name : {"FromPrimitive", "ToPrimitive"}) {
    benchmark::RegisterBenchmark((std::string("BM_Generate/") + name + "/enum64").c_str(),
                                 [name](benchmark::State& state) { generate_benchmark(state, name, enum_source(64)); });
  }
}

// Initializing this constant registers the benchmarks before main runs them; the comma operator
// turns the void call into an int.
const int kRegistered = (register_all(), 0);

}  // namespace
}  // namespace vexo
