// The enum forms of FromPrimitive and ToPrimitive by length. ToPrimitive's
// `to_i64` is one match at any length, its arms side by side. FromPrimitive's
// `from_i64` is one chain up to 256 variants; past that, nested functions of
// 256 variants each, each ending in a call of the next, so that the
// compiler's nesting does not grow with the enum. Under a wide `repr` the
// same forms carry the `repr`'s type.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/derives/derive_table.h"
#include "engine/syntax/lexer.h"
#include "tools/vexo-expand/normalization.h"

namespace vexo {
namespace {

TokenSeq expand_enum(std::string_view derive, size_t variants, std::string_view attrs = "") {
  std::string source = std::string(attrs) + " enum E {";
  for (size_t i = 0; i < variants; ++i) source += " V" + std::to_string(i) + ",";
  source += " }";
  LexResult lexed = lex(source);
  EXPECT_TRUE(lexed.ok) << lexed.error;
  return find_derive(derive)->generator(lexed.tokens);
}

// What a conversion looks like to the compiler. The tokens of a chain are
// flat, but the compiler parses each `else if` inside the `else` before it,
// so a chain of N links nests N levels deep: `longest_run` is the most links
// (or arms of a match) in one function.
struct Shape {
  size_t depth = 0;                    // the deepest nesting of groups
  std::vector<std::string> functions;  // the nested functions, in order
  std::vector<std::string> calls;      // the calls of them, in order
  size_t longest_run = 0;              // the most variants tested in one function
  std::vector<std::string> variants;   // each variant where it is tested, in order
};

Shape shape_of(const TokenSeq& seq, std::string_view prefix) {
  Shape shape;
  std::vector<uint32_t> ends;
  size_t run = 0;
  auto ident = [&](uint32_t i, std::string_view text) { return seq[i].is_ident() && seq.text_of(i) == text; };
  auto nested = [&](uint32_t i) { return seq[i].is_ident() && seq.text_of(i).starts_with(prefix); };
  for (uint32_t i = 0; i < seq.size(); ++i) {
    while (!ends.empty() && ends.back() == i) ends.pop_back();
    if (seq[i].is_group()) {
      ends.push_back(seq[i].group_end());
      shape.depth = std::max(shape.depth, ends.size());
    }
    if (ident(i, "fn") && i + 1 < seq.size() && nested(i + 1)) {
      shape.functions.emplace_back(seq.text_of(i + 1));
      run = 0;
    } else if (nested(i) && !(i > 0 && ident(i - 1, "fn"))) {
      shape.calls.emplace_back(seq.text_of(i));
    }
    // A variant tested: `n == E::V` in FromPrimitive, `E::V =>` in ToPrimitive.
    std::optional<uint32_t> tested;
    if (ident(i, "n") && i + 6 < seq.size() && seq[i + 1].is_punct('=') && seq[i + 2].is_punct('=')) {
      tested = i + 6;
    } else if (ident(i, "E") && i + 5 < seq.size() && seq[i + 3].is_ident() && seq[i + 4].is_punct('=') &&
               seq[i + 5].is_punct('>')) {
      tested = i + 3;
    }
    if (tested) {
      shape.variants.emplace_back(seq.text_of(*tested));
      shape.longest_run = std::max(shape.longest_run, ++run);
    }
  }
  return shape;
}

std::vector<std::string> names(std::string_view prefix, size_t count) {
  std::vector<std::string> out;
  for (size_t i = 0; i < count; ++i) out.push_back(std::string(prefix) + std::to_string(i));
  return out;
}

struct Derive {
  std::string_view name;
  std::string_view prefix;  // of the nested functions
};
constexpr Derive kDerives[] = {{"FromPrimitive", "from_i64_"}, {"ToPrimitive", "to_i64_"}};

// Each function's chain ends in a call of the next one, and the method calls
// the first: the calls, in token order, are 1, 2, ..., count - 1, then 0.
std::vector<std::string> chained_calls(std::string_view prefix, size_t count) {
  std::vector<std::string> calls = names(prefix, count);
  std::rotate(calls.begin(), calls.begin() + 1, calls.end());
  return calls;
}

TEST(ConversionForms, UpTo256VariantsOneExpression) {
  for (const Derive& derive : kDerives) {
    for (size_t variants : {1, 2, 256}) {
      const Shape shape = shape_of(expand_enum(derive.name, variants), derive.prefix);
      EXPECT_TRUE(shape.functions.empty()) << derive.name << " " << variants;
      EXPECT_EQ(shape.longest_run, variants) << derive.name << " " << variants;
      EXPECT_EQ(shape.variants, names("V", variants)) << derive.name << " " << variants;
    }
  }
}

TEST(ConversionForms, FromPrimitivePastThatFunctionsOf256InOrder) {
  const Derive& derive = kDerives[0];
  const size_t depth = shape_of(expand_enum(derive.name, 257), derive.prefix).depth;
  for (size_t variants : {257, 1000, 20000}) {
    const Shape shape = shape_of(expand_enum(derive.name, variants), derive.prefix);
    const size_t functions = (variants + 255) / 256;
    EXPECT_EQ(shape.functions, names(derive.prefix, functions)) << variants;
    EXPECT_EQ(shape.calls, chained_calls(derive.prefix, functions)) << variants;
    EXPECT_EQ(shape.longest_run, 256u) << variants;
    EXPECT_EQ(shape.variants, names("V", variants)) << variants;
    EXPECT_EQ(shape.depth, depth) << variants;
  }
}

TEST(ConversionForms, ToPrimitiveIsOneMatchAtAnyLength) {
  const Derive& derive = kDerives[1];
  const size_t depth = shape_of(expand_enum(derive.name, 1), derive.prefix).depth;
  for (size_t variants : {257, 1000, 20000}) {
    const Shape shape = shape_of(expand_enum(derive.name, variants), derive.prefix);
    EXPECT_TRUE(shape.functions.empty()) << variants;
    EXPECT_EQ(shape.longest_run, variants) << variants;
    EXPECT_EQ(shape.variants, names("V", variants)) << variants;
    EXPECT_EQ(shape.depth, depth) << variants;
  }
}

TEST(ConversionForms, AWideReprCarriesTheChainInItsType) {
  // `repr(usize)` carries `u64`; the `i64` method then goes through it.
  for (std::string_view repr : {"#[repr(u64)]", "#[repr(C, usize)]"}) {
    const Shape shape = shape_of(expand_enum("FromPrimitive", 600, repr), "from_u64_");
    EXPECT_EQ(shape.functions, names("from_u64_", 3)) << repr;
    EXPECT_EQ(shape.calls, chained_calls("from_u64_", 3)) << repr;
    EXPECT_EQ(shape.variants, names("V", 600)) << repr;
  }
  const Shape shape = shape_of(expand_enum("FromPrimitive", 257, "#[repr(i128)]"), "from_i128_");
  EXPECT_EQ(shape.functions, names("from_i128_", 2));
  EXPECT_EQ(shape.variants, names("V", 257));
}

// A user's constant in scope turns a binding of the same name into a pattern,
// so the enum forms bind nothing but the parameter `n`: no `let`, no closure,
// no `if let`, and every function's parameter is `n`, `_` or `&self`.
TEST(ConversionForms, TheEnumFormsBindOnlyTheirParameter) {
  for (const Derive& derive : kDerives) {
    for (std::string_view repr : {"", "#[repr(u64)]", "#[repr(i128)]", "#[repr(u128)]"}) {
      for (size_t variants : {0, 3, 600}) {
        const TokenSeq out = expand_enum(derive.name, variants, repr);
        const std::string context = std::string(derive.name) + " " + std::string(repr) + " " + std::to_string(variants);
        for (uint32_t i = 0; i < out.size(); ++i) {
          EXPECT_FALSE(out[i].is_ident() && out.text_of(i) == "let") << context;
          EXPECT_FALSE(out[i].is_punct('|')) << context;
          if (!(out[i].is_ident() && out.text_of(i) == "fn")) continue;
          ASSERT_TRUE(i + 2 < out.size() && out[i + 2].is_group(Delimiter::Parenthesis)) << context;
          const uint32_t first = i + 3;
          const bool self_ref = out[first].is_punct('&') && out.text_of(first + 1) == "self";
          const bool named = out.text_of(first) == "n" || out.text_of(first) == "_";
          EXPECT_TRUE(self_ref || named) << context << ": fn " << out.text_of(i + 1);
        }
      }
    }
  }
}

}  // namespace
}  // namespace vexo
