/*
 * Checks the printer in three ways: against exact expected text, by lexing the printed text again,
 * and by measuring the size of its output on deep nesting. Most tests lex a string into a
 * TokenSeq, print it and compare. Where merging or invisible groups matter, tokens are pushed by
 * hand instead, since that fixes exactly which neighbours meet. The round-trip tests feed the
 * printed text back through the lexer and let first_difference judge the result, so they need no
 * expected text for layout.
 */
#include "printer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "check/support/token_notation.h"
#include "engine/syntax/lexer.h"
#include "normalization.h"

namespace vexo {
namespace {

// Input text is mostly lexed in template mode, while printed text is always read back in source
// mode. The two can disagree on the spacing of punctuation, which is why first_difference lets
// Alone turn into Joint.
constexpr LexOptions kTemplateMode{.joint_between_tokens = false};
constexpr LexOptions kSourceMode{.joint_between_tokens = true};

using test_support::describe;

// The first place where `got` is not the same token sequence as `want`, or
// empty. Spans do not count; a Joint punctuation character must stay Joint,
// an Alone one may come back Joint.
std::string first_difference(const TokenSeq& want, const TokenSeq& got) {
  // Runs to the longer of the two lengths, so a token missing or added at the end is reported too
  // instead of passing as a matching prefix.
  for (uint32_t i = 0; i < std::max(want.size(), got.size()); ++i) {
    // Must come before the indexing below. One of the two describe calls gets an index past the
    // end of its sequence here.
    if (i >= want.size() || i >= got.size())
      return "token " + std::to_string(i) + ": " + describe(want, i) + " vs " + describe(got, i);
    const Token& a = want[i];
    const Token& b = got[i];
    // The kinds are compared first because the switch goes by a.kind alone and then reads the same
    // kind-specific fields from b.
    bool same = a.kind == b.kind;
    if (same) {
      switch (a.kind) {
        case TokenKind::Ident:
          // The raw flag counts besides the text: `r#match` is an identifier and `match` a
          // keyword, so losing the prefix would change the program.
          same = a.raw() == b.raw() && want.text_of(a) == got.text_of(b);
          break;
        case TokenKind::Literal:
          same = a.lit_kind() == b.lit_kind() && want.text_of(a) == got.text_of(b);
          break;
        case TokenKind::Punct:
          // Fails on spacing only for a Joint `want` that came back Alone. For `a->b`, a `-` that
          // was Joint must still touch its `>`; in the other direction, an Alone `>` printed as
          // part of `>::` may return Joint.
          same = a.punct() == b.punct() && (a.spacing() == Spacing::Alone || b.spacing() == Spacing::Joint);
          break;
        case TokenKind::Group:
          // Both groups sit at the same index, so equal ends mean that they span the same number
          // of tokens. Without this check a token that slipped out of a group could go unnoticed,
          // as the kinds and texts in order would still agree.
          same = a.delimiter() == b.delimiter() && a.group_end() == b.group_end();
          break;
      }
    }
    if (!same) return "token " + std::to_string(i) + ": " + describe(want, i) + " vs " + describe(got, i);
  }
  return {};
}

// Uses EXPECT_TRUE because the fatal ASSERT macros need a function returning void. After a failed
// lex the test therefore goes on with whatever tokens the result holds, and a later mismatch may
// be only a consequence of this failure.
TokenSeq lexed(std::string_view source, LexOptions options) {
  LexResult r = lex(source, options);
  EXPECT_TRUE(r.ok) << "does not lex: " << source << "\n" << r.error;
  // The move is needed: a member of a local object is not moved implicitly on return, so without
  // it the sequence would be copied.
  return std::move(r.tokens);
}

// Template text, as the generators write it, printed back.
TEST(PrintSource, LaysOutBlocksItemsAndAttributes) {
  struct Case {
    const char* name;
    const char* tmpl;
    const char* expected;
  };
  // The templates contain no line breaks, so each one in the expected text is the printer's
  // decision. The cases also hold the width limit from both sides: the indented `from_i64` of the
  // first case takes 109 columns and stays on one line, while `struct S` would take 111 and is
  // broken up.
  const Case cases[] = {
      {.name = "wrapped impl: attributes, items and statements on lines of their own",
       .tmpl = "#[allow(non_upper_case_globals, unused_qualifications)] const _IMPL: () = { "
               "#[allow(clippy::useless_attribute)] extern crate vexo_traits as _vexo_traits; "
               "impl _vexo_traits::FromPrimitive for Meters { #[inline] fn from_i64(n: i64) -> Option<Self> { "
               "<f64 as _vexo_traits::FromPrimitive>::from_i64(n).map(Meters) } "
               "#[inline] fn from_u64(n: u64) -> Option<Self> { Self::from_i64(n as i64) } } };",
       .expected = R"(#[allow(non_upper_case_globals, unused_qualifications)]
const _IMPL: () = {
    #[allow(clippy::useless_attribute)]
    extern crate vexo_traits as _vexo_traits;
    impl _vexo_traits::FromPrimitive for Meters {
        #[inline]
        fn from_i64(n: i64) -> Option<Self> { <f64 as _vexo_traits::FromPrimitive>::from_i64(n).map(Meters) }
        #[inline]
        fn from_u64(n: u64) -> Option<Self> { Self::from_i64(n as i64) }
    }
};
)"},
      {.name = "an else-if chain puts each branch on its lines",
       .tmpl = "fn from_i64(n: i64) -> Option<Self> { if n == C::A as i64 { Some(C::A) } "
               "else if n == C::B as i64 { Some(C::B) } else { None } }",
       .expected = R"(fn from_i64(n: i64) -> Option<Self> {
    if n == C::A as i64 {
        Some(C::A)
    } else if n == C::B as i64 {
        Some(C::B)
    } else {
        None
    }
}
)"},
      {.name = "a short if-else and nested blocks stay on one line",
       .tmpl = "fn f(_: i64) -> Option<Self> { if n == C::A as i64 { Some(C::A) } else { None } } fn g() { { None } }",
       .expected = "fn f(_: i64) -> Option<Self> { if n == C::A as i64 { Some(C::A) } else { None } }\n"
                   "fn g() { { None } }\n"},
      {.name = "match arms one per line, inside a call; an empty match stays empty",
       .tmpl = "fn to_i64(&self) -> Option<i64> { Some(match *self { C::A => C::A as i64, C::B => C::B as i64, }) } "
               "fn e(&self) -> Option<i64> { match *self {} }",
       .expected = R"(fn to_i64(&self) -> Option<i64> {
    Some(match *self {
        C::A => C::A as i64,
        C::B => C::B as i64,
    })
}
fn e(&self) -> Option<i64> { match *self {} }
)"},
      {.name = "statements end lines; a label and a loop",
       .tmpl = "fn sin_cos(self) -> (Self, Self) { let (x, y) = <f64 as T::Float>::sin_cos(self.0); (M(x), M(y)) } "
               "fn l() { 'outer: loop { break 'outer; } }",
       .expected = R"(fn sin_cos(self) -> (Self, Self) {
    let (x, y) = <f64 as T::Float>::sin_cos(self.0);
    (M(x), M(y))
}
fn l() {
    'outer: loop {
        break 'outer;
    }
}
)"},
      {.name = "a brace group too wide for a line puts its fields one per line",
       .tmpl = "struct S { first_field_name: u8, second_field_name: Vec<u8>, third_field_name: "
               "Option<Box<dyn Fn(u8) -> u8>>, } struct T { a: u8 }",
       .expected = R"(struct S {
    first_field_name: u8,
    second_field_name: Vec<u8>,
    third_field_name: Option<Box<dyn Fn(u8) -> u8>>,
}
struct T { a: u8 }
)"},
      {.name = "compile errors one per line",
       .tmpl =
           R"(compile_error! { "unexpected token" } compile_error! { "this might need the \"full-syntax\" feature" })",
       .expected = R"(compile_error! { "unexpected token" }
