// Parse failures as values: an ordered list of (message, start, end) entries
// that renders as compile-error tokens.
#pragma once

#include <string>
#include <vector>

#include "engine/syntax/token.h"

namespace vexo {

struct ErrorEntry {
  std::string message;
  SourceSpan start;
  SourceSpan end;
};

struct ExpansionError {
  std::vector<ErrorEntry> entries;

  // An error made for one span has that span as both start and end.
  static ExpansionError at(SourceSpan span, std::string message);
  static ExpansionError between(SourceSpan start, SourceSpan end, std::string message);

  // Appends the entries of `other` after these.
  void combine(ExpansionError other);
  bool empty() const { return entries.empty(); }

  // One anonymous constant whose block declares `extern crate core` at the
  // call site and holds, for each entry, `core::compile_error!` with its path
  // and a lone `!` at the start span, then a brace group at the end span
  // holding the message as one string literal.
  void to_compile_errors(TokenSeq& out) const;
};

}  // namespace vexo
