#include "engine/syntax/keyword.h"

#include "engine/syntax/token.h"

namespace vexo {

namespace {

// In table order: the row of `kw` is kKeywordRows[size_t(kw) - 1]. Each text
// is measured by sizeof, which costs the compiler less than a length found
// by evaluation.
// clang-format off
constexpr KeywordRow kKeywordRows[] = {
#define VEXO_KEYWORD(kw, text, category, item, operand, expr, no_raw)                                   \
  {std::string_view(text, sizeof(text) - 1), KeywordCategory::category, (item) != 0, (operand) != 0, \
   (expr) != 0, (no_raw) != 0},
#include "engine/tables/keywords.def"
};
// clang-format on

}  // namespace

Kw keyword_of(std::string_view text) {
  for (size_t i = 0; i < std::size(kKeywordRows); ++i) {
    if (kKeywordRows[i].text == text) return static_cast<Kw>(i + 1);
  }
  return Kw::None;
}

const KeywordRow& keyword_row(Kw kw) { return kKeywordRows[static_cast<size_t>(kw) - 1]; }

const KeywordRow* find_keyword(std::string_view text) {
  const Kw kw = keyword_of(text);
  return kw == Kw::None ? nullptr : &keyword_row(kw);
}

bool can_be_raw(std::string_view name) {
  const KeywordRow* row = find_keyword(name);
  return row == nullptr || !row->no_raw;
}

}  // namespace vexo
