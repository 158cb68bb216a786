// ToPrimitive: for a newtype, fourteen conversions through the inner field's
// own impl; for a unit-only enum, `to_i64` as the variant's `as i64` value and
// `to_u64` reinterpreting it as unsigned.
//
// Up to kVariantsPerFunction variants `to_i64` is one `match`. A longer
// enum's `to_i64` asks nested functions in order, each a `match` of the next
// kVariantsPerFunction variants that gives `None` for any other: the compiler
// checks a match in time that grows with its arms times the enum's variants.
#include <algorithm>
#include <span>
#include <string>

#include "engine/derives/conversion.h"
#include "engine/derives/derive_table.h"

namespace vexo {

namespace {

constexpr std::string_view kTrait = "ToPrimitive";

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
  const std::span<const Variant> variants(item.variants);
  TokenSeq conversion;
  if (variants.empty()) {
    // An enum without variants has no value to convert: the match is empty.
    emit(conversion, "match *self {}", {});
  } else if (variants.size() <= kVariantsPerFunction) {
    TokenSeq arms;
    for (const Variant& variant : variants) {
      require_unit_variant(trait, input, item, variant);
      emit(arms, "$type::$variant => $type::$variant as i64,",
           {{"type", type}, {"variant", Piece::token(input, variant.name)}});
    }
    emit(conversion, "Some(match *self { $arms })", {{"arms", Piece::of(arms)}});
  } else {
    TokenSeq functions;
    TokenSeq calls;
    for (size_t first = 0; first < variants.size(); first += kVariantsPerFunction) {
      const std::string name = "to_i64_" + std::to_string(first / kVariantsPerFunction);
      const size_t count = std::min(kVariantsPerFunction, variants.size() - first);
      TokenSeq arms;
      for (const Variant& variant : variants.subspan(first, count)) {
        require_unit_variant(trait, input, item, variant);
        emit(arms, "$type::$variant => Some($type::$variant as i64),",
             {{"type", type}, {"variant", Piece::token(input, variant.name)}});
      }
      emit(functions, "fn $name(this: &$type) -> Option<i64> { match *this { $arms _ => None } }",
           {{"name", Piece::identifier(name)}, {"type", type}, {"arms", Piece::of(arms)}});
      emit(calls, "if let Some(value) = $name(self) { return Some(value); }", {{"name", Piece::identifier(name)}});
    }
    emit(conversion, "$functions $calls None", {{"functions", Piece::of(functions)}, {"calls", Piece::of(calls)}});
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
