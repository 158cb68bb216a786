#include <gtest/gtest.h>

#include "check/support/parse_testing.h"

namespace vexo::parse_testing {
namespace {

TEST(ParseGenerics, RecordsGenericsAndWhereClauses) {
  struct Case {
    const char* source;
    const char* generics;  // expected tokens of the generics range
    const char* where = "";
  };
  const Case cases[] = {
      {"struct S<>;", "< >"},
      {"struct S<'a: 'b + 'c + , 'b:, 'c>(u8);", "< ' a : ' b + ' c + , ' b : , ' c >"},
      {"struct S<T: ?Sized + for<'a> Tr<'a> + (Copy) + ~const A + [const] B + const C + async Fn() + !D, U = u8>;",
       "< T : ? Sized + for < ' a > Tr < ' a > + ( Copy ) + ~ const A + [ const ] B + const C + async Fn ( ) + ! D , U "
       "= u8 >"},
      {"struct S<T: A +, U: , V>;", "< T : A + , U : , V >"},
      {"struct S<const N: usize = {3}, const M: i8 = -3, const K: bool = true, const J: char = 'x', const L: u8 = N>;",
       "< const N : usize = { 3 } , const M : i8 = - 3 , const K : bool = true , const J : char = 'x' , const L : u8 "
       "= N >"},
      {"struct S<#[a] 'a, #[b] T, #[c] const N: usize,>;", "< # [ a ] ' a , # [ b ] T , # [ c ] const N : usize , >"},
      {"struct S<T> where;", "< T >", "where"},
      {"struct S<T> where T: Copy, T: Clone,;", "< T >", "where T : Copy , T : Clone ,"},
      {"struct S<T>(T) where for<'a> &'a T: Tr<'a>, [T; 2]: Copy, (): Copy, 'a: 'b + 'c, 'd:, <T as X>::Y: Z;", "< T >",
       "where for < ' a > & ' a T : Tr < ' a > , [ T ; 2 ] : Copy , ( ) : Copy , ' a : ' b + ' c , ' d : , < T "
       "as X > : : Y : Z"},
      {"enum E<T> where T: Iterator<Item = u8, Item: Copy, Item<'a> = u8, method(..): Send> {}", "< T >",
       "where T : Iterator < Item = u8 , Item : Copy , Item < ' a > = u8 , method ( . . ) : Send >"},
      {"struct S<T> where T + Send: Copy, #[cfg(x)] T: Clone;", "< T >",
       "where T + Send : Copy , # [ cfg ( x ) ] T : Clone"},
      // Equality predicates parse; the compiler refuses them later.
      {"struct S<T> where T == u8, T = u8;", "< T >", "where T = = u8 , T = u8"},
      // `Copy (T)` is parenthesized arguments, not a tuple body.
      {"struct S<T> where T: Copy (T);", "< T >", "where T : Copy ( T )"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Parsed p = parse(c.source);
    ASSERT_TRUE(p.result.item.has_value()) << p.error();
    EXPECT_EQ(p.text(p.result.item->generics), c.generics);
    EXPECT_EQ(p.text(p.result.item->where_clause), c.where);
  }
}

// Each type as the one field of a tuple struct; the field's range must hold

TEST(ParseGenerics, RefusesMalformedParametersAndBounds) {
  const Refusal cases[] = {
      {.source = "struct S<T", .error = "1:10 unexpected end of input, expected `,` or `>`"},
      {.source = "struct S<const N: usize = a::M>;", .error = at("1:27", Parser::kConstArgumentWithoutBraces)},
      {.source = "struct S<const N: usize = 1 + 2>;", .error = at("1:27", Parser::kConstArgumentWithoutBraces)},
      {.source = "struct S<'a: 'b + T>(u8);", .error = "1:19 expected `,` or `>`"},
      {.source = "struct S(impl use<impl> + Trait);",
       .error = "1:19 expected lifetime or identifier, found keyword `impl`"},
      {.source = "struct S<1>;", .error = "1:10 expected one of `>`, lifetime, `const`, identifier"},
      {.source = "struct S<const N: u8 = *x>;", .error = "1:24 expected const argument"},
      {.source = "struct S<T: (Copy x)>;", .error = "1:19 expected `)`"},
  };
  for (const Refusal& c : cases) expect_refused(c);
}

}  // namespace
}  // namespace vexo::parse_testing
