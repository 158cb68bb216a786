// The frame's pieces: templates, the compile-error form, the helper
// attribute, the wrapper constant, the newtype rule and the impl's generics.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "check/support/token_notation.h"
#include "engine/frame/abort.h"
#include "engine/frame/generics.h"
#include "engine/frame/prologue.h"
#include "engine/frame/template.h"
#include "engine/frame/vexo_traits.h"
#include "engine/syntax/error.h"
#include "engine/syntax/lexer.h"
#include "engine/syntax/literal.h"
#include "engine/syntax/parser.h"
#include "tools/vexo-expand/normalization.h"

namespace vexo {
namespace {

// The tokens with their spans, in the tests' notation.
std::string dump(const TokenSeq& seq) { return test_support::notation(seq, {.spans = true}); }

// The EXPECT records a failure and goes on, because an ASSERT cannot stand in a function that
// returns a value. The expected dumps below rest on each token's span being its index, where a
// closing delimiter takes none: in `(a, [b]) c` the tokens run from `(` at 0 to `c` at 5.
TokenSeq lexed(std::string_view source) {
  LexResult result = lex(source);
  EXPECT_TRUE(result.ok) << source << ": " << result.error;
  return std::move(result.tokens);
}

// The template writes `T>::f` with `>` right against `::`, yet the dump parts them: lex_template
// turns off `joint_between_tokens`, so just the characters of one operator, such as `->` or `==`,
// stay joint.
TEST(Template, PunctuationIsJointOnlyInsideOperators) {
  TokenSeq out;
  emit(out, "<$a as T>::f() -> X => a == b", {{"a", Piece::identifier("x")}});
  EXPECT_EQ(dump(out), "< x as T > :: f ( ) -> X => a == b");
}

// `$type` stands twice in the template, and both copies carry span 0 of `Meters`. A token dumped
// without `@` has the call site as its span.
TEST(Template, HolesKeepTheirSpansAndTemplateTokensGetTheCallSite) {
  TokenSeq input = lexed("Meters f64");
  TokenSeq out;
  emit(out, "impl Zero for $type { fn f() { $type($inner) } }",
       {{"type", Piece::token(input, 0)}, {"inner", Piece::token(input, 1)}});
  EXPECT_EQ(dump(out), "impl Zero for Meters@0 { fn f ( ) { Meters@0 ( f64@1 ) } }");
}

TEST(Template, SplicesGroupsWholeAndFixesTheirEnds) {
  TokenSeq input = lexed("(a, [b]) c");
  TokenSeq out;
  // `input.next(0)` steps over the whole parenthesized group, so it gives the index of `c`, 5, and
  // not that of `a`.
  emit(out, "{ $g } $c", {{"g", Piece::token(input, 0)}, {"c", Piece::token(input, input.next(0))}});
  EXPECT_EQ(dump(out), "{ (@0 a@1 ,@2 [@3 b@4 ] ) } c@5");
  // In the template the brace ends at index 3, after `{`, `$` and `g`. The splice puts five tokens
  // in place of the two of the hole, so the end has to come from the output: `{` is 0, `(` 1, `a`
  // 2, `,` 3, `[` 4 and `b` 5, which gives 6.
  EXPECT_EQ(out[0].group_end(), 6u);  // the brace closes after `b`, before `c`
}

TEST(Template, AHoleWithoutAPieceIsAGeneratorFault) {
  TokenSeq out;
  // find_hole throws a std::logic_error and not an Abort, since the fault lies in the template and
  // no input token could be named as its cause.
  EXPECT_THROW(emit(out, "fn $missing()", {}), std::logic_error);
}

// One constant holds every entry, each a path-qualified `compile_error!`, so
// that a crate-local macro of that name changes nothing. The `extern crate`
// at the call site names `core` in every edition; each entry's path and `!`
// carry its start span, its group and literal its end span.
TEST(CompileErrors, EachEntryIsAQualifiedInvocationWithItsSpans) {
  ExpansionError error = ExpansionError::between(SourceSpan{4}, SourceSpan{9}, "expected `;`");
  // The second entry sits at the call site, which is why its tokens are dumped without `@`, unlike
  // those of the first.
  error.combine(ExpansionError::at(SourceSpan::call_site(), kFullSyntaxHint));
  TokenSeq out;
  error.to_compile_errors(out);
  EXPECT_EQ(dump(out),
            "const _ : ( ) = { extern crate core ; "
            "core@4 :@4:@4 compile_error@4 !@4 {@9 \"expected `;`\"@9 } "
            "core :: compile_error ! { \"this might need the \\\"full-syntax\\\" feature of `vexo-derive`\" } } ;");
  // Closing delimiters are not tokens of their own, so counting from `const` at 0, index 14 is the
  // first entry's `!` and 23 the second entry's literal. Decoding that literal must give back the
  // hint with its inner quotes unescaped.
  EXPECT_EQ(out[14].spacing(), Spacing::Alone);
  EXPECT_EQ(string_literal_value(LitKind::Str, out.text_of(23)), kFullSyntaxHint);
}

// The struct itself is complete; the trailing `fn`, token 5, is what gets refused. The error
// covers that single token, so its start and end spans agree and the whole first entry shows `@5`.
// The nesting is shallow, so parse_item adds the hint.
TEST(Prologue, AParseFailureBecomesTheParserEntriesThenTheHint) {
  TokenSeq input = lexed("struct Meters(f64); fn");
  TokenSeq out;
  EXPECT_FALSE(parse_item(input, out).has_value());
  EXPECT_EQ(dump(out),
            "const _ : ( ) = { extern crate core ; "
            "core@5 :@5:@5 compile_error@5 !@5 {@5 \"unexpected token\"@5 } "
            "core :: compile_error ! { \"this might need the \\\"full-syntax\\\" feature of `vexo-derive`\" } } ;");
}

// With `aborts` set, newtype_inner itself throws. With it unset and `inner` null, newtype_inner
// returns nothing and require_newtype throws instead. `culprit` applies to both kinds of refusal
// and stays null where an inner type is found.
struct NewtypeCase {
  const char* source;
  const char* inner;  // nullptr: not a newtype
  bool aborts = false;
  const char* culprit = nullptr;  // the token an abort is reported at
};

// The token of `input` with the abort's span, in the tests' notation; ""
// when there is none.
std::string culprit_of(const TokenSeq& input, const Abort& abort) {
  // Steps by one and not by `input.next`, so that tokens inside groups are reached: `value` in
  // `struct Named { value: f64 }` is index 3, within the brace at 2. The first match is the right
  // one as long as no two tokens share a span, which holds for what lexed() returns.
  for (uint32_t i = 0; i < input.size(); ++i) {
    if (input[i].span != abort.span) continue;
    TokenSeq piece;
    piece.append(input, TokenRange{i, input.next(i)});
    return test_support::notation(piece);
  }
  return "";
}

// Runs `body` and returns a copy of the Abort it threw, or nothing if it finished. An exception of
// another type, such as the std::logic_error of a template fault, passes through and fails the
// test.
std::optional<Abort> abort_of(auto&& body) {
  try {
    body();
  } catch (const Abort& abort) {
    return abort;
  }
  return std::nullopt;
}

TEST(NewtypeInner, ShapesOfStructsEnumsAndUnions) {
  // `Three` shows which token is blamed when there are several unnamed fields: `Vec`, the first
  // token of the second field's type, past its `pub`. A struct with no fields, or with two named
  // ones, falls back to the keyword, as enums and unions do.
  const NewtypeCase cases[] = {
      {.source = "struct Meters(f64);", .inner = "f64"},
      {.source = "struct Meters(pub f64);", .inner = "f64"},
      {.source = "struct Meters(#[a] pub(crate) Vec<u8>,);", .inner = "Vec < u8 >‿"},
      {.source = "struct Pair(f64, f64);", .inner = nullptr, .culprit = "f64"},
      {.source = "struct Three(u8, pub Vec<u8>, u8);", .inner = nullptr, .culprit = "Vec"},
      {.source = "struct Empty();", .inner = nullptr, .culprit = "struct"},
      {.source = "struct Unit;", .inner = nullptr, .culprit = "struct"},
      {.source = "struct Braced {}", .inner = nullptr, .culprit = "struct"},
      {.source = "struct Two { a: f64, b: f64 }", .inner = nullptr, .culprit = "struct"},
      {.source = "enum E { A(f64) }", .inner = nullptr, .culprit = "enum"},
      {.source = "union U { f: f64 }", .inner = nullptr, .culprit = "union"},
      {.source = "struct Named { value: f64 }", .inner = nullptr, .aborts = true, .culprit = "value"},
      {.source = "struct Named { pub value: Vec<u8>, }", .inner = nullptr, .aborts = true, .culprit = "value"},
  };
  for (const NewtypeCase& c : cases) {
    SCOPED_TRACE(c.source);
    TokenSeq input = lexed(c.source);
    ParseResult parsed = parse_derive_item(input);
    ASSERT_TRUE(parsed.item.has_value());
    std::optional<TokenRange> inner;
    std::optional<Abort> named = abort_of([&] { inner = newtype_inner(input, *parsed.item); });
    if (c.aborts) {
      ASSERT_TRUE(named.has_value());
      EXPECT_EQ(named->message, kNamedNewtype);
      EXPECT_EQ(culprit_of(input, *named), c.culprit);
      continue;
    }
    // The streamed message is evaluated just when the assertion fails, which is when `named` holds
    // a value, so the dereference never meets an empty optional.
    ASSERT_FALSE(named.has_value()) << named->message;
    if (c.inner == nullptr) {
      EXPECT_FALSE(inner.has_value());
      // require_newtype calls newtype_inner again, which is now known to return nothing for this
      // input, so the Abort caught here comes from abort_at_shape.
      std::optional<Abort> refused = abort_of([&] { require_newtype(input, *parsed.item); });
      ASSERT_TRUE(refused.has_value());
      EXPECT_EQ(refused->message, kNewtypeOnly);
      EXPECT_EQ(culprit_of(input, *refused), c.culprit);
    } else {
      ASSERT_TRUE(inner.has_value());
      TokenSeq piece;
      piece.append(input, *inner);
      // Compared by its text, without spans.
      EXPECT_EQ(test_support::notation(piece), c.inner);
    }
  }
}

// The defaults describe an input without a usable helper attribute, so a row that sets nothing but
// `attrs` expects the alias `_vexo_traits`, not user-supplied, and no abort.
struct AliasCase {
  const char* attrs;
  const char* alias = "_vexo_traits";
  bool user_supplied = false;
  const char* abort = nullptr;
  const char* culprit = nullptr;  // the tokens the abort is reported at
};

TEST(VexoTraitsNew, TheFirstNameValueHelperAttributeDecides) {
  // `"a"` followed by `1` succeeds because the first match settles the alias, while the reverse
  // order aborts at `1`. Forms that are not `vexo_traits = <one literal>`, such as `= other`,
  // `(x)`, `"a" "b"` or `1 + 2`, are passed over and leave the default. `-1` does count as a
  // literal and is refused, with `1` as the culprit.
  const AliasCase cases[] = {
      {.attrs = ""},
      {.attrs = "/// docs\n#[derive(Clone)] #[doc = \"x\"]"},
      {.attrs = "#[vexo_traits = \"other\"]", .alias = "other", .user_supplied = true},
      {.attrs = "#[vexo_traits = r#\"other\"#]", .alias = "other", .user_supplied = true},
      {.attrs = "#[vexo_traits = \"crate\"]", .alias = "crate", .user_supplied = true},
      {.attrs = "#[vexo_traits = \"\\u{e9}t\\u{e9}\"]", .alias = "\u00e9t\u00e9", .user_supplied = true},
      {.attrs = "#[vexo_traits = \"a\"] #[vexo_traits = 1]", .alias = "a", .user_supplied = true},
      {.attrs = "#[vexo_traits = other] #[vexo_traits(x)] #[vexo_traits]"},
      {.attrs = "#[::vexo_traits = 1] #[a::vexo_traits = 1] #[vexo_traits::a = 1] #[other = 1]"},
      {.attrs = "#[vexo_traits = \"a\" \"b\"] #[vexo_traits = 1 + 2]"},
      {.attrs = "#[vexo_traits = 1] #[vexo_traits = \"a\"]", .abort = kAttributeNotStr, .culprit = "1"},
      {.attrs = "#[vexo_traits = true]", .abort = kAttributeNotStr, .culprit = "true"},
      {.attrs = "#[vexo_traits = -1]", .abort = kAttributeNotStr, .culprit = "1"},
      {.attrs = "#[vexo_traits = b\"a\"]", .abort = kAttributeNotStr, .culprit = "b\"a\""},
      {.attrs = "#[vexo_traits = 'a']", .abort = kAttributeNotStr, .culprit = "'a'"},
      {.attrs = "#[vexo_traits = \"\"]", .abort = "`\"\"` is not a valid identifier", .culprit = "\"\""},
      {.attrs = "#[vexo_traits = \"a b\"]", .abort = "`\"a b\"` is not a valid identifier", .culprit = "\"a b\""},
      {.attrs = "#[vexo_traits = \"a::b\"]", .abort = "`\"a::b\"` is not a valid identifier", .culprit = "\"a::b\""},
      {.attrs = "#[vexo_traits = \"r#a\"]", .abort = "`\"r#a\"` is not a valid identifier", .culprit = "\"r#a\""},
      {.attrs = "#[vexo_traits = \"1a\"]", .abort = "`\"1a\"` is not a valid identifier", .culprit = "\"1a\""},
  };
  for (const AliasCase& c : cases) {
    SCOPED_TRACE(c.attrs);
    TokenSeq input = lexed(std::string(c.attrs) + " struct Meters(f64);");
    ParseResult parsed = parse_derive_item(input);
    ASSERT_TRUE(parsed.item.has_value());
    std::optional<VexoTraits> traits;
    // The constructor is what may throw, so the object is built inside the lambda, into an
    // optional that outlives it; after an abort `traits` stays empty and must not be read.
    std::optional<Abort> abort = abort_of([&] { traits.emplace(input, *parsed.item); });
    if (c.abort != nullptr) {
      ASSERT_TRUE(abort.has_value());
      EXPECT_EQ(abort->message, c.abort);
      EXPECT_EQ(culprit_of(input, *abort), c.culprit);
      continue;
    }
    ASSERT_FALSE(abort.has_value()) << abort->message;
    ASSERT_EQ(traits->crate_alias.size(), 1u);
    EXPECT_EQ(traits->crate_alias.text_of(0), c.alias);
    EXPECT_EQ(traits->user_supplied, c.user_supplied);
    // A supplied alias carries the string literal's span; the default, the call site.
    EXPECT_EQ(traits->crate_alias[0].span.is_call_site(), !c.user_supplied);
  }
}

TEST(VexoTraitsNew, InvisibleGroupsAroundTheAttributeAreTransparent) {
  // #[<vexo_traits = <"other">>] as macro_rules! hands over `#[$m]` and `= $e`.
  TokenSeq input;
  // Built by hand because an invisible group has no spelling in source text that lexed() could
  // read.
  input.push_punct('#', Spacing::Alone, SourceSpan{0});
  uint32_t bracket = input.open_group(Delimiter::Bracket, SourceSpan{1});
  uint32_t meta = input.open_group(Delimiter::None, SourceSpan{2});
  input.push_ident("vexo_traits", SourceSpan{3});
  input.push_punct('=', Spacing::Alone, SourceSpan{4});
  uint32_t expr = input.open_group(Delimiter::None, SourceSpan{5});
  input.push_literal(LitKind::Str, "\"other\"", SourceSpan{6});
  // Closed from the inside out, as emit does, so that the bracket holds `meta` and `meta` holds
  // `expr`.
  input.close_group(expr);
  input.close_group(meta);
  input.close_group(bracket);
  TokenSeq rest = lexed("struct Meters(f64);");
  // The spans of `rest` start at 0 again and run to 4, so span 6 still belongs to the string
  // literal alone, which the last check relies on.
  input.append(rest);
  ParseResult parsed = parse_derive_item(input);
  ASSERT_TRUE(parsed.item.has_value());
  VexoTraits traits(input, *parsed.item);
  EXPECT_TRUE(traits.user_supplied);
  EXPECT_EQ(traits.crate_alias.text_of(0), "other");
  EXPECT_EQ(traits.crate_alias[0].span, SourceSpan{6});
}

TEST(Identifiers, Validity) {
  // Keywords such as `crate` and `Self` pass: validity is a matter of characters, and the alias
  // table above accepts `"crate"`.
  for (const char* ok : {"a", "_", "_a1", "crate", "Self", "caf\u00e9", "\u540d\u524d"}) {
    EXPECT_TRUE(is_valid_identifier(ok)) << ok;
  }
  // The euro sign fails at the start of a name and the zero-width space after a good first
  // character, so both positions are covered. `r#a` fails because the raw prefix is not part of a
  // name.
  for (const char* bad : {"", "1a", "a b", "a-b", "r#a", "a::b", "\u20acx", "a\u200b"}) {
    EXPECT_FALSE(is_valid_identifier(bad)) << bad;
  }
}

TEST(Wrap, TheConstantIsAnonymousAndHoldsTheAlias) {
  TokenSeq output = lexed("impl X for r#match {}");
  // The wrapper's own tokens get the call site, while the wrapped impl keeps its spans and
  // `r#match` stays raw. A constant named `_` can occur many times in one module, and the `use`
  // inside its block keeps the alias out of the surrounding scope.
  TokenSeq wrapped = dummy_const_trick(output);
  EXPECT_EQ(dump(wrapped),
            "# [ allow ( non_upper_case_globals , unused_qualifications ) ] "
            "const _ : ( ) = { "
            "use :: vexo_traits as _vexo_traits ; "
            "impl@0 X@1 for@2 r#match@3 {@4 } } ;");
}

struct FreshCase {
  const char* source;
  const char* name;  // what fresh_name("T") gives
};

TEST(ImplGenerics, AFreshNameIsTheFirstThatNoIdentifierSpells) {
  // In the row with `T2x`, `Tx` and `T2_`, those names drop out because what follows the `T` is
  // not all digits; 1 and 3 are taken, so 2 is free. The very long number is given up once it
  // passes the limit derived from the token count, before it could overflow. The scan covers the
  // whole input, so a `T` in a field type or an attribute's tokens counts, but one inside a string
  // literal does not.
  const FreshCase cases[] = {
      // Not generic: the template's own name, whatever the input spells.
      {"struct S(f64);", "T"},
      {"struct S(T1) where T: Copy;", "T"},
      {"struct S<U>(U);", "T"},
      {"struct S<T1>(T1);", "T"},
      {"struct S<T>(T);", "T1"},
      {"struct S<r#T>(r#T);", "T1"},
      {"struct S<U>(Pair<U, T>);", "T1"},
      {"#[doc = \"T\"] #[a(T)] struct S<U>(U);", "T1"},
      {"struct S<T, T1>(T);", "T2"},
      {"struct S<T, T2>(T);", "T1"},
      {"struct S<T, T1, T3>(T) where T2x: Copy, Tx: Copy, T2_: Copy;", "T2"},
      // Not the spellings of a number that the name would get.
      {"struct S<T, T01, T0>(T);", "T1"},
      {"struct S<T, T99999999999999999999999999>(T);", "T1"},
      {"struct S<T, T1, T2, T3, T4, T5, T6, T7, T8, T9, T10, T11>(T);", "T12"},
      {"struct S<T, T1, T2, T3, T4, T5, T6, T7, T8, T9, T11>(T);", "T10"},
  };
  for (const FreshCase& c : cases) {
    SCOPED_TRACE(c.source);
    TokenSeq input = lexed(c.source);
    ParseResult parsed = parse_derive_item(input);
    ASSERT_TRUE(parsed.item.has_value());
    // `generics` keeps a pointer to `input`, which therefore has to outlive it. The view from
    // fresh_name points into `generics` and is overwritten by the next call.
    ImplGenerics generics(input, *parsed.item);
    EXPECT_EQ(generics.fresh_name("T"), c.name);
  }
}

}  // namespace
}  // namespace vexo
