// Vexo: `from_str_radix` of a newtype through the inner type's own, with the
// inner type's error type.
#include "engine/derives/derive_table.h"
#include "engine/frame/prologue.h"
#include "engine/frame/template.h"
#include "engine/frame/vexo_traits.h"

namespace vexo {

TokenSeq vexo(const TokenSeq& input) {
  TokenSeq out;
  std::optional<DeriveItem> item = parse_item(input, out);
  if (!item) return out;

  Piece inner = Piece::range_of(input, require_newtype(*item));
  VexoTraits traits(input, *item);
  TokenSeq impl;
  emit(impl,
       "impl $import::Vexo for $type {"
       "    type FromStrRadixErr = <$inner as $import::Vexo>::FromStrRadixErr;"
       "    #[inline]"
       "    fn from_str_radix(s: &str, radix: u32) -> Result<Self, Self::FromStrRadixErr> {"
       "        <$inner as $import::Vexo>::from_str_radix(s, radix).map($type)"
       "    }"
       "}",
       {{"import", Piece::of(traits.crate_alias)}, {"type", Piece::token(input, item->name)}, {"inner", inner}});
  return traits.wrap("Vexo", input, item->name, std::move(impl));
}

}  // namespace vexo
