// The engine's share of an expansion, through the C ABI as the plug-in calls
// it: the eight newtype derives on `pub struct Meters(pub f64);` and the two
// conversions on an enum of 64 variants, a set of ten calls, repeated. Prints
// the fastest of five rounds in microseconds per set. bench/engine_levels.py
// links it with the engine compiled at each level it weighs.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/ffi/vexo_ffi.h"
#include "engine/syntax/lexer.h"

int main(int argc, char** argv) {
  const int reps = argc > 1 ? std::atoi(argv[1]) : 1000;
  std::string enum_source = "pub enum Level {";
  for (int i = 0; i < 64; ++i) enum_source += " V" + std::to_string(i) + ",";
  enum_source += " }";
  const vexo::TokenSeq newtype = vexo::lex("pub struct Meters(pub f64);", {}, nullptr).tokens;
  const vexo::TokenSeq enumeration = vexo::lex(enum_source, {}, nullptr).tokens;
  const char* newtype_derives[] = {"FromPrimitive", "ToPrimitive", "VexoOps", "VexoCast",
                                   "Zero",          "One",         "Vexo",    "Float"};
  size_t tokens = 0;
  auto call = [&](const char* derive, const vexo::TokenSeq& input) {
    vexo_output* out =
        vexo_expand(derive, std::strlen(derive), reinterpret_cast<const vexo_token*>(input.tokens.data()),
                    input.tokens.size(), input.text.data(), input.text.size());
    if (out == nullptr || out->status != VEXO_OK) {
      std::fprintf(stderr, "the expansion of %s failed\n", derive);
      std::exit(1);
    }
    tokens += out->token_count;
    vexo_output_free(out);
  };
  double best = 1e300;
  for (int round = 0; round < 5; ++round) {
    const auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < reps; ++r) {
      for (const char* derive : newtype_derives) call(derive, newtype);
      call("FromPrimitive", enumeration);
      call("ToPrimitive", enumeration);
    }
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    if (took.count() / reps < best) best = took.count() / reps;
  }
  std::printf("%.1f %zu\n", best, tokens / 5 / static_cast<size_t>(reps));
}
