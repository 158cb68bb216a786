// VexoOps: the five core arithmetic operators for a newtype, each through the
// inner type's operator. It names nothing of vexo_traits, reads no attribute
// and is returned unwrapped. Each impl allows `deprecated`, as every derive's
// does (newtype_derive.h).
#include <array>
#include <string_view>

#include "engine/derives/derive_table.h"
#include "engine/frame/generics.h"
#include "engine/frame/prologue.h"
#include "engine/frame/template.h"

namespace vexo {

namespace {

struct Operator {
  std::string_view trait;
  std::string_view method;
};

// In emitted order.
constexpr std::array<Operator, 5> kOperators = {{
    {"Add", "add"},
    {"Sub", "sub"},
    {"Mul", "mul"},
    {"Div", "div"},
    {"Rem", "rem"},
}};

}  // namespace

TokenSeq vexo_ops(const TokenSeq& input) {
  TokenSeq out;
  std::optional<DeriveItem> item = parse_item(input, out);
  if (!item) return out;

  Piece inner = Piece::range_of(input, require_newtype(input, *item));
  Piece type = Piece::token(input, item->name);
  const ImplGenerics generics(input, *item);
  for (const Operator& op : kOperators) {
    const Piece trait = Piece::identifier(op.trait);
    const TokenSeq where =
        generics.where_clause("$inner: ::core::ops::$op<Output = $inner>", {{"inner", inner}, {"op", trait}});
    emit(out,
         "#[allow(deprecated)]"
         "impl $params ::core::ops::$op for $type $args $where {"
         "    type Output = Self;"
         "    #[inline]"
         "    fn $opmethod(self, other: Self) -> Self {"
         "        $type(<$inner as ::core::ops::$op>::$opmethod(self.0, other.0))"
         "    }"
         "}",
         {{"params", generics.params()},
          {"args", generics.args()},
          {"where", Piece::of(where)},
          {"op", trait},
          {"opmethod", Piece::identifier(op.method)},
          {"type", type},
          {"inner", inner}});
  }
  return out;
}

}  // namespace vexo
