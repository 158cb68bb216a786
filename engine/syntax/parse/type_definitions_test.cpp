/*
 * Exercises the parser on whole definitions in four ways. Accepted sources are compared with a
 * short summary of kind, name, fields and variants; two longer sources are then inspected
 * component by component; malformed ones are matched against an exact position and message; and
 * complete definitions followed by extra tokens must fail at the first of those tokens. The token
 * text being compared is joined with spaces, so `::` appears as `: :`.
 */
#include <gtest/gtest.h>

#include "check/support/parse_testing.h"

namespace vexo::parse_testing {
namespace {

TEST(ParseTypeDefinitions, AcceptsDefinitions) {
  // An initializer that leaves out a member keeps the default, which is why `struct Unit;` states
  // just its source and name. `discriminants` counts the variants that have an explicit value: in
  // `A = 1, B = -2, C, D = 0x10u8` that is 3, since `C` has none. `first_type` leaves out a
  // default value, so `#[a] pub u8 = 3` gives `u8`.
  const Definition cases[] = {
      {.source = "struct Unit;", .name = "Unit"},
      {.source = "struct Meters(f64);",
       .name = "Meters",
       .fields = FieldsKind::Unnamed,
       .field_count = 1,
       .first_type = "f64"},
      {.source = "pub struct Meters(pub f64);",
       .name = "Meters",
       .fields = FieldsKind::Unnamed,
       .field_count = 1,
       .first_type = "f64"},
      {.source = "struct Empty();", .name = "Empty", .fields = FieldsKind::Unnamed},
      {.source = "struct Braced {}", .name = "Braced", .fields = FieldsKind::Named},
      {.source = "struct Pair(f64, f64,);",
       .name = "Pair",
       .fields = FieldsKind::Unnamed,
       .field_count = 2,
       .first_type = "f64"},
      {.source = "struct Named { value: f64 }",
       .name = "Named",
       .fields = FieldsKind::Named,
       .field_count = 1,
       .first_type = "f64"},
      {.source = "struct Two { pub a: f64, pub(crate) b: Vec<u8>, }",
       .name = "Two",
       .fields = FieldsKind::Named,
       .field_count = 2,
       .first_type = "f64"},
      // Names that are keywords only in other editions or contexts.
      {.source = "struct union;", .name = "union"},
      {.source = "struct dyn(async::await);",
       .name = "dyn",
       .fields = FieldsKind::Unnamed,
       .field_count = 1,
       .first_type = "async : : await"},
      {.source = "struct try { gen: u8, default: u8, auto: u8, safe: u8, raw: u8, macro_rules: u8 }",
       .name = "try",
       .fields = FieldsKind::Named,
       .field_count = 6},
      {.source = "union U { a: u8, b: f32 }",
       .kind = BodyKind::Union,
       .name = "U",
       .fields = FieldsKind::Named,
       .field_count = 2,
       .first_type = "u8"},
      {.source = "union union {}", .kind = BodyKind::Union, .name = "union", .fields = FieldsKind::Named},
      {.source = "pub union U<T: Copy> where T: Clone { a: T, }",
       .kind = BodyKind::Union,
       .name = "U",
       .fields = FieldsKind::Named,
       .field_count = 1,
       .first_type = "T"},
      // Unit and tuple structs with where-clauses.
      {.source = "struct S<T> where T: Copy;", .name = "S"},
      {.source = "struct S<T>(T) where T: Copy;",
       .name = "S",
       .fields = FieldsKind::Unnamed,
       .field_count = 1,
       .first_type = "T"},
      {.source = "struct S(u8) where;", .name = "S", .fields = FieldsKind::Unnamed, .field_count = 1},
      // Fields: attributes, visibility, unsafe fields, default values.
      {.source = "struct S { #[a] #[b(c)] pub x: u8, #[d] y: u8 = 3, unsafe z: u8 }",
       .name = "S",
       .fields = FieldsKind::Named,
       .field_count = 3,
       .first_type = "u8"},
      {.source = "struct S(#[a] pub u8 = 3, #[b] u16);",
       .name = "S",
       .fields = FieldsKind::Unnamed,
       .field_count = 2,
       .first_type = "u8"},
      // Enums.
      {.source = "enum Empty {}", .kind = BodyKind::Enum, .name = "Empty"},
      {.source = "enum Color { Red, Green, Blue, }",
       .kind = BodyKind::Enum,
       .name = "Color",
       .variants = "Red Green Blue"},
      {.source = "enum E { A = 1, B = -2, C, D = 0x10u8 }",
       .kind = BodyKind::Enum,
       .name = "E",
       .variants = "A B C D",
       .discriminants = 3},
      {.source = "enum E { A(u8,), B {}, C { a: u8, }, D = 1, E(u8) = 2, F { a: u8 } = 3 }",
       .kind = BodyKind::Enum,
       .name = "E",
       .variants = "A B C D E F",
       .discriminants = 3},
      {.source = "enum E { #[a] A, #[b] #[c] pub B = 1, pub(crate) C }",
       .kind = BodyKind::Enum,
       .name = "E",
       .variants = "A B C",
       .discriminants = 1},
      {.source = "enum r#enum { r#match, r#A }", .kind = BodyKind::Enum, .name = "r#enum", .variants = "r#match r#A"},
      {.source = "pub enum E<'a, T: 'a + ?Sized> where T: Send { A(&'a T) }",
       .kind = BodyKind::Enum,
       .name = "E",
       .variants = "A"},
  };
  for (const Definition& c : cases) expect_accepted(c);
}

TEST(ParseTypeDefinitions, RecordsEveryComponent) {
  // The source puts something in every part checked below: two attributes, restricted visibility,
  // three kinds of generic parameter, a where-clause and two named fields, the second with no
  // attribute or visibility.
  Parsed p = parse(
      "#[derive(X)] #[doc = \"d\"]\n"
      "pub(crate) struct S<'a, T: Copy + 'a, const N: usize = 3> where T: Clone, 'a: 'static {\n"
      "    #[serde(skip)] pub(super) first: &'a [T; N],\n"
      "    second: Option<T>,\n"
      "}");
  // ASSERT stops the test here on failure, since dereferencing an empty item below would be
  // undefined; the size checks guard the indexing in the same way.
  ASSERT_TRUE(p.result.item.has_value()) << p.error();
  const DeriveItem& item = *p.result.item;
  ASSERT_EQ(item.attrs.size(), 2u);
  EXPECT_EQ(p.text(item.attrs[0].pound), "#");
  EXPECT_EQ(p.text(item.attrs[0].group), "[ derive ( X ) ]");
  EXPECT_EQ(p.text(item.attrs[1].group), "[ doc = \"d\" ]");
  EXPECT_EQ(p.text(item.vis), "pub ( crate )");
  EXPECT_EQ(p.text(item.generics), "< ' a , T : Copy + ' a , const N : usize = 3 >");
  EXPECT_EQ(p.text(item.where_clause), "where T : Clone , ' a : ' static");
  ASSERT_TRUE(item.fields.group.has_value());
  // The group is recorded as an index into the token sequence, so the test looks it up there
  // instead of comparing text.
  EXPECT_TRUE(p.seq()[*item.fields.group].is_group(Delimiter::Brace));
  ASSERT_EQ(item.fields.fields.size(), 2u);
  const Field& first = item.fields.fields[0];
  ASSERT_EQ(first.attrs.size(), 1u);
  EXPECT_EQ(p.text(first.attrs[0].group), "[ serde ( skip ) ]");
  EXPECT_EQ(p.text(first.vis), "pub ( super )");
  ASSERT_TRUE(first.name.has_value());
  EXPECT_EQ(p.text(*first.name), "first");
  EXPECT_EQ(p.text(first.ty), "& ' a [ T ; N ]");
  const Field& second = item.fields.fields[1];
  EXPECT_TRUE(second.attrs.empty());
  // A missing visibility is an empty range, not an absent optional as with a discriminant.
  EXPECT_TRUE(second.vis.empty());
  EXPECT_EQ(p.text(second.ty), "Option < T >");

  // Covers what the struct above cannot: variants, an unnamed field with visibility and a
  // discriminant that is an expression of several tokens.
  Parsed e = parse("enum E { #[a] A(pub u8, u16) = 1 << 2, B { x: u8 } }");
  ASSERT_TRUE(e.result.item.has_value()) << e.error();
  const std::vector<Variant>& vs = e.result.item->variants;
  ASSERT_EQ(vs.size(), 2u);
  ASSERT_EQ(vs[0].attrs.size(), 1u);
  EXPECT_EQ(vs[0].fields.kind, FieldsKind::Unnamed);
  ASSERT_EQ(vs[0].fields.fields.size(), 2u);
  EXPECT_EQ(e.text(vs[0].fields.fields[0].vis), "pub");
  EXPECT_EQ(e.text(vs[0].fields.fields[1].ty), "u16");
  ASSERT_TRUE(vs[0].discriminant.has_value());
  // The text begins after the `=`, and the two characters of `<<` are separate tokens.
  EXPECT_EQ(e.text(*vs[0].discriminant), "1 < < 2");
  EXPECT_EQ(vs[1].fields.kind, FieldsKind::Named);
  EXPECT_TRUE(e.seq()[*vs[1].fields.group].is_group(Delimiter::Brace));
  EXPECT_FALSE(vs[1].discriminant.has_value());
}

TEST(ParseTypeDefinitions, RefusesMalformedDefinitions) {
  // When tokens run out inside a group, the error points at the opening delimiter, so `struct S {
  // a }` gives column 10. Outside any group it points at the last token: `struct S(u8) where T:
  // Copy` gives column 23, where `Copy` begins. One trailing comma is accepted elsewhere, but
  // `u8,,` fails at the second comma because a field must begin there.
  const Refusal cases[] = {
      {.source = "fn f() {}", .error = "1:1 expected one of `struct`, `enum`, `union`, found keyword `fn`"},
      {.source = "struct;", .error = "1:7 expected identifier"},
      {.source = "struct fn;", .error = "1:8 expected identifier, found keyword `fn`"},
      {.source = "struct _;", .error = "1:8 expected identifier, found keyword `_`"},
      {.source = "struct S = 1;", .error = "1:10 expected one of `<`, `where`, `{`, `(`, `;`"},
      {.source = "struct S<T> = 1;", .error = "1:13 expected one of `where`, `{`, `(`, `;`"},
      {.source = "struct S<T> where T: Copy = 1;", .error = "1:27 expected `{` or `;`"},
      {.source = "struct S(u8) where T: Copy", .error = "1:23 unexpected end of input, expected `;`"},
      {.source = "union U(u8);", .error = "1:8 expected `where` or `{`"},
      {.source = "union U;", .error = "1:8 expected `where` or `{`"},
      {.source = "enum E;", .error = "1:7 expected `where` or `{`"},
      {.source = "enum E<T> where T: Copy;", .error = "1:24 expected `{`"},
      {.source = "struct S(u8,,);", .error = "1:13 expected type"},
      {.source = "struct S(,);", .error = "1:10 expected type"},
      {.source = "struct S { a u8 }", .error = "1:14 expected `:`"},
      {.source = "struct S { a: u8 b: u8 }", .error = "1:18 expected `,` or `}`"},
      {.source = "struct S {\n    a: u8,\n    b u8,\n}", .error = "3:7 expected `:`"},
      {.source = "struct S { a }", .error = "1:10 unexpected end of input, expected `:`"},
      {.source = "struct S { unsafe unsafe: u8 }", .error = "1:19 expected identifier, found keyword `unsafe`"},
      {.source = "struct S { a: u8 = }", .error = "1:10 unexpected end of input, expected expression"},
      {.source = "struct S(u8 u16);", .error = "1:13 expected `,` or `)`"},
      {.source = "enum E {,}", .error = "1:9 expected identifier"},
      {.source = "enum E { A,, }", .error = "1:12 expected identifier"},
      {.source = "enum E { A B }", .error = "1:12 expected `,` or `}`"},
  };
  for (const Refusal& c : cases) expect_refused(c);
}

TEST(ParseTypeDefinitions, TokensAfterACompleteDefinition) {
  // A braced struct ends at its `}`, so the `;` in `struct S {};` at column 12 is already extra. A
  // tuple struct includes one `;`, so in `struct S(u8); ;` the second is, at column 15.
  const Refusal cases[] = {
      {"struct S; x", at("1:11", Parser::kUnexpectedToken)},
      {"struct S {};", at("1:12", Parser::kUnexpectedToken)},
      {"struct S(u8); ;", at("1:15", Parser::kUnexpectedToken)},
      {"enum E {} enum F {}", at("1:11", Parser::kUnexpectedToken)},
      {"union U { a: u8 } #[a]", at("1:19", Parser::kUnexpectedToken)},
      {"struct S\n{ a: u8 }\n\n  (u8)", at("4:3", Parser::kUnexpectedToken)},
  };
  for (const Refusal& c : cases) {
    expect_refused(c);
    const Parsed p = parse(c.source);
    // Reading entries[0] needs at least one entry, and a failed ASSERT leaves the whole test,
    // skipping the cases after it.
    ASSERT_FALSE(p.result.error.empty()) << c.source;
    // Equal start and end show that the error covers the first extra token alone, even where more
    // follow, as with `enum F {}`.
    EXPECT_EQ(p.result.error.entries[0].start, p.result.error.entries[0].end) << c.source;
  }
}

}  // namespace
}  // namespace vexo::parse_testing
