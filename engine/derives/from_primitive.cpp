// FromPrimitive: for a newtype, fourteen conversions through the inner type's
// own impl; for a unit-only enum, `from_i64` comparing with each variant's
// `as i64` value in declaration order, and `from_u64` through `from_i64`.
//
// `from_i64` is one `if ... else if ...` chain up to kMaxChainedVariants
// variants. The compiler's front end takes a stack frame per link of a chain:
// about 600 bytes on rustc 1.95, whose 8 MiB main thread overflows near
// 12,700 links (2,400 on a 2 MiB stack; figures in bench/README.md). Past the
// limit, the same comparisons in the same order are separate `if` statements
// that return, nested no deeper however many variants there are.
#include <string>

#include "engine/derives/conversion.h"
#include "engine/derives/derive_table.h"

namespace vexo {

namespace {

constexpr std::string_view kTrait = "FromPrimitive";

// 256 links take about 150 KiB of the compiler's stack, a tenth of what a
// 2 MiB stack holds; a full `u8` table of 256 variants keeps the chain.
constexpr size_t kMaxChainedVariants = 256;

TokenSeq newtype_impl(Piece type, Piece import, Piece inner) {
  TokenSeq methods;
  for (std::string_view prim : kConversionPrimitives) {
    std::string method = "from_" + std::string(prim);
    emit(methods,
         "#[inline]"
         "fn $method(n: $prim) -> Option<Self> { <$inner as $import::FromPrimitive>::$method(n).map($type) }",
         {{"method", Piece::identifier(method)},
          {"prim", Piece::identifier(prim)},
          {"inner", inner},
          {"import", import},
          {"type", type}});
  }
  TokenSeq impl;
  emit(impl, "impl $import::FromPrimitive for $type { $methods }",
       {{"import", import}, {"type", type}, {"methods", Piece::of(methods)}});
  return impl;
}

TokenSeq enum_impl(std::string_view trait, const TokenSeq& input, const DeriveItem& item, Piece type,
                   Piece import) {
  const bool chained = item.variants.size() <= kMaxChainedVariants;
  TokenSeq body;
  for (const Variant& variant : item.variants) {
    require_unit_variant(trait, input, item, variant);
    emit(body,
         chained ? "if n == $type::$variant as i64 { Some($type::$variant) } else"
                 : "if n == $type::$variant as i64 { return Some($type::$variant); }",
         {{"type", type}, {"variant", Piece::token(input, variant.name)}});
  }
  emit(body, chained ? "{ None }" : "None", {});
  TokenSeq impl;
  emit(impl,
       "impl $import::FromPrimitive for $type {"
       "    #[allow(trivial_numeric_casts)]"
       "    #[inline]"
       "    fn from_i64($param: i64) -> Option<Self> { $body }"
       "    #[inline]"
       "    fn from_u64(n: u64) -> Option<Self> { Self::from_i64(n as i64) }"
       "}",
       {{"import", import},
        {"type", type},
        {"param", Piece::identifier(item.variants.empty() ? "_" : "n")},
        {"body", Piece::of(body)}});
  return impl;
}

}  // namespace

TokenSeq from_primitive(const TokenSeq& input) {
  return conversion_derive({kTrait, &newtype_impl, &enum_impl}, input);
}

}  // namespace vexo
