#include "engine/derives/conversion.h"

#include <string>

#include "engine/frame/abort.h"
#include "engine/frame/prologue.h"
#include "engine/frame/vexo_traits.h"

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

TokenSeq conversion_derive(const ConversionForms& forms, const TokenSeq& input) {
  TokenSeq out;
  std::optional<DeriveItem> item = parse_item(input, out);
  if (!item) return out;

  VexoTraits traits(input, *item);
  Piece type = Piece::token(input, item->name);
  Piece import = Piece::of(traits.crate_alias);
  TokenSeq impl;
  if (std::optional<TokenRange> inner = newtype_inner(*item)) {
    impl = forms.newtype(type, import, Piece::range_of(input, *inner));
  } else if (item->kind == BodyKind::Enum) {
    impl = forms.enumeration(forms.trait, input, *item, type, import);
  } else {
    neither_enum_nor_newtype(forms.trait, input, *item);
  }
  return traits.wrap(forms.trait, input, item->name, std::move(impl));
}

}  // namespace vexo
