// Reading literal tokens: which kind a literal's source text is, and the
// value of a string literal after unescaping.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/syntax/token.h"

namespace vexo {

// The kind of a whole literal's source text (`1u8`, `"a"`, `r#"b"#`, `b'c'`,
// `c"d"`, ...), or nothing when the text is not exactly one literal token.
std::optional<LitKind> classify_literal(std::string_view text);

// The value of a string literal (plain or raw, not byte or C strings) after
// unescaping, or nothing for any other literal or an invalid escape. A suffix,
// if present, is not part of the value.
std::optional<std::string> string_literal_value(LitKind kind, std::string_view text);

// The source text of a plain string literal whose value is `value`, escaped
// as Rust's `Debug` for `str` does: `"` and `\` take a backslash, `\0`, `\t`,
// `\r` and `\n` their short escapes, and characters that are not printable
// or that extend a grapheme become `\u{...}`. A byte of `value` that is not
// part of a UTF-8 character reads as U+FFFD.
std::string quote_string_literal(std::string_view value);

// The source text of the string literal that the compiler hands a procedural
// macro for a doc comment's text: as quote_string_literal, but every character
// escaped as `char::escape_debug` does, so `'` becomes `\'` as well.
std::string doc_comment_literal(std::string_view text);

// The checked contents of a quoted literal: the text between the quotes of a
// character, byte, string, byte string or C string literal, plain or raw,
// without prefix, hashes or suffix.
struct LiteralContents {
  // The value: UTF-8 text for Char, Str and StrRaw; bytes for the byte and C
  // string kinds. CR LF reads as LF.
  std::string value;
  // Empty when the contents are valid; else what the compiler's lexer
  // rejects ("unknown character escape: `q`", "bare CR not allowed in raw
  // string", ...), found at byte `error_offset` of the contents.
  std::string error;
  size_t error_offset = 0;
  bool ok() const { return error.empty(); }
};
LiteralContents unescape_literal(LitKind kind, std::string_view contents);

}  // namespace vexo
