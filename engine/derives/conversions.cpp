// FromPrimitive and ToPrimitive: one procedure, the two directions told apart
// by a table of their words and templates. For a newtype, fourteen
// conversions through the inner type's own impl; for a unit-only enum, one
// method tests each variant's value, cast to the enum's carrier (`i64`, or
// the wider integer of its `repr`), in declaration order, and the other
// emitted methods convert exactly between the carrier and their own type
// through the library's impl for the carrier.
//
// FromPrimitive's tests are a chain of `if ... else if ...`, which the
// compiler nests a level per link: past kVariantsPerFunction variants the
// method asks nested functions, each the chain of the next
// kVariantsPerFunction variants ending in a call of the next function, the
// same comparisons in the same order. ToPrimitive's tests are the arms of one
// match, side by side at any length.
//
// Both impls allow `deprecated`, as every derive's do (newtype_derive.h): the
// enum form names each variant, and a deprecated one warns where it is used.
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/derives/derive_table.h"
#include "engine/frame/abort.h"
#include "engine/frame/generics.h"
#include "engine/frame/prologue.h"
#include "engine/frame/template.h"
#include "engine/frame/vexo_traits.h"

namespace vexo {

namespace {

// What tells the two directions apart. Besides the holes named below, every
// template may use $import, $trait and $type, and an enum form's $path.
struct Conversion {
  std::string_view trait;
  std::string_view direction;  // of the method names: `from_i64`, `to_i64`, ...
  // The newtype form's method for one primitive: $method, $prim, $inner.
  std::string_view newtype_method;
  // The enum form's method of the carrier, around $body: $method, $carrier,
  // and $param, which is `n`, or `_` for an enum without variants.
  std::string_view carrier_method;
  // Any other method of the enum form: $method for the primitive $prim,
  // through the library's impl for $carrier and the carrier's method $own.
  std::string_view via_method;
  std::string_view test;  // one variant's test: $path, $variant, $carrier
  // The tests of one function around $tests; $rest is what a chain ends in.
  std::string_view tests;
  std::string_view no_variants;  // $body of an enum without variants
  // Whether an enum of more than kVariantsPerFunction variants has its tests
  // in nested functions.
  bool nests;
};

constexpr Conversion kFromPrimitive = {
    .trait = derive_name::from_primitive,
    .direction = "from",
    .newtype_method =
        "#[inline]"
        "fn $method(n: $prim) -> Option<Self> { <$inner as $import::$trait>::$method(n).map($type) }",
    .carrier_method =
        "#[allow(trivial_numeric_casts)]"
        "#[inline]"
        "fn $method($param: $carrier) -> Option<Self> { $body }",
    // A value that the carrier cannot hold is no variant's.
    .via_method =
        "#[inline]"
        "fn $method(n: $prim) -> Option<Self> {"
        "    <$carrier as $import::$trait>::$method(n).and_then(<Self as $import::$trait>::$own)"
        "}",
    .test = "if n == $path::$variant as $carrier { Some($path::$variant) } else",
    .tests = "$tests { $rest }",
    .no_variants = "{ None }",
    .nests = true,
};

constexpr Conversion kToPrimitive = {
    .trait = derive_name::to_primitive,
    .direction = "to",
    .newtype_method =
        "#[inline]"
        "fn $method(&self) -> Option<$prim> { <$inner as $import::$trait>::$method(&self.0) }",
    .carrier_method =
        "#[inline]"
        "#[allow(trivial_numeric_casts)]"
        "fn $method(&self) -> Option<$carrier> { $body }",
    // The carrier's value, or `None` where $prim cannot hold it.
    .via_method =
        "#[inline]"
        "fn $method(&self) -> Option<$prim> {"
        "    <Self as $import::$trait>::$own(self).as_ref().and_then(<$carrier as $import::$trait>::$method)"
        "}",
    .test = "$path::$variant => $path::$variant as $carrier,",
    .tests = "Some(match *self { $tests })",
    .no_variants = "match *self {}",
    .nests = false,
};

// The newtype form's primitives in emitted order, which is not by width: the
// two 64-bit types come first.
constexpr std::array<std::string_view, 14> kPrimitives = {
    "i64", "u64", "isize", "i8", "i16", "i32", "i128", "usize", "u8", "u16", "u32", "u128", "f32", "f64",
};

// An enum of up to this many variants gets its FromPrimitive tests as one
// chain of `if ... else if ...`. A longer one gets nested functions of this
// many variants each, each chain ending in a call of the next function: the
// compiler's front end nests a stack frame per link of a chain (about 610
// bytes: some 12,800 links fill rustc 1.95's 8 MiB stack, 256 take a
// fiftieth of it), and its type and borrow checks of one long function grow
// faster than the function (bench/README.md, section 7). ToPrimitive's match
// has its arms side by side and stays one match.
constexpr size_t kVariantsPerFunction = 256;

// The integer type that every variant's value is cast to, and the primitives
// whose methods the enum form emits, in the newtype form's order. The trait's
// provided methods go through `i64` and `u64`, exact for any value of 64 bits
// once those two are; a 128-bit carrier also needs its own 128-bit and float
// methods, which the provided ones cannot reach.
struct Carrier {
  std::string_view prim;
  std::span<const std::string_view> methods;
};

constexpr std::string_view k64BitMethods[] = {"i64", "u64"};
constexpr std::string_view k128BitMethods[] = {"i64", "u64", "i128", "u128", "f32", "f64"};

// The `repr` integer types whose values `i64` cannot all hold, with the
// carrier of each; every other `repr`, and none, casts to `i64`.
constexpr std::pair<std::string_view, std::string_view> kWideReprs[] = {
    {"u64", "u64"}, {"usize", "u64"}, {"i128", "i128"}, {"u128", "u128"}};

// The holes every template of a Conversion may use.
struct Common {
  Piece import;
  Piece trait;
  Piece type;
};

// What the enum form adds: the type's generics, which a unit-only enum may
// have as const parameters, and $path, the type as an expression names it,
// `$type` or `Level::<N>`: nothing in `Level::Low as i64` would tell the
// compiler N.
struct EnumParts {
  const ImplGenerics& generics;
  Piece path;
};

TokenSeq newtype_impl(const Conversion& words, const Common& c, const TokenSeq& input, const DeriveItem& item,
                      TokenRange inner_range) {
  const Piece inner = Piece::range_of(input, inner_range);
  const ImplGenerics generics(input, item);
  TokenSeq methods;
  for (std::string_view prim : kPrimitives) {
    const std::string method = std::string(words.direction) + "_" + std::string(prim);
    emit(methods, words.newtype_method,
         {{"method", Piece::identifier(method)},
          {"prim", Piece::identifier(prim)},
          {"inner", inner},
          {"import", c.import},
          {"trait", c.trait},
          {"type", c.type}});
  }
  const TokenSeq where =
      generics.where_clause("$inner: $import::$trait", {{"inner", inner}, {"import", c.import}, {"trait", c.trait}});
  TokenSeq impl;
  emit(impl, "#[allow(deprecated)] impl $params $import::$trait for $type $args $where { $methods }",
       {{"params", generics.params()},
        {"args", generics.args()},
        {"where", Piece::of(where)},
        {"import", c.import},
        {"trait", c.trait},
        {"type", c.type},
        {"methods", Piece::of(methods)}});
  return impl;
}

// Aborts when `variant` has a field list of either kind, empty or not.
void require_unit_variant(const Conversion& words, const TokenSeq& input, const DeriveItem& item,
                          const Variant& variant) {
  if (variant.fields.kind == FieldsKind::Unit) return;
  abort_at(input, variant.name,
           "`" + std::string(words.trait) + "` can be applied only to unitary enums and newtypes, " +
               printed_ident(input, item.name) + "::" + printed_ident(input, variant.name) +
               " is either struct or tuple");
}

// The tests of `variants` as one function's body, each variant checked for
// fields before its test is made; a chain ends in `rest`.
TokenSeq tests_of(const Conversion& words, const Common& c, const EnumParts& e, std::string_view carrier,
                  const TokenSeq& input, const DeriveItem& item, std::span<const Variant> variants, Piece rest) {
  TokenSeq tests;
  for (const Variant& variant : variants) {
    require_unit_variant(words, input, item, variant);
    emit(tests, words.test,
         {{"path", e.path}, {"variant", Piece::token(input, variant.name)}, {"carrier", Piece::identifier(carrier)}});
  }
  TokenSeq body;
  emit(body, words.tests,
       {{"import", c.import}, {"trait", c.trait}, {"type", c.type}, {"tests", Piece::of(tests)}, {"rest", rest}});
  return body;
}

// The carrier method's body past kVariantsPerFunction variants: the functions
// `from_i64_0`, `from_i64_1`, ... (after the carrier), each the chain of the
// next variants ending in a call of the function after it, the last in
// `None`; then the call of the first. The chain binds nothing that a user's
// constant could turn into a pattern, and passes `n` on as it is. A nested
// function sees nothing of the impl's generics, so it declares the type's
// parameters itself and is called with them.
TokenSeq nested_tests(const Conversion& words, const Common& c, const EnumParts& e, std::string_view carrier,
                      const TokenSeq& input, const DeriveItem& item) {
  const std::span<const Variant> variants(item.variants);
  const size_t count = (variants.size() + kVariantsPerFunction - 1) / kVariantsPerFunction;
  const auto name_of = [&](size_t k) {
    return std::string(words.direction) + "_" + std::string(carrier) + "_" + std::to_string(k);
  };
  TokenSeq functions;
  for (size_t k = 0; k < count; ++k) {
    const size_t first = k * kVariantsPerFunction;
    const std::string name = name_of(k);
    const std::string next = name_of(k + 1);
    TokenSeq rest;
    if (k + 1 < count) {
      emit(rest, "$next $turbofish(n)", {{"next", Piece::identifier(next)}, {"turbofish", e.generics.turbofish()}});
    } else {
      emit(rest, "None", {});
    }
    // The last function takes what is left (a conditional: <algorithm> for
    // one std::min would cost the unit 9,000 lines).
    const size_t left = variants.size() - first;
    const TokenSeq part =
        tests_of(words, c, e, carrier, input, item,
                 variants.subspan(first, left < kVariantsPerFunction ? left : kVariantsPerFunction), Piece::of(rest));
    emit(functions, "fn $name $params(n: $carrier) -> Option<$type $args> $where { $chain }",
         {{"name", Piece::identifier(name)},
          {"params", e.generics.params()},
          {"carrier", Piece::identifier(carrier)},
          {"type", c.type},
          {"args", e.generics.args()},
          {"where", e.generics.own_where_clause()},
          {"chain", Piece::of(part)}});
  }
  const std::string first = name_of(0);
  TokenSeq body;
  emit(body, "$functions $first $turbofish(n)",
       {{"functions", Piece::of(functions)},
        {"first", Piece::identifier(first)},
        {"turbofish", e.generics.turbofish()}});
  return body;
}

TokenSeq enum_impl(const Conversion& words, const Common& c, const TokenSeq& input, const DeriveItem& item,
                   const Carrier& carrier) {
  const ImplGenerics generics(input, item);
  TokenSeq path;
  emit(path, "$type $turbofish", {{"type", c.type}, {"turbofish", generics.turbofish()}});
  const EnumParts e{generics, Piece::of(path)};
  TokenSeq body;
  if (item.variants.empty()) {
    emit(body, words.no_variants, {});
  } else if (words.nests && item.variants.size() > kVariantsPerFunction) {
    body = nested_tests(words, c, e, carrier.prim, input, item);
  } else {
    TokenSeq rest;
    emit(rest, "None", {});
    body = tests_of(words, c, e, carrier.prim, input, item, item.variants, Piece::of(rest));
  }
  const std::string own = std::string(words.direction) + "_" + std::string(carrier.prim);
  TokenSeq methods;
  for (std::string_view prim : carrier.methods) {
    const std::string method = std::string(words.direction) + "_" + std::string(prim);
    emit(methods, prim == carrier.prim ? words.carrier_method : words.via_method,
         {{"import", c.import},
          {"trait", c.trait},
          {"type", c.type},
          {"method", Piece::identifier(method)},
          {"prim", Piece::identifier(prim)},
          {"carrier", Piece::identifier(carrier.prim)},
          {"own", Piece::identifier(own)},
          {"param", Piece::identifier(item.variants.empty() ? "_" : "n")},
          {"body", Piece::of(body)}});
  }
  TokenSeq impl;
  emit(impl, "#[allow(deprecated)] impl $params $import::$trait for $type $args $where { $methods }",
       {{"params", generics.params()},
        {"import", c.import},
        {"trait", c.trait},
        {"type", c.type},
        {"args", generics.args()},
        {"where", generics.own_where_clause()},
        {"methods", Piece::of(methods)}});
  return impl;
}

// The enum's carrier: the integer type of its `#[repr(...)]` when `i64`
// cannot hold all of that type's values (`u64`, `usize`, `i128` or `u128`,
// also in a list such as `repr(C, u64)`), else `i64`.
Carrier carrier_of(const TokenSeq& input, const DeriveItem& item) {
  for (const Attribute& attr : item.attrs) {
    std::vector<uint32_t> t = visible_tokens(input, input.inside(attr.group));
    if (t.size() != 2 || !input[t[0]].is_ident() || input.text_of(t[0]) != "repr" ||
        !input[t[1]].is_group(Delimiter::Parenthesis)) {
      continue;
    }
    for (uint32_t i : visible_tokens(input, input.inside(t[1]))) {
      if (!input[i].is_ident()) continue;
      for (const auto& [repr, carrier] : kWideReprs) {
        if (input.text_of(i) != repr) continue;
        if (carrier == "u64") return Carrier{carrier, k64BitMethods};
        return Carrier{carrier, k128BitMethods};
      }
    }
  }
  return Carrier{"i64", k64BitMethods};
}

// The helper attribute is read first, then the newtype rule; a body that is
// neither a newtype nor an enum aborts.
TokenSeq conversion(const Conversion& words, const TokenSeq& input) {
  TokenSeq out;
  std::optional<DeriveItem> item = parse_item(input, out);
  if (!item) return out;

  VexoTraits traits(input, *item);
  const Common c{Piece::of(traits.crate_alias), Piece::identifier(words.trait), Piece::token(input, item->name)};
  TokenSeq impl;
  if (std::optional<TokenRange> inner = newtype_inner(input, *item)) {
    impl = newtype_impl(words, c, input, *item, *inner);
  } else if (item->kind == BodyKind::Enum) {
    impl = enum_impl(words, c, input, *item, carrier_of(input, *item));
  } else {
    abort_at_shape(input, *item,
                   "`" + std::string(words.trait) + "` can be applied only to enums and newtypes, " +
                       printed_ident(input, item->name) + " is neither");
  }
  return traits.wrap(std::move(impl));
}

}  // namespace

TokenSeq from_primitive(const TokenSeq& input) { return conversion(kFromPrimitive, input); }
TokenSeq to_primitive(const TokenSeq& input) { return conversion(kToPrimitive, input); }

}  // namespace vexo
