// Reads an output in the compile-error form back into its entries, for the
// tests that check what a failed parse emits: one anonymous constant whose
// block declares `extern crate core` and then holds, per entry,
// `core::compile_error! { "message" }`.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/syntax/literal.h"
#include "engine/syntax/token.h"

namespace vexo::test_support {

// One entry as emitted: its message and the spans of the path (`core`, `::`,
// `compile_error`), of `!`, of the brace group and of the literal.
struct ReadEntry {
  std::string message;
  SourceSpan path, bang, group, literal;
  bool path_at_one_span = false;  // every token of the path carries `path`
};

// The entries, or nothing when `out` is anything but the whole form.
inline std::optional<std::vector<ReadEntry>> read_compile_errors(const TokenSeq& out) {
  const auto ident = [&](uint32_t i, std::string_view text) {
    return i < out.size() && out[i].is_ident() && !out[i].raw() && out.text_of(i) == text;
  };
  const auto punct = [&](uint32_t i, char c, Spacing spacing) {
    return i < out.size() && out[i].is_punct(c) && out[i].spacing() == spacing;
  };
  // const _ : ( ) = { extern crate core ; ... } ;
  if (!ident(0, "const") || !ident(1, "_") || !punct(2, ':', Spacing::Alone) || out.size() < 5 ||
      !out[3].is_group(Delimiter::Parenthesis) || out[3].group_end() != 4 || !punct(4, '=', Spacing::Alone) ||
      out.size() < 6 || !out[5].is_group(Delimiter::Brace)) {
    return std::nullopt;
  }
  const uint32_t block_end = out[5].group_end();
  if (block_end + 1 != out.size() || !punct(block_end, ';', Spacing::Alone)) return std::nullopt;
  if (!ident(6, "extern") || !ident(7, "crate") || !ident(8, "core") || !punct(9, ';', Spacing::Alone)) {
    return std::nullopt;
  }
  std::vector<ReadEntry> entries;
  for (uint32_t i = 10; i < block_end;) {
    // core :: compile_error ! { "message" }
    if (!ident(i, "core") || !punct(i + 1, ':', Spacing::Joint) || !punct(i + 2, ':', Spacing::Alone) ||
        !ident(i + 3, "compile_error") || !punct(i + 4, '!', Spacing::Alone) || i + 6 >= block_end ||
        !out[i + 5].is_group(Delimiter::Brace) || out[i + 5].group_end() != i + 7 ||
        out[i + 6].kind != TokenKind::Literal) {
      return std::nullopt;
    }
    std::optional<std::string> message = string_literal_value(out[i + 6].lit_kind(), out.text_of(i + 6));
    if (!message) return std::nullopt;
    const SourceSpan path = out[i].span;
    entries.push_back({*message, path, out[i + 4].span, out[i + 5].span, out[i + 6].span,
                       out[i + 1].span == path && out[i + 2].span == path && out[i + 3].span == path});
    i += 7;
  }
  return entries;
}

}  // namespace vexo::test_support
