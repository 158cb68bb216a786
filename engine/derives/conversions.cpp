// FromPrimitive and ToPrimitive: one procedure, the two directions told apart
// by a table of their words and templates. For a newtype, fourteen
// conversions through the inner type's own impl; for a unit-only enum, the
// `i64` method tests each variant's `as i64` value in declaration order and
// the `u64` method goes through it.
//
// FromPrimitive's tests are a chain of `if ... else if ...`, which the
// compiler nests a level per link: past kVariantsPerFunction variants its
// `from_i64` asks nested functions in order, each the chain of the next
// kVariantsPerFunction variants, the same comparisons in the same order.
// ToPrimitive's tests are the arms of one match, side by side at any length.
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/derives/derive_table.h"
#include "engine/frame/abort.h"
#include "engine/frame/generics.h"
#include "engine/frame/prologue.h"
#include "engine/frame/template.h"
#include "engine/frame/vexo_traits.h"
#include "engine/syntax/literal.h"

namespace vexo {

namespace {

// What tells the two directions apart. Besides the holes named below, every
// template may use $import, $trait and $type.
struct Conversion {
  std::string_view trait;
  std::string_view direction;  // of the method names: `from_i64`, `to_i64`, ...
  // The newtype form's method for one primitive: $method, $prim, $inner.
  std::string_view newtype_method;
  // The enum form: the `i64` method around $body and the `u64` method through
  // it. $param is `n`, or `_` for an enum without variants.
  std::string_view enum_impl;
  std::string_view test;         // one variant's test: $variant
  std::string_view tests;        // the tests of one function around $tests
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
    .enum_impl =
        "impl $import::$trait for $type {"
        "    #[allow(trivial_numeric_casts)]"
        "    #[inline]"
        "    fn from_i64($param: i64) -> Option<Self> { $body }"
        "    #[inline]"
        "    fn from_u64(n: u64) -> Option<Self> { Self::from_i64(n as i64) }"
        "}",
    .test = "if n == $type::$variant as i64 { Some($type::$variant) } else",
    .tests = "$tests { None }",
    .no_variants = "{ None }",
    .nests = true,
};

constexpr Conversion kToPrimitive = {
    .trait = derive_name::to_primitive,
    .direction = "to",
    .newtype_method =
        "#[inline]"
        "fn $method(&self) -> Option<$prim> { <$inner as $import::$trait>::$method(&self.0) }",
    .enum_impl =
        "impl $import::$trait for $type {"
        "    #[inline]"
        "    #[allow(trivial_numeric_casts)]"
        "    fn to_i64(&self) -> Option<i64> { $body }"
        "    #[inline]"
        "    fn to_u64(&self) -> Option<u64> { self.to_i64().map(|x| x as u64) }"
        "}",
    .test = "$type::$variant => $type::$variant as i64,",
    .tests = "Some(match *self { $tests })",
    .no_variants = "match *self {}",
    .nests = false,
};

// The newtype form's primitives in emitted order, which is not by width: the
// two 64-bit types come first.
constexpr std::array<std::string_view, 14> kPrimitives = {
    "i64", "u64", "isize", "i8", "i16", "i32", "i128", "usize", "u8", "u16", "u32", "u128", "f32", "f64",
};

// An enum of up to this many variants gets `from_i64` as one chain of
// `if ... else if ...`. A longer one gets nested functions of this many
// variants each, asked in order: the compiler's front end nests a stack frame
// per link of a chain (about 610 bytes: some 12,800 links fill rustc 1.95's
// 8 MiB stack, 256 take a fiftieth of it), and its type and borrow checks of
// one long function grow faster than the function (bench/README.md, section
// 7). ToPrimitive's match has its arms side by side and stays one match.
constexpr size_t kVariantsPerFunction = 256;

constexpr std::array<std::string_view, 4> kWideReprs = {"u64", "usize", "i128", "u128"};

// The holes every template of a Conversion may use.
struct Common {
  Piece import;
  Piece trait;
  Piece type;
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
  emit(impl, "impl $params $import::$trait for $type $args $where { $methods }",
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
// fields before its test is made.
TokenSeq tests_of(const Conversion& words, const Common& c, const TokenSeq& input, const DeriveItem& item,
                  std::span<const Variant> variants) {
  TokenSeq tests;
  for (const Variant& variant : variants) {
    require_unit_variant(words, input, item, variant);
    emit(tests, words.test, {{"type", c.type}, {"variant", Piece::token(input, variant.name)}});
  }
  TokenSeq body;
  emit(body, words.tests, {{"import", c.import}, {"trait", c.trait}, {"type", c.type}, {"tests", Piece::of(tests)}});
  return body;
}

// `from_i64`'s body past kVariantsPerFunction variants: the functions
// `from_i64_0`, `from_i64_1`, ..., each the chain of the next variants, then
// their calls in order until one finds the value.
TokenSeq nested_tests(const Conversion& words, const Common& c, const TokenSeq& input, const DeriveItem& item) {
  const std::span<const Variant> variants(item.variants);
  TokenSeq functions;
  TokenSeq calls;
  for (size_t first = 0; first < variants.size(); first += kVariantsPerFunction) {
    const std::string name = std::string(words.direction) + "_i64_" + std::to_string(first / kVariantsPerFunction);
    const size_t count =
        variants.size() - first < kVariantsPerFunction ? variants.size() - first : kVariantsPerFunction;
    const TokenSeq part = tests_of(words, c, input, item, variants.subspan(first, count));
    emit(functions, "fn $name(n: i64) -> Option<$type> { $chain }",
         {{"name", Piece::identifier(name)}, {"type", c.type}, {"chain", Piece::of(part)}});
    emit(calls, "if let Some(found) = $name(n) { return Some(found); }", {{"name", Piece::identifier(name)}});
  }
  TokenSeq body;
  emit(body, "$functions $calls None", {{"functions", Piece::of(functions)}, {"calls", Piece::of(calls)}});
  return body;
}

TokenSeq enum_impl(const Conversion& words, const Common& c, const TokenSeq& input, const DeriveItem& item) {
  TokenSeq body;
  if (item.variants.empty()) {
    emit(body, words.no_variants, {});
  } else if (words.nests && item.variants.size() > kVariantsPerFunction) {
    body = nested_tests(words, c, input, item);
  } else {
    body = tests_of(words, c, input, item, item.variants);
  }
  TokenSeq impl;
  emit(impl, words.enum_impl,
       {{"import", c.import},
        {"trait", c.trait},
        {"type", c.type},
        {"param", Piece::identifier(item.variants.empty() ? "_" : "n")},
        {"body", Piece::of(body)}});
  return impl;
}

// The enum's `#[repr(...)]` integer type when it can hold values outside
// `i64` (`u64`, `usize`, `i128` or `u128`, also in a list such as
// `repr(C, u64)`), else nothing.
std::optional<std::string_view> wide_repr(const TokenSeq& input, const DeriveItem& item) {
  for (const Attribute& attr : item.attrs) {
    std::vector<uint32_t> t = visible_tokens(input, input.inside(attr.group));
    if (t.size() != 2 || !input[t[0]].is_ident() || input.text_of(t[0]) != "repr" ||
        !input[t[1]].is_group(Delimiter::Parenthesis)) {
      continue;
    }
    for (uint32_t i : visible_tokens(input, input.inside(t[1]))) {
      if (!input[i].is_ident()) continue;
      for (std::string_view wide : kWideReprs) {
        if (input.text_of(i) == wide) return wide;
      }
    }
  }
  return std::nullopt;
}

// The enum form converts through each variant's `as i64` value, which for a
// wide `repr` may be cut short. Appends, per variant, a constant that fails
// to compile, naming the variant, when its value is outside `i64`.
void emit_range_checks(TokenSeq& out, const TokenSeq& input, const DeriveItem& item, Piece type,
                       std::string_view repr) {
  // An unsigned value fits when it is at most `i64::MAX`; `as i64` and back
  // would not tell, since `u64::MAX as i64 as u64` is `u64::MAX` again.
  const std::string_view assertion = repr == "i128"
                                         ? "assert!($type::$variant as i128 >= i64::MIN as i128"
                                           "    && $type::$variant as i128 <= i64::MAX as i128, $message)"
                                         : "assert!($type::$variant as $repr <= i64::MAX as $repr, $message)";
  for (const Variant& variant : item.variants) {
    TokenSeq message;
    message.push_literal(LitKind::Str,
                         quote_string_literal("the value of `" + printed_ident(input, item.name) +
                                              "::" + printed_ident(input, variant.name) +
                                              "` is outside `i64`; the conversions of `FromPrimitive` "
                                              "and `ToPrimitive` go through `i64`"),
                         SourceSpan::call_site());
    TokenSeq check;
    emit(check, assertion,
         {{"type", type},
          {"variant", Piece::token(input, variant.name)},
          {"repr", Piece::identifier(repr)},
          {"message", Piece::of(message)}});
    // The invocation itself (`assert`, `!` and its group), not the expression
    // it tests, carries the variant's span: the compiler reports a failed
    // check there. A bare `assert` resolves in every edition at any span.
    for (uint32_t i = 0; i < check.size(); i = check.next(i)) check.tokens[i].span = input[variant.name].span;
    emit(out, "const _: () = $check;", {{"check", Piece::of(check)}});
  }
}

// The helper attribute is read first, then the newtype rule; a body that is
// neither a newtype nor an enum aborts. An enum with a wide `repr` gets its
// range checks after the impl.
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
    impl = enum_impl(words, c, input, *item);
    if (std::optional<std::string_view> repr = wide_repr(input, *item)) {
      emit_range_checks(impl, input, *item, c.type, *repr);
    }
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
