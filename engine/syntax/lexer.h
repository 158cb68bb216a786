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

#include "engine/syntax/edition.h"
#include "engine/syntax/token.h"

namespace vexo {

// 1-based line and column (in characters) of a token's first character.
struct LineCol {
  uint32_t line = 0;
  uint32_t column = 0;
};

// Line and column of byte offsets in a source text, as the lexer reports its
// spans and errors, for offsets asked in increasing order; an earlier offset
// starts the count again from the top.
class Locator {
 public:
  explicit Locator(std::string_view src) : src_(src) {}

  LineCol at(size_t p) {
    if (p < pos_) *this = Locator(src_);
    for (; pos_ < p && pos_ < src_.size(); ++pos_) {
      const auto b = static_cast<unsigned char>(src_[pos_]);
      if (b == '\n') {
        ++line_;
        column_ = 1;
      } else if ((b & 0xC0) != 0x80) {
        ++column_;  // columns count characters, so continuation bytes do not count
      }
    }
    return {line_, column_};
  }

 private:
  std::string_view src_;
  size_t pos_ = 0;
  uint32_t line_ = 1;
  uint32_t column_ = 1;
};

struct LexOptions {
  // Source mode (true): a punctuation character is Joint whenever the next
  // token is a punctuation character with no space between, as the compiler
  // hands tokens to a macro. Template mode (false): Joint only inside one
  // multi-character operator such as `::`, `->`, `=>` or `==`; every operator's
  // last character stands Alone.
  bool joint_between_tokens = true;
  // Before 2021 a reserved prefix (`a#b`, `c"s"`, `'a#b`, `'r#a`) is two or
  // more tokens instead of an error or a C string or raw lifetime; from 2024
  // `##` and `#"s"` are errors.
  Edition edition = Edition::Any;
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

// What an identifier's name becomes, given as written.
using NameNormalizer = std::string (*)(std::string_view name);

// The lexer, with `normalize` (nullptr: none) applied to every name that is
// not ASCII. The plug-in calls it with none: it lexes only its generators'
// templates, which are ASCII, and literal texts, whose names it drops.
LexResult lex(std::string_view source, LexOptions options, NameNormalizer normalize);

}  // namespace vexo