compile_error! { "this might need the \"full-syntax\" feature" }
)"},
      {.name = "macro calls, inner attributes, doc attributes",
       .tmpl = R"(#![allow(x)] #[doc = " d"] fn f() { println!("{}", x); v![1, 2]; } m! { a })",
       .expected = R"(#![allow(x)]
#[doc = " d"]
fn f() {
    println!("{}", x);
    v![1, 2];
}
m! { a }
)"},
  };
  for (const Case& c : cases) {
    // Compares the whole text, indentation and final newline included. A mismatch does not stop
    // the loop, so one run shows every case that a layout change affects.
    EXPECT_EQ(print_source(lexed(c.tmpl, kTemplateMode)), c.expected) << c.name << "\ninput: " << c.tmpl;
  }
}

// Spacing inside one line: each input prints as the expected text.
TEST(PrintSource, SpacesTokensByTheirRole) {
  struct Case {
    const char* tmpl;
    const char* expected;
  };
  // Most inputs put blanks around nearly every token, so the tight output has to come from the
  // role of a token and not from the input's spacing. In `x = - 1 - - y`, the first `-` follows
  // `=` and is a prefix, the second follows the operand `1` and is binary, the third follows an
  // operator and is a prefix again: `x = -1 - -y`.
  const Case cases[] = {
      // paths: no space around `::`, except after a keyword or an operator
      {.tmpl = "impl :: core :: ops :: Add for M {}", .expected = "impl ::core::ops::Add for M {}"},
      {.tmpl = "fn c(self) -> ::std::num::FpCategory {}", .expected = "fn c(self) -> ::std::num::FpCategory {}"},
      {.tmpl = "Vec :: < u8 > :: new ( )", .expected = "Vec::<u8>::new()"},
      // generics and qualified paths
      {.tmpl = "type T = < < A as B > :: C as D > :: E ;", .expected = "type T = <<A as B>::C as D>::E;"},
      {.tmpl = "fn from < T : X :: Y > ( n : T ) -> Option < Vec < Vec < u8 > > > {}",
       .expected = "fn from<T: X::Y>(n: T) -> Option<Vec<Vec<u8>>> {}"},
      {.tmpl = "impl < 'a , T : ?Sized + 'a > Tr < 'a > for X < T > where T : Copy {}",
       .expected = "impl<'a, T: ?Sized + 'a> Tr<'a> for X<T> where T: Copy {}"},
      {.tmpl = "fn h(f: &dyn for<'b> Fn(&'b u8)) -> impl Iterator<Item = u8> {}",
       .expected = "fn h(f: &dyn for<'b> Fn(&'b u8)) -> impl Iterator<Item = u8> {}"},
      // comparisons are not generics
      {.tmpl = "if n < 5 && m > 2 {}", .expected = "if n < 5 && m > 2 {}"},
      // references, pointers, unary and binary operators
      {.tmpl = "fn f ( s : & str , x : & 'a mut T , p : * const u8 ) {}",
       .expected = "fn f(s: &str, x: &'a mut T, p: *const u8) {}"},
      {.tmpl = "x = - 1 - - y * * z & & w && ! e || f != g", .expected = "x = -1 - -y * *z & &w && !e || f != g"},
      {.tmpl = "match * self {}", .expected = "match *self {}"},
      {.tmpl = "a <<= b >>= c", .expected = "a <<= b >>= c"},
      // closures
      {.tmpl = "x . map ( | x | x as u64 ) . any ( move | & a , b | a > b ) . all ( || true )",
       .expected = "x.map(|x| x as u64).any(move |&a, b| a > b).all(|| true)"},
      // fields, methods, ranges, postfix `?`
      {.tmpl = "self . 0 . max ( a . 0 ) ? . y ( ) ?", .expected = "self.0.max(a.0)?.y()?"},
      {.tmpl = "v [ .. n ] ; 0 ..= 9", .expected = "v[..n];\n0..=9"},
      // attributes on parameters, calls, tuples
      {.tmpl = "fn f ( # [ a ] x : u8 ) -> ( u64 , i8 ) {}", .expected = "fn f(#[a] x: u8) -> (u64, i8) {}"},
      {.tmpl = "pub ( crate ) fn f ( ) {}", .expected = "pub(crate) fn f() {}"},
      {.tmpl = "let ( x , y ) = ( M ( x ) , [ 1 ] [ 0 ] ) ;", .expected = "let (x, y) = (M(x), [1][0]);"},
      // raw identifiers, literals, metavariables
      {.tmpl = R"(fn r#match ( r#fn : u8 ) { r"raw" ; b'x' ; 1u8 . max ( 2 ) ; 1.5e3 })",
       .expected = "fn r#match(r#fn: u8) {\n    r\"raw\";\n    b'x';\n    1u8.max(2);\n    1.5e3\n}"},
      {.tmpl = "$type ( $inner ) ; $x : expr", .expected = "$type($inner);\n$x: expr"},
  };
  for (const Case& c : cases) {
    // The expected strings leave out the newline that ends every non-empty output; it is added
    // here.
    EXPECT_EQ(print_source(lexed(c.tmpl, kTemplateMode)), std::string(c.expected) + "\n") << "input: " << c.tmpl;
  }
}

