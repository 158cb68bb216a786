/*
 * Lexes short Rust sources, runs scan_definitions over the tokens and compares the result with
 * expected text. Each definition becomes one line holding the line of its keyword, the verdict,
 * the kind and the name, then the source of its range if accepted or the parser's message and
 * position if refused. The table test goes through scan, describe and joined, so a wrong extent,
 * verdict or order shows up as a text difference. The nesting test takes the same path with
 * generated input and checks its lines one by one.
 */
#include "scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/syntax/lexer.h"
#include "engine/syntax/parser.h"
#include "normalization.h"
#include "printer.h"

namespace vexo {
namespace {

// Source text on one line, whitespace runs collapsed.
std::string one_line(const std::string& text) {
  std::string out;
  for (char c : text) {
    // A space is added only after a character that is not one, so leading whitespace vanishes and
    // a run shrinks to one space: "\n a {\n  b" gives "a { b". Spaces inside string literals
    // shrink too, and tabs are kept.
    if (c == '\n' || c == ' ') {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// A definition as the tool reports it, an accepted one with its range as
// source: "5: accepted struct A `pub struct A;`".
std::string describe(const LexResult& lexed, const ScannedDefinition& def) {
  const LineCol at = lexed.spans[lexed.tokens[def.keyword].span.id];
  std::string s = std::to_string(at.line) + ": " + (def.accepted ? "accepted " : "refused ") +
                  body_kind_name(def.kind) + " " + (def.name.empty() ? "(no name)" : def.name);
  if (def.accepted) {
    // The range is copied into a sequence of its own so that the printer sees the definition's
    // tokens and nothing around them.
    TokenSeq range;
    range.append(lexed.tokens, def.range);
    s += " `" + one_line(print_source(range)) + "`";
  } else if (!def.error.empty()) {
    // Only the first entry is shown. Its position may lie on another line than the keyword, as
    // when a missing `;` is noticed at the `fn` that follows.
    const LineCol e = lexed.spans[def.error.entries[0].start.id];
    s += ": " + def.error.entries[0].message + " at " + std::to_string(e.line) + ":" + std::to_string(e.column);
  }
  return s;
}

// Scans in the default edition of scan_definitions, E2021, so the expected lines hold for that
// edition's keywords.
std::vector<std::string> scan(const std::string& source) {
  const LexResult lexed = lex(source);
  // Not an ASSERT, which needs a function returning void; after a failed lex the scan still goes
  // on with whatever tokens there are.
  EXPECT_TRUE(lexed.ok) << source << ": " << lexed.error;
  std::vector<std::string> out;
  // Definitions refer to tokens by index and to positions by span id, so `lexed` has to stay alive
  // until each is described.
  for (const ScannedDefinition& def : scan_definitions(lexed.tokens)) out.push_back(describe(lexed, def));
  return out;
}

// Turns the list into one string, so that a single comparison catches a missing, extra or
// misplaced line and a failure prints both lists line by line.
std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += "  " + l + "\n";
  return s;
}

// Extents rest on trying candidate ends in turn. For `struct W<T> where T: Tr<{ 1 }> { a: T }` the
// first candidate ends after `{ 1 }` and the parser refuses it; the second ends after `{ a: T }`
// and is accepted.
TEST(Scan, FindsEveryDefinitionWithItsExtent) {
  struct Case {
    const char* name;
    std::string source;
    // In order of keyword position, so an outer definition comes before those nested in it. The
    // scanner takes queued groups last first, and only its final sort gives this order.
    std::vector<std::string> want;
  };
  // In the last case, `struct Short(u8)` stops before the next `struct`, so the parser runs out of
  // input and points at the group, 3:13. `fn` does not stop the search, so the range of `Missing`
  // runs through the function's braces and the parser meets `fn` at 2:1.
  const Case cases[] = {
      {.name = "attributes and visibility belong to the definition, inner attributes do not",
       .source = "//! crate\n"
                 "#![allow(dead_code)]\n"
                 "/// doc\n"
                 "#[derive(Debug)]\n"
                 "pub(crate) struct A<T: Default = u8> where T: Copy { a: T }\n"
                 "pub struct B(pub u8);\n"
                 "enum E { X, Y = 2 }\n"
                 "#[repr(C)] union U { a: u32, b: f32 }\n",
       .want =
           {"5: accepted struct A `#[doc = \" doc\"] #[derive(Debug)] pub(crate) struct A<T: Default = u8> where T: "
            "Copy { a: T }`",
            "6: accepted struct B `pub struct B(pub u8);`", "7: accepted enum E `enum E { X, Y = 2 }`",
            "8: accepted union U `#[repr(C)] union U { a: u32, b: f32 }`"}},
      {.name = "nested in modules, functions, closures, blocks, impl and trait blocks and expressions",
       .source = "mod m { pub struct InMod; }\n"
                 "fn f() { struct InFn; let c = || { enum InClosure { A } }; { union InBlock { a: u8 } } }\n"
                 "impl X { const C: () = { struct InConst; }; fn g() { struct InMethod; } }\n"
                 "trait T { fn h() { struct InTraitFn; } }\n"
                 "enum Outer { A = { struct InDiscriminant; 1 } }\n"
                 "struct Len([u8; { struct InLength; 3 }]);\n",
       .want = {"1: accepted struct InMod `pub struct InMod;`", "2: accepted struct InFn `struct InFn;`",
                "2: accepted enum InClosure `enum InClosure { A }`",
                "2: accepted union InBlock `union InBlock { a: u8 }`", "3: accepted struct InConst `struct InConst;`",
                "3: accepted struct InMethod `struct InMethod;`", "4: accepted struct InTraitFn `struct InTraitFn;`",
                "5: accepted enum Outer `enum Outer { A = { struct InDiscriminant; 1 } }`",
                "5: accepted struct InDiscriminant `struct InDiscriminant;`",
                "6: accepted struct Len `struct Len([u8; { struct InLength; 3 }]);`",
                "6: accepted struct InLength `struct InLength;`"}},
      {.name = "macro definitions, macro input and attribute contents are no items",
       .source = "macro_rules! make { ($t:ty) => { struct Made($t); }; }\n"
                 "make!(struct A;);\n"
                 "bitflags! { pub struct Flags: u32 { const A = 1; } }\n"
                 "m![enum NotRust for x];\n"
                 "std::thread_local! { static S: u8 = { struct InMacro; 0 }; }\n"
                 "macro decl($t:ty) { struct Decl($t); }\n"
                 "#[my_attr(struct InAttr;)] struct Real;\n",
       .want = {"7: accepted struct Real `#[my_attr(struct InAttr;)] struct Real;`"}},
      {.name = "`!` after a keyword that an expression follows is the operator, not a macro",
       .source = "fn f() { if !({ struct InIf; true }) {} while !{ struct InWhile; false } {} }\n",
       .want = {"1: accepted struct InIf `struct InIf;`", "1: accepted struct InWhile `struct InWhile;`"}},
      {.name = "`union` starts a definition only before a name, where an item may start",
       .source = "fn f() { let union = 1; union(2); x.union(y); for union in v {} let u = union; }\n"
                 "fn union() {}\n"
                 "union Real { a: u8 }\n"
                 "#[repr(C)] pub union Attributed { a: u8 }\n"
                 "union union { union: u8 }\n",
       .want = {"3: accepted union Real `union Real { a: u8 }`",
                "4: accepted union Attributed `#[repr(C)] pub union Attributed { a: u8 }`",
                "5: accepted union union `union union { union: u8 }`"}},
      {.name = "raw identifiers are names, never keywords",
       .source = "struct r#struct; fn f() { let r#enum = 1; }\nenum r#enum { r#A }\n",
       .want = {"1: accepted struct r#struct `struct r#struct;`", "2: accepted enum r#enum `enum r#enum { r#A }`"}},
      {.name = "neither `'static` nor const arguments in braces end a definition",
       .source = "struct A<'a, T: 'static>(&'a T) where T: 'static;\n"
                 "struct C<const N: usize = { 3 }>([u8; N]);\n"
                 "struct W<T> where T: Tr<{ 1 }> { a: T }\n",
       .want = {"1: accepted struct A `struct A<'a, T: 'static>(&'a T) where T: 'static;`",
                "2: accepted struct C `struct C<const N: usize = { 3 }>([u8; N]);`",
                "3: accepted struct W `struct W<T> where T: Tr<{ 1 }> { a: T }`"}},
      {.name = "a refused definition ends before the next item and reports the parser's error",
       .source = "struct Missing(u8)\n"
                 "fn after() {}\n"
                 "struct Short(u8)\n"
                 "struct Next;\n"
                 "enum Bad { A(u8) B }\n"
                 "struct\n",
       .want = {"1: refused struct Missing: expected `;`, found keyword `fn` at 2:1",
                "3: refused struct Short: unexpected end of input, expected `;` at 3:13",
                "4: accepted struct Next `struct Next;`", "5: refused enum Bad: expected `,` or `}` at 5:18",
                "6: refused struct (no name): unexpected end of input, expected identifier at 6:1"}},
  };
  for (const Case& c : cases) {
    // The name and source identify the failing case, and the loop goes on to the others.
    EXPECT_EQ(joined(scan(c.source)), joined(c.want)) << c.name << "\n" << c.source;
  }
}

// Depth is held in a worklist by the scanner but limited by the parser, so the two definitions end
// differently: `Deep` lies under 100000 brackets that are not part of its range and is accepted,
// while `Types` has the nesting inside its own range and is refused.
TEST(Scan, DeepNestingNeitherCrashesNorHangs) {
  const int depth = 100000;
  const std::string source = "fn f() { " + std::string(depth, '[') + "{ struct Deep; }" + std::string(depth, ']') +
                             " }\n" + "struct Types(" + std::string(depth, '(') + "u8" + std::string(depth, ')') +
                             ");\n";
  const std::vector<std::string> got = scan(source);
  // Fatal, because the checks below index both elements.
  ASSERT_EQ(got.size(), 2u) << joined(got);
  EXPECT_EQ(got[0], "1: accepted struct Deep `struct Deep;`");
  // Only the line is compared, since the column depends on the depth at which the parser gives up.
  EXPECT_TRUE(got[1].starts_with("2: refused struct Types: " + std::string(kTooDeep) + " at 2:")) << got[1];
}

}  // namespace
}  // namespace vexo
