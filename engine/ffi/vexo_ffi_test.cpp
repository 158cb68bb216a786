#include "engine/ffi/vexo_ffi.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "check/support/token_notation.h"
#include "engine/ffi/wire_rules.h"
#include "engine/syntax/lexer.h"
#include "engine/syntax/token.h"
#include "tools/vexo-expand/normalization.h"

namespace {

struct OutputFree {
  void operator()(vexo_output* output) const { vexo_output_free(output); }
};
using Output = std::unique_ptr<vexo_output, OutputFree>;

Output expand(std::string_view derive, const std::vector<vexo_token>& tokens, std::string_view text) {
  return Output(vexo_expand(derive.data(), derive.size(), tokens.empty() ? nullptr : tokens.data(), tokens.size(),
                            text.empty() ? nullptr : text.data(), text.size()));
}

// Runs a derive on lexed source; the lexer's records are wire records.
Output expand_source(std::string_view derive, const vexo::TokenSeq& input) {
  std::vector<vexo_token> records(input.size());
  std::memcpy(records.data(), static_cast<const void*>(input.tokens.data()), records.size() * sizeof(vexo_token));
  return expand(derive, records, input.text);
}

std::string_view message_of(const vexo_output& out) { return {out.message, out.message_len}; }
std::string_view text_of(const vexo_output& out, const vexo_token& t) { return {out.text + t.a, t.b}; }

vexo_token rec(uint8_t kind, uint8_t sub, uint32_t a, uint32_t b, uint16_t pad = 0) {
  return vexo_token{kind, sub, pad, 0, a, b};
}
vexo_token ident(uint32_t a, uint32_t b) { return rec(0, 0, a, b); }
vexo_token group(uint32_t end) { return rec(3, 0, end, 0); }

TEST(VexoFfiTest, RefusesMalformedBuffers) {
  struct Case {
    std::string_view name;
    std::vector<vexo_token> tokens;
    std::string_view text = "Ab1";
    std::string_view derive = "FromPrimitive";
    // Every piece must appear in the message.
    std::vector<std::string_view> message;
  };
  const Case cases[] = {
      {.name = "kind 4", .tokens = {ident(0, 1), rec(4, 0, 0, 0)}, .message = {"record 1", "kind 4"}},
      {.name = "pad set", .tokens = {rec(0, 0, 0, 1, 7)}, .message = {"record 0", "pad is 7"}},
      {.name = "punct letter", .tokens = {rec(1, 0, 'A', 0)}, .message = {"record 0", "0x41"}},
      // 0x13D would read as `=` if the character were truncated to a byte.
      {.name = "punct above ASCII", .tokens = {rec(1, 0, 0x13D, 0)}, .message = {"record 0", "0x13D"}},
      {.name = "punct paren", .tokens = {rec(1, 0, '(', 0)}, .message = {"record 0", "0x28"}},
      {.name = "punct NUL", .tokens = {rec(1, 0, 0, 0)}, .message = {"record 0", "punctuation character 0x0"}},
      {.name = "punct spacing 2", .tokens = {rec(1, 2, '=', 0)}, .message = {"record 0", "spacing 2"}},
      {.name = "punct b set", .tokens = {rec(1, 0, '=', 1)}, .message = {"record 0", "b 1"}},
      {.name = "group end past the buffer",
       .tokens = {ident(0, 1), group(5), ident(0, 1)},
       .message = {"record 1", "group end 5", "of its enclosing buffer"}},
      {.name = "group end overlapping its parent",
       .tokens = {group(3), group(4), ident(0, 1), ident(0, 1)},
       .message = {"record 1", "group end 4 passes the end 3 of its enclosing group"}},
      {.name = "group ending at itself", .tokens = {group(0)}, .message = {"record 0", "not past the group"}},
      {.name = "group ending before itself",
       .tokens = {ident(0, 1), group(1)},
       .message = {"record 1", "not past the group"}},
      {.name = "group delimiter 4", .tokens = {rec(3, 4, 1, 0)}, .message = {"record 0", "delimiter 4"}},
      {.name = "text past the end", .tokens = {ident(2, 5)}, .message = {"record 0", "text 2+5", "3 bytes"}},
      {.name = "text offset past the end", .tokens = {ident(4, 0)}, .message = {"record 0", "text 4+0"}},
      // Added in 32 bits, 0xFFFFFFFF + 2 would wrap to 1 and look in range.
      {.name = "offset plus length overflows",
       .tokens = {ident(0xFFFF'FFFF, 2)},
       .message = {"record 0", "text 4294967295+2"}},
      {.name = "empty identifier", .tokens = {ident(1, 0)}, .message = {"record 0", "empty identifier"}},
      {.name = "raw flag 2", .tokens = {rec(0, 2, 0, 1)}, .message = {"record 0", "raw flag 2"}},
      {.name = "identifier with a stray continuation byte",
       .tokens = {ident(0, 2)},
       .text = "a\x80",
       .message = {"record 0", "identifier text is not valid UTF-8"}},
      {.name = "overlong identifier",
       .tokens = {ident(0, 2)},
       .text = "\xC0\xAF",
       .message = {"record 0", "not valid UTF-8"}},
      {.name = "surrogate identifier",
       .tokens = {ident(0, 3)},
       .text = "\xED\xA0\x80",
       .message = {"record 0", "not valid UTF-8"}},
      {.name = "truncated sequence identifier",
       .tokens = {ident(0, 2)},
       .text = "\xE2\x82",
       .message = {"record 0", "not valid UTF-8"}},
      {.name = "literal that is an identifier",
       .tokens = {ident(0, 1), rec(2, 0, 0, 2)},
       .message = {"record 1", "literal text `Ab` is not one literal"}},
      {.name = "literal of two literals",
       .tokens = {rec(2, 0, 0, 3)},
       .text = "1 2",
       .message = {"record 0", "`1 2` is not one literal"}},
      {.name = "empty literal", .tokens = {rec(2, 0, 0, 0)}, .message = {"record 0", "is not one literal"}},
      {.name = "unknown derive", .tokens = {}, .derive = "Frobnicate", .message = {"Frobnicate"}},
      {.name = "derive name not UTF-8", .tokens = {}, .derive = "Zero\xFF", .message = {"derive name"}},
  };
  for (const Case& c : cases) {
    Output out = expand(c.derive, c.tokens, c.text);
    ASSERT_NE(out, nullptr) << c.name;
    EXPECT_EQ(out->status, VEXO_INVALID_INPUT) << c.name;
    EXPECT_EQ(out->token_count, 0u) << c.name;
    for (std::string_view piece : c.message) {
      EXPECT_NE(message_of(*out).find(piece), std::string_view::npos)
          << c.name << ": message \"" << message_of(*out) << "\" lacks \"" << piece << "\"";
    }
  }
}

TEST(VexoFfiTest, RefusesNullPointersWithLengths) {
  vexo_token one = ident(0, 1);
  Output no_records(vexo_expand("FromPrimitive", 13, nullptr, 1, "A", 1));
  Output no_text(vexo_expand("FromPrimitive", 13, &one, 1, nullptr, 1));
  Output no_name(vexo_expand(nullptr, 3, &one, 1, "A", 1));
  for (const Output* out : {&no_records, &no_text, &no_name}) {
    ASSERT_NE(*out, nullptr);
    EXPECT_EQ((*out)->status, VEXO_INVALID_INPUT) << message_of(**out);
    EXPECT_GT((*out)->message_len, 0u);
  }
  vexo_output_free(nullptr);
}

// The output must be a well-formed buffer whose spans are the call site or
// handles that the input carried.
void expect_well_formed(const vexo_output& out, uint32_t input_spans) {
  std::vector<size_t> ends{out.token_count};
  for (size_t i = 0; i < out.token_count; ++i) {
    while (ends.back() == i) ends.pop_back();
    const vexo_token& t = out.tokens[i];
    EXPECT_TRUE(t.span == VEXO_CALL_SITE || t.span < input_spans) << "token " << i << " span " << t.span;
    EXPECT_LE(t.kind, 3) << "token " << i;
    if (t.kind == 0 || t.kind == 2) {
      EXPECT_LE(size_t{t.a} + t.b, out.text_len) << "token " << i;
    }
    if (t.kind == 3) {
      ASSERT_GT(t.a, i) << "token " << i;
      ASSERT_LE(t.a, ends.back()) << "token " << i;
      ends.push_back(t.a);
    }
  }
}

TEST(VexoFfiTest, ExpandsAnEnumWithInputSpansCopied) {
  vexo::LexResult lexed = vexo::lex("enum Color { Red, Blue = 5 }");
  ASSERT_TRUE(lexed.ok) << lexed.error;
  const vexo::TokenSeq& input = lexed.tokens;
  Output out = expand_source("FromPrimitive", input);
  ASSERT_NE(out, nullptr);
  ASSERT_EQ(out->status, VEXO_OK) << message_of(*out);
  EXPECT_EQ(out->message_len, 0u);
  ASSERT_GT(out->token_count, 0u);
  expect_well_formed(*out, input.size());

  // Every identifier of the input that reappears keeps its input span; the
  // template's own tokens carry the call site.
  bool saw_call_site = false;
  int copied_variants = 0;
  for (size_t i = 0; i < out->token_count; ++i) {
    const vexo_token& t = out->tokens[i];
    saw_call_site = saw_call_site || t.span == VEXO_CALL_SITE;
    if (t.kind != 0 || t.span == VEXO_CALL_SITE) continue;
    std::string_view name = text_of(*out, t);
    ASSERT_EQ(input[t.span].kind, vexo::TokenKind::Ident) << name;
    EXPECT_EQ(input.text_of(t.span), name) << "output token " << i << " carries the span of another token";
    copied_variants += name == "Red" || name == "Blue";
  }
  EXPECT_TRUE(saw_call_site);
  // `Color::Red` twice and `Color::Blue` twice: in the comparison and in `Some`.
  EXPECT_EQ(copied_variants, 4);
}

TEST(VexoFfiTest, RereadsLiteralKindsFromTheirText) {
  // A string literal sent with the kind byte of an integer is still read as a
  // string: the helper attribute's value becomes the alias, with its span.
  vexo::LexResult lexed = vexo::lex("#[vexo_traits = \"other\"] struct Meters(f64);");
  ASSERT_TRUE(lexed.ok) << lexed.error;
  vexo::TokenSeq input = lexed.tokens;
  uint32_t literal = input.size();
  for (uint32_t i = 0; i < input.size(); ++i) {
    if (input[i].kind == vexo::TokenKind::Literal) {
      input.tokens[i].sub = static_cast<uint8_t>(vexo::LitKind::Integer);
      literal = i;
    }
  }
  ASSERT_LT(literal, input.size());
  Output out = expand_source("FromPrimitive", input);
  ASSERT_NE(out, nullptr);
  ASSERT_EQ(out->status, VEXO_OK) << message_of(*out);
  expect_well_formed(*out, input.size());
  int aliases = 0;
  for (size_t i = 0; i < out->token_count; ++i) {
    const vexo_token& t = out->tokens[i];
    if (t.kind == 0 && text_of(*out, t) == "other") {
      EXPECT_EQ(t.span, input[literal].span.id) << "output token " << i;
      ++aliases;
    }
  }
  // The header and each of the fourteen delegated calls.
  EXPECT_EQ(aliases, 15);
}

TEST(VexoFfiTest, MapsExpansionOutcomesToStatuses) {
  // An empty definition does not parse: compile-error tokens, status OK.
  Output empty = expand("FromPrimitive", {}, {});
  ASSERT_NE(empty, nullptr);
  ASSERT_EQ(empty->status, VEXO_OK) << message_of(*empty);
  ASSERT_GT(empty->token_count, 0u);
  size_t invocations = 0;
  for (size_t i = 0; i < empty->token_count; ++i) {
    invocations += empty->tokens[i].kind == 0 && text_of(*empty, empty->tokens[i]) == "compile_error";
  }
  EXPECT_EQ(invocations, 2u);
  expect_well_formed(*empty, 0);

  vexo::LexResult pair = vexo::lex("struct Pair(u8, u8);");
  ASSERT_TRUE(pair.ok) << pair.error;
  Output aborted = expand_source("FromPrimitive", pair.tokens);
  ASSERT_NE(aborted, nullptr);
  EXPECT_EQ(aborted->status, VEXO_ABORT);
  EXPECT_EQ(aborted->token_count, 0u);
  EXPECT_EQ(message_of(*aborted), "`FromPrimitive` can be applied only to enums and newtypes, Pair is neither");
}

// An abort names the input tokens it is about by their span handles, for the
// host to report the message there; every other output names the call site.
TEST(VexoFfiTest, AbortsCarryTheSpansOfTheirCulprit) {
  struct Case {
    std::string_view derive;
    std::string_view source;
    std::string_view culprit;  // the token with the output's span
  };
  const Case cases[] = {
      {"FromPrimitive", "enum Shape { Point, Circle(f64), Square { s: f64 } }", "Circle"},
      {"ToPrimitive", "enum Shape { Point, Square {} }", "Square"},
      {"ToPrimitive", "struct Pair(u8, Vec<u8>, u8);", "Vec"},
      {"FromPrimitive", "union U { a: u8 }", "union"},
      {"FromPrimitive", "struct Unit;", "struct"},
      {"Zero", "enum E { A }", "enum"},
      {"Float", "pub struct Two { a: f32, b: f32 }", "struct"},
      {"VexoOps", "struct Pair(f64, f64);", "f64"},
      {"VexoOps", "struct Named { value: f64 }", "value"},
      {"FromPrimitive", "struct Named { value: f64 }", "value"},
      {"One", "#[vexo_traits = 1] struct M(f64);", "1"},
      {"ToPrimitive", "#[vexo_traits = -1] enum E { A }", "1"},
      {"VexoCast", "#[vexo_traits = \"a b\"] struct M(f64);", "\"a b\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.derive) + ": " + std::string(c.source));
    vexo::LexResult lexed = vexo::lex(c.source);
    ASSERT_TRUE(lexed.ok) << lexed.error;
    const vexo::TokenSeq& input = lexed.tokens;
    Output out = expand_source(c.derive, input);
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(out->status, VEXO_ABORT) << message_of(*out);
    // The lexer numbers each token's span by its index.
    ASSERT_LT(out->span, input.size());
    vexo::TokenSeq culprit;
    culprit.append(input, vexo::TokenRange{out->span, input.next(out->span)});
    EXPECT_EQ(vexo::test_support::notation(culprit), c.culprit);
  }

  vexo::LexResult color = vexo::lex("enum Color { Red }");
  ASSERT_TRUE(color.ok) << color.error;
  Output ok = expand_source("FromPrimitive", color.tokens);
  Output unknown = expand_source("Frobnicate", color.tokens);
  for (const Output* out : {&ok, &unknown}) {
    ASSERT_NE(*out, nullptr);
    EXPECT_NE((*out)->status, VEXO_ABORT);
    EXPECT_EQ((*out)->span, VEXO_CALL_SITE);
  }
}

// The output is held to the input's rules, and its span handles to those of
// its input: the adapter makes a host token of each record as it reads it.
TEST(VexoFfiTest, HoldsOutputRecordsToWhatTheHostAccepts) {
  constexpr uint32_t kCallSite = VEXO_CALL_SITE;
  const auto tok = [](uint8_t kind, uint8_t sub, uint32_t span, uint32_t a, uint32_t b) {
    return vexo::Token{static_cast<vexo::TokenKind>(kind), sub, 0, vexo::SourceSpan{span}, a, b};
  };
  struct Case {
    std::vector<vexo::Token> tokens;
    std::string_view text;
    // The first faulty record and a piece of what is wrong with it.
    size_t index;
    std::string_view fault;
  };
  const Case cases[] = {
      {{tok(0, 0, 0, 0, 1), tok(0, 0, 2, 0, 1)}, "a", 1, "span handle 2 is not the call site and lies above"},
      {{tok(0, 0, kCallSite, 0, 2)}, "1x", 0, "`1x` is not an identifier"},
      {{tok(0, 0, kCallSite, 0, 3)}, "r#x", 0, "`r#x` is not an identifier"},
      {{tok(0, 0, kCallSite, 0, 0)}, "", 0, "empty identifier"},
      {{tok(0, 1, kCallSite, 0, 4)}, "self", 0, "`self` cannot be a raw identifier"},
      {{tok(0, 0, kCallSite, 0, 2)}, "\xC3(", 0, "not valid UTF-8"},
      {{tok(0, 0, kCallSite, UINT32_MAX, 2)}, "ab", 0, "text 4294967295+2 lies outside"},
      {{tok(1, 0, kCallSite, '(', 0)}, "", 0, "0x28 is not one the language has"},
      {{tok(2, 0, kCallSite, 0, 3)}, "1 2", 0, "`1 2` is not one literal"},
      {{tok(3, 0, kCallSite, 2, 0), tok(3, 0, kCallSite, 3, 0), tok(0, 0, kCallSite, 0, 1)},
       "a",
       1,
       "group end 3 passes the end 2"},
      {{tok(3, 4, kCallSite, 1, 0)}, "", 0, "group delimiter 4"},
  };
  const vexo::TokenSeq no_input;
  vexo::ffi::InputNameChars no_names(no_input);
  for (const Case& c : cases) {
    std::vector<vexo::Token> tokens = c.tokens;
    auto fault = vexo::ffi::check_records(tokens.data(), tokens.size(), c.text, 2, &no_names);
    ASSERT_TRUE(fault.has_value()) << c.fault;
    EXPECT_EQ(fault->first, c.index) << c.fault;
    EXPECT_NE(fault->second.find(c.fault), std::string::npos) << fault->second;
  }
  // What the host does accept: `$crate`, a raw keyword, `_`, input spans.
  std::vector<vexo::Token> fine = {tok(0, 0, kCallSite, 0, 6), tok(0, 1, 0, 6, 2), tok(0, 0, 1, 8, 1)};
  EXPECT_FALSE(vexo::ffi::check_records(fine.data(), fine.size(), "$cratefn_", 2, &no_names).has_value());
}

// The host lexed the input's names itself, so they are held only to what the
// wire format needs, whatever the Unicode tables say; an output may use the
// characters of its input's names, in names it copies or makes of them.
TEST(VexoFfiTest, InputNamesNeedOnlyTheWireRules) {
  const auto ident = [](uint32_t a, uint32_t b, uint8_t raw = 0) {
    return vexo::Token{vexo::TokenKind::Ident, raw, 0, vexo::SourceSpan{0}, a, b};
  };
  // U+E000, a private-use character, stands for one of a later Unicode
  // version than the tables.
  // `K` and U+E000 at 0, U+E000 and `x` at 4, a name made of the input's at 8.
  const std::string text = "K\uE000\uE000x_IMPL_VEXO_Zero_FOR_K\uE000";
  struct Case {
    const char* what;
    std::vector<vexo::Token> tokens;
    bool input_ok;
    bool output_ok;  // as the output of the input `K\uE000`
  };
  const Case cases[] = {
      {"a name with a character the tables lack", {ident(0, 4)}, true, true},
      {"the same character first", {ident(4, 4)}, true, false},
      {"a name made of it", {ident(8, 24)}, true, true},
      {"raw", {ident(0, 4, 1)}, true, true},
      {"a raw flag of 2", {ident(0, 4, 2)}, false, false},
      {"empty", {ident(0, 0)}, false, false},
  };
  vexo::TokenSeq input;
  input.push_ident("K\uE000", vexo::SourceSpan{0});
  for (const Case& c : cases) {
    std::vector<vexo::Token> as_input = c.tokens, as_output = c.tokens;
    EXPECT_EQ(!vexo::ffi::check_records(as_input.data(), as_input.size(), text, vexo::ffi::kAnySpan, nullptr),
              c.input_ok)
        << c.what;
    vexo::ffi::InputNameChars names(input);
    EXPECT_EQ(!vexo::ffi::check_records(as_output.data(), as_output.size(), text, 1, &names), c.output_ok) << c.what;
  }
  // Bytes that are not UTF-8 are refused on both sides.
  std::vector<vexo::Token> bad = {ident(0, 2)};
  EXPECT_TRUE(vexo::ffi::check_records(bad.data(), 1, "\xC3(", vexo::ffi::kAnySpan, nullptr).has_value());
}

}  // namespace
