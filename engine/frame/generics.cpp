#include "engine/frame/generics.h"

#include <string>
#include <vector>

#include "engine/frame/prologue.h"

namespace vexo {

ImplGenerics::ImplGenerics(const TokenSeq& input, const DeriveItem& item) : input_(&input) {
  // A where-clause without parameters holds only bounds that name none,
  // which the definition itself has the compiler check.
  generic_ = !item.params.empty();
  if (!generic_) return;
  const SourceSpan cs = SourceSpan::call_site();
  params_.push_punct('<', Spacing::Alone, cs);
  args_.push_punct('<', Spacing::Alone, cs);
  bool first = true;
  for (const GenericParam& param : item.params) {
    if (!first) {
      params_.push_punct(',', Spacing::Alone, cs);
      args_.push_punct(',', Spacing::Alone, cs);
    }
    first = false;
    params_.append(input, param.decl);
    args_.append(input, param.name);
  }
  params_.push_punct('>', Spacing::Alone, cs);
  args_.push_punct('>', Spacing::Alone, cs);
  turbofish_.push_punct(':', Spacing::Joint, cs);
  turbofish_.push_punct(':', Spacing::Alone, cs);
  turbofish_.append(args_);
  if (item.where_clause.empty()) {
    where_.push_ident("where", cs);
  } else {
    own_where_.append(input, item.where_clause);
    where_.append(input, item.where_clause);
    // `where` alone, or predicates that end without a comma.
    const uint32_t last = last_token(input, item.where_clause);
    if (last != item.where_clause.begin && !input[last].is_punct(',')) where_.push_punct(',', Spacing::Alone, cs);
  }
}

TokenSeq ImplGenerics::where_clause(std::string_view bounds, std::initializer_list<Hole> holes) const {
  TokenSeq out;
  if (!generic_) return out;
  out.append(where_);
  emit(out, bounds, holes);
  return out;
}

std::string_view ImplGenerics::fresh_name(std::string_view preferred) {
  fresh_.assign(preferred);
  if (!generic_) return fresh_;
  // taken[k]: whether an identifier spells `preferred` and the number k, k = 0
  // standing for `preferred` alone. Of n identifiers at most n are
  // candidates, so the smallest free number is at most n + 1 and larger ones
  // need no slot.
  const size_t limit = input_->tokens.size() + 1;
  std::vector<bool> taken(limit + 1);
  for (const Token& t : input_->tokens) {
    if (!t.is_ident()) continue;
    const std::string_view text = input_->text_of(t);
    if (!text.starts_with(preferred)) continue;
    const std::string_view digits = text.substr(preferred.size());
    if (digits.empty()) {
      taken[0] = true;
      continue;
    }
    // A candidate's number has no leading zero: `T01` is not `T1`.
    if (digits[0] == '0') continue;
    size_t k = 0;
    for (char c : digits) {
      if (c < '0' || c > '9' || k > limit) {
        k = 0;
        break;
      }
      k = k * 10 + static_cast<size_t>(c - '0');
    }
    if (k != 0 && k <= limit) taken[k] = true;
  }
  if (!taken[0]) return fresh_;
  size_t n = 1;
  while (taken[n]) ++n;
  fresh_.append(std::to_string(n));
  return fresh_;
}

}  // namespace vexo
