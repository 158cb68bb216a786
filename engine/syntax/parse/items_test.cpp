/*
 * Feeds the parser small sources whose blocks hold items and checks the verdict on each. The first
 * test covers accepted forms, the second pairs malformed sources with the exact position and
 * message of the error, and the third lists the editions that accept a source. The blocks sit
 * where an expression is expected, such as an enum discriminant or an array length, since items
 * reach the parser there as statements.
 */
#include <gtest/gtest.h>

#include "check/support/parse_testing.h"

namespace vexo::parse_testing {
namespace {

// Items in blocks of discriminants.
TEST(ParseItems, AcceptsEveryItemForm) {
  // The closing `1` is the block's value, so an item that read too far or stopped early would
  // break it. The last source checks the opposite choice: `static || 1`, `static move || 1`,
  // `union;` and the final `auto` must be read as expressions although the same words can begin
  // items.
  const char* const exprs[] = {
      "{ struct X { a: u8 } enum Y { Z = 1 } union U { a: u8 } 1 }",
      "{ fn f<T: Copy>(x: T, (a, b): (u8, u8)) -> impl Fn() + Send where T: Clone { } 1 }",
      "{ pub(crate) fn f() {} pub(in crate::a) struct S; 1 }",
      "{ impl<'a, T: 'a, const N: usize> Tr<T> for S<'a, N> where T: Copy { fn f(self: Box<Self>) {} } 1 }",
      "{ impl X { const A: u8 = 1; type B = u8; fn c(&self) {} fn d(&'a mut self, e: u8) {} m!(); } 1 }",
      "{ trait Y { fn f(&mut self); fn g(u8); const X: u8; type T: Copy; type U<'a>: A where Self: 'a; } 1 }",
      "{ trait T: A + B where Self: C {} trait U = A + B; auto trait V {} unsafe auto trait W {} 1 }",
      "{ impl<T> !Send for S<T> {} impl <T as X>::Y {} impl dyn T + Send {} impl S { default fn f() {} } 1 }",
      "{ unsafe impl Send for S {} unsafe trait T {} unsafe fn f() {} 1 }",
      "{ extern \"C\" fn f() {} extern fn g() {} const async unsafe extern \"C\" fn h() {} async fn i() {} 1 }",
      "{ extern \"C\" { fn f(x: u8, ...); static X: u8; type T; } 1 }",
      "{ unsafe extern \"C\" { safe fn f(); unsafe static X: u8; pub safe static Y: u8; } 1 }",
      "{ const _: () = (); const C: &str = \"x\"; static mut X: u8 = 1; static Y: u8 = 1; 1 }",
      "{ extern crate self as foo; extern crate bar as _; use a::{b, c::*, d as _, self}; use ::*; use {a, b}; 1 }",
      "{ use std::{self, io::{Read, Write as W}}; use ::std::fmt; 1 }",
      "{ mod m; mod n { #![allow(x)] fn f() {} m!(); } 1 }",
      "{ type T<U>: A where U: B = u8 where U: C; type A = impl Trait; 1 }",
      "{ macro_rules! m { () => {} } macro_rules! n ( () => () ); macro m($x:expr) { $x } macro n { () => {} } 1 }",
      "{ fn f(#[a] x: u8, #[b] mut y: u8) {} fn g(self: Self) {} 1 }",
      "{ static || 1; static move || 1; union U { a: u8 } let union = 1; union; auto trait A {} auto }",
  };
  for (const char* expr : exprs) expect_expr_accepted(expr);
}

TEST(ParseItems, RefusesMalformedItems) {
  // When a group runs out, the error points at its opening delimiter: `fn f(u8)` ends without `:`
  // and 1:20 is the column of `(`. `default fn` and `safe fn` fail at `fn` because a block does
  // not take those words as item starts, so they are read as expressions first.
  const Refusal cases[] = {
      {.source = "enum E { A = { fn f(u8) {} 1 } }", .error = "1:20 unexpected end of input, expected `:`"},
      {.source = "enum E { A = { extern \"C\" { fn f(u8); } 1 } }",
       .error = "1:33 unexpected end of input, expected `:`"},
      {.source = "enum E { A = { default fn f() {} 1 } }", .error = "1:24 expected `;` or `}`, found keyword `fn`"},
      {.source = "enum E { A = { safe fn f() {} 1 } }", .error = "1:21 expected `;` or `}`, found keyword `fn`"},
      {.source = "enum E { A = { impl<T> for S {} 1 } }", .error = "1:24 expected type, found keyword `for`"},
      {.source = "enum E { A = { mod m { x } 1 } }", .error = "1:22 unexpected end of input, expected `!`"},
      {.source = "enum E { A = { mod m { 1 } 1 } }", .error = "1:24 expected item"},
      {.source = "enum E { A = { mod m 1 } }", .error = "1:22 expected `;` or `{`"},
      {.source = "enum E { A = { fn f() 1 } }", .error = "1:23 expected `;` or `{`"},
      {.source = "enum E { A = { const const fn f() {} 1 } }", .error = "1:22 expected `fn`, found keyword `const`"},
      {.source = "enum E { A = { unsafe const fn f() {} 1 } }", .error = "1:23 expected `{`, found keyword `const`"},
      {.source = "enum E { A = { macro_rules! m; 1 } }", .error = "1:30 expected one of `(`, `[`, `{`"},
      {.source = "enum E { A = { macro m() 1 } }", .error = "1:26 expected `{`"},
      {.source = "enum E { A = { use a as 1; 1 } }", .error = "1:25 expected identifier or `_`"},
      {.source = "enum E { A = { extern crate 1; 1 } }", .error = "1:29 expected identifier"},
  };
  for (const Refusal& c : cases) expect_refused(c);
}

// Items whose reading depends on the edition, with the verdicts of the
// compiler's parser in each: anonymous parameters, which 2018 removed; an
// `async` trait in an impl header; `static` before `async` at the start of a
// statement, which begins an item.
TEST(ParseItems, ReadsItemsAsEachEditionDoes) {
  // The second string names the editions that accept the source; an empty one means none does. For
  // a statement `static async || 0`, parse_static wants a name, which `async` is in 2015, but then
  // finds `||` instead of `:`; from 2018 the name itself is missing. After `let f =` the same
  // closure is not at the start of a statement and passes from 2018 on.
  const EditionVerdict cases[] = {
      {"struct S([u8; { trait T { fn f(u8); fn g(&u8, _: u8) -> u8; } 0 }]);", "2015"},
      {"struct S([u8; { trait T { fn f(x: u8); } 0 }], fn(u8));", "2015 2018 2021 2024"},
      {"struct S([u8; { impl async Fn() {} 0 }]);", ""},
      {"struct S([u8; { impl<T> async Tr for T {} 0 }]);", ""},
      {"struct S([u8; { impl Tr for async Fn() {} 0 }]);", "2018 2021 2024"},
      {"struct S([u8; { impl async {} 0 }]);", "2015"},
      {"struct S([u8; { static async || 0; 0 }]);", ""},
      {"struct S([u8; { static async: u8 = 0; 0 }]);", "2015"},
      {"struct S([u8; { let f = static async || 0; static move || 0; 0 }]);", "2018 2021 2024"},
  };
  for (const EditionVerdict& c : cases) expect_editions(c);
}

}  // namespace
}  // namespace vexo::parse_testing
