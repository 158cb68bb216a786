// Every refusal other than a parse failure is an abort: the generator stops
// at once with a message, and nothing it built is returned. Aborts are caught
// in exactly one place, `expand` in engine/ffi/boundary.cpp.
#pragma once

#include <string>

namespace vexo {

struct Abort {
  std::string message;
};

[[noreturn]] inline void abort_with(std::string message) { throw Abort{std::move(message)}; }

}  // namespace vexo
