/*
 * Builds errors of one entry, merges them in order, and renders each entry as its own
 * `compile_error!` call, so an error with no entries appends nothing.
 */
#include "engine/syntax/error.h"

#include "engine/syntax/literal.h"

namespace vexo {

ExpansionError ExpansionError::at(SourceSpan span, std::string message) {
  return between(span, span, std::move(message));
}

ExpansionError ExpansionError::between(SourceSpan start, SourceSpan end, std::string message) {
  ExpansionError error;
  error.entries.push_back(ErrorEntry{std::move(message), start, end});
  return error;
}

void ExpansionError::combine(ExpansionError other) {
  // `other` is a separate object even when an error is combined with itself, so growing `entries`
  // cannot disturb this loop.
  for (ErrorEntry& entry : other.entries) entries.push_back(std::move(entry));
}

void ExpansionError::to_compile_errors(TokenSeq& out) const {
  // compile_error! { "message" }, once per entry
  for (const ErrorEntry& entry : entries) {
    out.push_ident("compile_error", entry.start);
    out.push_punct('!', Spacing::Alone, entry.start);
    uint32_t group = out.open_group(Delimiter::Brace, entry.end);
    // push_literal takes the literal's source spelling, quotes included, so the plain message is
    // quoted first.
    out.push_literal(LitKind::Str, quote_string_literal(entry.message), entry.end);
    out.close_group(group);
  }
}

}  // namespace vexo
