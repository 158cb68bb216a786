// The rules of the wire format (vexo_ffi.h) that the C ABI holds the
// adapter's input and the engine's output to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/syntax/token.h"

namespace vexo::ffi {

// Span handles are opaque in an input; an output may hold only the call site
// and handles no greater than its input's largest.
inline constexpr uint64_t kAnySpan = UINT64_MAX;

// Checks `count` records over `text` against the wire rules and what the host
// accepts, with every span handle the call site or below `span_limit`, and
// re-reads each literal's kind from its text. Returns the first faulty
// record's index and what is wrong with it.
std::optional<std::pair<size_t, std::string>> check_records(Token* tokens, size_t count, std::string_view text,
                                                            uint64_t span_limit);

}  // namespace vexo::ffi
