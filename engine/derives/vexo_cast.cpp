// VexoCast: the generic constructor `from` of a newtype, through the inner
// type's own VexoCast, wrapping a present result.
#include "engine/derives/derive_table.h"
#include "engine/derives/newtype_derive.h"

namespace vexo {

TokenSeq vexo_cast(const TokenSeq& input) {
  return newtype_derive(input, [](const NewtypeParts& p) {
    const TokenSeq where =
        p.generics.where_clause("$inner: $import::VexoCast", {{"inner", p.inner}, {"import", p.import}});
    // The method's own parameter, renamed where the type's parameters or
    // field type would be shadowed by it.
    const Piece source = Piece::identifier(p.generics.fresh_name("T"));
    TokenSeq impl;
    emit(impl,
         "#[allow(deprecated)]"
         "impl $params $import::VexoCast for $type $args $where {"
         "    #[inline]"
         "    fn from<$source: $import::ToPrimitive>(n: $source) -> Option<Self> {"
         "        <$inner as $import::VexoCast>::from(n).map($type)"
         "    }"
         "}",
         {{"params", p.generics.params()},
          {"args", p.generics.args()},
          {"where", Piece::of(where)},
          {"source", source},
          {"import", p.import},
          {"type", p.type},
          {"inner", p.inner}});
    return impl;
  });
}

}  // namespace vexo
