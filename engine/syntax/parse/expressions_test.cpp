/*
 * Pins down which expressions the parser takes and, for those it refuses, the exact position and
 * message. Valid forms are bare expression strings, while malformed ones are wrapped in an enum
 * discriminant so that columns can be predicted. Edition-dependent forms sit in the length block
 * of an array type inside a struct, where statements and labelled loops may be written. The tests
 * share no state, so a new form needs only a row in the table that matches its kind of outcome.
 */
#include <gtest/gtest.h>

#include "check/support/parse_testing.h"

namespace vexo::parse_testing {
namespace {

// Only the text is handed to the check, so a row shows that a form is accepted and not which tree
// it yields. Acceptance is purely syntactic: `1 = 2 = 3` passes although its left side is no place
// to assign to. Several rows are near neighbours of refused ones: `(a < b) < c` needs its
// parentheses because the bare chain is refused, and `x as u8 > y` passes where `x as u8 < y` does
// not. The last rows turn on one token: `async || 1` is a closure but `async | 1` a bitwise or,
// and `async { a: 1 }` is a struct literal rather than a block.
TEST(ParseExpressions, AcceptsEveryExpressionForm) {
  // clang-format off
  const char* const exprs[] = {
      // Literals, operators, precedence.
      "1", "-1", "'a'", "b'a'", "\"s\"", "1.5e3f64", "true", "_",
      "1 + 2 * 3 - 4 / 5 % 6", "a || b && c | d ^ e & f << g >> h + i - j * k / l % m", "-!*&&&mut x",
      "a == b", "a != b", "a < b", "a >= b", "(a < b) < c", "x as u8", "x as u8 as i32 + 2", "x as u8 > y",
      "x as u8 <= y", "&raw const x", "&raw mut x", "&raw", "x = y", "x += 1", "x <<= 1", "1 = 2 = 3",
      "a..b", "a..=b", "..b", "..=b", "..", "a..", "(1..2, ..)",
      // Postfix forms.
      "f()", "f(1, 2,)", "f::<u8>(1)", "a.b", "a.0", "x.0.1", "x.1e3", "a.b()", "a.b::<u8>().c", "a[0][1]",
      "x?", "x?.y", "x.await", "x.await?", "x.use", "x.match { _ => 1 }", "f(..)",
      // Groups.
      "(1)", "(1,)", "(1, 2)", "()", "[]", "[1, 2,]", "[0; 3]", "[1, 2][0]", "[0; 3].len()", "(1, 2).0",
      "#[cfg(x)] 1",
      // Control flow.
      "if a { 1 } else if b { 2 } else { 3 }", "if let Some(x) = y && z { 1 } else { 2 }", "if a {}",
      "if x == (S { a: 1 }) {}", "while let Some(x) = y {}", "while a && b {}",
      "for x in 0..n {}", "loop { break 1 }", "loop {}",
      "'a: loop { break 'a 1 }", "'a: while x { continue 'a }", "'a: for x in y {}", "'a: { break 'a 1 }",
      "match x { }", "match x { _ => 1, }", "match x { _ => {} _ => 2 }", "match x { _ => {} - 1 }",
      "match x { _ => if a { 1 } else { 2 } _ => 2 }", "match x { #[a] _ if let Some(x) = y => 1 }",
      "match x { _ => {}, }",
      // Closures, async, and the rest.
      "|x| x", "|| 1", "| | 1", "|x: u8| -> u8 { x }", "move |x| x", "async || 1", "async move |x| x",
      "for<'a> |x: &'a u8| x", "static || 1", "const || 1", "async { 1 }", "async move { 1 }.await",
      "gen { 1 }", "gen move { 1 }", "async gen { 1 }", "try { 1 }", "try!(x)",
      "return", "return 1", "break", "continue", "yield 1", "become f()", "do yeet 1", "do yeet",
      "S { a: 1, ..Default::default() }", "S { .. }", "S { 0: 1 }", "S { a }", "S { a, b: 2, }", "S {}",
      "builtin # offset_of(S, a)", "format_args!(\"{}\", 1)", "r#match", "x.r#type",
      "! #[a] 1", "-..", "f(- ..)", "x = a..b", "..a || b", "a..b || c",
      "if let x = a && let y = b {}", "if let x = a as u8 {}", "if let x = |y| y {}",
      "match x { a if b, }", "match x { Err() }", "if #[a] let x = c {}",
      // Where `async`, `gen` and `try` are identifiers.
      "async | 1", "async { a: 1 }", "gen { a: 1 }", "try { a: 1 }",
  };
  // clang-format on
  for (const char* expr : exprs) expect_expr_accepted(expr);
}

// With the prefix `enum E { A = ` the expression starts at column 14, so column minus 14 is the
// offset into it. In `a < b < c` the error at 1:16 is therefore the first `<`, not the second one
// that completes the chain. In `1..2..3` column 18 is the second `..`, because `1..2` has already
// been read as a whole. When tokens run out inside a group, the position is that of the group's
// opening delimiter: 1:8 is the enum's brace, and `S { 0 }` gives 1:16, the brace of the literal.
TEST(ParseExpressions, RefusesMalformedExpressions) {
  // Rows using `at` take the wording from the parser's own constants, so rewording a constant
  // leaves them valid, while the literal strings must be edited by hand. The `let` rows point at
  // the `let` itself, as in `!let x = b` at 1:20, but `let x = a || b` points at the `||`, since
  // there the `let` is in an allowed place. A match arm ending in an expression such as `1` needs
  // a comma before the next arm, though a block body does not.
  const Refusal cases[] = {
      {.source = "enum E { A = }", .error = "1:8 unexpected end of input, expected expression"},
      {.source = "enum E { A = 1 + }", .error = "1:8 unexpected end of input, expected expression"},
      {.source = "enum E { A = a < b < c }", .error = at("1:16", Parser::kChainedComparison)},
      {.source = "enum E { A = a == b == c }", .error = at("1:16", Parser::kChainedComparison)},
      {.source = "enum E { A = x as u8 < y }", .error = at("1:22", Parser::kLessAfterCast, "u8")},
      {.source = "enum E { A = 1<-2 }", .error = at("1:15", Parser::kRefusedOperator, "<-")},
      {.source = "enum E { A = a...b }", .error = at("1:15", Parser::kRefusedOperator, "...")},
      {.source = "enum E { A = 1..2..3 }", .error = "1:18 expected `,` or `}`"},
      {.source = "enum E { A = ..= }", .error = at("1:8", Parser::kInclusiveRangeWithoutEnd)},
      {.source = "enum E { A = +1 }", .error = at("1:14", Parser::kLeadingPlus)},
      {.source = "enum E { A = box 1 }", .error = at("1:14", Parser::kBoxSyntax)},
      {.source = "enum E { A = let x = 1 }", .error = at("1:14", Parser::kLetStatement)},
      {.source = "enum E { A = x: u8 }", .error = "1:15 expected `,` or `}`"},
      {.source = "enum E { A = |x: u8| -> u8 x }", .error = "1:28 expected `{`"},
      {.source = "enum E { A = |a b| 1 }", .error = "1:17 expected `,` or `|`"},
      {.source = "enum E { A = static 1 }", .error = "1:21 expected `|`"},
      {.source = "enum E { A = S { 0 } }", .error = "1:16 unexpected end of input, expected `:`"},
      {.source = "enum E { A = S { ..a b } }", .error = "1:22 expected `}`"},
      {.source = "enum E { A = [1 2] }", .error = "1:17 expected `,`, `;` or `]`"},
      {.source = "enum E { A = [1, 2 3] }", .error = "1:20 expected `,` or `]`"},
      {.source = "enum E { A = x[1 2] }", .error = "1:18 expected `]`"},
      {.source = "enum E { A = x.f::<u8> }", .error = "1:8 unexpected end of input, expected `(`"},
      {.source = "enum E { A = a..b = c }", .error = "1:19 expected `,` or `}`"},
      {.source = "enum E { A = ..5 = 3 }", .error = "1:18 expected `,` or `}`"},
      {.source = "enum E { A = 'a: if x {} }",
       .error = "1:18 expected `loop`, `while`, `for` or `{`, found keyword `if`"},
      {.source = "enum E { A = if let x 1 {} }", .error = "1:23 expected `=`"},
      {.source = "enum E { A = for x y {} }", .error = "1:20 expected `in`"},
      {.source = "enum E { A = { match x { _ => 1 _ => 2 } } }",
       .error = "1:33 expected `,` or `}`, found keyword `_`"},
      {.source = "enum E { A = { match x { _ x } } }", .error = "1:28 expected `=>`"},
      {.source = "enum E { A = match x { Err(), } }", .error = at("1:29", Parser::kCommaInPattern)},
      {.source = "enum E { A = { if let x = 0..5 {} 1 } }", .error = at("1:19", Parser::kLetStatement)},
      {.source = "enum E { A = { if let x = a || b {} 1 } }", .error = at("1:29", Parser::kOrInLetChain)},
      {.source = "enum E { A = { if !let x = b {} 1 } }", .error = at("1:20", Parser::kLetStatement)},
      {.source = "enum E { A = { if a == let x = b {} 1 } }", .error = at("1:24", Parser::kLetStatement)},
  };
  for (const Refusal& c : cases) expect_refused(c);
}

// Expressions whose reading depends on the edition, with the verdicts of
// the compiler's parser in each: `.await` followed by `()`, a method call in
// 2015 and refused from 2018; labels named by a keyword of the edition.
TEST(ParseExpressions, ReadsExpressionsAsEachEditionDoes) {
  // The second string lists the editions that accept the source, and an empty one means that all
  // of them refuse it. A row is judged as a whole, so one refused form sinks it; the row accepted
  // everywhere proves that each `.await` form in it is fine, including `x.await(1)` and
  // `(x.await)()`. Only empty parentheses directly after `.await` matter, with or without spaces.
  // `'gen` drops out in 2024, when `gen` becomes a keyword, and the raw label `'r#fn` begins with
  // 2021.
  const EditionVerdict cases[] = {
      {"struct S([u8; { x.await(); 0 }]);", "2015"},
      {"struct S([u8; { x.await ( ); 0 }]);", "2015"},
      {"struct S([u8; { x.await(1); x.await[0]; (x.await)(); x.await.await; 0 }]);", "2015 2018 2021 2024"},
      {"struct S([u8; { x.await::<u8>(); 0 }]);", "2015"},
      {"struct S([u8; { 'async: loop { break 'async 0; } }]);", "2015"},
      {"struct S([u8; { 'a: loop { if x { continue 'try; } break 'a 0; } }]);", "2015"},
      {"struct S([u8; { 'gen: loop { break 'gen 0; } }]);", "2015 2018 2021"},
      {"struct S([u8; { 'fn: loop { break 'fn 0; } }]);", ""},
      {"struct S([u8; { 'r#fn: loop { break 'r#fn 0; } }]);", "2021 2024"},
  };
  for (const EditionVerdict& c : cases) expect_editions(c);
}

}  // namespace
}  // namespace vexo::parse_testing
