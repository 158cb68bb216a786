/*
 * Checks literal classification, unescaping and quoting with tables of inputs and expected
 * results, plus one randomized round trip. The table tests loop over their rows with EXPECT
 * macros, which do not stop at a failure, so one run reports every row that differs.
 * Classification and string values take whole tokens with quotes and prefixes, while the
 * unescaping test takes only the contents between the quotes. The round trip feeds quoted text
 * back into string_literal_value, so quoting and unescaping are held to each other.
 */
#include "engine/syntax/literal.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

#include "engine/syntax/unicode.h"

namespace vexo {
namespace {

TEST(Literal, Classify) {
  struct Case {
    std::string text;
    std::optional<LitKind> kind;
  };
  const Case cases[] = {
      {.text = "1", .kind = LitKind::Integer},
      {.text = "0x1f_u8", .kind = LitKind::Integer},
      {.text = "1.0", .kind = LitKind::Float},
      {.text = "1e3", .kind = LitKind::Float},
      {.text = "1f32", .kind = LitKind::Float},
      {.text = "'a'", .kind = LitKind::Char},
      {.text = "b'a'", .kind = LitKind::Byte},
      {.text = "\"a\"", .kind = LitKind::Str},
      {.text = "\"a\"suffix", .kind = LitKind::Str},
      {.text = "r#\"a\"#", .kind = LitKind::StrRaw},
      {.text = "b\"a\"", .kind = LitKind::ByteStr},
      {.text = "br\"a\"", .kind = LitKind::ByteStrRaw},
      {.text = "c\"a\"", .kind = LitKind::CStr},
      {.text = "cr\"a\"", .kind = LitKind::CStrRaw},
      {.text = "\"a\r\nb\"", .kind = LitKind::Str},
      // Not exactly one literal token.
      {.text = "-1", .kind = std::nullopt},
      {.text = " 1", .kind = std::nullopt},
      {.text = "1 ", .kind = std::nullopt},
      {.text = "1\r\n", .kind = std::nullopt},
      {.text = "/**/1", .kind = std::nullopt},
      {.text = "1 2", .kind = std::nullopt},
      {.text = "1..2", .kind = std::nullopt},
      {.text = "", .kind = std::nullopt},
      {.text = "true", .kind = std::nullopt},
      {.text = "'a", .kind = std::nullopt},
      {.text = "\"a", .kind = std::nullopt},
      {.text = "\"\\q\"", .kind = std::nullopt},
      {.text = "(1)", .kind = std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(classify_literal(c.text), c.kind) << "text: " << c.text;
  }
}

// A backslash before a line break removes the break and the whitespace after it, so the two lines
// join as `ab`; a CR LF without the backslash stays in the value as a single LF.
TEST(Literal, StringValue) {
  struct Case {
    LitKind kind;
    std::string text;
    std::optional<std::string> value;
  };
  const Case cases[] = {
      {.kind = LitKind::Str, .text = R"("plain")", .value = "plain"},
      {.kind = LitKind::Str, .text = R"("\n\r\t\\\0\'\"")", .value = std::string("\n\r\t\\\0'\"", 7)},
      {.kind = LitKind::Str, .text = R"("\x41\x7F")", .value = "A\x7F"},
      {.kind = LitKind::Str, .text = R"("\u{e9}\u{1_F6_00}\u{10FFFF}")", .value = "é\U0001F600\U0010FFFF"},
      {.kind = LitKind::Str, .text = "\"a\\\n   \t b\"", .value = "ab"},
      {.kind = LitKind::Str, .text = "\"a\\\r\n  b\"", .value = "ab"},
      {.kind = LitKind::Str, .text = "\"a\r\nb\"", .value = "a\nb"},
      {.kind = LitKind::Str, .text = R"("x"suffix)", .value = "x"},
      {.kind = LitKind::Str, .text = "\"é名\"", .value = "é名"},
      {.kind = LitKind::StrRaw, .text = R"(r"\n")", .value = "\\n"},
      {.kind = LitKind::StrRaw, .text = R"##(r##"a"#b"##)##", .value = "a\"#b"},
      {.kind = LitKind::StrRaw, .text = R"(r"x"sfx)", .value = "x"},
      {.kind = LitKind::StrRaw, .text = "r\"a\r\nb\"", .value = "a\nb"},
      // Faults the compiler rejects.
      {.kind = LitKind::Str, .text = R"("\x80")", .value = std::nullopt},
      {.kind = LitKind::Str, .text = R"("\u{D800}")", .value = std::nullopt},
      {.kind = LitKind::Str, .text = R"("\u{110000}")", .value = std::nullopt},
      {.kind = LitKind::Str, .text = R"("\u{1234567}")", .value = std::nullopt},
      {.kind = LitKind::Str, .text = R"("\u{}")", .value = std::nullopt},
      {.kind = LitKind::Str, .text = R"("\u{_1}")", .value = std::nullopt},
      {.kind = LitKind::Str, .text = R"("\u41")", .value = std::nullopt},
      {.kind = LitKind::Str, .text = R"("\q")", .value = std::nullopt},
      {.kind = LitKind::Str, .text = "\"a\rb\"", .value = std::nullopt},
      {.kind = LitKind::StrRaw, .text = "r\"a\rb\"", .value = std::nullopt},
      // The kind must match the text, and only strings have a value here.
      {.kind = LitKind::Str, .text = R"(r"x")", .value = std::nullopt},
      {.kind = LitKind::StrRaw, .text = R"("x")", .value = std::nullopt},
      {.kind = LitKind::ByteStr, .text = R"(b"x")", .value = std::nullopt},
      {.kind = LitKind::Char, .text = "'x'", .value = std::nullopt},
      {.kind = LitKind::Str, .text = R"("x" "y")", .value = std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(string_literal_value(c.kind, c.text), c.value) << "text: " << c.text;
  }
}

TEST(Literal, UnescapeByteAndCStrings) {
  // A row that names no value expects an empty one, so the error rows also check that no partial
  // value is returned: `ab\x00` must not leave `ab` behind.
  struct Case {
    LitKind kind;
    std::string contents;
    std::string value = {};
    std::string error = {};
    // Counted in bytes and compared in valid rows as well, where it must be 0. In `a\x4g` the
    // offending `g` is byte 4, whereas the null escape in `ab\x00` is reported at its backslash,
    // byte 2.
    size_t error_offset = 0;
  };
  // For Char, `a\q` expects the complaint about a second codepoint, not the one about the unknown
  // escape, so the count takes precedence over faults after the first character.
  const Case cases[] = {
      {.kind = LitKind::ByteStr, .contents = R"(\xFF\x00a)", .value = std::string("\xFF\0a", 3)},
      {.kind = LitKind::ByteStrRaw, .contents = R"(\xFF)", .value = R"(\xFF)"},
      {.kind = LitKind::CStr, .contents = R"(é\xFF\u{1F600})", .value = "é\xFF\U0001F600"},
      {.kind = LitKind::Byte, .contents = R"(\x80)", .value = "\x80"},
      {.kind = LitKind::Char, .contents = R"(\u{41})", .value = "A"},
      {.kind = LitKind::ByteStr,
       .contents = "aé",
       .error = "non-ASCII character in byte string literal",
       .error_offset = 1},
      {.kind = LitKind::ByteStr, .contents = R"(a\u{41})", .error = "unicode escape in byte string", .error_offset = 1},
      {.kind = LitKind::CStr,
       .contents = R"(ab\x00)",
       .error = "null characters in C string literals are not supported",
       .error_offset = 2},
      {.kind = LitKind::CStrRaw,
       .contents = std::string("a\0", 2),
       .error = "null characters in C string literals are not supported",
       .error_offset = 1},
      {.kind = LitKind::Char, .contents = "ab", .error = "character literal may only contain one codepoint"},
      {.kind = LitKind::Char, .contents = R"(a\q)", .error = "character literal may only contain one codepoint"},
      {.kind = LitKind::Char, .contents = "\t", .error = "character constant must be escaped: `\\t`"},
      {.kind = LitKind::Char, .contents = "\\\n", .error = "unknown character escape: `\\n`", .error_offset = 1},
      {.kind = LitKind::Str,
       .contents = R"(a\x4g)",
       .error = "invalid character in numeric character escape: `g`",
       .error_offset = 4},
      {.kind = LitKind::Str, .contents = R"(\x4)", .error = "numeric character escape is too short"},
      {.kind = LitKind::Str, .contents = R"(\u{12)", .error = "unterminated unicode escape"},
      {.kind = LitKind::Str, .contents = "\\", .error = "invalid trailing slash in literal"},
      {.kind = LitKind::Integer, .contents = "1", .error = "not a quoted literal"},
  };
  for (const Case& c : cases) {
    const LiteralContents got = unescape_literal(c.kind, c.contents);
    EXPECT_EQ(got.error, c.error) << "contents: " << c.contents;
    EXPECT_EQ(got.value, c.value) << "contents: " << c.contents;
    EXPECT_EQ(got.error_offset, c.error_offset) << "contents: " << c.contents;
  }
}

TEST(Literal, Quote) {
  struct Case {
    std::string value;
    std::string quoted;
  };
  const Case cases[] = {
      {.value = "vexo_traits", .quoted = R"("vexo_traits")"},
      {.value = "", .quoted = R"("")"},
      {.value = "a\"b\\c'd", .quoted = R"("a\"b\\c'd")"},
      {.value = std::string("\t\r\n\0", 4), .quoted = R"("\t\r\n\0")"},
      {.value = "\x01\x1B\x7F", .quoted = R"("\u{1}\u{1b}\u{7f}")"},
      {.value = "é名\U0001F600 x", .quoted = "\"é名\U0001F600 x\""},
      {.value = "e\u0301\u200B\u00A0\u2028\U000E0001", .quoted = R"("e\u{301}\u{200b}\u{a0}\u{2028}\u{e0001}")"},
      {.value = "a b::c", .quoted = R"("a b::c")"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(quote_string_literal(c.value), c.quoted) << "value: " << c.value;
  }
  // The apostrophe is escaped here, where the table above leaves `c'd` as it is; the leading space
  // of the comment's text is kept.
  EXPECT_EQ(doc_comment_literal(" it's \"x\""), R"(" it\'s \"x\"")");
}

TEST(Literal, QuoteThenUnescapeGivesTheValueBack) {
  // The fixed seed makes each run draw the same strings, so a failure can be repeated.
  std::mt19937 rng(7);
  // Code points from every range that escapes differently, surrogates excluded.
  const char32_t samples[] = {0,      9,      10,     13,     0x1F,   ' ',     '"',     '\'',
                              '\\',   'a',    0x7F,   0x80,   0xA0,   0xAD,    0xE9,    0x301,
                              0x200B, 0x2028, 0xFEFF, 0xFFFD, 0xFFFF, 0x1F600, 0xE0001, 0x10FFFF};
  for (int n = 0; n < 2000; ++n) {
    std::string value;
    const int len = static_cast<int>(rng() % 8);
    for (int i = 0; i < len; ++i) {
      // About half of the characters come from the samples, because a uniform draw up to 0x10FFFF
      // would rarely hit single points such as the quote, the backslash or NUL.
      char32_t c = rng() % 2 ? samples[rng() % std::size(samples)] : static_cast<char32_t>(rng() % 0x110000);
      // A surrogate has no valid UTF-8 form, and bytes outside UTF-8 are quoted as U+FFFD, so such
      // a value could not come back equal.
      if (c >= 0xD800 && c <= 0xDFFF) c = 'x';
      unicode::append_utf8(value, c);
    }
    const std::string quoted = quote_string_literal(value);
    EXPECT_EQ(string_literal_value(LitKind::Str, quoted), value) << "quoted: " << quoted;
  }
}

}  // namespace
}  // namespace vexo
