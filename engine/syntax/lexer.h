// The lexer of Rust source text into a TokenSeq, tokenizing as the compiler
// does for a procedural macro: comments dropped, doc comments turned into
// `doc` attributes, multi-character operators split into joint punctuation,
// lifetimes as a joint `'` and an identifier.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/syntax/token.h"

namespace vexo {

// 1-based line and column (in characters) of a token's first character.
struct LineCol {
  uint32_t line = 0;
  uint32_t column = 0;
};

struct LexOptions {
  // Source mode (true): a punctuation character is Joint whenever the next
  // token is a punctuation character with no space between, as the compiler
  // hands tokens to a macro. Template mode (false): Joint only inside one
  // multi-character operator such as `::`, `->`, `=>` or `==`; every operator's
  // last character stands Alone.
  bool joint_between_tokens = true;
};

struct LexResult {
  TokenSeq tokens;
  // Location of every span the lexer made: token span ids index this table.
  std::vector<LineCol> spans;
  bool ok = true;
  // When !ok: what is wrong, and where.
  std::string error;
  LineCol error_at;
};

// The largest source text the lexer takes: larger sources could overflow the
// 32-bit offsets of a TokenSeq once doc comments are escaped.
inline constexpr size_t kMaxSourceSize = size_t{256} << 20;

LexResult lex(std::string_view source, LexOptions options = {});

}  // namespace vexo
