#include "engine/frame/generics.h"

#include <string>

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
  if (item.where_clause.empty()) {
    where_.push_ident("where", cs);
  } else {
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
  auto spelled = [&](std::string_view name) {
    for (const Token& t : input_->tokens) {
      if (t.is_ident() && input_->text_of(t) == name) return true;
    }
    return false;
  };
  for (unsigned n = 1; spelled(fresh_); ++n) fresh_.assign(preferred).append(std::to_string(n));
  return fresh_;
}

}  // namespace vexo
