/*
 * Checks lex() against tables of Rust snippets: the tokens, spacing and spans expected of input
 * that lexes, and the message and position expected of input that does not. Where a whole result
 * matters, render() turns it into one string, so a table row can hold either tokens or an error;
 * the other tests read the token array, its span ids and its group ends directly. Spacing mode and
 * edition are varied in tests of their own. The last test drops fixed expectations for random
 * input and checks only invariants of the result.
 */
#include "engine/syntax/lexer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "check/support/token_notation.h"
#include "engine/syntax/cursor.h"
#include "tools/vexo-expand/normalization.h"

namespace vexo {
namespace {

// The tokens in the tests' notation, literal kinds shown, or the error.
std::string render(const LexResult& r) {
  // The position is left out of the string, so a table using render() checks the message alone;
  // the Errors test compares line and column separately.
  if (!r.ok) return "error: " + r.error;
  // The kind prefix settles cases that the spelling alone leaves open, such as `1f32`, which reads
  // like an integer with a suffix but must come out as `float:1f32`.
  return test_support::notation(r.tokens, {.literal_kinds = true});
}

// In the expected strings a space after a punctuation character means it stands Alone, and no
// space means it is Joint to the next one. `>::` and `> ::` are therefore different results, not a
// matter of layout.
TEST(Lexer, Tokens) {
  struct Case {
    std::string source;
    std::string tokens;
  };
  // Several rows turn on one character. `0x1e+3` is an integer, a plus and an integer because `e`
  // is a hex digit there, while `1e+_1` is one float. `1.0.0` starts with the float `1.0`, but
  // after `x.` the text `0.1` is itself a float. `r#"x"##` closes at the first quote followed by
  // one `#`, so the second `#` becomes a token. `#!` opens a shebang line only at the very start
  // and only if the next token, comments skipped, is not `[`.
  const Case cases[] = {
      // Lifetimes against character literals.
      {.source = "'a' 'a '_ 'static", .tokens = "char:'a' 'a '_ 'static"},
      {.source = "'r#a &'b ?'c", .tokens = "'r#a & 'b ? 'c"},
      {.source = R"('\n' '\'' '\u{1F600}' '"' 'é')",
       .tokens = R"(char:'\n' char:'\'' char:'\u{1F600}' char:'"' char:'é')"},
      {.source = "'a'suffix b'x' b'\\xFF'", .tokens = "char:'a'suffix byte:b'x' byte:b'\\xFF'"},
      // Names by the characters of Unicode 17.0, then in NFC: `e` and U+0301
      // become U+00E9, in identifiers, raw identifiers and lifetimes alike.
      {.source = "A\u30FBB \u30A2\uFF65\u30A2 a\u200Db \u1C89 \U0002EBF0 \U00010D4A\U000113B8",
       .tokens = "A\u30FBB \u30A2\uFF65\u30A2 a\u200Db \u1C89 \U0002EBF0 \U00010D4A\U000113B8"},
      {.source = "e\u0301 r#e\u0301 'e\u0301", .tokens = "\u00E9 r#\u00E9 '\u00E9"},
      // Numbers: ranges, fields and methods stay integers.
      {.source = "1..2 1..=2", .tokens = "integer:1 .. integer:2 integer:1 ..= integer:2"},
      {.source = "1.0 1. 1.e3 1.foo 1._x",
       .tokens = "float:1.0 float:1. integer:1 . e3 integer:1 . foo integer:1 . _x"},
      {.source = "1.0.0 x.0.1", .tokens = "float:1.0 . integer:0 x . float:0.1"},
      {.source = "1e10 1.5E-3f64 1e+_1 2.5e3_", .tokens = "float:1e10 float:1.5E-3f64 float:1e+_1 float:2.5e3_"},
      {.source = "1f32 1f64 0x1f32 1u8 1_000i128 1usize 7xyz",
       .tokens = "float:1f32 float:1f64 integer:0x1f32 integer:1u8 integer:1_000i128 integer:1usize integer:7xyz"},
      {.source = "0x1f_u8 0o17 0b1010_1010 0b_1 00x1",
       .tokens = "integer:0x1f_u8 integer:0o17 integer:0b1010_1010 integer:0b_1 integer:00x1"},
      {.source = "0x1e+3", .tokens = "integer:0x1e + integer:3"},
      // Strings of every kind, with suffixes.
      {.source = R"("a\"b\\" "a"suffix b"\xFF" c"\u{1F600}")",
       .tokens = R"(str:"a\"b\\" str:"a"suffix byte_str:b"\xFF" c_str:c"\u{1F600}")"},
      {.source = R"##(r"\n" r#"a"b"# r##"x"#y"## r#"x"## br"b" cr#"c"#)##",
       .tokens =
           R"##(str_raw:r"\n" str_raw:r#"a"b"# str_raw:r##"x"#y"## str_raw:r#"x"# # byte_str_raw:br"b" c_str_raw:cr#"c"#)##"},
      {.source = "\"line\\\n    continued\"", .tokens = "str:\"line\\\n    continued\""},
      {.source = "\"crlf\r\nin\" r\"raw\r\n\"", .tokens = "str:\"crlf\nin\" str_raw:r\"raw\n\""},
      // Identifiers.
      {.source = "_ __ _x r#match r#static café 名前 x·y x\u0301",
       .tokens = "_ __ _x r#match r#static café 名前 x·y x\u0301"},
      // Comments and whitespace are dropped.
      {.source = "a /* x /* nested */ y */ b // line\nc", .tokens = "a b c"},
      {.source = "//// four\n/***/ /**/ /*** three */ x", .tokens = "x"},
      {.source = "a\u0085b\u200Ec\u2028d\u2029e\tf\x0B\x0Cg\rh", .tokens = "a b c d e f g h"},
      // Punctuation in source mode: joint whenever punctuation follows.
      {.source = "a>>=b; >::c", .tokens = "a >>= b ; >:: c"},
      {.source = "+/**/- +//c\n- +/=", .tokens = "+ - + - +/="},
      {.source = "#![x] $y @z ~w", .tokens = "#! [ x ] $ y @ z ~ w"},
      // Groups.
      {.source = "f(a, [b {c}]) {}", .tokens = "f ( a , [ b { c } ] ) { }"},
      // A byte order mark and a shebang line are skipped.
      {.source = "\xEF\xBB\xBFx", .tokens = "x"},
      {.source = "#!/usr/bin/env run\nx", .tokens = "x"},
      {.source = "#! // c\n /* d */ [attr]", .tokens = "#! [ attr ]"},
      {.source = "x #!/y", .tokens = "x #!/ y"},
  };
  for (const Case& c : cases) {
    // A failed row does not stop the loop, so one run lists the rows that broke; the streamed
    // source tells them apart.
    EXPECT_EQ(render(lex(c.source)), c.tokens) << "source: " << c.source;
  }
}

TEST(Lexer, DocComments) {
  struct Case {
    std::string source;
    std::string tokens;
  };
  const Case cases[] = {
      {.source = "/// outer", .tokens = R"(# [ doc = str:" outer" ])"},
      {.source = "//! inner\n", .tokens = R"(# ! [ doc = str:" inner" ])"},
      {.source = "/** block */", .tokens = R"(# [ doc = str:" block " ])"},
      {.source = "/*! a /* nested */ b */", .tokens = R"(# ! [ doc = str:" a /* nested */ b " ])"},
      {.source = "/*!*/ /**x*/", .tokens = R"(# ! [ doc = str:"" ] # [ doc = str:"x" ])"},
      // The text is escaped as the compiler does it: quotes, backslashes and
      // tabs; `'`; characters that extend a grapheme or do not print.
      {.source = "/// \"q\" \\ 'a'\tb\u0301 \u200B é\r\n",
       .tokens = R"(# [ doc = str:" \"q\" \\ \'a\'\tb\u{301} \u{200b} é" ])"},
      {.source = "/** a\r\n b */", .tokens = R"(# [ doc = str:" a\n b " ])"},
      {.source = "x///y\n+", .tokens = R"(x # [ doc = str:"y" ] +)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(render(lex(c.source)), c.tokens) << "source: " << c.source;
  }
}

TEST(Lexer, DocCommentTokensShareTheCommentsSpan) {
  const LexResult r = lex("x\n  //! doc\n");
  ASSERT_TRUE(r.ok) << r.error;
  // Seven tokens: `x`, then `#`, `!`, the bracket group, `doc`, `=` and the string. The closing
  // bracket has no token of its own. The check is an ASSERT because the lines below index into the
  // sequence.
  ASSERT_EQ(r.tokens.size(), 7u);
  const SourceSpan doc = r.tokens[1].span;
  for (uint32_t i = 1; i < r.tokens.size(); ++i) EXPECT_EQ(r.tokens[i].span, doc) << "token " << i;
  EXPECT_NE(r.tokens[0].span, doc);
  EXPECT_EQ(r.spans[doc.id].line, 2u);
  EXPECT_EQ(r.spans[doc.id].column, 3u);
}

// Runs the same source through both modes, so a difference between the two columns can only come
// from joint_between_tokens.
TEST(Lexer, SpacingBySourceAndTemplateMode) {
  struct Case {
    std::string source;
    std::string source_mode;
    std::string template_mode;
  };
  // Template mode shows where the longest match ends: `&&&` is `&&` and then `&`, and `..=...` is
  // `..=` and then `...`. Source mode joins across those borders because punctuation follows
  // directly. A space breaks the joint in both modes, as `: :` shows, and a lifetime after `-`
  // does not make the `-` joint in either.
  const Case cases[] = {
      {.source = ">>=", .source_mode = ">>=", .template_mode = ">>="},
      {.source = ">::", .source_mode = ">::", .template_mode = "> ::"},
      {.source = "a::b->c=>d", .source_mode = "a :: b -> c => d", .template_mode = "a :: b -> c => d"},
      {.source = "&&&", .source_mode = "&&&", .template_mode = "&& &"},
      {.source = "<<-", .source_mode = "<<-", .template_mode = "<< -"},
      {.source = "..=...", .source_mode = "..=...", .template_mode = "..= ..."},
      {.source = "!=+=;", .source_mode = "!=+=;", .template_mode = "!= += ;"},
      {.source = "#![x]", .source_mode = "#! [ x ]", .template_mode = "# ! [ x ]"},
      {.source = "-'a", .source_mode = "- 'a", .template_mode = "- 'a"},
      {.source = ": :", .source_mode = ": :", .template_mode = ": :"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(render(lex(c.source, {.joint_between_tokens = true})), c.source_mode) << "source: " << c.source;
    EXPECT_EQ(render(lex(c.source, {.joint_between_tokens = false})), c.template_mode) << "source: " << c.source;
  }
}

// The lexer splits operators by maximal munch and the parser's cursor glues
// them back by growing a prefix, both from operators.def; every operator of
// the table, alone or followed by more punctuation, must come back whole.
TEST(Lexer, EveryOperatorOfTheTableReadsBackWhole) {
  for (std::string_view op : kMultiCharOperators) {
    // The operator is tried at the end of input, before a space, and directly before `#`. The last
    // is the hard case: the `#` touches the operator but must not be taken into it.
    for (const std::string& source : {std::string(op), std::string(op) + " ;", std::string(op) + "#"}) {
      // Template mode is needed here: in source mode the second colon of `::#` would be Joint, and
      // the operator's end could no longer be read from the spacing.
      const LexResult r = lex(source, {.joint_between_tokens = false});
      ASSERT_TRUE(r.ok) << source << ": " << r.error;
      // At least, not exactly, op.size() tokens, because two of the three sources add one more.
      // The loop below reads the first op.size() of them.
      ASSERT_GE(r.tokens.size(), op.size()) << source;
      for (uint32_t i = 0; i < op.size(); ++i) {
        EXPECT_TRUE(r.tokens[i].is_punct(op[i])) << source;
        // For `..=` the tokens at 0 and 1 must be Joint and the one at 2 Alone.
        EXPECT_EQ(r.tokens[i].spacing(), i + 1 < op.size() ? Spacing::Joint : Spacing::Alone) << source;
      }
      const Cursor cursor(r.tokens, r.tokens.all());
      // The glued length must stop where the operator stops: 2 for `::#`, not 3.
      EXPECT_EQ(cursor.glued_length(), op.size()) << source;
      EXPECT_TRUE(cursor.is_op(op)) << source;
    }
  }
  // Each operator character alone is one Alone punctuation token; `'` is a
  // punctuation character only as the start of a lifetime.
  for (uint32_t c = 1; c < 0x80; ++c) {
    // The loop runs over ASCII without NUL and leaves the choice of characters to
    // is_operator_char, so a character added there is tested without a change here.
    if (!is_operator_char(c)) continue;
    const LexResult r = lex(std::string(1, static_cast<char>(c)), {.joint_between_tokens = false});
    ASSERT_TRUE(r.ok) << c << ": " << r.error;
    ASSERT_EQ(r.tokens.size(), 1u) << c;
    EXPECT_TRUE(r.tokens[0].is_punct(static_cast<char>(c)) && r.tokens[0].spacing() == Spacing::Alone) << c;
  }
  // Being a punctuation character but no operator character, `'` is skipped by the loop above and
  // needs its own check.
  EXPECT_TRUE(is_punct_char('\'') && !is_operator_char('\''));
  EXPECT_EQ(render(lex("'a")), "'a");
}

TEST(Lexer, Spans) {
  // Columns count characters; a lifetime's two tokens share its span; a
  // group has the span of its opening delimiter.
  const LexResult r = lex("é a\n\t'b (x)\n名前 \"s\"");
  ASSERT_TRUE(r.ok) << r.error;
  std::string got;
  // Walks the flat token array, so the contents of a group follow its opening token directly: `x`
  // comes right after `(`.
  for (const Token& t : r.tokens.tokens) {
    const LineCol lc = r.spans[t.span.id];
    got += std::to_string(t.span.id) + "@" + std::to_string(lc.line) + ":" + std::to_string(lc.column) + " ";
  }
  // `a` is at column 3 although `é` takes two bytes, the tab before `'b` counts as one column, and
  // `"s"` is at column 4 after the two characters of `名前` and a space. Span 2 appears twice, for
  // `'` and for `b`.
  EXPECT_EQ(got, "0@1:1 1@1:3 2@2:2 2@2:2 3@2:5 4@2:6 5@3:1 6@3:4 ");
  // Eight tokens but seven spans, since the lifetime shares one and the closing parenthesis gets
  // none.
  EXPECT_EQ(r.spans.size(), 7u);
}

TEST(Lexer, GroupsRecordTheirEnd) {
  const LexResult r = lex("(a [b] c) d");
  ASSERT_TRUE(r.ok) << r.error;
  // The indices are `(` 0, `a` 1, `[` 2, `b` 3, `c` 4 and `d` 5; closing delimiters take no index.
  ASSERT_EQ(r.tokens.size(), 6u);
  // A group's end is the index just past its last inner token: 5 is `d` for the outer group, and 4
  // is `c` for the inner one.
  EXPECT_EQ(r.tokens[0].group_end(), 5u);
  EXPECT_EQ(r.tokens[2].group_end(), 4u);
  EXPECT_TRUE(r.tokens[2].is_group(Delimiter::Bracket));
  // next() steps over the whole group, from `(` to `d`, rather than into it.
  EXPECT_EQ(r.tokens.next(0), 5u);
}

TEST(Lexer, DeepNestingUsesNoRecursion) {
  // Deep enough that a lexer calling itself once per open delimiter would be likely to run out of
  // stack.
  constexpr size_t kDepth = 200'000;
  const std::string balanced = std::string(kDepth, '[') + "x" + std::string(kDepth, ']');
  const LexResult r = lex(balanced);
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.tokens.size(), kDepth + 1);
  // Nothing follows `x` but closing brackets, which add no tokens, so the outermost and the
  // innermost group end at the same index, the size of the sequence.
  EXPECT_EQ(r.tokens[0].group_end(), kDepth + 1);
  EXPECT_EQ(r.tokens[kDepth - 1].group_end(), kDepth + 1);

  const LexResult open = lex(std::string(kDepth, '('));
  EXPECT_FALSE(open.ok);
  EXPECT_EQ(open.error, "unclosed delimiter: `(`");
  // With several groups open at the end of input, the error names the innermost: the last `(` is
  // at column 200,000.
  EXPECT_EQ(open.error_at.column, kDepth);
}

// The editions' lexical rules: reserved prefixes are errors from 2021 and
// several tokens before (a C string and a raw lifetime among them), guarded
// strings and `##` errors from 2024. Edition::Any lexes by the 2021 rules.
TEST(Lexer, ByEdition) {
  struct Case {
    std::string source;
    std::string before_2021;
    std::string from_2021;
    std::string in_2024;
  };
  // A reserved prefix must touch what follows it, so `# "s"` lexes in all editions listed. In
  // `r#a#b` the raw identifier ends at the second `#` and does not count as a prefix, while a
  // plain `a#b` does from 2021.
  const Case cases[] = {
      {.source = "a#b", .before_2021 = "a # b", .from_2021 = "error: prefix `a` is unknown"},
      {.source = "match\"s\"", .before_2021 = "match str:\"s\"", .from_2021 = "error: prefix `match` is unknown"},
      {.source = "c\"s\" cr\"t\"",
       .before_2021 = "c str:\"s\" cr str:\"t\"",
       .from_2021 = "c_str:c\"s\" c_str_raw:cr\"t\""},
      {.source = "'r#a", .before_2021 = "'r # a", .from_2021 = "'r#a"},
      {.source = "'a#b", .before_2021 = "'a # b", .from_2021 = "error: prefix `'a` is unknown"},
      {.source = "r#a#b b\"s\" r#\"t\"#",
       .before_2021 = "r#a # b byte_str:b\"s\" str_raw:r#\"t\"#",
       .from_2021 = "r#a # b byte_str:b\"s\" str_raw:r#\"t\"#"},
      {.source = "## a",
       .before_2021 = "## a",
       .from_2021 = "## a",
       .in_2024 = "error: reserved multi-hash token is forbidden"},
      {.source = "#\"s\"#",
       .before_2021 = "# str:\"s\" #",
       .from_2021 = "# str:\"s\" #",
       .in_2024 = "error: invalid string literal"},
      {.source = "# \"s\" #[a] #!", .before_2021 = "# str:\"s\" # [ a ] #!", .from_2021 = "# str:\"s\" # [ a ] #!"},
  };
  for (const Case& c : cases) {
    // A row gives in_2024 only where 2024 differs from 2021; otherwise the 2021 result is expected
    // again.
    const std::string in_2024 = c.in_2024.empty() ? c.from_2021 : c.in_2024;
    EXPECT_EQ(render(lex(c.source, {.edition = Edition::E2015})), c.before_2021) << c.source;
    EXPECT_EQ(render(lex(c.source, {.edition = Edition::E2018})), c.before_2021) << c.source;
    EXPECT_EQ(render(lex(c.source, {.edition = Edition::E2021})), c.from_2021) << c.source;
    EXPECT_EQ(render(lex(c.source, {.edition = Edition::Any})), c.from_2021) << c.source;
    EXPECT_EQ(render(lex(c.source, {.edition = Edition::E2024})), in_2024) << c.source;
  }
}

TEST(Lexer, Errors) {
  struct Case {
    std::string source;
    std::string error;
    uint32_t line;
    uint32_t column;
  };
  // The position depends on the kind of error. Unterminated literals and unknown prefixes are
  // reported at their start, and a bad character inside a literal at that character. For escapes,
  // an unknown one points at the letter after the backslash (`"a\qb"` at column 4), while an
  // out-of-range one points at the backslash itself. The NUL row passes a length of 3 because a
  // string built from a plain C string would end at the NUL.
  const Case cases[] = {
      {.source = "a \xFF", .error = "invalid UTF-8 in source text", .line = 1, .column = 3},
      {.source = "\"\xC0\x80\"", .error = "invalid UTF-8 in source text", .line = 1, .column = 2},
      {.source = "x\n\xED\xA0\x80", .error = "invalid UTF-8 in source text", .line = 2, .column = 1},
      {.source = "ab\xE2\x82", .error = "invalid UTF-8 in source text", .line = 1, .column = 3},
      {.source = std::string("a\0b", 3), .error = "unknown start of token: U+0000", .line = 1, .column = 2},
      {.source = "é €x", .error = "unknown start of token: `€` (U+20AC)", .line = 1, .column = 3},
      {.source = "\u00A0", .error = "unknown start of token: U+00A0", .line = 1, .column = 1},
      {.source = "\u0301x", .error = "unknown start of token: `\u0301` (U+0301)", .line = 1, .column = 1},
      {.source = "a /* b /* c */", .error = "unterminated block comment", .line = 1, .column = 3},
      {.source = "/** b", .error = "unterminated block doc-comment", .line = 1, .column = 1},
      {.source = "\n \"abc", .error = "unterminated double quote string", .line = 2, .column = 2},
      {.source = "b\"abc", .error = "unterminated double quote byte string", .line = 1, .column = 1},
      {.source = "r#\"abc\"", .error = "unterminated raw string", .line = 1, .column = 1},
      {.source = "'\\n", .error = "unterminated character literal", .line = 1, .column = 1},
      {.source = "b'a", .error = "unterminated byte constant", .line = 1, .column = 1},
      {.source = "r#1",
       .error = "found invalid character; only `#` is allowed in raw string delimitation: `1` (U+0031)",
       .line = 1,
       .column = 1},
      {.source = "r" + std::string(256, '#') + "\"x\"" + std::string(256, '#'),
       .error = "too many `#` symbols: raw strings may be delimited by up to 255 `#` symbols, but found 256",
       .line = 1,
       .column = 1},
      {.source = "\"a\\qb\"", .error = "unknown character escape: `q`", .line = 1, .column = 4},
      {.source = "x \"\\x80\"", .error = "out of range hex escape", .line = 1, .column = 4},
      {.source = "'\\u{D800}'", .error = "invalid unicode character escape", .line = 1, .column = 2},
      {.source = "b\"\\u{41}\"", .error = "unicode escape in byte string", .line = 1, .column = 3},
      {.source = "c\"a\\0\"",
       .error = "null characters in C string literals are not supported",
       .line = 1,
       .column = 4},
      {.source = "b'é'", .error = "non-ASCII character in byte literal", .line = 1, .column = 3},
      {.source = "\"a\rb\"", .error = "bare CR not allowed in string, use `\\r` instead", .line = 1, .column = 3},
      {.source = "r\"a\rb\"", .error = "bare CR not allowed in raw string", .line = 1, .column = 4},
      {.source = "/// a\rb", .error = "bare CR not allowed in doc-comment", .line = 1, .column = 6},
      {.source = "'''", .error = "character constant must be escaped: `'`", .line = 1, .column = 2},
      {.source = "''", .error = "empty character literal", .line = 1, .column = 2},
      {.source = "'ab'", .error = "character literal may only contain one codepoint", .line = 1, .column = 2},
      {.source = "'0", .error = "lifetimes cannot start with a number", .line = 1, .column = 1},
      {.source = "\"x\"_", .error = "underscore literal suffix is not allowed", .line = 1, .column = 4},
      {.source = "(a]", .error = "mismatched closing delimiter: `]`", .line = 1, .column = 3},
      {.source = "a)", .error = "unexpected closing delimiter: `)`", .line = 1, .column = 2},
      {.source = "{(}", .error = "mismatched closing delimiter: `}`", .line = 1, .column = 3},
      {.source = "[\n(\n)", .error = "unclosed delimiter: `[`", .line = 1, .column = 1},
      {.source = "r#crate", .error = "`crate` cannot be a raw identifier", .line = 1, .column = 1},
      {.source = "x r#_", .error = "`_` cannot be a raw identifier", .line = 1, .column = 3},
      {.source = "r#Self", .error = "`Self` cannot be a raw identifier", .line = 1, .column = 1},
      {.source = "'r#self", .error = "`self` cannot be a raw lifetime", .line = 1, .column = 1},
      {.source = "foo\"x\"", .error = "prefix `foo` is unknown", .line = 1, .column = 1},
      {.source = "k#x", .error = "prefix `k` is unknown", .line = 1, .column = 1},
      {.source = "'a#", .error = "prefix `'a` is unknown", .line = 1, .column = 1},
      {.source = "0x", .error = "no valid digits found for number", .line = 1, .column = 1},
      {.source = "1e+", .error = "expected at least one digit in exponent", .line = 1, .column = 1},
      {.source = "0b1021", .error = "invalid digit for a base 2 literal", .line = 1, .column = 5},
      {.source = "0x1.0", .error = "hexadecimal float literal is not supported", .line = 1, .column = 1},
  };
  for (const Case& c : cases) {
    const LexResult r = lex(c.source);
    EXPECT_FALSE(r.ok) << "source: " << c.source;
    EXPECT_EQ(r.error, c.error) << "source: " << c.source;
    EXPECT_EQ(r.error_at.line, c.line) << "source: " << c.source;
    EXPECT_EQ(r.error_at.column, c.column) << "source: " << c.source;
    // Tokens read before the error must not be handed out: `(a]` fails only at its third
    // character, yet the sequence is empty.
    EXPECT_TRUE(r.tokens.empty()) << "source: " << c.source;
  }
}

// Random inputs over an alphabet of token fragments: the lexer must end with
// either a well-formed sequence or a located error.
TEST(Lexer, AnyInputGivesTokensOrAnError) {
  // Fragments are picked to collide: string prefixes, quotes and `#`, comment openers and closers,
  // and incomplete UTF-8. The NUL is built with a count because a C string literal would give an
  // empty fragment.
  const std::vector<std::string> alphabet = {
      "a",  "1", "'",  "\"", "\\", "#",  "r",  "b", "c",      " ",    ".",        "e",
      "_",  "/", "*",  "!",  "\n", "\r", "(",  ")", "{",      "}",    "[",        "]",
      "x",  "-", "=",  "<",  ">",  ":",  "0x", "é", "\u0301", "\xFF", "\xE2\x82", std::string(1, '\0'),
      "u{", "}", "//", "/*", "*/"};
  // The seed is fixed and the raw generator output is reduced with `%`, not with a standard
  // distribution whose results vary between libraries, so a failure comes back with the same
  // inputs everywhere.
  std::mt19937 rng(20240601);
  int ok_count = 0;
  int error_count = 0;
  for (int n = 0; n < 20'000; ++n) {
    std::string source;
    // Between 0 and 11 fragments, so the empty source is among the possible inputs.
    const int len = static_cast<int>(rng() % 12);
    for (int i = 0; i < len; ++i) source += alphabet[rng() % alphabet.size()];
    for (bool source_mode : {true, false}) {
      const LexResult r = lex(source, {.joint_between_tokens = source_mode});
      if (!r.ok) {
        // The bool adds 1 in source mode and 0 in template mode, so both counters count a source
        // once although it is lexed twice.
        error_count += source_mode;
        ASSERT_FALSE(r.error.empty()) << "source: " << source;
        // A default LineCol is 0:0, so a value of at least 1 shows that the error's position was
        // really set.
        ASSERT_GE(r.error_at.line, 1u) << "source: " << source;
        ASSERT_GE(r.error_at.column, 1u) << "source: " << source;
        continue;
      }
      ok_count += source_mode;
      for (uint32_t i = 0; i < r.tokens.size(); ++i) {
        const Token& t = r.tokens[i];
        ASSERT_LT(t.span.id, r.spans.size()) << "source: " << source;
        if (t.is_group()) {
          // The end must lie beyond the group's own token, even for an empty group, or stepping
          // from token to token by group ends would not advance.
          ASSERT_GT(t.group_end(), i) << "source: " << source;
          ASSERT_LE(t.group_end(), r.tokens.size()) << "source: " << source;
        }
      }
    }
  }
  // Both outcomes must have come up for the checks to mean anything.
  EXPECT_GT(ok_count, 0);
  // If a change to the alphabet made one outcome impossible, the branch checking it would pass
  // without running; these counts turn that into a failure.
  EXPECT_GT(error_count, 0);
}

}  // namespace
}  // namespace vexo