// Neighbours that would lex as one token, or open a comment, get a space
// even where style puts none.
TEST(PrintSource, SeparatesTokensThatWouldMerge) {
  // One token to push by hand. `spacing` matters only for punctuation and `lit` only for literals;
  // for punctuation just the first character of `text` is used.
  struct Tok {
    TokenKind kind;
    const char* text;
    Spacing spacing = Spacing::Alone;
    LitKind lit = LitKind::Integer;
  };
  struct Case {
    std::vector<Tok> tokens;
    const char* expected;
  };
  const auto ident = [](const char* t) { return Tok{.kind = TokenKind::Ident, .text = t}; };
  const auto punct = [](const char* t, Spacing s = Spacing::Alone) {
    return Tok{.kind = TokenKind::Punct, .text = t, .spacing = s};
  };
  const auto lit = [](LitKind k, const char* t) { return Tok{.kind = TokenKind::Literal, .text = t, .lit = k}; };
  // Whether a space is needed can depend on the token after next. `1` `.` `2` without a space
  // would lex as the float `1.2`, so it prints `1 .2`, but `1` `.` `max` can stay `1.max`, since
  // an identifier after the dot keeps `1` an integer. Likewise the float `1.` directly before `..`
  // would lose its own dot to the dots that follow.
  const Case cases[] = {
      {.tokens = {ident("r"), punct("#"), ident("x")}, .expected = "r #x"},
      {.tokens = {ident("b"), lit(LitKind::Char, "'a'")}, .expected = "b 'a'"},
      {.tokens = {ident("r"), lit(LitKind::Str, "\"s\"")}, .expected = "r \"s\""},
      {.tokens = {lit(LitKind::Integer, "1"), ident("u8")}, .expected = "1 u8"},
      {.tokens = {lit(LitKind::Integer, "1"), punct("."), lit(LitKind::Integer, "2")}, .expected = "1 .2"},
      {.tokens = {lit(LitKind::Integer, "1"), punct("."), ident("max")}, .expected = "1.max"},
      {.tokens = {lit(LitKind::Float, "1."), punct(".", Spacing::Joint), punct("."), ident("x")}, .expected = "1. ..x"},
      {.tokens = {lit(LitKind::Str, "\"a\""), lit(LitKind::Str, "\"b\"")}, .expected = "\"a\" \"b\""},
      {.tokens = {ident("a"), punct("'", Spacing::Joint), ident("b")}, .expected = "a 'b"},
      {.tokens = {ident("a"), punct("/"), punct("*"), ident("b")}, .expected = "a / *b"},
      // `#!` opening the text without `[` would be a shebang line
      {.tokens = {punct("#", Spacing::Joint), punct("!"), ident("x")}, .expected = " #!x"},
  };
  for (const Case& c : cases) {
    TokenSeq seq;
    std::string shown;
    for (const Tok& t : c.tokens) {
      shown += std::string(t.text) + " ";
      switch (t.kind) {
        case TokenKind::Ident:
          seq.push_ident(t.text, SourceSpan::call_site());
          break;
        case TokenKind::Punct:
          seq.push_punct(t.text[0], t.spacing, SourceSpan::call_site());
          break;
        // Takes the literals. No case holds a group, which would need an open and a close call
        // instead of a single push.
        default:
          seq.push_literal(t.lit, t.text, SourceSpan::call_site());
          break;
      }
    }
    const std::string printed = print_source(seq);
    EXPECT_EQ(printed, std::string(c.expected) + "\n") << "tokens: " << shown;
    // The exact text above fixes where the space goes; this shows that the space does its work.
    // Source mode is used so that Joint punctuation can be recognised as such.
    EXPECT_EQ(first_difference(seq, lexed(printed, kSourceMode)), "")
        << "tokens: " << shown << "\nprinted: " << printed;
  }
}

