// The parser on the definitions the derives take, in ns per input token: a
// newtype, a unit-only enum of 64 variants and a generic struct with
// attributes, bounds and a where-clause.
#include <benchmark/benchmark.h>

#include <string>

#include "check/benchmark_support.h"
#include "engine/syntax/lexer.h"
#include "engine/syntax/parser.h"
#include "tools/vexo-expand/normalization.h"

namespace vexo {
namespace {

std::string enum_source(int variants) {
  std::string source = "#[derive(Clone)] pub enum Level {";
  for (int i = 0; i < variants; ++i) source += " V" + std::to_string(i) + " = " + std::to_string(i * 3) + ",";
  return source + " }";
}

void parse_benchmark(benchmark::State& state, const std::string& source) {
  const LexResult lexed = lex(source);
  if (!lexed.ok || !parse_derive_item(lexed.tokens).item) {
    state.SkipWithError("the sample does not parse");
    return;
  }
  for (auto _ : state) {
    ParseResult parsed = parse_derive_item(lexed.tokens);
    benchmark::DoNotOptimize(parsed.item);
  }
  bench::per_token(state, lexed.tokens.size());
}

void BM_ParseNewtype(benchmark::State& state) {
  parse_benchmark(state, "#[derive(Float)] pub struct Meters(pub f64);");
}
void BM_ParseEnum64(benchmark::State& state) { parse_benchmark(state, enum_source(64)); }
void BM_ParseGeneric(benchmark::State& state) {
  parse_benchmark(
      state,
      "/// A pair.\n#[repr(C)] pub(crate) struct Pair<'a, T: Clone + 'a, const N: usize = 4>"
      " where T: ::core::fmt::Debug, [T; N]: Sized { pub left: &'a [T; N], right: Option<Box<dyn Fn(T) -> T>> }");
}
BENCHMARK(BM_ParseNewtype);
BENCHMARK(BM_ParseEnum64);
BENCHMARK(BM_ParseGeneric);

}  // namespace
}  // namespace vexo
