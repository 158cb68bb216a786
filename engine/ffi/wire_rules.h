// The rules of the wire format (vexo_ffi.h) that the C ABI holds the
// adapter's input and the engine's output to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/syntax/token.h"

namespace vexo::ffi {

// Span handles are opaque in an input; an output may hold only the call site
// and handles no greater than its input's largest.
inline constexpr uint64_t kAnySpan = UINT64_MAX;

// The characters of an input's identifiers. The host lexed those names by
// its own rules, which may be those of a later Unicode version than the
// engine's tables, so it accepts each of their characters inside a name and
// each first one at its start. Read only when an output name fails the tables.
class InputNameChars {
 public:
  explicit InputNameChars(const TokenSeq& input) : input_(input) {}

  bool can_start(char32_t c);
  bool can_continue(char32_t c);

 private:
  void load();

  const TokenSeq& input_;
  bool loaded_ = false;
  std::vector<char32_t> starts_, all_;
};

// Checks `count` records over `text` against the wire rules and what the host
// accepts, with every span handle the call site or below `span_limit`, and
// re-reads each literal's kind from its text. An input's identifiers (when
// `output_of` is null) need only be valid UTF-8, not empty and raw only where
// `r#` may stand, since the host made them; an output's must be names the host
// makes: XID characters, or characters of the names of the input it came from. Returns the first faulty
// record's index and what is wrong with it.
std::optional<std::pair<size_t, std::string>> check_records(Token* tokens, size_t count, std::string_view text,
                                                            uint64_t span_limit, InputNameChars* output_of);

}  // namespace vexo::ffi