// Checks the text only. The space makes the first `/` come back Alone, which first_difference
// would report, so this exception to the Joint rule cannot go through the round trip.
TEST(PrintSource, JointSlashBeforeSlashIsSpacedRatherThanStartAComment) {
  TokenSeq seq;
  seq.push_punct('/', Spacing::Joint, SourceSpan::call_site());
  seq.push_punct('/', Spacing::Alone, SourceSpan::call_site());
  EXPECT_EQ(print_source(seq), "/ /\n");
}

// Whatever the input, the printed text lexes back to the same tokens, and
// printing those gives the same text again.
TEST(PrintSource, RelexesToTheSameTokens) {
  // Sources for the round trip need only lex, not parse: some are plain runs of operators or
  // brackets. Text added here should therefore aim at unusual neighbours, and needs no expected
  // output.
  const char* const sources[] = {
      "#[allow(non_upper_case_globals)] const _C: () = { extern crate vexo_traits as _v; "
      "impl _v::FromPrimitive for r#match { #[inline] fn from_i64(n: i64) -> Option<Self> { "
      "if n == r#match::r#fn as i64 { Some(r#match::r#fn) } else { None } } } };",
      "fn f() { let x = -1 - -y * *z & &w; a&&b||c; x<-1; a<<=b>>=c; &&&x; !!x; a!=b; a->b=>c; "
      "'outer: loop { break 'outer; } }",
      "fn g() { let s = r#\"raw \"x\" \"#; let b = b\"bytes\"; let c = c\"c\"; 1u8.max(2); 0..10; x.0.1; "
      "1e10; 1.; 1. ..2; a..=b; y = ..; 0x1f.max(1); 1_000.0f32; 'c'; b'\\''; }",
      "type A = <<T as A>::B as C>::D; fn h<'a>(f: &dyn for<'b> Fn(&'b u8)) -> impl Iterator<Item = u8> + 'a "
      "{ foo::<'a, T>(); x?.y?; $x; a @ b; v.iter().map(|x| x + 1).filter(|&x| x > 2).collect::<Vec<_>>() }",
      "impl<T> !Send for X<T> {} macro_rules! m { ($x:expr) => { $x + 1 }; ($($t:tt)*) => {}; }",
      "fn q() { println!(\"{}\", x); m![1, 2]; vec![0; 3]; if !x {} if a < b {} if a<b&&c>d {} "
      "match x { 1 | 2 => {} _ => unreachable!(), } }",
      "/// doc\n//! inner\n/** block */ struct S<'a, T: ?Sized + 'a>(&'a T, *const [u8; 4]) where T: Copy;",
      "a=-b; a==-b; a<=b; a>=b; a|=b; a^b; a%b; a~b; #!a; x::<>::y; <>::x; <<>>; >><<; .. ... ..=",
      "enum E { A = 1 << 40, B = b'a' as isize, C = -1, D = \"\\u{301}x\".len() as isize }",
      "{{{}}} {()} ([{}]) [] () {} ;;; ,,, ::::",
  };
  for (const char* source : sources) {
    // Each source runs in both modes, so the printer meets the same text with differing Joint
    // marks.
    for (const LexOptions options : {kTemplateMode, kSourceMode}) {
      LexResult original = lex(source, options);
      // A source that does not lex is a mistake in the table, so the test stops here instead of
      // comparing half a sequence.
      ASSERT_TRUE(original.ok) << source << "\n" << original.error;
      const std::string printed = print_source(original.tokens);
      const TokenSeq again = lexed(printed, kSourceMode);
      EXPECT_EQ(first_difference(original.tokens, again), "")
          << "source: " << source << "\njoint between tokens: " << options.joint_between_tokens << "\nprinted:\n"
          << printed;
      // `again` may have Joint marks where the original had Alone ones. Getting the same text from
      // it shows that printing has settled after one pass and that those extra marks do not alter
      // the layout.
      EXPECT_EQ(print_source(again), printed) << "source: " << source;
    }
  }
}

