/*
 * Checks character properties, UTF-8 decoding and encoding, and NFC normalization against fixed
 * tables of examples with their expected results. Each test walks its own local table and keeps no
 * state between rows, so rows can be added or reordered freely. Expectations do not stop a test at
 * the first failure, so one run reports each row that disagrees, labelled by code point, index or
 * name. The normalizer comes from the tools directory, so the test must link that code as well as
 * the engine's.
 */
#include "engine/syntax/unicode.h"

#include <gtest/gtest.h>

#include <string>

#include "tools/vexo-expand/normalization.h"

namespace vexo::unicode {
namespace {

// The four properties are checked together because a character can have one without another:
// U+200C continues a name and extends a grapheme yet is not printable, while U+200D continues a
// name without extending a grapheme.
TEST(Unicode, Properties) {
  struct Case {
    // Holds any 32-bit value, not just valid characters: the rows include the surrogate U+D800 and
    // 0x110000, one past the last code point, and the lookups must answer false for both.
    char32_t c;
    bool xid_start;
    bool xid_continue;
    bool grapheme_extend;
    bool printable;
  };
  // Rows below 0x80 exercise the answers computed directly, the others the binary search over the
  // range tables. The expected values follow the Unicode version of those tables, so letters from
  // recent versions fail if the tables are generated from older data.
  const Case cases[] = {
      {.c = 'a', .xid_start = true, .xid_continue = true, .grapheme_extend = false, .printable = true},
      {.c = '_', .xid_start = false, .xid_continue = true, .grapheme_extend = false, .printable = true},
      {.c = '7', .xid_start = false, .xid_continue = true, .grapheme_extend = false, .printable = true},
      {.c = ' ', .xid_start = false, .xid_continue = false, .grapheme_extend = false, .printable = true},
      {.c = '\n', .xid_start = false, .xid_continue = false, .grapheme_extend = false, .printable = false},
      {.c = 0x7F, .xid_start = false, .xid_continue = false, .grapheme_extend = false, .printable = false},
      {.c = 0xA0, .xid_start = false, .xid_continue = false, .grapheme_extend = false, .printable = false},  // Zs
      {.c = 0xAD, .xid_start = false, .xid_continue = false, .grapheme_extend = false, .printable = false},  // Cf
      {.c = 0xB7, .xid_start = false, .xid_continue = true, .grapheme_extend = false, .printable = true},
      {.c = 0xE9, .xid_start = true, .xid_continue = true, .grapheme_extend = false, .printable = true},
      {.c = 0x301, .xid_start = false, .xid_continue = true, .grapheme_extend = true, .printable = true},
      {.c = 0x378, .xid_start = false, .xid_continue = false, .grapheme_extend = false, .printable = false},  // Cn
      {.c = 0x200B, .xid_start = false, .xid_continue = false, .grapheme_extend = false, .printable = false},
      // Joiners and the katakana middle dots continue names since Unicode 15.1.
      {.c = 0x200C, .xid_start = false, .xid_continue = true, .grapheme_extend = true, .printable = false},
      {.c = 0x200D, .xid_start = false, .xid_continue = true, .grapheme_extend = false, .printable = false},
      {.c = 0x30FB, .xid_start = false, .xid_continue = true, .grapheme_extend = false, .printable = true},
      {.c = 0xFF65, .xid_start = false, .xid_continue = true, .grapheme_extend = false, .printable = true},
      // Letters of 15.1 (CJK Extension I), 16.0 (U+1C89, Garay, Tulu-Tigalari)
      // and 17.0 (CJK Extension J, Sidetic).
      {.c = 0x2EBF0, .xid_start = true, .xid_continue = true, .grapheme_extend = false, .printable = true},
      {.c = 0x1C89, .xid_start = true, .xid_continue = true, .grapheme_extend = false, .printable = true},
      {.c = 0x10D4A, .xid_start = true, .xid_continue = true, .grapheme_extend = false, .printable = true},
      {.c = 0x11380, .xid_start = true, .xid_continue = true, .grapheme_extend = false, .printable = true},
      {.c = 0x323B0, .xid_start = true, .xid_continue = true, .grapheme_extend = false, .printable = true},
      {.c = 0x10940, .xid_start = true, .xid_continue = true, .grapheme_extend = false, .printable = true},
      {.c = 0x2028, .xid_start = false, .xid_continue = false, .grapheme_extend = false, .printable = false},  // Zl
      {.c = 0x20AC, .xid_start = false, .xid_continue = false, .grapheme_extend = false, .printable = true},
      {.c = 0x3000, .xid_start = false, .xid_continue = false, .grapheme_extend = false, .printable = false},
      // Inside the First/Last ranges of UnicodeData.txt.
      {.c = 0x4E00, .xid_start = true, .xid_continue = true, .grapheme_extend = false, .printable = true},
      {.c = 0x540D, .xid_start = true, .xid_continue = true, .grapheme_extend = false, .printable = true},
      {.c = 0xAC01, .xid_start = true, .xid_continue = true, .grapheme_extend = false, .printable = true},
      {.c = 0xD800, .xid_start = false, .xid_continue = false, .grapheme_extend = false, .printable = false},
      {.c = 0xE000, .xid_start = false, .xid_continue = false, .grapheme_extend = false, .printable = false},
      {.c = 0x1F600, .xid_start = false, .xid_continue = false, .grapheme_extend = false, .printable = true},
      {.c = 0xE0100, .xid_start = false, .xid_continue = true, .grapheme_extend = true, .printable = true},
      {.c = 0x10FFFF, .xid_start = false, .xid_continue = false, .grapheme_extend = false, .printable = false},
      {.c = 0x110000, .xid_start = false, .xid_continue = false, .grapheme_extend = false, .printable = false},
  };
  for (const Case& c : cases) {
    // The cast makes the message print a number: C++20 deletes stream output of char32_t to a
    // narrow stream.
    const auto cp = static_cast<uint32_t>(c.c);
    EXPECT_EQ(is_xid_start(c.c), c.xid_start) << "U+" << std::hex << cp;
    EXPECT_EQ(is_xid_continue(c.c), c.xid_continue) << "U+" << std::hex << cp;
    EXPECT_EQ(is_grapheme_extend(c.c), c.grapheme_extend) << "U+" << std::hex << cp;
    EXPECT_EQ(is_printable(c.c), c.printable) << "U+" << std::hex << cp;
  }
}

TEST(Unicode, DecodeUtf8) {
  struct Case {
    // May hold more than one character; only the first is decoded, as with the trailing x after
    // U+00E9.
    std::string bytes;
    char32_t c;
    // Bytes used by the first character. Zero means the input is refused, and then the expected
    // character is not compared.
    uint32_t length;
  };
  // The refusals fail at different steps. C0 is no valid lead byte; E0 80 AF decodes to 0x2F,
  // below the 0x800 minimum for three bytes; ED A0 80 gives 0xD800; F4 90 80 80 gives 0x110000,
  // just past the accepted F4 8F BF BF. In the last row, 0x28 lacks the continuation bits.
  const Case cases[] = {
      {.bytes = "A", .c = 'A', .length = 1},
      {.bytes = "\xC3\xA9x", .c = 0xE9, .length = 2},
      {.bytes = "\xE5\x90\x8D", .c = 0x540D, .length = 3},
      {.bytes = "\xF0\x9F\x98\x80", .c = 0x1F600, .length = 4},
      {.bytes = "\xF4\x8F\xBF\xBF", .c = 0x10FFFF, .length = 4},
      {.bytes = "", .c = 0, .length = 0},
      {.bytes = "\x80", .c = 0, .length = 0},              // a continuation byte first
      {.bytes = "\xC0\x80", .c = 0, .length = 0},          // overlong
      {.bytes = "\xE0\x80\xAF", .c = 0, .length = 0},      // overlong
      {.bytes = "\xED\xA0\x80", .c = 0, .length = 0},      // a surrogate
      {.bytes = "\xF4\x90\x80\x80", .c = 0, .length = 0},  // above U+10FFFF
      {.bytes = "\xE5\x90", .c = 0, .length = 0},          // cut short
      {.bytes = "\xC3(", .c = 0, .length = 0},
  };
  for (const Case& c : cases) {
    const Decoded d = decode_utf8(c.bytes);
    // Subtracting the array from the row's address gives its index, which works only while the
    // loop variable is a reference.
    EXPECT_EQ(d.length, c.length) << "case " << &c - cases;
    if (c.length > 0) {
      EXPECT_EQ(d.c, c.c) << "case " << &c - cases;
      std::string encoded;
      // Encodes the expected character rather than the decoded one, so a decoding error cannot
      // hide or cause an encoding failure.
      append_utf8(encoded, c.c);
      // The cut drops bytes after the first character: C3 A9 78 is compared as C3 A9.
      EXPECT_EQ(encoded, c.bytes.substr(0, c.length)) << "case " << &c - cases;
    }
  }
}

TEST(Unicode, Nfc) {
  struct Case {
    const char* name;
    std::string text;
    std::string nfc;
  };
  // In the two-mark rows, U+0323 has a lower combining class than U+0301, so it sorts first and
  // composes with the letter to U+1EA1; U+0301 then stays separate, and both input orders give the
  // same text.
  const Case cases[] = {
      {.name = "ASCII", .text = "Abc_9", .nfc = "Abc_9"},
      {.name = "already composed", .text = "Gr\u00F6\u00DFe", .nfc = "Gr\u00F6\u00DFe"},
      {.name = "a letter and its mark compose", .text = "Gro\u0308\u00DFe", .nfc = "Gr\u00F6\u00DFe"},
      {.name = "two marks in either order", .text = "a\u0301\u0323", .nfc = "\u1EA1\u0301"},
      {.name = "the same marks, the other order", .text = "a\u0323\u0301", .nfc = "\u1EA1\u0301"},
      {.name = "a mark of the same class blocks the second", .text = "a\u0301\u0300", .nfc = "\u00E1\u0300"},
      {.name = "a singleton decomposes", .text = "\u212B", .nfc = "\u00C5"},
      {.name = "an excluded composite stays decomposed", .text = "\u0958", .nfc = "\u0915\u093C"},
      {.name = "Hangul jamo compose to a syllable", .text = "\u1100\u1161\u11A8", .nfc = "\uAC01"},
      {.name = "a Hangul syllable takes a trailing jamo", .text = "\uAC00\u11A8", .nfc = "\uAC01"},
      {.name = "a leading mark stays", .text = "\u0301a", .nfc = "\u0301a"},
      {.name = "a starter between blocks composition", .text = "e\u0041\u0301", .nfc = "e\u00C1"},
      // Tulu-Tigalari (Unicode 16.0): two vowel signs compose.
      {.name = "a composition of Unicode 16.0", .text = "\U00011382\U000113C9", .nfc = "\U00011383"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(to_nfc(c.text), c.nfc) << c.name;
    // Normalizing a normalized text must change nothing.
    EXPECT_EQ(to_nfc(c.nfc), c.nfc) << c.name;
    // The quick check never passes text that NFC changes.
    if (nfc_quick_check(c.text)) EXPECT_EQ(c.text, c.nfc) << c.name;
  }
  // The loop accepts a quick check that always answers false, so these two lines require a true
  // answer, for ASCII and for composed text beyond it.
  EXPECT_TRUE(nfc_quick_check("Abc_9"));
  EXPECT_TRUE(nfc_quick_check("Gr\u00F6\u00DFe"));
}

}  // namespace
}  // namespace vexo::unicode
