// Float: 57 methods of a newtype, each through the inner type's own impl. One
// table of method, parameters, result and body form drives one template per
// body form.
#include <array>
#include <string>
#include <string_view>

#include "engine/derives/derive_table.h"
#include "engine/derives/newtype_derive.h"

namespace vexo {

namespace {

// For each row of kMethods, float_ first emits the inner type's method path into a short token
// sequence, then joins the row's signature and its body form into one template string and emits
// that with the path as `$call`. The finished methods gather in one sequence, which goes into the
// impl last, beside the generics and the where-clause. newtype_derive parses the input and
// supplies the parts beforehand, and wraps the returned impl afterwards. The body form decides how
// `self` is unwrapped and whether the result is wrapped in the newtype again.
enum class Body { Constant, Unary, Plain, TwoArgument, Fused, IntegerPower, Pair };

// The body of each form; `$call` is the inner type's method path.
constexpr std::string_view body_template(Body body) {
  // clang-format off
  switch (body) {
    case Body::Constant: return "$type($call())";
    case Body::Unary: return "$type($call(self.0))";
    // The result is not `Self` but a bool, an FpCategory or a tuple of integers, so it is returned
    // without the `$type(...)` wrapper, which would not type-check.
    case Body::Plain: return "$call(self.0)";
    // Rows name their second parameter differently, so it is filled in from Method::arg: `powf`
    // gives `$type($call(self.0, n.0))` and `log` gives `$type($call(self.0, base.0))`.
    case Body::TwoArgument: return "$type($call(self.0, $arg.0))";
    // `a` and `b` are fixed here, so a row of this form must use these names in its params.
    case Body::Fused: return "$type($call(self.0, a.0, b.0))";
    // `n` is a plain i32 and is passed as it is; the `n` of `powf` is a `Self` and needs `.0`,
    // hence the other form.
    case Body::IntegerPower: return "$type($call(self.0, n))";
    // The inner call returns two bare values, each of which needs its own wrapper. The two
    // statements are valid as a body because float_ puts braces around it.
    case Body::Pair: return "let (x, y) = $call(self.0); ($type(x), $type(y))";
  }
  // clang-format on
  return {};
}

struct Method {
  std::string_view name;
  // Pasted into the template as written, parentheses included; the names in it must match those
  // the body form uses.
  std::string_view params;
  std::string_view result;
  Body body;
  std::string_view arg = {};  // the second parameter of the two-argument form
};

constexpr std::string_view kNone = "()";
constexpr std::string_view kSelf = "(self)";

// In emitted order.
constexpr std::array<Method, 57> kMethods = {{
    {"nan", kNone, "Self", Body::Constant},
    {"infinity", kNone, "Self", Body::Constant},
    {"neg_infinity", kNone, "Self", Body::Constant},
    {"neg_zero", kNone, "Self", Body::Constant},
    {"min_value", kNone, "Self", Body::Constant},
    {"min_positive_value", kNone, "Self", Body::Constant},
    {"max_value", kNone, "Self", Body::Constant},
    {"is_nan", kSelf, "bool", Body::Plain},
    {"is_infinite", kSelf, "bool", Body::Plain},
    {"is_finite", kSelf, "bool", Body::Plain},
    {"is_normal", kSelf, "bool", Body::Plain},
    {"classify", kSelf, "::std::num::FpCategory", Body::Plain},
    {"floor", kSelf, "Self", Body::Unary},
    {"ceil", kSelf, "Self", Body::Unary},
    {"round", kSelf, "Self", Body::Unary},
    {"trunc", kSelf, "Self", Body::Unary},
    {"fract", kSelf, "Self", Body::Unary},
    {"abs", kSelf, "Self", Body::Unary},
    {"signum", kSelf, "Self", Body::Unary},
    {"is_sign_positive", kSelf, "bool", Body::Plain},
    {"is_sign_negative", kSelf, "bool", Body::Plain},
    {"mul_add", "(self, a: Self, b: Self)", "Self", Body::Fused},
    {"recip", kSelf, "Self", Body::Unary},
    {"powi", "(self, n: i32)", "Self", Body::IntegerPower},
    {"powf", "(self, n: Self)", "Self", Body::TwoArgument, "n"},
    {"sqrt", kSelf, "Self", Body::Unary},
    {"exp", kSelf, "Self", Body::Unary},
    {"exp2", kSelf, "Self", Body::Unary},
    {"ln", kSelf, "Self", Body::Unary},
    {"log", "(self, base: Self)", "Self", Body::TwoArgument, "base"},
    {"log2", kSelf, "Self", Body::Unary},
    {"log10", kSelf, "Self", Body::Unary},
    {"max", "(self, other: Self)", "Self", Body::TwoArgument, "other"},
    {"min", "(self, other: Self)", "Self", Body::TwoArgument, "other"},
    {"abs_sub", "(self, other: Self)", "Self", Body::TwoArgument, "other"},
    {"cbrt", kSelf, "Self", Body::Unary},
    {"hypot", "(self, other: Self)", "Self", Body::TwoArgument, "other"},
    {"sin", kSelf, "Self", Body::Unary},
    {"cos", kSelf, "Self", Body::Unary},
    {"tan", kSelf, "Self", Body::Unary},
    {"asin", kSelf, "Self", Body::Unary},
    {"acos", kSelf, "Self", Body::Unary},
    {"atan", kSelf, "Self", Body::Unary},
    {"atan2", "(self, other: Self)", "Self", Body::TwoArgument, "other"},
    {"sin_cos", kSelf, "(Self, Self)", Body::Pair},
    {"exp_m1", kSelf, "Self", Body::Unary},
    {"ln_1p", kSelf, "Self", Body::Unary},
    {"sinh", kSelf, "Self", Body::Unary},
    {"cosh", kSelf, "Self", Body::Unary},
    {"tanh", kSelf, "Self", Body::Unary},
    {"asinh", kSelf, "Self", Body::Unary},
    {"acosh", kSelf, "Self", Body::Unary},
    {"atanh", kSelf, "Self", Body::Unary},
    {"integer_decode", kSelf, "(u64, i16, i8)", Body::Plain},
    {"epsilon", kNone, "Self", Body::Constant},
    {"to_degrees", kSelf, "Self", Body::Unary},
    {"to_radians", kSelf, "Self", Body::Unary},
}};
// With fewer than 57 initializers the array would still compile, its last rows value-initialized
// with empty names; this check turns that into a compile error. More than 57 would not compile
// anyway.
static_assert(
    [] {
      for (const Method& m : kMethods) {
        if (m.name.empty()) return false;
      }
      return true;
    }(),
    "every one of the 57 rows is filled in");

}  // namespace

// `float` is a keyword of C++, hence the underscore.
TokenSeq float_(const TokenSeq& input) {
  return newtype_derive(input, [](const NewtypeParts& p) {
    TokenSeq methods;
    std::string tmpl;
    for (const Method& m : kMethods) {
      // Built anew for each row, then spliced into the method as ready tokens, so the body
      // templates need only `$call`.
      TokenSeq call;
      emit(call, "<$inner as $import::Float>::$method",
           {{"inner", p.inner}, {"import", p.import}, {"method", Piece::identifier(m.name)}});
      // #[inline] fn $method $params -> $result { $body }
      tmpl.assign("#[inline] fn $method ").append(m.params).append(" -> ").append(m.result);
      tmpl.append(" { ").append(body_template(m.body)).append(" }");
      // `arg` is passed for every row, but only the two-argument template mentions `$arg`; the
      // other rows leave it empty.
      emit(methods, tmpl,
           {{"method", Piece::identifier(m.name)},
            {"type", p.type},
            {"call", Piece::of(call)},
            {"arg", Piece::identifier(m.arg)}});
    }
    const TokenSeq where =
        p.generics.where_clause("$inner: $import::Float", {{"inner", p.inner}, {"import", p.import}});
    TokenSeq impl;
    emit(impl, "#[allow(deprecated)] impl $params $import::Float for $type $args $where { $methods }",
         {{"params", p.generics.params()},
          {"args", p.generics.args()},
          {"where", Piece::of(where)},
          {"import", p.import},
          {"type", p.type},
          {"methods", Piece::of(methods)}});
    return impl;
  });
}

}  // namespace vexo