TEST(PrintSource, InvisibleGroupsPrintAsTheirContents) {
  // Option<$inner> with $inner = Vec<u8> delivered as an invisible group.
  TokenSeq seq = lexed("Option <", kTemplateMode);
  // open_group returns the handle that close_group needs; what is appended between the two calls
  // becomes the group's contents. The outer `<` and `>` stay outside, so the printer has to pair
  // them across the group to print `Option<Vec<u8>>` without spaces.
  const uint32_t inner = seq.open_group(Delimiter::None, SourceSpan::call_site());
  seq.append(lexed("Vec<u8>", kTemplateMode));
  seq.close_group(inner);
  seq.append(lexed(">", kTemplateMode));
  EXPECT_EQ(print_source(seq), "Option<Vec<u8>>\n");

  // Items inside an invisible group still go on lines of their own.
  TokenSeq items;
  // Here the group is the whole sequence, so the line breaks between the items must come from its
  // contents. `fn b` is spread over lines because its body holds a `;`, while the empty body of
  // `fn a` stays closed.
  const uint32_t group = items.open_group(Delimiter::None, SourceSpan::call_site());
  items.append(lexed("#[inline] fn a() {} fn b() { x; }", kTemplateMode));
  items.close_group(group);
  EXPECT_EQ(print_source(items), "#[inline]\nfn a() {}\nfn b() {\n    x;\n}\n");
}

