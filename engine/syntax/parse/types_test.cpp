/*
 * Checks which spellings of a Rust type the parser takes, which it refuses and with what error,
 * and how the edition changes the answer for `dyn` and `async`. Each test walks a table and hands
 * its rows to a helper from the parse testing support. The first table holds bare types, while the
 * other two hold whole struct definitions, since an error position or a verdict belongs to a
 * complete input. The rows share no state, so their order within a table carries no meaning.
 */
#include <gtest/gtest.h>

#include "check/support/parse_testing.h"

namespace vexo::parse_testing {
namespace {

// Several rows differ by one token because that token picks another branch. `(Trait) + Send` needs
// parse_paren_type to count one element with no trailing comma before it lets a `+` follow, which
// `(u8,)` would not. `&&u8` arrives as a glued operator, of which parse_punct_type consumes one
// `&` and recurses for the second. For `m!(x)` the `!` and the whole group are skipped as two
// tokens, so the macro's content is never parsed as a type.
TEST(ParseTypes, AcceptsEveryTypeForm) {
  // clang-format off
  const char* const types[] = {
      "u8", "Self", "_", "!", "()", "(u8,)", "(u8, u16)", "(u8)", "((u8))",
      "&u8", "&&u8", "&'a mut T", "&'static str", "&mut &mut u8", "&pin mut u8", "&pin const u8",
      "*const u8", "*mut *const u8", "[u8]", "[u8; 4]", "[[u8; 4]; N]", "[u8; 3 + { let x = 1; x }]", "[u8; _]",
      "[u8; N * size_of::<T>()]", "fn()", "fn(u8) -> u8", "unsafe fn()", "extern fn()", "extern \"C\" fn(u8, ...)",
      "unsafe extern \"C\" fn(a: u8, args: ...) -> u8", "unsafe extern r\"C\" fn()", "for<'a> fn(&'a u8) -> &'a u8",
      "fn(a: u8, _: u16, mut b: u8, &c: u8)", "fn(#[a] u8)", "fn() -> !",
      "impl Trait", "impl Trait + Send + 'a", "impl Fn() -> u8 + Send", "impl for<'a> Fn(&'a u8)", "impl ?Sized",
      "impl use<'a, T> + Trait", "impl use<> + Trait", "impl Iterator<Item = impl Copy>",
      "dyn Trait", "dyn Trait + Send + 'static", "dyn for<'a> Fn(&'a u8) + Send", "dyn (Fn()) + Send",
      "dyn ~const Tr", "dyn !Tr", "dyn async Fn()", "dyn Fn(u8,) -> u8",
      "Trait + Send", "?Sized", "'a + Trait", "for<'a> Trait<'a>", "(Trait) + Send",
      "m!(x)", "m![y]", "m!{z}", "a::m!(x)", "unsafe<'a> &'a u8", "r#dyn", "dyn::X", "dyn<u8>",
      "use<'a> + Trait", "dyn 'a",
      // Bounds may be missing at parse time; the compiler asks for one later.
      "impl", "Box<impl>", "Box<dyn>",
  };
  // clang-format on
  for (const char* type : types) expect_type_accepted(type);
}

// A misplaced `+` is reported where the type begins, not at the `+`, because
// parse_type_at_this_level saves its start index first. In `fn() -> u8 + Send` the return type is
// parsed without bounds allowed, so the `+` is left for the outer type, whose start is `fn`.
TEST(ParseTypes, RefusesMalformedTypes) {
  // Columns count from 1 and `struct S(` fills nine, so 1:10 is the first token of the field.
  // Input that ends inside the parentheses is reported at their opening one, hence 1:9 for `struct
  // S(fn);`.
  const Refusal cases[] = {
      {.source = "struct S(unsafe u8);", .error = "1:10 expected type, found keyword `unsafe`"},
      {.source = "struct S(*u8);", .error = at("1:10", Parser::kRawPointerWithoutMutability)},
      {.source = "struct S(&'a Trait + Send);", .error = at("1:10", Parser::kPlusAfterNonPath)},
      {.source = "struct S(fn() -> u8 + Send);", .error = at("1:10", Parser::kPlusAfterNonPath)},
      {.source = "struct S(<T as Tr>::X + Send);", .error = at("1:10", Parser::kPlusAfterNonPath)},
      {.source = "struct S([u8; 3 4]);", .error = "1:17 expected `;` or `]`"},
      {.source = "struct S(Box<dyn ((Fn()))>);", .error = "1:19 expected trait bound"},
      {.source = "struct S(typeof(1));", .error = "1:10 expected type, found keyword `typeof`"},
      {.source = "struct S('a);", .error = at("1:10", Parser::kLifetimeWithoutPlus)},
      {.source = "struct S(fn);", .error = "1:9 unexpected end of input, expected `(`"},
  };
  for (const Refusal& c : cases) expect_refused(c);
}

// `dyn` and `async` in types, with the verdicts of the compiler's parser in
// each edition. From 2018 `dyn` always begins a trait object, whose bounds
// may be missing; in 2015 it does only before a bound (not before `!`, which
// makes a macro call), and is a path segment elsewhere. `async Fn()` is a
// bare trait object from 2018, but not where a generic argument begins.
TEST(ParseTypes, ReadsDynAndAsyncAsEachEditionDoes) {
  // The second string lists the editions that accept the row, and an empty one means that none
  // does. A verdict covers the whole definition, so types that share a row must share a verdict.
  // For example, `dyn!()` passes only in 2015, where dyn_is_keyword finds no bound at `!` and
  // finish_path_type then takes a macro call.
  const EditionVerdict cases[] = {
      {"struct S(Box<dyn>, &'static dyn, dyn);", "2015 2018 2021 2024"},
      {"struct S { a: Vec<dyn, dyn>, b: [dyn; 1], c: *const dyn, d: fn() -> dyn }", "2015 2018 2021 2024"},
      {"struct S<T = dyn>(<dyn>::X, T);", "2015 2018 2021 2024"},
      {"struct S(Box<dyn::X>);", "2015 2018 2021 2024"},
      {"struct S(Box<dyn 'static>, Box<dyn ?Sized>, Box<dyn (Fn())>, Box<dyn for<'a> Fn(&'a u8)>);",
       "2015 2018 2021 2024"},
      {"struct S(Box<dyn<u8>>);", "2015"},
      {"struct S(Box<dyn + Send>);", "2015"},
      {"struct S(<dyn as Tr>::X);", "2015"},
      {"struct S(dyn!(), Box<dyn![]>);", "2015"},
      {"struct S(Box<dyn async>);", "2015"},
      {"struct S(Box<dyn gen>);", "2015 2018 2021"},
      {"struct S(Box<dyn !Send>);", "2018 2021 2024"},
      {"struct S(Box<dyn ~const Tr>, Box<dyn [const] Tr>, Box<dyn const Tr>);", "2018 2021 2024"},
      {"struct S(Box<dyn use<'a>>);", "2018 2021 2024"},
      {"struct S(&'static dyn + Send);", ""},
      {"struct S(Box<dyn dyn>);", ""},
      {"struct S(Box<dyn *const u8>);", ""},
      {"struct S(async Fn(), &async Fn(), &async ::X);", "2018 2021 2024"},
      {"struct S(async Self, [async Fn(); 1], fn(async Fn()) -> async Fn());", "2018 2021 2024"},
      {"struct S<T = async Fn()>(<async Fn()>::Y, Box<(async Fn())>, T);", "2018 2021 2024"},
      {"struct S(async ::X);", "2015 2018 2021 2024"},
      {"struct S(async, async + Send, async (Fn()));", "2015"},
      {"struct S(async gen);", "2018 2021"},
      {"struct S(async 'a);", ""},
      {"struct S(Box<async Fn()>);", ""},
      {"struct S(Box<async ::X>);", "2015"},
      {"struct S<T: Tr<X = async ::Y>>(T);", "2015"},
      {"struct S<T: Tr<X = async Fn()>>(T);", ""},
  };
  for (const EditionVerdict& c : cases) expect_editions(c);
}

}  // namespace
}  // namespace vexo::parse_testing
