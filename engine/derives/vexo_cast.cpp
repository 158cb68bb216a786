// VexoCast: the generic constructor `from` of a newtype, through the inner
// type's own VexoCast, wrapping a present result.
#include "engine/derives/derive_table.h"
#include "engine/derives/newtype_derive.h"

namespace vexo {

TokenSeq vexo_cast(const TokenSeq& input) {
  return newtype_derive(input, [](const NewtypeParts& p) {
    TokenSeq impl;
    emit(impl,
         "impl $import::VexoCast for $type {"
         "    #[inline]"
         "    fn from<T: $import::ToPrimitive>(n: T) -> Option<Self> {"
         "        <$inner as $import::VexoCast>::from(n).map($type)"
         "    }"
         "}",
         {{"import", p.import}, {"type", p.type}, {"inner", p.inner}});
    return impl;
  });
}

}  // namespace vexo
