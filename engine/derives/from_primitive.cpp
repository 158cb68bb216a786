// FromPrimitive: for a newtype, fourteen conversions through the inner type's
// own impl; for a unit-only enum, `from_i64` comparing with each variant's
// `as i64` value in declaration order, and `from_u64` through `from_i64`.
//
// Up to kVariantsPerFunction variants `from_i64` is one `if ... else if ...`
// chain. A longer enum's `from_i64` asks nested functions in order, each the
// chain of the next kVariantsPerFunction variants: the same comparisons in the
// same order, nested no deeper however many variants there are.
#include <algorithm>
#include <span>
#include <string>

#include "engine/derives/conversion.h"
#include "engine/derives/derive_table.h"

namespace vexo {

namespace {

constexpr std::string_view kTrait = derive_name::from_primitive;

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

// `if n == T::V as i64 { Some(T::V) } else ... { None }` over `variants`.
TokenSeq chain(std::string_view trait, const TokenSeq& input, const DeriveItem& item, Piece type,
               std::span<const Variant> variants) {
  TokenSeq chain;
  for (const Variant& variant : variants) {
    require_unit_variant(trait, input, item, variant);
    emit(chain, "if n == $type::$variant as i64 { Some($type::$variant) } else",
         {{"type", type}, {"variant", Piece::token(input, variant.name)}});
  }
  emit(chain, "{ None }", {});
  return chain;
}

TokenSeq enum_impl(std::string_view trait, const TokenSeq& input, const DeriveItem& item, Piece type,
                   Piece import) {
  const std::span<const Variant> variants(item.variants);
  TokenSeq body;
  if (variants.size() <= kVariantsPerFunction) {
    body = chain(trait, input, item, type, variants);
  } else {
    TokenSeq functions;
    TokenSeq calls;
    for (size_t first = 0; first < variants.size(); first += kVariantsPerFunction) {
      const std::string name = "from_i64_" + std::to_string(first / kVariantsPerFunction);
      const size_t count = std::min(kVariantsPerFunction, variants.size() - first);
      const TokenSeq part = chain(trait, input, item, type, variants.subspan(first, count));
      emit(functions, "fn $name(n: i64) -> Option<$type> { $chain }",
           {{"name", Piece::identifier(name)}, {"type", type}, {"chain", Piece::of(part)}});
      emit(calls, "if let Some(found) = $name(n) { return Some(found); }", {{"name", Piece::identifier(name)}});
    }
    emit(body, "$functions $calls None", {{"functions", Piece::of(functions)}, {"calls", Piece::of(calls)}});
  }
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
