// Every refusal other than a parse failure is an abort: the generator stops
// at once with a message, and nothing it built is returned. Aborts are caught
// in exactly one place, `expand` in engine/ffi/boundary.cpp.
//
// An abort names the input token that caused it, so that the host reports
// the message there; one without it is reported at the derive. One token,
// not a range: the host could join the spans of two tokens only where both
// come from the same source, and a definition built by a macro mixes
// sources.
#pragma once

#include <cstdint>
#include <string>

#include "engine/syntax/token.h"

namespace vexo {

struct Abort {
  std::string message;
  SourceSpan span = SourceSpan::call_site();  // the culprit token's
};

[[noreturn]] inline void abort_with(std::string message) { throw Abort{std::move(message)}; }

// An abort about the token of `input` at `index`.
[[noreturn]] inline void abort_at(const TokenSeq& input, uint32_t index, std::string message) {
  throw Abort{std::move(message), input[index].span};
}

}  // namespace vexo
