/*
 * Runs short definitions through the parser to pin down how attributes and `pub` restrictions are
 * read ahead of an item or a field. Accepted sources list the name and field shape expected of
 * them; refused ones list the position and message of the error.
 */
#include <gtest/gtest.h>

#include "check/support/parse_testing.h"

namespace vexo::parse_testing {
namespace {

TEST(ParseAttributes, AcceptsAttributesAndVisibilities) {
  // `pub (crate::X)` is a bare `pub`, because more tokens follow `crate` and parse_vis leaves the
  // group to the type; in `pub(crate) (u8)` the first group is the restriction and `( u8 )` the
  // type. `#[]` passes because parse_attr_group looks for an empty group only in a named edition.
  const Definition cases[] = {
      {.source = "#[derive(Zero)] #[vexo_traits = \"num\"] /// doc\n pub(crate) struct r#Raw(u8);",
       .name = "r#Raw",
       .fields = FieldsKind::Unnamed,
       .field_count = 1,
       .first_type = "u8"},
      {.source = "pub(self) struct S(u8);", .name = "S", .fields = FieldsKind::Unnamed, .field_count = 1},
      {.source = "pub(super) struct S(u8);", .name = "S", .fields = FieldsKind::Unnamed, .field_count = 1},
      {.source = "pub(in crate::a::b) struct S(u8);", .name = "S", .fields = FieldsKind::Unnamed, .field_count = 1},
      {.source = "struct S(pub(in super::super) u8, pub(self) u8);",
       .name = "S",
       .fields = FieldsKind::Unnamed,
       .field_count = 2,
       .first_type = "u8"},
      // `pub (T)` in a tuple field is `pub` and a parenthesized type.
      {.source = "struct S(pub (crate::X));",
       .name = "S",
       .fields = FieldsKind::Unnamed,
       .field_count = 1,
       .first_type = "( crate : : X )"},
      {.source = "struct S(pub(crate) (u8));",
       .name = "S",
       .fields = FieldsKind::Unnamed,
       .field_count = 1,
       .first_type = "( u8 )"},
      // Attributes of any token-tree shape: their contents are not read.
      {.source = "#[unsafe(no_mangle)] #[a::b(c)] #[d = 1 + 2] #[e {}] #[f []] #[g = -1] #[crate::h] #[::i] "
                 "#[r#for] #[doc = concat!(\"a\")] #[unsafe(j = 1)] #[k(any tokens => here)] struct S;",
       .name = "S"},
      {.source = "#[] #[a b] #[for] #[vexo_traits = \"a\" \"b\"] #[= ;] #[a(b)(c)] struct S;", .name = "S"},
  };
  for (const Definition& c : cases) expect_accepted(c);
}

TEST(ParseAttributes, RefusesMisplacedAttributesAndRestrictions) {
  // Columns name the token where reading stops. In `#[a] #![b]` that is the second `#`, column 6,
  // since `!` is looked for before the `#` is consumed; a lone `#` is consumed first, which puts
  // the error on `struct`.
  const Refusal cases[] = {
      {.source = "#[a] #![b] struct S;", .error = at("1:6", Parser::kInnerAttribute)},
      {.source = "# struct S;", .error = "1:3 expected `[`, found keyword `struct`"},
      {.source = "pub(foo) struct S;", .error = at("1:5", Parser::kBadVisibility)},
      {.source = "struct S { pub(foo) a: u8 }", .error = at("1:16", Parser::kBadVisibility)},
  };
  for (const Refusal& c : cases) expect_refused(c);
}

}  // namespace
}  // namespace vexo::parse_testing
