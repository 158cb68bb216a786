// The C ABI decoding arbitrary bytes: a malformed buffer is refused with an
// error naming its first faulty record, never read out of bounds, and a
// well-formed one expands. The input layout and the properties are those of
// check/wire_check.h.
//
// With VEXO_WIRE_SEEDS_FROM=DIR[:DIR...] and VEXO_WIRE_SEEDS_TO=OUT set, the
// target first writes OUT/NAME.wire for every NAME.rs under the DIRs, encoded
// in that layout (the derive is the name of the file's directory when it
// names one), so that the corpus starts from real definitions.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "check/support/files.h"
#include "check/wire_check.h"
#include "engine/derives/derive_table.h"
#include "engine/syntax/lexer.h"
#include "tools/vexo-expand/normalization.h"

namespace {

void write_seeds(std::string_view from, const std::filesystem::path& out) {
  namespace fs = std::filesystem;
  fs::create_directories(out);
  const auto rows = vexo::derive_table();
  while (!from.empty()) {
    const size_t colon = from.find(':');
    const fs::path dir(std::string(from.substr(0, colon)));
    from = colon == std::string_view::npos ? std::string_view() : from.substr(colon + 1);
    std::error_code ec;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir, ec)) {
      if (!e.is_regular_file() || e.path().extension() != ".rs") continue;
      const std::optional<std::string> source = vexo::test_support::read_file(e.path());
      if (!source) continue;
      const vexo::LexResult lexed = vexo::lex(*source);
      const std::string& text = lexed.tokens.text;
      if (!lexed.ok || text.size() > 0xFFFF) continue;
      const std::string parent = e.path().parent_path().filename().string();
      uint8_t row = 0;
      for (size_t k = 0; k < rows.size(); ++k) {
        if (rows[k].name == parent) row = static_cast<uint8_t>(k);
      }
      std::string bytes;
      bytes += static_cast<char>(row);
      bytes += static_cast<char>(text.size() & 0xFF);
      bytes += static_cast<char>(text.size() >> 8);
      bytes += text;
      bytes.append(reinterpret_cast<const char*>(lexed.tokens.tokens.data()),
                   lexed.tokens.tokens.size() * sizeof(vexo::Token));
      std::ofstream(out / (parent + "_" + e.path().stem().string() + ".wire"), std::ios::binary) << bytes;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* from = std::getenv("VEXO_WIRE_SEEDS_FROM");
  const char* to = std::getenv("VEXO_WIRE_SEEDS_TO");
  if (from != nullptr && to != nullptr) write_seeds(from, to);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (const std::string fault = vexo::check::wire_fault(data, size); !fault.empty()) {
    std::fprintf(stderr, "property failed: %s\n", fault.c_str());
    std::abort();
  }
  return 0;
}
