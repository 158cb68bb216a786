// What FromPrimitive and ToPrimitive share: the fourteen primitive types of
// their newtype forms, the messages of their shape checks and the range check
// of an enum whose `repr` is wider than `i64`.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "engine/frame/template.h"
#include "engine/syntax/derive_item.h"
#include "engine/syntax/token.h"

namespace vexo {

// In emitted order, which is not by width: the two 64-bit types come first.
inline constexpr std::array<std::string_view, 14> kConversionPrimitives = {
    "i64", "u64", "isize", "i8", "i16", "i32", "i128", "usize", "u8", "u16", "u32", "u128", "f32", "f64",
};

// Aborts with "`Trait` can be applied only to enums and newtypes, T is neither".
[[noreturn]] void neither_enum_nor_newtype(std::string_view trait, const TokenSeq& input, const DeriveItem& item);

// Aborts when `variant` has a field list of either kind, empty or not.
void require_unit_variant(std::string_view trait, const TokenSeq& input, const DeriveItem& item,
                          const Variant& variant);

// An enum of up to this many variants gets `from_i64` as one chain of
// `if ... else if ...`. A longer one gets nested functions of this many
// variants each, asked in order: the compiler's front end nests a stack frame
// per link of a chain (about 610 bytes: some 12,800 links fill rustc 1.95's
// 8 MiB stack, 256 take a fiftieth of it), and its type and borrow checks of
// one long function grow faster than the function (bench/README.md, section
// 7). ToPrimitive's match has its arms side by side and stays one match.
inline constexpr size_t kVariantsPerFunction = 256;

// The enum's `#[repr(...)]` integer type when it can hold values outside
// `i64` (`u64`, `usize`, `i128` or `u128`, also in a list such as
// `repr(C, u64)`), else nothing.
std::optional<std::string_view> wide_repr(const TokenSeq& input, const DeriveItem& item);

// The enum form converts through each variant's `as i64` value, which for a
// wide `repr` may be cut short. Appends, per variant, a constant that fails
// to compile, naming the variant, when its value is outside `i64`.
void emit_range_checks(TokenSeq& out, const TokenSeq& input, const DeriveItem& item, Piece type,
                       std::string_view repr);

// The two forms of a conversion derive. The helper attribute is read first,
// then the newtype rule; a body that is neither a newtype nor an enum aborts.
// An enum with a wide `repr` gets its range checks after the impl.
struct ConversionForms {
  std::string_view trait;  // also the trait-name text of the wrapper
  TokenSeq (*newtype)(Piece type, Piece import, Piece inner);
  TokenSeq (*enumeration)(std::string_view trait, const TokenSeq& input, const DeriveItem& item, Piece type,
                          Piece import);
};

TokenSeq conversion_derive(const ConversionForms& forms, const TokenSeq& input);

}  // namespace vexo
