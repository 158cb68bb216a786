/*
 * Runs patterns through match arms, `if let` and `for` heads, then checks the position and message
 * of the errors for malformed ones.
 */
#include <gtest/gtest.h>

#include "check/support/parse_testing.h"

namespace vexo::parse_testing {
namespace {

// Patterns in `match` arms, `let` conditions and `for` loops of discriminants.
TEST(ParsePatterns, AcceptsEveryPatternForm) {
  // An arm whose pattern holds `!`, such as `Err(!)`, may end without `=>` and a body, as the last
  // arm or before another.
  const char* const exprs[] = {
      "if let A | B = x {}",
      "for A | B in x {}",
      "for | A in x {}",
      "match x { Err(!), }",
      "match 1 { Some(0..=9) | None => 1, -5..=-1 => 2, 'a'..='z' => 3, A::B..=C => 4, ..=X => 5, 1.. => 6, "
      "[x, y @ .., z] => 6, (a, b,) => 7, S { 0: a, ref b, mut c, box d, .. } => 8, m!() => 9, <T>::X => 10, "
      "::a::B => 11, &&x => 12, &mut y => 13, ref mut z @ Some(_) => 14, box x => 16, 1.0 => 17, \"s\" => 19, "
      "true | false => 20, | A | B => 21, (A | B) => 22, T::<u8> { .. } => 23, 1...2 => 24, ..5 => 25 }",
      "match x { Err(!), _ => 1 }",
  };
  for (const char* expr : exprs) expect_expr_accepted(expr);
}

TEST(ParsePatterns, RefusesMalformedPatterns) {
  // A leading `|` is accepted in `for | A in x` and in match arms but refused after a plain `let`,
  // where the error falls on the `|` at column 20. A minus sign must be followed by a literal, so
  // `-x` fails at `x`.
  const Refusal cases[] = {
      {.source = "enum E { A = { let | a = 1; 1 } }", .error = "1:20 expected pattern"},
      {.source = "enum E { A = match 1 { const { 1 } => 2 } }",
       .error = "1:24 expected pattern, found keyword `const`"},
      {.source = "enum E { A = match x { [a b] => 1 } }", .error = "1:27 expected `,` or `]`"},
      {.source = "enum E { A = match x { S { a b } => 1 } }", .error = "1:30 expected `,` or `}`"},
      {.source = "enum E { A = match x { ..= => 1 } }", .error = "1:28 expected range pattern end"},
      {.source = "enum E { A = match x { -x => 1 } }", .error = "1:25 expected literal"},
  };
  for (const Refusal& c : cases) expect_refused(c);
}

}  // namespace
}  // namespace vexo::parse_testing
