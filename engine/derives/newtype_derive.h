// The frame of the derives that serve nothing but newtypes and name the
// trait library: parse, the newtype rule, then the helper attribute, then the
// generator's impl, wrapped. The newtype rule comes first, so a refused shape
// is reported before any fault in the helper attribute.
//
// Every impl a generator emits carries `#[allow(deprecated)]`: it names the
// type and the field type with the user's spans, and a `#[deprecated]` on
// either should warn where the user wrote it, not again at the derive.
#pragma once

#include <optional>
#include <string_view>

#include "engine/frame/generics.h"
#include "engine/frame/prologue.h"
#include "engine/frame/template.h"
#include "engine/frame/vexo_traits.h"

namespace vexo {

struct NewtypeParts {
  Piece type;              // $type: the type's identifier as written
  Piece import;            // $import: the crate alias
  Piece inner;             // $inner: the field's type tokens
  ImplGenerics& generics;  // $params, $args and the where-clause of the impl
};

// `build` makes the impl from the parts.
template <class Build>
TokenSeq newtype_derive(const TokenSeq& input, Build build) {
  TokenSeq out;
  std::optional<DeriveItem> item = parse_item(input, out);
  if (!item) return out;

  Piece inner = Piece::range_of(input, require_newtype(input, *item));
  VexoTraits traits(input, *item);
  ImplGenerics generics(input, *item);
  TokenSeq impl = build(NewtypeParts{Piece::token(input, item->name), Piece::of(traits.crate_alias), inner, generics});
  return traits.wrap(std::move(impl));
}

}  // namespace vexo
