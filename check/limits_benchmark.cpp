// Time and memory of one expansion through the C ABI as the input grows from
// 10^4 to 10^6 tokens (or levels, or bytes), for the shapes of the limits
// test. Linear growth shows as a constant per_unit across sizes and a
// peak_MiB that grows by ten when the size does.
//
// peak_MiB is the resident memory that one expansion of the prepared input
// adds at its peak (the output buffer included), read from /proc.
//
//   cmake -S . -B build-bench -G Ninja -DVEXO_BENCHMARKS=ON -DCMAKE_BUILD_TYPE=Release
//   cmake --build build-bench --target limits_benchmark && build-bench/limits_benchmark
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "check/support/files.h"
#include "engine/ffi/vexo_ffi.h"
#include "engine/syntax/lexer.h"
#include "tools/vexo-expand/normalization.h"

namespace {

std::string repeat(std::string_view piece, size_t n) {
  std::string s;
  s.reserve(piece.size() * n);
  for (size_t i = 0; i < n; ++i) s += piece;
  return s;
}

// One prepared input: lexed once, outside the timing.
struct Input {
  std::string_view derive;
  std::vector<vexo_token> records;
  std::string text;

  Input(std::string_view d, const std::string& source) : derive(d) {
    vexo::LexResult lexed = vexo::lex(source);
    if (!lexed.ok) std::abort();
    records.resize(lexed.tokens.size());
    std::memcpy(records.data(), static_cast<const void*>(lexed.tokens.tokens.data()),
                records.size() * sizeof(vexo_token));
    text = lexed.tokens.text;
  }

  void expand() const {
    vexo_output* out =
        vexo_expand(derive.data(), derive.size(), records.data(), records.size(), text.data(), text.size());
    benchmark::DoNotOptimize(out);
    vexo_output_free(out);
  }
};

// A field of /proc/self/status, in KiB.
long status_kib(std::string_view field) {
  std::istringstream in(vexo::test_support::read_file("/proc/self/status").value_or(""));
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with(field)) return std::atol(line.c_str() + field.size());
  }
  return -1;
}

// The resident memory that one expansion adds at its peak: freed heap is
// handed back first and the high-water mark reset, so that only what the
// expansion touches counts.
double peak_mib(const Input& input) {
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
  const long before = status_kib("VmRSS:");
  input.expand();
  return static_cast<double>(status_kib("VmHWM:") - before) / 1024.0;
}

// Runs the expansion of `source(n)` with the benchmark's size n.
template <class Source>
void run(benchmark::State& state, std::string_view derive, Source source) {
  const auto n = static_cast<size_t>(state.range(0));
  const Input input(derive, source(n));
  state.counters["peak_MiB"] = peak_mib(input);
  for (auto _ : state) input.expand();
  state.counters["tokens"] = static_cast<double>(input.records.size());
  // Seconds per unit of size, printed with an SI prefix (`n` for ns).
  state.counters["per_unit"] = benchmark::Counter(
      static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// n levels of groups in an attribute, which the parser skips whole.
void BM_NestedGroups(benchmark::State& state) {
  run(state, "Zero", [](size_t n) { return "#[a" + repeat("(", n) + repeat(")", n) + "] struct S(u8);"; });
}

// n levels of generic arguments: refused at the depth limit.
void BM_NestedGenerics(benchmark::State& state) {
  run(state, "Zero", [](size_t n) { return "struct S(" + repeat("Vec<", n) + "u8" + repeat(">", n) + ");"; });
}

// A discriminant expression of n tokens.
void BM_LongExpression(benchmark::State& state) {
  run(state, "FromPrimitive", [](size_t n) { return "enum E { A = 1" + repeat(" + 1", n / 2) + ", B }"; });
}

// An enum of n / 2 variants, whose output grows with it.
void BM_ManyVariants(benchmark::State& state) {
  run(state, "FromPrimitive", [](size_t n) {
    std::string s = "enum E { V0";
    for (size_t i = 1; i < n / 2; ++i) s += ", V" + std::to_string(i);
    return s + " }";
  });
}

// A newtype whose field type is n tokens, copied into the output.
void BM_LongFieldType(benchmark::State& state) {
  run(state, "Zero", [](size_t n) { return "struct S((u8" + repeat(", u8", n / 2) + "));"; });
}

// A type name of n bytes.
void BM_LongIdentifier(benchmark::State& state) {
  run(state, "Float", [](size_t n) { return "struct N" + repeat("a", n) + "(f64);"; });
}

}  // namespace

#define SIZES RangeMultiplier(10)->Range(10'000, 1'000'000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_NestedGroups)->SIZES;
BENCHMARK(BM_NestedGenerics)->SIZES;
BENCHMARK(BM_LongExpression)->SIZES;
BENCHMARK(BM_ManyVariants)->SIZES;
BENCHMARK(BM_LongFieldType)->SIZES;
BENCHMARK(BM_LongIdentifier)->SIZES;
