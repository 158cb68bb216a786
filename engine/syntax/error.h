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

  // For each entry: `compile_error` and a lone `!` at the start span, then a
  // brace group at the end span holding the message as one string literal.
  void to_compile_errors(TokenSeq& out) const;
};

}  // namespace vexo