// The one case without a final newline: no tokens give an empty string, not a blank line.
TEST(PrintSource, EmptyInputPrintsNothing) { EXPECT_EQ(print_source(TokenSeq{}), ""); }

TEST(PrintSource, DeepNestingNeitherRecursesNorIndentsWithoutBound) {
  // Deep enough that a printer or lexer using one stack frame per level would be likely to
  // overflow the stack. The parentheses test depth on a single line, the blocks below test it
  // together with line breaks and indentation.
  constexpr size_t kDepth = 100'000;
  const std::string parens = std::string(kDepth, '(') + std::string(kDepth, ')');
  EXPECT_EQ(print_source(lexed(parens, kTemplateMode)), parens + "\n");

  // `{ x; { x; { ... } } }`: every level is a block of statements.
  std::string blocks;
  for (size_t i = 0; i < kDepth; ++i) blocks += "{ x; ";
  blocks += std::string(kDepth, '}');
  const TokenSeq seq = lexed(blocks, kTemplateMode);
  const std::string printed = print_source(seq);
  // Past the indentation limit the layout may change, but the tokens may not, so the deep text
  // still has to read back as the same sequence.
  EXPECT_EQ(first_difference(seq, lexed(printed, kSourceMode)), "");
  size_t widest_indent = 0;
  size_t lines = 0;
  // Walks the text line by line. It relies on the output ending in a newline: `find` then succeeds
  // for each line, and the last step sets `start` to the size of the text, which ends the loop.
  for (size_t start = 0; start < printed.size();) {
    const size_t end = printed.find('\n', start);
    // The newline itself counts as a non-space, so an empty line measures 0 and the search does
    // not run on into the next line.
    widest_indent = std::max(widest_indent, printed.find_first_not_of(' ', start) - start);
    start = end + 1;
    ++lines;
  }
  // 100 columns are 25 levels of four spaces. Unlimited indentation would reach hundreds of
  // thousands of columns here. The lower bound on the lines below keeps a printer from passing by
  // putting everything on one line.
  EXPECT_LE(widest_indent, 100u);
  EXPECT_GT(lines, 20u) << "the outer levels still go over lines";
}

