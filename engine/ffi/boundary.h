// The one place where an expansion's aborts and the engine's own failures
// are caught: both the C ABI and the command-line tool expand through here.
#pragma once

#include <string>
#include <string_view>

#include "engine/syntax/token.h"

namespace vexo {

struct Expansion {
  enum class Status { Ok, Abort, UnknownDerive, Internal };
  Status status = Status::Ok;
  TokenSeq tokens;  // Ok: the output
  // Otherwise: the abort's text, or what failed. Empty only for Internal when
  // memory ran out while the text itself was being made.
  std::string message;
  // Abort: the span of the input token the message is about; the call site
  // when it is about the derive as a whole.
  SourceSpan span = SourceSpan::call_site();
};

inline constexpr const char* kOutOfMemory = "vexo_derive ran out of memory";

Expansion expand(std::string_view derive, const TokenSeq& input) noexcept;

}  // namespace vexo
