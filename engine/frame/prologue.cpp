/*
 * Reports a failed parse through the return value, with the errors already written to `out` as
 * tokens, but a struct of the wrong shape by throwing Abort. Both newtype functions work on the
 * DeriveItem of a successful parse.
 */
#include "engine/frame/prologue.h"

#include "engine/frame/abort.h"
#include "engine/syntax/error.h"
#include "engine/syntax/parser.h"

namespace vexo {

std::optional<DeriveItem> parse_item(const TokenSeq& input, TokenSeq& out) {
  ParseResult parsed = parse_derive_item(input);
  if (parsed.item) return std::move(parsed.item);
  ExpansionError error = std::move(parsed.error);
  // No feature reads deeper nesting, so the hint would mislead.
  if (!parsed.too_deep) error.combine(ExpansionError::at(SourceSpan::call_site(), kFullSyntaxHint));
  error.to_compile_errors(out);
  return std::nullopt;
}

// Kind and field count are tested first, so two named fields return nothing and a single named
// field aborts.
std::optional<TokenRange> newtype_inner(const DeriveItem& item) {
  if (item.kind != BodyKind::Struct || item.fields.fields.size() != 1) return std::nullopt;
  switch (item.fields.kind) {
    case FieldsKind::Unnamed:
      return item.fields.fields.front().ty;
    case FieldsKind::Named:
      abort_with(kNamedNewtype);
    case FieldsKind::Unit:
      break;
  }
  return std::nullopt;
}

TokenRange require_newtype(const DeriveItem& item) {
  std::optional<TokenRange> inner = newtype_inner(item);
  if (!inner) abort_with(kNewtypeOnly);
  return *inner;
}

}  // namespace vexo
