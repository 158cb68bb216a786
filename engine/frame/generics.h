// What an impl of the derived type carries of the type's generics:
//
//   impl $params Trait for $type $args $where { ... }
//
// `params` declares the type's parameters without their defaults, `args`
// names them after the type, and `where` holds the type's own predicates and
// the bounds the impl needs of the field type. For a type without parameters
// all of them are empty, so the impl reads as it would without the holes.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/frame/template.h"
#include "engine/syntax/derive_item.h"
#include "engine/syntax/token.h"

namespace vexo {

class ImplGenerics {
 public:
  ImplGenerics(const TokenSeq& input, const DeriveItem& item);

  // Whether the type has parameters.
  bool generic() const { return generic_; }

  Piece params() const { return Piece::of(params_); }        // `<'a, T: Copy, const N: usize>`
  Piece args() const { return Piece::of(args_); }            // `<'a, T, N>`
  Piece turbofish() const { return Piece::of(turbofish_); }  // `::<'a, T, N>`, as an expression path has them

  // The where-clause of an impl that asks nothing more: the type's own
  // predicates, or nothing when it has none.
  Piece own_where_clause() const { return Piece::of(own_where_); }

  // The where-clause of one impl: `where`, the type's own predicates, then
  // `bounds`, a template filled from `holes` (`$inner: $import::Zero`).
  // Empty for a type that is not generic.
  TokenSeq where_clause(std::string_view bounds, std::initializer_list<Hole> holes) const;

  // A name for a type parameter of a method that no identifier of the input
  // spells: `preferred` itself when none does, else `preferred` and the
  // smallest number from 1 on that makes it so. A type that is not generic
  // always gets `preferred`. One pass over the input.
  std::string_view fresh_name(std::string_view preferred);

 private:
  const TokenSeq* input_;
  bool generic_ = false;
  TokenSeq params_;
  TokenSeq args_;
  TokenSeq turbofish_;
  TokenSeq where_;      // `where` and the type's predicates, each followed by `,`
  TokenSeq own_where_;  // the type's where-clause as written, or nothing
  std::string fresh_;
};

}  // namespace vexo
