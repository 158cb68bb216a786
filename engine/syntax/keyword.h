// The keywords of engine/tables/keywords.def: the parser's `Kw` of a word,
// and what the lexer, the printer, the definition scan and the C ABI's checks
// ask about one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vexo {

// In the order of keywords.def, after None, which stands for any other word.
enum class Kw : uint8_t {
  None,
#define VEXO_KEYWORD(kw, text, category, item, operand, expr, no_raw) kw,
#include "engine/tables/keywords.def"
};

enum class KeywordCategory : uint8_t { Strict, Reserved, Edition, Weak };

// One row of keywords.def; the columns are explained there.
struct KeywordRow {
  std::string_view text;
  KeywordCategory category;
  bool item;
  bool operand;
  bool expr;
  bool no_raw;

  // A keyword in every edition and context: never a name.
  constexpr bool everywhere() const {
    return category == KeywordCategory::Strict || category == KeywordCategory::Reserved;
  }
};

// The rows in table order: the row of `kw` is kKeywordRows[size_t(kw) - 1].
inline constexpr KeywordRow kKeywordRows[] = {
#define VEXO_KEYWORD(kw, text, category, item, operand, expr, no_raw) \
  {text, KeywordCategory::category, (item) != 0, (operand) != 0, (expr) != 0, (no_raw) != 0},
#include "engine/tables/keywords.def"
};

// The keyword that `text` spells, or Kw::None.
constexpr Kw keyword_of(std::string_view text) {
  for (size_t i = 0; i < std::size(kKeywordRows); ++i) {
    if (kKeywordRows[i].text == text) return static_cast<Kw>(i + 1);
  }
  return Kw::None;
}

// The row of the keyword that `text` spells, or nullptr for another word.
constexpr const KeywordRow* find_keyword(std::string_view text) {
  const Kw kw = keyword_of(text);
  return kw == Kw::None ? nullptr : &kKeywordRows[static_cast<size_t>(kw) - 1];
}

// Every keyword before this one is a keyword everywhere (strict or
// reserved); this one and every one after it are names in some edition or
// context.
inline constexpr Kw kFirstIdentifierKeyword = [] {
  size_t i = 0;
  while (i < std::size(kKeywordRows) && kKeywordRows[i].everywhere()) ++i;
  return static_cast<Kw>(i + 1);
}();

static_assert(
    [] {
      for (size_t i = 0; i < std::size(kKeywordRows); ++i) {
        if (kKeywordRows[i].everywhere() != (i + 1 < static_cast<size_t>(kFirstIdentifierKeyword))) return false;
        for (size_t j = 0; j < i; ++j) {
          if (kKeywordRows[j].text == kKeywordRows[i].text) return false;
        }
      }
      return true;
    }(),
    "keywords.def: every word once, the strict and reserved ones before the others");

// Whether `r#` can make `name` raw.
constexpr bool can_be_raw(std::string_view name) {
  const KeywordRow* row = find_keyword(name);
  return row == nullptr || !row->no_raw;
}

}  // namespace vexo
