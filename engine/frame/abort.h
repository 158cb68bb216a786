// Every refusal other than a parse failure is an abort: the generator stops
// at once with a message, and nothing it built is returned. Aborts are caught
// in exactly one place, `expand` in engine/ffi/boundary.cpp.
//
// An abort names the input tokens that caused it, the first and the last, so
// that the host reports the message there; one without them is reported at
// the derive.
#pragma once

#include <cstdint>
#include <string>

#include "engine/syntax/token.h"

namespace vexo {

struct Abort {
  std::string message;
  SourceSpan start = SourceSpan::call_site();  // the span of the culprit's first token
  SourceSpan end = SourceSpan::call_site();    // the span of its last
};

[[noreturn]] inline void abort_with(std::string message) { throw Abort{std::move(message)}; }

// An abort about the tokens of `input` from index `first` to index `last`
// (both included; a group stands for itself and its contents).
[[noreturn]] inline void abort_at(const TokenSeq& input, uint32_t first, uint32_t last, std::string message) {
  throw Abort{std::move(message), input[first].span, input[last].span};
}

}  // namespace vexo
