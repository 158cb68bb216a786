/*
 * Checks the keyword table from two sides: the first test expands keywords.def again and compares
 * every row with the lookups, while the second holds hand-written expectations for chosen words.
 * An edit to the table that stays consistent with itself passes the first and can fail only the
 * second.
 */
#include "engine/syntax/keyword.h"

#include <gtest/gtest.h>

#include <string_view>

#include "engine/syntax/token.h"

namespace vexo {
namespace {

// keywords.def read back through every lookup: each word finds its own row
// (a word listed twice would find the first), and the words that are never
// names stand before kFirstIdentifierKeyword, as the parser reads them.
TEST(Keywords, EveryRowReadsBackAsItself) {
  struct Row {
    Kw kw;
    std::string_view text;
  };
  constexpr Row kRows[] = {
#define VEXO_KEYWORD(kw, text, category, item, operand, expr, no_raw) {Kw::kw, text},
#include "engine/tables/keywords.def"
  };
  for (const Row& row : kRows) {
    EXPECT_EQ(keyword_of(row.text), row.kw) << row.text;
    EXPECT_EQ(keyword_row(row.kw).text, row.text);
    // This ties category to position. If a strict row followed a weak one, everywhere() would be
    // true for it, yet its enumerator would not be below kFirstIdentifierKeyword.
    EXPECT_EQ(keyword_row(row.kw).everywhere(), row.kw < kFirstIdentifierKeyword) << row.text;
  }
  // Lookup compares whole words exactly: case counts, a missing or extra letter is no match, and
  // the `r#` prefix is not stripped.
  for (std::string_view word : {"", "Match", "macro_rule", "r#match", "self_", "crates"}) {
    EXPECT_EQ(find_keyword(word), nullptr) << word;
  }
}

TEST(Keywords, CategoriesAndRawNamesAreTheLanguagesOwn) {
  struct Case {
    std::string_view word;
    KeywordCategory category;
    bool can_be_raw;
  };
  const Case cases[] = {
      {.word = "match", .category = KeywordCategory::Strict, .can_be_raw = true},
      {.word = "self", .category = KeywordCategory::Strict, .can_be_raw = false},
      {.word = "Self", .category = KeywordCategory::Strict, .can_be_raw = false},
      {.word = "super", .category = KeywordCategory::Strict, .can_be_raw = false},
      {.word = "crate", .category = KeywordCategory::Strict, .can_be_raw = false},
      {.word = "_", .category = KeywordCategory::Strict, .can_be_raw = false},
      {.word = "$crate", .category = KeywordCategory::Strict, .can_be_raw = false},
      {.word = "yield", .category = KeywordCategory::Reserved, .can_be_raw = true},
      {.word = "box", .category = KeywordCategory::Reserved, .can_be_raw = true},
      {.word = "async", .category = KeywordCategory::Edition, .can_be_raw = true},
      {.word = "dyn", .category = KeywordCategory::Edition, .can_be_raw = true},
      {.word = "gen", .category = KeywordCategory::Edition, .can_be_raw = true},
      {.word = "union", .category = KeywordCategory::Weak, .can_be_raw = true},
      {.word = "macro_rules", .category = KeywordCategory::Weak, .can_be_raw = true},
  };
  for (const Case& c : cases) {
    const KeywordRow* row = find_keyword(c.word);
    // Stops the test here on a missing word, because the next line dereferences `row`.
    ASSERT_NE(row, nullptr) << c.word;
    EXPECT_EQ(row->category, c.category) << c.word;
    EXPECT_EQ(can_be_raw(c.word), c.can_be_raw) << c.word;
  }
  // A word with no row has no `no_raw` flag to forbid it, so can_be_raw accepts it.
  EXPECT_TRUE(can_be_raw("x"));
}

}  // namespace
}  // namespace vexo
