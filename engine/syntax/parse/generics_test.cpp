/*
 * Checks how generic parameters, bounds and where-clauses are read, mostly on small struct items.
 * Accepted sources are compared by the token ranges recorded for the generics and the
 * where-clause, refused ones by position and message, and edition-dependent ones by the editions
 * that take them. Each table is independent, and the expected strings follow the parser's token
 * boundaries rather than the spacing of the source.
 */
#include <gtest/gtest.h>

#include "check/support/parse_testing.h"

namespace vexo::parse_testing {
namespace {

// Ranges include their delimiters: generics run from `<` to `>`, and a where-clause begins at the
// keyword itself, so `where;` yields just `where`. A trailing comma belongs to the range because
// the predicate loop consumes it before it sees the `;`.
TEST(ParseGenerics, RecordsGenericsAndWhereClauses) {
  struct Case {
    const char* source;
    // Tokens are joined by single spaces and punctuation is split into single characters, so `'a`
    // becomes `' a`, `::` becomes `: :` and `==` becomes `= =`. A character literal such as `'x'`
    // stays whole.
    const char* generics;  // expected tokens of the generics range
    // Left empty for items without a where-clause, whose range must then print as nothing.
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
    // Adds the source to any failure in this iteration, since the assertions below do not name the
    // row.
    SCOPED_TRACE(c.source);
    Parsed p = parse(c.source);
    // Fatal, because the lines below dereference the item; a row that fails here also ends the
    // test before later rows run.
    ASSERT_TRUE(p.result.item.has_value()) << p.error();
    EXPECT_EQ(p.text(p.result.item->generics), c.generics);
    EXPECT_EQ(p.text(p.result.item->where_clause), c.where);
  }
}

// Each type as the one field of a tuple struct; the field's range must hold

TEST(ParseGenerics, RefusesMalformedParametersAndBounds) {
  // A const default is judged after its first piece: in `a::M` the parser takes `a`, finds neither
  // `,` nor `>` next, and reports 1:27, where the default began. In `'a: 'b + T` the lifetime list
  // may end in `+`, so it stops quietly and the error falls on `T` at 1:19. The `one of` message
  // lists alternatives in the order the parser tries them, so reordering those branches changes
  // the text.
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

// Bounds, with the verdicts of the compiler's parser in each edition. From
// 2018 `async` is a modifier of a trait bound, after a constness and before
// the trait; no polarity goes with a modifier or a binder; no bound begins
// with `dyn`; and where a bound may begin (after `dyn`, `impl`, `:` or `+`)
// the compiler reads on into one at a token that begins a type and at any
// keyword but `where`. A lifetime cannot be named by a keyword of its
// edition.
TEST(ParseGenerics, ReadsBoundsAsEachEditionDoes) {
  // Some rows are refused everywhere for different reasons. In `async ?Sized`, 2018 reads a
  // modifier that cannot go with `?`, while 2015 reads `async` as a path and stops at the `?`. `T:
  // dyn` fails in every edition because a bound list rejects a leading `dyn`, yet `?dyn` and
  // `(dyn)` pass in 2015, as `dyn` is not the first token there. In `x as dyn * 2`, 2018 tries to
  // read a bound at `*`, whereas `-` cannot begin one and ends the type.
  const EditionVerdict cases[] = {
      {"struct S<F: async Fn() -> u8>(F);", "2018 2021 2024"},
      {"struct S<F: ?Sized + async Fn()>(Box<F>);", "2018 2021 2024"},
      {"struct S<F>(F) where F: async Fn();", "2018 2021 2024"},
      {"struct S(Box<dyn async Fn() + Send>, Box<impl Send + async FnMut(u8)>);", "2018 2021 2024"},
      {"struct S<F: for<'a> async Fn(&'a u8), G: (async Fn()), H: Tr<X: async Fn()>>(F, G, H);", "2018 2021 2024"},
      {"struct S<F: const async Fn(), G: ~const async Fn(), H: [const] async Tr>(F, G, H);", "2018 2021 2024"},
      {"struct S<F: async Self, G: async crate::F, H: async r#Fn()>(F, G, H);", "2018 2021 2024"},
      {"struct S<F: async ::std::ops::Fn()>(F);", "2015 2018 2021 2024"},
      {"struct S<F: async, G: async + Send, H: async <X>::F, I: async (Fn())>(F, G, H, I);", "2015"},
      {"struct S<F: async gen>(F);", "2018 2021"},
      {"struct S<F: async ?Sized>(F);", ""},
      {"struct S<F: async !Tr>(F);", ""},
      {"struct S<F: async const Fn()>(F);", ""},
      {"struct S<F: async [const] Tr>(F);", ""},
      {"struct S<F: async async Fn()>(F);", ""},
      {"struct S<F: async for<'a> Fn(&'a u8)>(F);", ""},
      {"struct S<F>(F) where async Fn(): Tr;", ""},
      {"struct S<F>(F) where (async Fn()): Tr, &'a async Fn(): Tr;", "2018 2021 2024"},
      {"struct S<T: ?Sized + !Tr, U: for<'a> const Tr>(T, U);", "2015 2018 2021 2024"},
      {"struct S<T: const ?Sized>(T);", ""},
      {"struct S<T: ~const ?Sized>(T);", ""},
      {"struct S<T: const !Tr>(T);", ""},
      {"struct S<T: for<'a> ?Sized>(T);", ""},
      {"struct S<T: dyn>(T);", ""},
      {"struct S<T: Tr + dyn>(T);", ""},
      {"struct S(Box<dyn Tr + dyn>);", ""},
      {"struct S<T: ?dyn, U: (dyn), V: const dyn>(T, U, V);", "2015"},
      {"struct S<T>(T) where dyn: Tr, Box<dyn>: Tr, T: Tr<dyn>;", "2015 2018 2021 2024"},
      {"struct S<T>(T) where T: Tr +;", "2015 2018 2021 2024"},
      {"struct S<T>(T) where T: Tr + where;", ""},
      {"struct S([u8; { fn f() -> dyn where u8: Tr {} fn g() -> impl where u8: Tr {} 0 }]);", "2015 2018 2021 2024"},
      {"struct S([u8; { x as dyn - y; x as dyn != y; x as dyn || y; x as dyn > y; 0 }]);", "2015 2018 2021 2024"},
      {"struct S([u8; { x as dyn * 2; 0 }]);", "2015"},
      {"struct S([u8; { x as dyn && y; 0 }]);", "2015"},
      {"struct S([u8; { x as impl * 2; 0 }]);", ""},
      {"struct S<'async, 'await, 'dyn, 'try>(&'async u8);", "2015"},
      {"struct S<T: 'async>(T) where 'async: 'a;", "2015"},
      {"struct S(for<'async> fn(&'async u8), Box<dyn Tr + 'async>);", "2015"},
      {"struct S<'gen>(&'gen u8);", "2015 2018 2021"},
      {"struct S<'fn>(u8);", ""},
      {"struct S<'self>(u8);", ""},
      {"struct S<'abstract>(u8);", ""},
      {"struct S<'static, 'union, 'raw, 'macro_rules>(u8);", "2015 2018 2021 2024"},
      {"struct S<'r#fn, 'r#async>(&'r#fn u8);", "2021 2024"},
  };
  for (const EditionVerdict& c : cases) expect_editions(c);
}

}  // namespace
}  // namespace vexo::parse_testing
