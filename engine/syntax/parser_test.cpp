// The parser as a whole, through its entry: the input's edges, invisible
// groups, nesting depth and arbitrary token sequences. Each grammar area's
// cases are in engine/syntax/parse/, beside the area.
#include "engine/syntax/parser.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "check/support/parse_testing.h"
#include "engine/syntax/lexer.h"
#include "tools/vexo-expand/normalization.h"

namespace vexo::parse_testing {
namespace {

// ---- The input's edges -----------------------------------------------------------

TEST(Parser, EndOfInputAtTheTopLevel) {
  // The last token, or the call site when there is none.
  Parsed p = parse("pub struct S<T>");
  EXPECT_EQ(p.error(), "1:15 unexpected end of input, expected one of `where`, `{`, `(`, `;`");
  EXPECT_EQ(parse("#[a]").error(), "1:2 unexpected end of input, expected one of `struct`, `enum`, `union`");
  EXPECT_EQ(parse("").error(), "call_site unexpected end of input, expected one of `struct`, `enum`, `union`");
}

TEST(Parser, ParsesASubRange) {
  // Only the range counts: tokens around it neither help nor hurt.
  LexResult r = lex("x struct S(u8); y");
  ASSERT_TRUE(r.ok);
  const uint32_t end = r.tokens.size() - 1;
  ParseResult ok = parse_derive_item(r.tokens, TokenRange{1, end});
  ASSERT_TRUE(ok.item.has_value());
  EXPECT_EQ(print(r.tokens, TokenRange{ok.item->name, ok.item->name + 1}), "S");
  ParseResult cut = parse_derive_item(r.tokens, TokenRange{1, 3});
  ASSERT_FALSE(cut.item.has_value());
  ASSERT_EQ(cut.error.entries.size(), 1u);
  EXPECT_EQ(cut.error.entries[0].start, r.tokens[2].span);  // `S`, the last token of the range
}

// ---- Invisible groups ------------------------------------------------------------

TEST(Parser, InvisibleGroupsAreTransparent) {
  struct Case {
    const char* source;
    std::map<std::string, std::string> fragments;
  };
  const Case accepted[] = {
      {"struct S($t);", {{"$t", "Vec<u8>"}}},
      {"$v struct S;", {{"$v", ""}}},
      {"$v struct S($w u8);", {{"$v", "pub(crate)"}, {"$w", "pub"}}},
      {"#[$m] struct S;", {{"$m", "derive(Zero)"}}},
      {"$attrs struct S;", {{"$attrs", "#[a] #[b]"}}},
      {"struct $name<$params>($t) where $pred;",
       {{"$name", "S"}, {"$params", "T: Copy"}, {"$t", "T"}, {"$pred", "T: Clone"}}},
      {"enum E { A = $l, B = $e * 2, C = -$l, D = [0; $e].len() }", {{"$l", "-1"}, {"$e", "1 + 2"}}},
      {"enum E { A = $p, B = $p::C, D = $p { x: 1 }.x }", {{"$p", "a::b"}}},
      {"enum E { A = { $s; $i $b 1 } }", {{"$s", "let x = 1"}, {"$i", "fn f() {}"}, {"$b", "{}"}}},
      {"$item", {{"$item", "#[a] pub struct S(u8);"}}},
      // A fragment is one operand or one type, whatever its own precedence:
      // flattened, these two would be refused (`u8 < b` opens generic
      // arguments; `&dyn A + B` is ambiguous).
      {"enum E { A = $e < b }", {{"$e", "x as u8"}}},
      {"struct S<'a>(&'a $t, *const $t, [$t; 1]);", {{"$t", "dyn Fn() + Send"}}},
      // Groups nested in groups, as when a macro passes a fragment on.
      {"struct S($t);", {{"$t", "$u"}, {"$u", "$w"}, {"$w", "u8"}}},
      {"enum E { A = $e }", {{"$e", "$f"}, {"$f", "1 + 1"}}},
  };
  for (const Case& c : accepted) {
    SCOPED_TRACE(c.source);
    TokenSeq seq = build(c.source, c.fragments);
    ParseResult r = parse_derive_item(seq);
    ASSERT_TRUE(r.item.has_value()) << (r.error.empty() ? "" : r.error.entries[0].message);
    EXPECT_TRUE(well_formed(seq, *r.item));
  }
  // The flattened forms of the two precedence cases are refused.
  EXPECT_FALSE(parse_derive_item(build("enum E { A = x as u8 < b }", {})).item.has_value());
  EXPECT_FALSE(parse_derive_item(build("struct S<'a>(&'a dyn Fn() + Send);", {})).item.has_value());
  // A fragment still has to fit where it stands.
  EXPECT_FALSE(parse_derive_item(build("struct S($t);", {{"$t", "u8 u16"}})).item.has_value());
  EXPECT_FALSE(parse_derive_item(build("$v struct S;", {{"$v", "pub pub"}})).item.has_value());
}

TEST(Parser, AComponentThatIsOneInvisibleGroupIsThatGroup) {
  TokenSeq seq = build("$v struct S { a: $t, b: $t }", {{"$v", "pub(crate)"}, {"$t", "Vec<u8>"}});
  ParseResult r = parse_derive_item(seq);
  ASSERT_TRUE(r.item.has_value());
  const DeriveItem& item = *r.item;
  EXPECT_EQ(print(seq, item.vis), "⟦ pub ( crate ) ⟧");
  EXPECT_TRUE(seq[item.vis.begin].is_group(Delimiter::None));
  EXPECT_EQ(item.vis.end, seq[item.vis.begin].group_end());
  ASSERT_EQ(item.fields.fields.size(), 2u);
  for (const Field& f : item.fields.fields) {
    EXPECT_TRUE(seq[f.ty.begin].is_group(Delimiter::None));
    EXPECT_EQ(f.ty.end, seq[f.ty.begin].group_end());
  }

  // An empty fragment is no visibility.
  TokenSeq empty = build("$v struct S;", {{"$v", ""}});
  ParseResult e = parse_derive_item(empty);
  ASSERT_TRUE(e.item.has_value());
  EXPECT_TRUE(e.item->vis.empty());

  // A discriminant that starts with a fragment runs on at the outer level.
  TokenSeq disc = build("enum E { A = $e * 2 }", {{"$e", "1 + 1"}});
  ParseResult d = parse_derive_item(disc);
  ASSERT_TRUE(d.item.has_value());
  ASSERT_TRUE(d.item->variants[0].discriminant.has_value());
  EXPECT_EQ(print(disc, *d.item->variants[0].discriminant), "⟦ 1 + 1 ⟧ * 2");

  // Nested groups: the outermost one is the component.
  TokenSeq nested = build("struct S($t);", {{"$t", "$u"}, {"$u", "u8"}});
  ParseResult n = parse_derive_item(nested);
  ASSERT_TRUE(n.item.has_value());
  EXPECT_EQ(print(nested, n.item->fields.fields[0].ty), "⟦ ⟦ u8 ⟧ ⟧");

  // A group that holds more than one component is read through; each
  // component's range stays inside it.
  TokenSeq two = build("struct S($list);", {{"$list", "u8, u16"}});
  ParseResult t = parse_derive_item(two);
  ASSERT_TRUE(t.item.has_value());
  ASSERT_EQ(t.item->fields.fields.size(), 2u);
  EXPECT_EQ(print(two, t.item->fields.fields[0].ty), "u8");
  EXPECT_EQ(print(two, t.item->fields.fields[1].ty), "u16");

  // The whole definition in one group, as for an `$item` fragment.
  TokenSeq whole = build("$item", {{"$item", "pub struct S(u8);"}});
  ParseResult w = parse_derive_item(whole);
  ASSERT_TRUE(w.item.has_value());
  EXPECT_EQ(print(whole, w.item->vis), "pub");
  EXPECT_EQ(print(whole, TokenRange{w.item->name, w.item->name + 1}), "S");
}

// ---- Depth -------------------------------------------------------------------------

TEST(Parser, DeepNestingFailsWithoutOverflowingTheStack) {
  constexpr size_t kDeep = 100'000;
  const std::string sources[] = {
      "struct S(" + repeat("Vec<", kDeep) + "u8" + repeat(">", kDeep) + ");",
      "struct S(" + repeat("&", kDeep) + "u8);",
      "struct S(" + repeat("(", kDeep) + "u8" + repeat(")", kDeep) + ");",
      "struct S(" + repeat("[", kDeep) + "u8" + repeat("; 1]", kDeep) + ");",
      "struct S(" + repeat("fn(", kDeep) + repeat(")", kDeep) + ");",
      "struct S<T: " + repeat("Tr<Item: ", kDeep) + "Copy" + repeat(">", kDeep) + ">;",
      "enum E { A = " + repeat("(", kDeep) + "1" + repeat(")", kDeep) + " }",
      "enum E { A = " + repeat("{", kDeep) + "1" + repeat("}", kDeep) + " }",
      "enum E { A = " + repeat("[", kDeep) + "1" + repeat("]", kDeep) + " }",
      "enum E { A = " + repeat("a = ", kDeep) + "1 }",
      "enum E { A = " + repeat("return ", kDeep) + "1 }",
      "enum E { A = " + repeat("|x| ", kDeep) + "1 }",
      "enum E { A = " + repeat("f(", kDeep) + repeat(")", kDeep) + " }",
      "enum E { A = match x { " + repeat("(", kDeep) + "_" + repeat(")", kDeep) + " => 1 } }",
      "enum E { A = match x { " + repeat("&", kDeep) + "_ => 1 } }",
      "enum E { A = { " + repeat("mod m { ", kDeep) + repeat("}", kDeep) + " 1 } }",
      "enum E { A = { use " + repeat("a::{", kDeep) + "b" + repeat("}", kDeep) + "; 1 } }",
  };
  for (const std::string& source : sources) {
    SCOPED_TRACE(source.substr(0, 40));
    Parsed p = parse(source);
    EXPECT_FALSE(p.result.item.has_value());
    ASSERT_EQ(p.result.error.entries.size(), 1u);
    EXPECT_EQ(p.result.error.entries[0].message, kTooDeep);
    EXPECT_TRUE(p.result.too_deep);
  }

  // Nested invisible groups count too: 1,000 of them around a type that
  // would fit alone.
  std::map<std::string, std::string> chain;
  std::string source = "struct S($g0);";
  for (size_t i = 0; i < 1000; ++i) chain["$g" + std::to_string(i)] = "$g" + std::to_string(i + 1);
  chain["$g1000"] = repeat("(", kMaxNesting) + "u8" + repeat(")", kMaxNesting);
  ParseResult g = parse_derive_item(build(source, chain));
  ASSERT_FALSE(g.item.has_value());
  EXPECT_EQ(g.error.entries[0].message, kTooDeep);
}

TEST(Parser, NestingWithinTheLimitIsAccepted) {
  constexpr size_t kNear = kMaxParseDepth - 10;
  const std::string sources[] = {
      "struct S(" + repeat("(", kNear) + "u8" + repeat(")", kNear) + ");",
      "struct S(" + repeat("Vec<", kNear) + "u8" + repeat(">", kNear) + ");",
      "enum E { A = " + repeat("(", kNear) + "1" + repeat(")", kNear) + " }",
      "enum E { A = " + repeat("{", kNear) + "1" + repeat("}", kNear) + " }",
  };
  for (const std::string& source : sources) {
    SCOPED_TRACE(source.substr(0, 40));
    EXPECT_TRUE(parse(source).result.item.has_value()) << parse(source).error();
  }
}

TEST(Parser, LongFlatChainsNeedNoDepth) {
  // Prefix operators, left-associative operators, postfix forms, else-if
  // chains and attribute contents are loops, not recursion.
  constexpr size_t kLong = 100'000;
  const std::string sources[] = {
      "enum E { A = " + repeat("- ", kLong) + "1 }",
      "enum E { A = " + repeat("!", kLong) + "x }",
      "enum E { A = " + repeat("&", kLong) + "x }",
      "enum E { A = 1" + repeat(" + 1", kLong) + " }",
      "enum E { A = x" + repeat(".f()", kLong) + " }",
      "enum E { A = x" + repeat("?", kLong) + " }",
      "enum E { A = if a {}" + repeat(" else if b {}", kLong) + " }",
      "#[a" + repeat("(", kLong) + repeat(")", kLong) + "] struct S;",
      "struct S(m!" + repeat("[", kLong) + repeat("]", kLong) + ");",
      "struct S { " + repeat("a: u8, ", kLong) + "}",
  };
  for (const std::string& source : sources) {
    SCOPED_TRACE(source.substr(0, 40));
    Parsed p = parse(source);
    EXPECT_TRUE(p.result.item.has_value()) << p.error();
  }
}

// ---- Any input ---------------------------------------------------------------------

TEST(Parser, AnyTokenSequenceGivesAnItemOrAnError) {
  // Random sequences over the grammar's tokens, groups balanced; every result
  // is an item with well-formed ranges or at least one error entry with a
  // message and a span from the input.
  const char* const pieces[] = {
      "struct", "enum",  "union", "pub", "crate",  "where", "for", "fn", "impl", "dyn", "const", "let", "if",
      "else",   "match", "as",    "mut", "unsafe", "move",  "S",   "T",  "u8",   "_",   "'a",    "1",   "\"s\"",
      "<",      ">",     ",",     ";",   ":",      "::",    "=",   "==", "=>",   "->",  "+",     "-",   "*",
      "&",      "&&",    "|",     "||",  "!",      "?",     "#",   ".",  "..",   "..=", "@",     "~",   "$x"};
  std::mt19937 rng(20260422);
  for (int round = 0; round < 20000; ++round) {
    std::string source;
    std::vector<char> closers;
    const int length = static_cast<int>(rng() % 24) + 1;
    for (int i = 0; i < length; ++i) {
      const unsigned pick = rng() % 64;
      if (pick < 4) {
        static const char kOpen[] = "({[";
        static const char kClose[] = ")}]";
        source += kOpen[pick % 3];
        closers.push_back(kClose[pick % 3]);
      } else if (pick < 8 && !closers.empty()) {
        source += closers.back();
        closers.pop_back();
      } else {
        source += pieces[rng() % std::size(pieces)];
      }
      source += ' ';
    }
    while (!closers.empty()) {
      source += closers.back();
      closers.pop_back();
    }
    if (round % 2 == 0) source = "struct S(" + source + ");";
    if (round % 4 == 1) source = "enum E { A = " + source + " }";
    LexResult lexed = lex(source);
    if (!lexed.ok) continue;
    ParseResult r = parse_derive_item(lexed.tokens);
    SCOPED_TRACE(source);
    if (r.item) {
      EXPECT_TRUE(r.error.empty());
      EXPECT_TRUE(well_formed(lexed.tokens, *r.item));
    } else {
      ASSERT_FALSE(r.error.empty());
      for (const ErrorEntry& e : r.error.entries) {
        EXPECT_FALSE(e.message.empty());
        EXPECT_TRUE(e.start.is_call_site() || e.start.id < lexed.spans.size());
      }
    }
  }
}

}  // namespace
}  // namespace vexo::parse_testing