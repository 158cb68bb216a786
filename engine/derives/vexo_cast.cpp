// VexoCast: the generic constructor `from` of a newtype, through the inner
// type's own VexoCast, wrapping a present result.
#include "engine/derives/derive_table.h"
#include "engine/frame/prologue.h"
#include "engine/frame/template.h"
#include "engine/frame/vexo_traits.h"

namespace vexo {

TokenSeq vexo_cast(const TokenSeq& input) {
  TokenSeq out;
  std::optional<DeriveItem> item = parse_item(input, out);
  if (!item) return out;

  Piece inner = Piece::range_of(input, require_newtype(*item));
  VexoTraits traits(input, *item);
  Piece type = Piece::token(input, item->name);
  TokenSeq impl;
  emit(impl,
       "impl $import::VexoCast for $type {"
       "    #[inline]"
       "    fn from<T: $import::ToPrimitive>(n: T) -> Option<Self> {"
       "        <$inner as $import::VexoCast>::from(n).map($type)"
       "    }"
       "}",
       {{"import", Piece::of(traits.crate_alias)}, {"type", type}, {"inner", inner}});
  return traits.wrap("VexoCast", input, item->name, std::move(impl));
}

}  // namespace vexo
