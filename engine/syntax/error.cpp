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
  // const _: () = { extern crate core; core::compile_error! { "message" } ... };
  //
  // The path keeps a crate-local `compile_error` macro from being picked.
  // `::core::compile_error!` would not do: at the entry's span, `::core` is
  // the crate root's `core` in a 2015 crate, which has none unless it is
  // `no_std`; at the call site, the compiler would report the message at the
  // derive instead of at the entry. `core` declared in the block resolves in
  // every edition, also under `no_implicit_prelude`, and shadows any other.
  const SourceSpan cs = SourceSpan::call_site();
  out.push_ident("const", cs);
  out.push_ident("_", cs);
  out.push_punct(':', Spacing::Alone, cs);
  uint32_t unit = out.open_group(Delimiter::Parenthesis, cs);
  out.close_group(unit);
  out.push_punct('=', Spacing::Alone, cs);
  uint32_t block = out.open_group(Delimiter::Brace, cs);
  out.push_ident("extern", cs);
  out.push_ident("crate", cs);
  out.push_ident("core", cs);
  out.push_punct(';', Spacing::Alone, cs);
  for (const ErrorEntry& entry : entries) {
    out.push_ident("core", entry.start);
    out.push_punct(':', Spacing::Joint, entry.start);
    out.push_punct(':', Spacing::Alone, entry.start);
    out.push_ident("compile_error", entry.start);
    out.push_punct('!', Spacing::Alone, entry.start);
    uint32_t group = out.open_group(Delimiter::Brace, entry.end);
    out.push_literal(LitKind::Str, quote_string_literal(entry.message), entry.end);
    out.close_group(group);
  }
  out.close_group(block);
  out.push_punct(';', Spacing::Alone, cs);
}

}  // namespace vexo
