/*
 * Turns input tokens into a parsed definition or into compile-error tokens, and decides which
 * definitions count as newtypes. A parse failure is handed back as output, whereas a refused shape
 * leaves by a thrown Abort that carries one token's span. Indices and ranges in the results refer
 * to the `input` that was parsed and mean nothing for another sequence.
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

std::optional<TokenRange> newtype_inner(const TokenSeq& input, const DeriveItem& item) {
  if (item.kind != BodyKind::Struct || item.fields.fields.size() != 1) return std::nullopt;
  const Field& field = item.fields.fields.front();
  switch (item.fields.kind) {
    case FieldsKind::Unnamed:
      return field.ty;
    case FieldsKind::Named:
      // Does not return, so control cannot fall into the next case.
      abort_at(input, *field.name, kNamedNewtype);
    case FieldsKind::Unit:
      break;
  }
  return std::nullopt;
}

TokenRange require_newtype(const TokenSeq& input, const DeriveItem& item) {
  std::optional<TokenRange> inner = newtype_inner(input, item);
  if (!inner) abort_at_shape(input, item, kNewtypeOnly);
  return *inner;
}

void abort_at_shape(const TokenSeq& input, const DeriveItem& item, std::string message) {
  if (item.kind == BodyKind::Struct && item.fields.kind == FieldsKind::Unnamed && item.fields.fields.size() > 1) {
    abort_at(input, item.fields.fields[1].ty.begin, std::move(message));
  }
  abort_at(input, item.keyword, std::move(message));
}

uint32_t last_token(const TokenSeq& input, TokenRange range) {
  uint32_t last = range.begin;
  // `next` steps over a group as a whole, so for `where T: Fn(u8)` the result is the parenthesis
  // at 4, not `u8` at 5. An empty range gives `range.begin`, which lies outside it.
  for (uint32_t i = range.begin; i < range.end; i = input.next(i)) last = i;
  return last;
}

}  // namespace vexo
