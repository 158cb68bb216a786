/*
 * Checks where a statement ends inside a block, using block expressions that must parse and enum
 * discriminants that must fail at a given column.
 */
#include <gtest/gtest.h>

#include "check/support/parse_testing.h"

namespace vexo::parse_testing {
namespace {

// Blocks as discriminants: statements, and where an expression statement ends.
TEST(ParseBlocks, AcceptsStatements) {
  // A block-like expression ends its statement, so in `match x { _ => 1 } - 1` the `- 1` is a
  // separate negated value, whereas `.foo()` and `?` carry the expression on.
  const char* const exprs[] = {
      "{}",
      "{ 1 }",
      "{ ; ; 1 }",
      "{ #![allow(x)] 1 }",
      "unsafe { 1 }",
      "const { 1 }",
      "{ let x: u8 = 1; let y; let (a, b) = (1, 2); let [c, ..] = d; let z = 1 else { return }; x }",
      "{ let x = |a, (b, c): (u8, u8), mut d, &e| a; 1 }",
      "{ match x { _ => 1 } - 1 }",
      "{ if a { 1 } else { 2 }.foo() }",
      "{ {1}? }",
      "{ {1}(2) }",
      "{ m!(); m![]; m! {} 1 }",
      "{ m![].len() }",
      "{ m!{}.len() }",
  };
  for (const char* expr : exprs) expect_expr_accepted(expr);
}

TEST(ParseBlocks, RefusesMalformedStatements) {
  // Unlike `-`, a `+` after the `match` cannot start an expression. `-{}` has a prefix operator
  // and so is not block-like: the `1` at column 20 needs a `;` before it.
  const Refusal cases[] = {
      {.source = "enum E { A = { let x = 1 2 } }", .error = "1:26 expected `;`"},
      {.source = "enum E { A = { x y } }", .error = "1:18 expected `;` or `}`"},
      {.source = "enum E { A = { {1} as u8 } }", .error = "1:20 expected expression, found keyword `as`"},
      {.source = "enum E { A = { match x { _ => 1 } + 1 } }", .error = at("1:35", Parser::kLeadingPlus)},
      {.source = "enum E { A = { loop { break _ } } }", .error = "1:29 expected `;` or `}`, found keyword `_`"},
      {.source = "enum E { A = { -{} 1 } }", .error = "1:20 expected `;` or `}`"},
  };
  for (const Refusal& c : cases) expect_refused(c);
}

}  // namespace
}  // namespace vexo::parse_testing
