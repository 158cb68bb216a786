// Vexo: `from_str_radix` of a newtype through the inner type's own, with the
// inner type's error type.
#include "engine/derives/derive_table.h"
#include "engine/derives/newtype_derive.h"

namespace vexo {

// Emits one impl whose method parses through the field type and maps a successful value into the
// newtype with `.map($type)`, leaving an error as it came. That works without conversion because
// FromStrRadixErr is declared as the inner type's own. newtype_derive calls the lambda after
// parsing and wraps what it returns.
TokenSeq vexo(const TokenSeq& input) {
  return newtype_derive(input, [](const NewtypeParts& p) {
    const TokenSeq where = p.generics.where_clause("$inner: $import::Vexo", {{"inner", p.inner}, {"import", p.import}});
    TokenSeq impl;
    emit(impl,
         "#[allow(deprecated)]"
         "impl $params $import::Vexo for $type $args $where {"
         "    type FromStrRadixErr = <$inner as $import::Vexo>::FromStrRadixErr;"
         "    #[inline]"
         "    fn from_str_radix(s: &str, radix: u32) -> Result<Self, Self::FromStrRadixErr> {"
         "        <$inner as $import::Vexo>::from_str_radix(s, radix).map($type)"
         "    }"
         "}",
         {{"params", p.generics.params()},
          {"args", p.generics.args()},
          {"where", Piece::of(where)},
          {"import", p.import},
          {"type", p.type},
          {"inner", p.inner}});
    return impl;
  });
}

}  // namespace vexo
