#include "engine/derives/conversion.h"

#include <string>

#include "engine/frame/abort.h"

namespace vexo {

void neither_enum_nor_newtype(std::string_view trait, const TokenSeq& input, const DeriveItem& item) {
  abort_with("`" + std::string(trait) + "` can be applied only to enums and newtypes, " +
             printed_ident(input, item.name) + " is neither");
}

void require_unit_variant(std::string_view trait, const TokenSeq& input, const DeriveItem& item,
                          const Variant& variant) {
  if (variant.fields.kind == FieldsKind::Unit) return;
  abort_with("`" + std::string(trait) + "` can be applied only to unitary enums and newtypes, " +
             printed_ident(input, item.name) + "::" + printed_ident(input, variant.name) +
             " is either struct or tuple");
}

}  // namespace vexo