TEST(PrintTokens, ShowsKindTextSpacingAndSpan) {
  LexResult r = lex("#[a] struct r#M<'a>(&'a u8, \"x\ty\");");
  ASSERT_TRUE(r.ok) << r.error;
  // Only the tokens are moved out; `r.spans` stays intact and is used below to name the spans.
  TokenSeq seq = std::move(r.tokens);
  seq.push_ident("made", SourceSpan::call_site());
  // An index far beyond the lexer's span table, to reach the `span#N` form.
  seq.push_literal(LitKind::Integer, "7", SourceSpan{999'999});
  const uint32_t g = seq.open_group(Delimiter::None, SourceSpan::call_site());
  seq.push_punct(':', Spacing::Joint, SourceSpan::call_site());
  seq.push_punct(':', Spacing::Alone, SourceSpan::call_site());
  seq.close_group(g);
  // An empty group has no child lines and no closing line, so it shows as the single line `group {
  // }`.
  const uint32_t b = seq.open_group(Delimiter::Brace, SourceSpan::call_site());
  seq.close_group(b);
  EXPECT_EQ(print_tokens(seq, line_column_span_names(r.spans)),
            R"(punct '#' alone 1:1
group [ ] 1:2
  ident a 1:3
ident struct 1:6
ident r#M 1:13
punct '<' alone 1:16
punct ''' joint 1:17
ident a 1:17
punct '>' alone 1:19
group ( ) 1:20
  punct '&' alone 1:21
  punct ''' joint 1:22
  ident a 1:22
  ident u8 1:25
  punct ',' alone 1:27
  literal str "x\u{9}y" 1:29
punct ';' alone 1:35
ident made call-site
literal integer 7 span#999999
group none call-site
  punct ':' joint call-site
  punct ':' alone call-site
group { } call-site
)");
}

TEST(PrintTokens, DeepNestingKeepsLinesShort) {
  constexpr size_t kDepth = 100'000;
  const TokenSeq seq = lexed(std::string(kDepth, '[') + std::string(kDepth, ']'), kTemplateMode);
  // A one-character span name makes the line lengths below easy to work out.
  const std::string dump = print_tokens(seq, [](SourceSpan) { return std::string("s"); });
  // One line per group: the closing brackets add none.
  EXPECT_EQ(static_cast<size_t>(std::count(dump.begin(), dump.end(), '\n')), kDepth);
  // The longest line has 64 spaces, the mark `@99999 ` and `group [ ] s` with its newline: 64 + 7
  // + 12 = 83 characters, under the 90 allowed. With indentation growing by two spaces at every
  // level, the dump would need about ten billion characters.
  EXPECT_LT(dump.size(), kDepth * 90);
  // Pins the switch between the two forms. Depth 32 still has plain indentation, 32 * 2 = 64
  // spaces; depth 33 keeps those 64 and adds its mark. The leading newline makes sure that the 64
  // spaces are the whole indentation and not the end of a longer one.
  EXPECT_NE(dump.find("\n" + std::string(64, ' ') + "group [ ] s\n" + std::string(64, ' ') + "@33 group [ ] s\n"),
            std::string::npos);
}

}  // namespace
}  // namespace vexo
