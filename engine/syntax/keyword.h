// The keywords of engine/tables/keywords.def: the parser's `Kw` of a word,
// and what the printer and the definition scan ask about one. The rows live
// in keyword.cpp, so that a unit that needs only the enumerators does not
// compile them; can_be_raw, which the lexer and the C ABI need, is in
// token.h.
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

// The keyword that `text` spells, or Kw::None.
Kw keyword_of(std::string_view text);

// The row of a keyword other than Kw::None.
const KeywordRow& keyword_row(Kw kw);

// The row of the keyword that `text` spells, or nullptr for another word.
const KeywordRow* find_keyword(std::string_view text);

// Every keyword before this one is a keyword everywhere (strict or
// reserved); this one and every one after it are names in some edition or
// context. keyword_test.cpp checks that the table keeps to that order.
inline constexpr Kw kFirstIdentifierKeyword = [] {
  constexpr KeywordCategory kCategories[] = {
#define VEXO_KEYWORD(kw, text, category, item, operand, expr, no_raw) KeywordCategory::category,
#include "engine/tables/keywords.def"
  };
  size_t i = 0;
  while (i < std::size(kCategories) && kCategories[i] <= KeywordCategory::Reserved) ++i;
  return static_cast<Kw>(i + 1);
}();

}  // namespace vexo
