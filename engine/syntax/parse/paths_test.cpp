/*
 * Checks paths and their generic arguments in both positions: in types `<` opens arguments
 * directly, as in `Vec<u8>`, while the expression sources write `Vec::<u8>`. A second test pins
 * the position and message of each refusal.
 */
#include <gtest/gtest.h>

#include "check/support/parse_testing.h"

namespace vexo::parse_testing {
namespace {

// Each path as a type and as an expression.
TEST(ParsePaths, AcceptsEveryPathForm) {
  // clang-format off
  const char* const types[] = {
      "::std::vec::Vec<u8>", "crate::A", "self::B", "super::C", "super::super::D", "a::b::<u8>::c",
      "Vec<Vec<Vec<u8>>>", "Foo<'a, T, 3, -3, {N + 1}, 'x', true, N, { a > b }>", "Foo<-1>", "Foo<<T as X>::Y>",
      "Iterator<Item = u8>", "Iterator<Item: Copy + Send>", "Tr<Item<'a> = &'a u8>", "Tr<N = 3>", "Tr<N = { 3 }>",
      "Fn(u8, u16) -> u8", "Fn()", "FnMut(&mut u8,)", "Fn(u8) -> Fn() -> u8",
      "<T as Trait>::Assoc", "<T>::Assoc", "<<T as A>::B as C>::D", "<Vec<u8>>::X", "<T as Tr<u8>>::X<u16>::Y",
      "Box<'a + Tr>", "Fn::(u8) -> u8",
      // Path keywords as constraint names parse too.
      "Padding<crate: u8, Self: u8>",
  };
  // clang-format on
  for (const char* type : types) expect_type_accepted(type);
  // clang-format off
  const char* const exprs[] = {
      "X", "a::B", "<T as Tr>::X", "<Vec<u8>>::X", "Vec::<u8>::new", "::std::u8::MAX", "Self::A", "self::A",
      "crate::A", "super::A", "Default::()",
  };
  // clang-format on
  for (const char* expr : exprs) expect_expr_accepted(expr);
}

TEST(ParsePaths, RefusesMalformedPaths) {
  // In `Vec<u8>>` the first `>` closes the list and column 17 is the one left over. In `Foo<N +
  // 1>` the `+` is taken as joining bounds to the type `N`, so the error falls on `1`; the
  // accepted form is `{N + 1}`.
  const Refusal cases[] = {
      {.source = "struct S(Vec<u8>>);", .error = "1:17 expected `,` or `)`"},
      {.source = "struct S(Foo<N + 1>);", .error = "1:18 expected `,` or `>`"},
      {.source = "struct S(Foo<-x>);", .error = "1:15 expected literal"},
      {.source = "struct S(<T as Tr>);", .error = "1:9 unexpected end of input, expected `::`"},
      {.source = "struct S(<T u8>::X);", .error = "1:13 expected `>`"},
  };
  for (const Refusal& c : cases) expect_refused(c);
}

}  // namespace
}  // namespace vexo::parse_testing
