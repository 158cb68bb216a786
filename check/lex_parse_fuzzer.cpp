// Source text through the lexer, the parser and every derive. Any input must
// end in tokens, compile-error tokens or an abort with a message, print and
// lex back to the same tokens, and give the same bytes every time; see
// check/expansion_check.h for the full list. A failed property stops
// the run with its description, like a crash.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "check/expansion_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  if (const std::string fault = vexo::check::source_fault(source); !fault.empty()) {
    std::fprintf(stderr, "property failed: %s\n", fault.c_str());
    std::abort();
  }
  return 0;
}
