// The C ABI's share of an expansion: checking the host's records on the way
// in, checking and copying the output on the way out. Each benchmark runs the
// same derive through `vexo_expand` and directly; the difference is the
// boundary's cost. (The host adapter's own conversions, TokenStream to records
// and back, need a running compiler; bench/expansion.py measures them.)
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "check/benchmark_support.h"
#include "engine/ffi/boundary.h"
#include "engine/ffi/vexo_ffi.h"
#include "engine/syntax/lexer.h"
#include "tools/vexo-expand/normalization.h"

namespace vexo {
namespace {

using bench::enum_source;
using bench::per_token;

void c_abi(benchmark::State& state, std::string_view derive, const std::string& source) {
  const TokenSeq input = lex(source).tokens;
  const auto* records = reinterpret_cast<const vexo_token*>(input.tokens.data());
  size_t out_tokens = 0;
  for (auto _ : state) {
    vexo_output* out =
        vexo_expand(derive.data(), derive.size(), records, input.tokens.size(), input.text.data(), input.text.size());
    if (out == nullptr || out->status != VEXO_OK) {
      state.SkipWithError("the expansion failed");
      vexo_output_free(out);
      return;
    }
    out_tokens = out->token_count;
    vexo_output_free(out);
  }
  per_token(state, out_tokens);
}

void direct(benchmark::State& state, std::string_view derive, const std::string& source) {
  const TokenSeq input = lex(source).tokens;
  size_t out_tokens = 0;
  for (auto _ : state) {
    Expansion expansion = expand(derive, input);
    out_tokens = expansion.tokens.size();
    benchmark::DoNotOptimize(expansion.tokens.tokens.data());
  }
  per_token(state, out_tokens);
}

void BM_CAbi_Float(benchmark::State& state) { c_abi(state, "Float", "pub struct Meters(pub f64);"); }
void BM_Direct_Float(benchmark::State& state) { direct(state, "Float", "pub struct Meters(pub f64);"); }
void BM_CAbi_FromPrimitiveEnum64(benchmark::State& state) { c_abi(state, "FromPrimitive", enum_source(64)); }
void BM_Direct_FromPrimitiveEnum64(benchmark::State& state) { direct(state, "FromPrimitive", enum_source(64)); }
BENCHMARK(BM_CAbi_Float);
BENCHMARK(BM_Direct_Float);
BENCHMARK(BM_CAbi_FromPrimitiveEnum64);
BENCHMARK(BM_Direct_FromPrimitiveEnum64);

}  // namespace
}  // namespace vexo
