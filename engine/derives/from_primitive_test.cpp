// The two forms of an enum's `from_i64`: one `if ... else if ...` chain up to
// 256 variants; above that, separate `if` statements that return, nested no
// deeper however many variants there are. Both compare in declaration order.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ffi/boundary.h"
#include "engine/syntax/lexer.h"

namespace vexo {
namespace {

TokenSeq from_primitive_of_enum(size_t variants) {
  std::string source = "enum E {";
  for (size_t i = 0; i < variants; ++i) source += " V" + std::to_string(i) + ",";
  source += " }";
  LexResult lexed = lex(source);
  EXPECT_TRUE(lexed.ok) << lexed.error;
  Expansion expansion = expand("FromPrimitive", lexed.tokens);
  EXPECT_EQ(expansion.status, Expansion::Status::Ok) << expansion.message;
  return std::move(expansion.tokens);
}

// The tokens of a chain are flat, but the compiler parses each `else if` as
// nested in the `else` before it: a chain of N links is N levels deep.
struct Shape {
  size_t depth = 0;    // the deepest nesting of groups
  size_t elses = 0;    // `else` identifiers, one per link of a chain
  size_t returns = 0;  // `return` identifiers
  std::vector<std::string> compared;  // the variant of each `n == E::V`, in order
};

Shape shape_of(const TokenSeq& seq) {
  Shape shape;
  std::vector<uint32_t> ends;
  auto ident = [&](uint32_t i, std::string_view text) { return seq[i].is_ident() && seq.text_of(i) == text; };
  for (uint32_t i = 0; i < seq.size(); ++i) {
    while (!ends.empty() && ends.back() == i) ends.pop_back();
    if (seq[i].is_group()) {
      ends.push_back(seq[i].group_end());
      shape.depth = std::max(shape.depth, ends.size());
    }
    shape.elses += ident(i, "else");
    shape.returns += ident(i, "return");
    if (ident(i, "n") && i + 6 < seq.size() && seq[i + 1].is_punct('=') && seq[i + 2].is_punct('=')) {
      shape.compared.emplace_back(seq.text_of(i + 6));
    }
  }
  return shape;
}

std::vector<std::string> names(size_t variants) {
  std::vector<std::string> out;
  for (size_t i = 0; i < variants; ++i) out.push_back("V" + std::to_string(i));
  return out;
}

TEST(FromPrimitiveForms, UpTo256VariantsOneChain) {
  for (size_t variants : {1, 2, 256}) {
    const Shape shape = shape_of(from_primitive_of_enum(variants));
    EXPECT_EQ(shape.elses, variants) << variants;
    EXPECT_EQ(shape.returns, 0u) << variants;
    EXPECT_EQ(shape.compared, names(variants)) << variants;
  }
}

TEST(FromPrimitiveForms, AboveThatFlatStatementsOfEqualDepth) {
  const size_t flat_depth = shape_of(from_primitive_of_enum(257)).depth;
  EXPECT_LT(flat_depth, 10u);
  for (size_t variants : {257, 1000, 20000}) {
    const Shape shape = shape_of(from_primitive_of_enum(variants));
    EXPECT_EQ(shape.depth, flat_depth) << variants;
    EXPECT_EQ(shape.elses, 0u) << variants;
    EXPECT_EQ(shape.returns, variants) << variants;
    EXPECT_EQ(shape.compared, names(variants)) << variants;
  }
}

}  // namespace
}  // namespace vexo
