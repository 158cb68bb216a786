// The parser of one struct, enum or union definition, with the full grammar
// of the language: attributes of any shape, every visibility, generics with
// bounds and defaults, where-clauses, every type form, and discriminant and
// array-length expressions as full expressions. Invisible groups are
// transparent wherever a fragment may stand.
#pragma once

#include <optional>

#include "engine/frame/error.h"
#include "engine/syntax/derive_item.h"
#include "engine/syntax/token.h"

namespace vexo {

// Past this many nested groups, types, expressions or generic lists the parse
// fails with an error entry instead of recursing further.
inline constexpr unsigned kMaxParseDepth = 256;

struct ParseResult {
  std::optional<DeriveItem> item;  // set on success
  ExpansionError error;            // entries at the spans where the parse failed
};

// Parses `range` of `input` as exactly one type definition. Tokens left after a
// complete definition fail with "unexpected token" at the first of them.
ParseResult parse_derive_item(const TokenSeq& input, TokenRange range);
inline ParseResult parse_derive_item(const TokenSeq& input) { return parse_derive_item(input, input.all()); }

}  // namespace vexo
