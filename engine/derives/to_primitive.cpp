// ToPrimitive: for a newtype, fourteen conversions through the inner field's
// own impl; for a unit-only enum, `to_i64` as the variant's `as i64` value and
// `to_u64` reinterpreting it as unsigned.
#include <string>

#include "engine/derives/conversion.h"
#include "engine/derives/derive_table.h"

namespace vexo {

namespace {

constexpr std::string_view kTrait = derive_name::to_primitive;

TokenSeq newtype_impl(Piece type, Piece import, Piece inner) {
  TokenSeq methods;
  for (std::string_view prim : kConversionPrimitives) {
    std::string method = "to_" + std::string(prim);
    emit(methods,
         "#[inline]"
         "fn $method(&self) -> Option<$prim> { <$inner as $import::ToPrimitive>::$method(&self.0) }",
         {{"method", Piece::identifier(method)},
          {"prim", Piece::identifier(prim)},
          {"inner", inner},
          {"import", import}});
  }
  TokenSeq impl;
  emit(impl, "impl $import::ToPrimitive for $type { $methods }",
       {{"import", import}, {"type", type}, {"methods", Piece::of(methods)}});
  return impl;
}

TokenSeq enum_impl(std::string_view trait, const TokenSeq& input, const DeriveItem& item, Piece type,
                   Piece import) {
  TokenSeq arms;
  for (const Variant& variant : item.variants) {
    require_unit_variant(trait, input, item, variant);
    emit(arms, "$type::$variant => $type::$variant as i64,",
         {{"type", type}, {"variant", Piece::token(input, variant.name)}});
  }
  TokenSeq conversion;
  if (arms.empty()) {
    // An enum without variants has no value to convert: the match is empty.
    emit(conversion, "match *self {}", {});
  } else {
    emit(conversion, "Some(match *self { $arms })", {{"arms", Piece::of(arms)}});
  }
  TokenSeq impl;
  emit(impl,
       "impl $import::ToPrimitive for $type {"
       "    #[inline]"
       "    #[allow(trivial_numeric_casts)]"
       "    fn to_i64(&self) -> Option<i64> { $conversion }"
       "    #[inline]"
       "    fn to_u64(&self) -> Option<u64> { self.to_i64().map(|x| x as u64) }"
       "}",
       {{"import", import}, {"type", type}, {"conversion", Piece::of(conversion)}});
  return impl;
}

}  // namespace

TokenSeq to_primitive(const TokenSeq& input) {
  return conversion_derive({kTrait, &newtype_impl, &enum_impl}, input);
}

}  // namespace vexo
