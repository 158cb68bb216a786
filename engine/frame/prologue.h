// What every generator shares before it builds anything: parsing the input
// (or returning compile-error tokens when that fails) and the newtype rule.
#pragma once

#include <optional>
#include <string>

#include "engine/syntax/derive_item.h"
#include "engine/syntax/token.h"

namespace vexo {

inline constexpr const char* kFullSyntaxHint = "this might need the \"full-syntax\" feature of `vexo-derive`";
inline constexpr const char* kNamedNewtype =
    "vexo-derive doesn't know how to handle newtypes with named fields yet. Please use a tuple-style newtype, or "
    "submit a PR!";
inline constexpr const char* kNewtypeOnly = "This trait can only be derived for newtypes";

// Parses `input` as one type definition. On failure, appends the parser's
// errors and the full-syntax hint (left out when the nesting is too deep,
// which no feature changes) to `out` as compile-error tokens and returns
// nothing; the generator then returns `out` as its whole output.
std::optional<DeriveItem> parse_item(const TokenSeq& input, TokenSeq& out);

// The inner type of a tuple struct with exactly one field, as a range of
// `input`. Aborts for a struct with exactly one named field, at the field's
// name.
std::optional<TokenRange> newtype_inner(const TokenSeq& input, const DeriveItem& item);

// newtype_inner for the derives that accept nothing but a newtype.
TokenRange require_newtype(const TokenSeq& input, const DeriveItem& item);

// Aborts with `message` about a body that is not a newtype, at what makes it
// none: the second field's type of a tuple struct with several (its first
// token), else the keyword (`struct`, `enum` or `union`).
[[noreturn]] void abort_at_shape(const TokenSeq& input, const DeriveItem& item, std::string message);

// The index of the last token of `range` at its own level.
uint32_t last_token(const TokenSeq& input, TokenRange range);

}  // namespace vexo
