// Zero and One: one procedure, with the words of the identity exchanged. The
// constructor wraps the inner type's identity; the predicate asks the inner
// value.
#include <string_view>

#include "engine/derives/derive_table.h"
#include "engine/derives/newtype_derive.h"

namespace vexo {

namespace {

// One impl template is filled with the three words of an Identity, so zero and one differ only in
// the constant they pass. newtype_derive supplies the type, crate alias, field type and generics,
// then wraps the result. With kZero the constructor body becomes `$type(<$inner as
// $import::Zero>::zero())`.
struct Identity {
  std::string_view trait;
  std::string_view constructor;
  std::string_view predicate;
};

// The trait word is the derive's row name, so both must stay equal; the other two words are
// declared in the impl and also called on the inner type.
constexpr Identity kZero = {derive_name::zero, "zero", "is_zero"};
constexpr Identity kOne = {derive_name::one, "one", "is_one"};

TokenSeq identity(const Identity& words, const TokenSeq& input) {
  // Capturing `words` by reference is sound because newtype_derive runs the lambda before it
  // returns.
  return newtype_derive(input, [&](const NewtypeParts& p) {
    const Piece trait = Piece::identifier(words.trait);
    const TokenSeq where = p.generics.where_clause("$inner: $import::$trait",
                                                   {{"inner", p.inner}, {"import", p.import}, {"trait", trait}});
    TokenSeq impl;
    emit(impl,
         "#[allow(deprecated)]"
         "impl $params $import::$trait for $type $args $where {"
         "    #[inline]"
         "    fn $constructor() -> Self { $type(<$inner as $import::$trait>::$constructor()) }"
         "    #[inline]"
         "    fn $predicate(&self) -> bool { <$inner as $import::$trait>::$predicate(&self.0) }"
         "}",
         {{"params", p.generics.params()},
          {"args", p.generics.args()},
          {"where", Piece::of(where)},
          {"import", p.import},
          {"trait", trait},
          {"constructor", Piece::identifier(words.constructor)},
          {"predicate", Piece::identifier(words.predicate)},
          {"type", p.type},
          {"inner", p.inner}});
    return impl;
  });
}

}  // namespace

TokenSeq zero(const TokenSeq& input) { return identity(kZero, input); }
TokenSeq one(const TokenSeq& input) { return identity(kOne, input); }

}  // namespace vexo
