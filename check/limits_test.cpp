// The engine at the edges of its input: nesting 100,000 levels deep in
// groups, types, expressions and generics, a definition of a million tokens,
// identifiers and strings of a megabyte, and bytes that are not source text
// given to the command-line tool. Each ends in a clear error or a correct
// result. The engine cases run through the C ABI on a thread with a 1 MiB
// stack, an eighth of what the compiler gives a derive, so that a recursion
// which grows with the input would overflow here first; a parse deeper than
// kInPlaceParseDepth moves to a thread of its own, whose stack is measured
// against the deepest nesting the parser takes. The command-line tool is also
// run under an address-space limit.
//
// Time and memory per size are printed by limits_benchmark, not asserted.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "check/support/compile_errors.h"
#include "check/support/tool.h"
#include "engine/ffi/vexo_ffi.h"
#include "engine/frame/prologue.h"
#include "engine/syntax/lexer.h"
#include "engine/syntax/literal.h"
#include "engine/syntax/parser.h"
#include "tools/vexo-expand/normalization.h"

namespace {

constexpr size_t kDeep = 100'000;
constexpr size_t kMegabyte = size_t{1} << 20;
constexpr size_t kStackBytes = size_t{1} << 20;

// Sanitized code takes several times the stack, and an address-space limit
// breaks the sanitizers' shadow memory.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
constexpr bool kSanitized = __has_feature(address_sanitizer) || __has_feature(thread_sanitizer);
#else
constexpr bool kSanitized = false;
#endif

std::string repeat(std::string_view piece, size_t n) {
  std::string s;
  s.reserve(piece.size() * n);
  for (size_t i = 0; i < n; ++i) s += piece;
  return s;
}

// `open` n times, `middle`, `close` n times.
std::string nest(std::string_view open, std::string_view middle, std::string_view close, size_t n = kDeep) {
  return repeat(open, n) + std::string(middle) + repeat(close, n);
}

// Runs `f` on a thread of its own with a stack of kStackBytes.
void on_small_stack(const std::function<void()>& f) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kStackBytes);
  pthread_t thread;
  auto* task = new std::function<void()>(f);
  const int rc = pthread_create(
      &thread, &attr,
      [](void* p) -> void* {
        std::unique_ptr<std::function<void()>> fn(static_cast<std::function<void()>*>(p));
        (*fn)();
        return nullptr;
      },
      task);
  pthread_attr_destroy(&attr);
  ASSERT_EQ(rc, 0);
  pthread_join(thread, nullptr);
}

struct OutputFree {
  void operator()(vexo_output* out) const { vexo_output_free(out); }
};

enum class Outcome { Expands, CompileError, Aborts, LexError };

struct Result {
  Outcome outcome = Outcome::LexError;
  std::string message;  // the lex error, the abort, or the first compile error's text
  size_t compile_errors = 0;
  std::vector<vexo_token> tokens;
  std::string text;
};

Result expand(std::string_view derive, const std::string& source) {
  Result r;
  vexo::LexResult lexed = vexo::lex(source);
  if (!lexed.ok) {
    r.message = lexed.error;
    return r;
  }
  const vexo::TokenSeq& in = lexed.tokens;
  std::unique_ptr<vexo_output, OutputFree> out(vexo_expand(derive.data(), derive.size(),
                                                           reinterpret_cast<const vexo_token*>(in.tokens.data()),
                                                           in.tokens.size(), in.text.data(), in.text.size()));
  if (out == nullptr) {
    r.outcome = Outcome::Aborts;
    r.message = "(no output)";
    return r;
  }
  if (out->status != VEXO_OK) {
    r.outcome = Outcome::Aborts;
    r.message.assign(out->message, out->message_len);
    if (out->status != VEXO_ABORT) r.message = "status " + std::to_string(out->status) + ": " + r.message;
    return r;
  }
  r.tokens.assign(out->tokens, out->tokens + out->token_count);
  r.text.assign(out->text, out->text_len);
  r.outcome = Outcome::Expands;
  // The wire records are the engine's tokens, so the output reads back as one.
  vexo::TokenSeq seq;
  seq.tokens.resize(r.tokens.size());
  std::memcpy(seq.tokens.data(), r.tokens.data(), r.tokens.size() * sizeof(vexo_token));
  seq.text = r.text;
  if (std::optional<std::vector<vexo::test_support::ReadEntry>> errors = vexo::test_support::read_compile_errors(seq)) {
    r.outcome = Outcome::CompileError;
    r.message = errors->empty() ? "" : errors->front().message;
    r.compile_errors = errors->size();
  }
  return r;
}

bool has_ident(const Result& r, std::string_view name) {
  for (const vexo_token& t : r.tokens) {
    if (t.kind == 0 && std::string_view(r.text).substr(t.a, t.b) == name) return true;
  }
  return false;
}

const char* outcome_name(Outcome o) {
  switch (o) {
    case Outcome::Expands:
      return "expands";
    case Outcome::CompileError:
      return "compile error";
    case Outcome::Aborts:
      return "aborts";
    case Outcome::LexError:
      return "lex error";
  }
  return "?";
}

TEST(LimitsTest, DeepLongAndWideInputs) {
  const std::string big_name = "N" + repeat("a", kMegabyte);
  struct Case {
    const char* name;
    std::string_view derive;
    std::function<std::string()> source;
    Outcome outcome;
    std::string message = {};  // part of the message, for every outcome but Expands
    // For Expands: an identifier that the output must hold.
    std::string output_has = {};
  };
  const Case cases[] = {
      // Nesting, 100,000 levels.
      {.name = "groups in an attribute",
       .derive = "Zero",
       .source = [] { return "#[attr" + nest("(", "x", ")") + "] struct Deep(u8);"; },
       .outcome = Outcome::Expands,
       .output_has = "Deep"},
      {.name = "groups in a type",
       .derive = "Zero",
       .source = [] { return "struct Deep" + nest("(", "u8", ")") + ";"; },
       .outcome = Outcome::CompileError,
       .message = vexo::kTooDeep},
      {.name = "groups in a discriminant",
       .derive = "FromPrimitive",
       .source = [] { return "enum Deep { A = " + nest("(", "1", ")") + " }"; },
       .outcome = Outcome::CompileError,
       .message = vexo::kTooDeep},
      {.name = "blocks in a discriminant",
       .derive = "FromPrimitive",
       .source = [] { return "enum Deep { A = " + nest("{", "1", "}") + " }"; },
       .outcome = Outcome::CompileError,
       .message = vexo::kTooDeep},
      {.name = "arrays in a type",
       .derive = "Zero",
       .source = [] { return "struct Deep(" + nest("[", "u8", "; 1]") + ");"; },
       .outcome = Outcome::CompileError,
       .message = vexo::kTooDeep},
      {.name = "references in a type, no groups",
       .derive = "Zero",
       .source = [] { return "struct Deep(" + repeat("& ", kDeep) + "u8);"; },
       .outcome = Outcome::CompileError,
       .message = vexo::kTooDeep},
      {.name = "generic arguments",
       .derive = "Zero",
       .source = [] { return "struct Deep(" + nest("Vec<", "u8", ">") + ");"; },
       .outcome = Outcome::CompileError,
       .message = vexo::kTooDeep},
      {.name = "generic bounds",
       .derive = "Zero",
       .source = [] { return "struct Deep<T: " + nest("A<", "T", ">") + ">(T);"; },
       .outcome = Outcome::CompileError,
       .message = vexo::kTooDeep},
      // At the limit: the parse moves to a thread with a stack for it.
      {.name = "1,000 parentheses in a discriminant",
       .derive = "FromPrimitive",
       .source = [] { return "enum Deep { A = " + nest("(", "1", ")", 1000) + ", B }"; },
       .outcome = Outcome::Expands,
       .output_has = "B"},
      {.name = "a type nested past the limit",
       .derive = "Zero",
       .source = [] { return "struct Deep(" + nest("(", "u8", ")", vexo::kMaxParseDepth) + ");"; },
       .outcome = Outcome::CompileError,
       .message = vexo::kTooDeep},
      // Prefix operators are read in a loop, so any number of them parses.
      {.name = "unary operators, no groups",
       .derive = "FromPrimitive",
       .source = [] { return "enum Deep { A = " + repeat("- ", kDeep) + "1, B }"; },
       .outcome = Outcome::Expands,
       .output_has = "B"},
      {.name = "closures in a discriminant",
       .derive = "FromPrimitive",
       .source = [] { return "enum Deep { A = " + repeat("|| ", kDeep) + "1 }"; },
       .outcome = Outcome::CompileError,
       .message = vexo::kTooDeep},
      {.name = "unclosed groups",
       .derive = "Zero",
       .source = [] { return "struct Deep" + repeat("(", kDeep); },
       .outcome = Outcome::LexError,
       .message = "unclosed delimiter: `(`"},
      // A million tokens.
      {.name = "a discriminant of a million tokens",
       .derive = "FromPrimitive",
       .source = [] { return "enum Long { A = 1" + repeat(" + 1", 500'000) + ", B }"; },
       .outcome = Outcome::Expands,
       .output_has = "B"},
      {.name = "a field type of a million tokens",
       .derive = "Zero",
       .source = [] { return "struct Long((u8" + repeat(", u8", 500'000) + "));"; },
       .outcome = Outcome::Expands,
       .output_has = "Long"},
      {.name = "100,000 generic parameters",
       .derive = "Zero",
       .source =
           [] {
             std::string s = "struct Wide<T0";
             for (size_t i = 1; i < kDeep; ++i) s += ", T" + std::to_string(i);
             return s + ">(u8);";
           },
       .outcome = Outcome::Expands,
       .output_has = "Wide"},
      // VexoCast's method names its own parameter with the first of `T`,
      // `T1`, `T2`, ... that the input does not spell: a choice that tried
      // each name against the whole input would take the better part of an
      // hour here.
      {.name = "a million generic parameters named T, T1, T2, ...",
       .derive = "VexoCast",
       .source =
           [] {
             std::string s = "struct Wide<T";
             for (size_t i = 1; i < 1'000'000; ++i) s += ", T" + std::to_string(i);
             return s + ">(T);";
           },
       .outcome = Outcome::Expands,
       .output_has = "T1000000"},
      {.name = "100,000 attributes and where-clause predicates",
       .derive = "Zero",
       .source = [] { return repeat("#[a] ", kDeep) + "struct Wide<T>(T) where" + repeat(" T: Copy,", kDeep) + ";"; },
       .outcome = Outcome::Expands,
       .output_has = "Wide"},
      {.name = "an enum of 100,000 variants",
       .derive = "ToPrimitive",
       .source =
           [] {
             std::string s = "enum Wide { V0";
             for (size_t i = 1; i < kDeep; ++i) s += ", V" + std::to_string(i);
             return s + " }";
           },
       .outcome = Outcome::Expands,
       .output_has = "V99999"},
      {.name = "a tuple struct of 100,000 fields",
       .derive = "Zero",
       .source = [] { return "struct Wide(u8" + repeat(", u8", kDeep - 1) + ");"; },
       .outcome = Outcome::Aborts,
       .message = "This trait can only be derived for newtypes"},
      // A megabyte in one token.
      {.name = "a type name of a megabyte",
       .derive = "Zero",
       .source = [&] { return "struct " + big_name + "(u8);"; },
       .outcome = Outcome::Expands,
       .output_has = big_name},
      {.name = "a variant name of a megabyte",
       .derive = "FromPrimitive",
       .source = [&] { return "enum E { A, " + big_name + " }"; },
       .outcome = Outcome::Expands,
       .output_has = big_name},
      {.name = "a helper attribute value of a megabyte",
       .derive = "One",
       .source = [&] { return "#[vexo_traits = \"" + big_name + "\"] struct S(u8);"; },
       .outcome = Outcome::Expands,
       .output_has = big_name},
      {.name = "a raw identifier of a megabyte in the type",
       .derive = "VexoOps",
       .source = [&] { return "struct S(r#" + big_name + ");"; },
       .outcome = Outcome::Expands,
       .output_has = big_name},
      {.name = "a named field of a megabyte",
       .derive = "Float",
       .source = [&] { return "struct S { " + big_name + ": f64 }"; },
       .outcome = Outcome::Aborts,
       .message = vexo::kNamedNewtype},
      {.name = "a doc comment of a megabyte",
       .derive = "Zero",
       .source = [] { return "/// " + repeat("\"\\", kMegabyte / 2) + "\nstruct Doc(u8);"; },
       .outcome = Outcome::Expands,
       .output_has = "Doc"},
      {.name = "a string literal of a megabyte in a discriminant",
       .derive = "ToPrimitive",
       .source = [] { return "enum E { A = \"" + repeat("x", kMegabyte) + "\".len() as isize }"; },
       .outcome = Outcome::Expands,
       .output_has = "A"},
      {.name = "an identifier of a megabyte left over",
       .derive = "Zero",
       .source = [&] { return "struct S(u8); " + big_name; },
       .outcome = Outcome::CompileError,
       .message = "unexpected token"},
  };
  for (const Case& c : cases) {
    Result r;
    on_small_stack([&] { r = expand(c.derive, c.source()); });
    const std::string context = std::string(c.name) + " (" + std::string(c.derive) + ")";
    EXPECT_EQ(outcome_name(r.outcome), std::string(outcome_name(c.outcome)))
        << context << ": " << r.message.substr(0, 200);
    if (!c.message.empty()) {
      EXPECT_NE(r.message.find(c.message), std::string::npos) << context << ": " << r.message.substr(0, 200);
    }
    // The depth error stands alone: no feature would help.
    if (c.message == vexo::kTooDeep) EXPECT_EQ(r.compile_errors, 1u) << context;
    if (!c.output_has.empty()) EXPECT_TRUE(has_ident(r, c.output_has)) << context;
  }
}

// Parentheses, brackets, blocks and generic arguments, kMaxNesting levels of
// each in a discriminant, a field type and a where-clause, as deep as the
// compiler takes them or deeper: each derives.
TEST(LimitsTest, NestingAsDeepAsTheCompilerTakesItDerives) {
  const size_t n = vexo::kMaxNesting;
  struct Case {
    const char* name;
    std::string_view derive;
    std::string source;
  };
  const Case cases[] = {
      {"parentheses in a discriminant", "FromPrimitive", "enum E { A = " + nest("(", "1", ")", n) + " }"},
      {"brackets in a discriminant", "FromPrimitive",
       "enum E { A = " + nest("[", "1", "]", n) + repeat("[0]", n) + " }"},
      {"blocks in a discriminant", "FromPrimitive", "enum E { A = " + nest("{", "1", "}", n) + " }"},
      {"generic arguments in a discriminant", "FromPrimitive",
       "enum E { A = core::mem::size_of::<" + nest("Option<", "u8", ">", n) + ">() as isize }"},
      {"parentheses in a field type", "Zero", "struct S(" + nest("(", "u8", ")", n) + ");"},
      {"brackets in a field type", "Zero", "struct S(" + nest("[", "u8", "; 1]", n) + ");"},
      {"blocks in a field type", "Zero", "struct S([u8; " + nest("{", "1", "}", n) + "]);"},
      {"generic arguments in a field type", "Zero", "struct S(" + nest("Option<", "u8", ">", n) + ");"},
      {"parentheses in a where-clause", "Zero", "struct S<T>(T) where " + nest("(", "T", ")", n) + ": Copy;"},
      {"brackets in a where-clause", "Zero", "struct S<T>(T) where " + nest("[", "T", "; 1]", n) + ": Copy;"},
      {"blocks in a where-clause", "Zero", "struct S<T>(T) where [T; " + nest("{", "1", "}", n) + "]: Copy;"},
      {"generic arguments in a where-clause", "Zero",
       "struct S<T>(T) where " + nest("Option<", "T", ">", n) + ": Copy;"},
  };
  for (const Case& c : cases) {
    Result r;
    on_small_stack([&] { r = expand(c.derive, c.source); });
    EXPECT_EQ(outcome_name(r.outcome), std::string(outcome_name(Outcome::Expands))) << c.name << ": " << r.message;
  }
}

// The command-line tool on a file of its own in the test's directory.
class ToolLimitsTest : public vexo::test_support::ToolTest {
 protected:
  vexo::test_support::Outcome run_tool(const std::string& derive, const std::string& input) {
    return run_command("'" VEXO_EXPAND "' " + derive + " '" + file("in.rs", input) + "'");
  }
};

TEST_F(ToolLimitsTest, BytesThatAreNotSourceTextGivenToTheTool) {
  using namespace std::string_literals;
  const std::string pad = repeat("// line\n", 50'000);  // the fault sits on line 50,001
  struct Case {
    const char* name;
    std::string input;
    int status;
    std::string err_has = {};  // after the file name
    std::string out_has = {};
  };
  const Case cases[] = {
      {.name = "NUL byte inside a string literal",
       .input = "enum E { A = \"a\0b\".len() as isize }"s,
       .status = 2,
       .err_has = ":1:16: error: input contains a NUL byte"},
      {.name = "NUL byte after 50,000 lines",
       .input = pad + "enum E {\0}"s,
       .status = 2,
       .err_has = ":50001:9: error: input contains a NUL byte"},
      {.name = "overlong NUL",
       .input = "enum E { \xC0\x80 }",
       .status = 2,
       .err_has = ":1:10: error: input is not UTF-8"},
      {.name = "surrogate",
       .input = "enum E { A\xED\xA0\x80 }",
       .status = 2,
       .err_has = ":1:11: error: input is not UTF-8"},
      {.name = "above U+10FFFF",
       .input = "enum E { \xF4\x90\x80\x80 }",
       .status = 2,
       .err_has = ":1:10: error: input is not UTF-8"},
      {.name = "lone continuation byte in a comment",
       .input = pad + "// \x80\nenum E {}",
       .status = 2,
       .err_has = ":50001:4: error: input is not UTF-8"},
      {.name = "truncated sequence at the end",
       .input = "enum E {} \xF0\x9F\x98",
       .status = 2,
       .err_has = ":1:11: error: input is not UTF-8"},
      {.name = "Latin-1 in a string literal",
       .input = "#[vexo_traits = \"caf\xE9\"] enum E {}",
       .status = 2,
       .err_has = ":1:21: error: input is not UTF-8"},
      {.name = "UTF-16 with its byte-order mark",
       .input = "\xFF\xFE"
                "e\0n\0u\0m\0"s,
       .status = 2,
       .err_has = ":1:1: error: input is not UTF-8"},
      {.name = "non-ASCII text is fine",
       .input = "/// Größe\nenum Größe { Klein, Groß }",
       .status = 0,
       .out_has = "Größe::Groß"},
      {.name = "a deep input through the tool",
       .input = "struct Deep" + nest("(", "u8", ")") + ";",
       .status = 0,
       .out_has = "compile_error! { \"" + std::string(vexo::kTooDeep) + "\" }"},
  };
  for (const Case& c : cases) {
    const vexo::test_support::Outcome r = run_tool("FromPrimitive", c.input);
    EXPECT_EQ(r.status, c.status) << c.name << "\nstderr: " << r.err.substr(0, 300);
    if (!c.err_has.empty()) EXPECT_NE(r.err.find(c.err_has), std::string::npos) << c.name << "\nstderr: " << r.err;
    if (!c.out_has.empty()) {
      EXPECT_NE(r.out.find(c.out_has), std::string::npos) << c.name << "\nstdout: " << r.out.substr(0, 300);
    }
    if (c.status != 0) EXPECT_EQ(r.out, "") << c.name;
  }
}

// Endless or huge input and memory that runs out: the tool under a 1 GiB
// address-space limit (300 MB for the last case) stops with exit status 2 and
// a message, never with an uncaught exception.
TEST_F(ToolLimitsTest, TheToolUnderAnAddressSpaceLimit) {
  if (kSanitized) GTEST_SKIP() << "a sanitizer's shadow memory does not fit an address-space limit";
  // Sparse: no disk is used, and every byte reads as zero.
  std::ofstream(dir_ / "big.rs").close();
  std::filesystem::resize_file(dir_ / "big.rs", size_t{600} << 20);
  file("doc.rs", "/// " + repeat("\"", 60'000'000) + "\nstruct Doc(u8);\n");
  const std::string tool = "'" VEXO_EXPAND "' Zero ";
  struct Case {
    const char* name;
    std::string command;
    std::string err_has;
  };
  const Case cases[] = {
      {"/dev/zero", "ulimit -v 1048576; " + tool + "/dev/zero", "error: /dev/zero is larger than 256 MiB"},
      {"a pipe", "head -c 300000000 /dev/zero | (ulimit -v 1048576; " + tool + ")",
       "error: standard input is larger than 256 MiB"},
      {"a 600 MB file", "ulimit -v 1048576; " + tool + "big.rs", "is larger than 256 MiB"},
      {"memory that runs out while lexing a 60 MB doc comment", "ulimit -v 300000; " + tool + "doc.rs",
       "error: vexo-expand ran out of memory"},
  };
  for (const Case& c : cases) {
    const vexo::test_support::Outcome r = run_command(c.command);
    ASSERT_NE(r.status, -1) << c.name << ": killed by a signal\n" << r.err;
    EXPECT_EQ(r.status, 2) << c.name << "\n" << r.err;
    EXPECT_NE(r.err.find(c.err_has), std::string::npos) << c.name << "\n" << r.err;
    EXPECT_EQ(r.out, "") << c.name;
  }
}

// A thread that the system refuses, asked here for a stack larger than any
// address space: input as deep as the caller's stack is trusted with still
// parses there, and one level more fails with the system's reason, not as an
// allocation failure.
TEST(LimitsTest, TheParseThreadRefused) {
  constexpr size_t kNoSuchStack = SIZE_MAX & ~size_t{0xFFFFF};
  const auto lexed = [](size_t depth) {
    vexo::LexResult r = vexo::lex("struct S(" + nest("Option<", "u8", ">", depth) + ");");
    EXPECT_TRUE(r.ok) << r.error;
    return r;
  };
  // The deepest nesting that the caller's stack takes.
  size_t in_place = 0;
  while (!vexo::parse_derive_item_on_this_stack(lexed(in_place + 1).tokens, lexed(in_place + 1).tokens.all(),
                                                vexo::kInPlaceParseDepth)
              .too_deep) {
    ++in_place;
  }
  ASSERT_GT(in_place, 10u);
  std::printf("the caller's stack takes %zu nested generic types\n", in_place);
  const vexo::LexResult shallow = lexed(in_place);
  EXPECT_TRUE(vexo::parse_derive_item(shallow.tokens, shallow.tokens.all(), kNoSuchStack).item.has_value());
  for (const size_t depth : {in_place + 1, size_t{100}, kDeep}) {
    const vexo::LexResult deep = lexed(depth);
    try {
      vexo::parse_derive_item(deep.tokens, deep.tokens.all(), kNoSuchStack);
      ADD_FAILURE() << depth << " levels parsed without the thread";
    } catch (const vexo::ParseThreadError& e) {
      EXPECT_NE(e.error(), 0) << depth;
      const std::string reason = std::generic_category().message(e.error());
      EXPECT_FALSE(reason.empty()) << depth;
      EXPECT_EQ(std::string(e.what()), std::string(vexo::kParseThreadFailed) + ": " + reason) << depth;
      if (depth == 100) std::printf("100 levels: %s\n", e.what());
    }
  }
}

// ---- The parse's stack -------------------------------------------------------

// Stack bytes that `f` takes, measured on a thread whose stack is filled with
// a pattern beforehand: the part below the deepest frame keeps it.
#if defined(__clang__) || defined(__GNUC__)
__attribute__((no_sanitize("address")))
#endif
size_t
untouched(const unsigned char* p, size_t n) {
  size_t i = 0;
  while (i < n && p[i] == 0xA5) ++i;
  return i;
}

size_t stack_used(const std::function<void()>& f) {
  constexpr size_t kBytes = size_t{8} << 20;
  void* stack = mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (stack == MAP_FAILED) return SIZE_MAX;
  std::memset(stack, 0xA5, kBytes);
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstack(&attr, stack, kBytes);
  pthread_t thread;
  const int rc = pthread_create(
      &thread, &attr,
      [](void* p) -> void* {
        (*static_cast<const std::function<void()>*>(p))();
        return nullptr;
      },
      const_cast<std::function<void()>*>(&f));
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    munmap(stack, kBytes);
    return SIZE_MAX;
  }
  pthread_join(thread, nullptr);
  const size_t used = kBytes - untouched(static_cast<const unsigned char*>(stack), kBytes);
  munmap(stack, kBytes);
  return used;
}

// Every way the parser recurses, n levels deep. Each must parse.
struct Recursion {
  const char* name;
  std::function<std::string(size_t)> source;
};

const Recursion kRecursions[] = {
    {"parentheses in a discriminant", [](size_t n) { return "enum E { A = " + nest("(", "1", ")", n) + " }"; }},
    {"arrays in a discriminant", [](size_t n) { return "enum E { A = " + nest("[", "1", "]", n) + " }"; }},
    {"blocks in a discriminant", [](size_t n) { return "enum E { A = " + nest("{", "1", "}", n) + " }"; }},
    {"operators and parentheses", [](size_t n) { return "enum E { A = " + nest("1 + 2 * (", "1", ")", n / 3) + " }"; }},
    {"assignments", [](size_t n) { return "enum E { A = " + repeat("a = ", n) + "1 }"; }},
    {"closures", [](size_t n) { return "enum E { A = " + repeat("|| ", n) + "1 }"; }},
    {"calls and indexing", [](size_t n) { return "enum E { A = " + nest("f(x[", "1", "])", n / 2) + " }"; }},
    {"if and else", [](size_t n) { return "enum E { A = " + nest("if a { ", "1", " } else { 2 }", n / 2) + " }"; }},
    {"match arms", [](size_t n) { return "enum E { A = " + nest("match 1 { _ => ", "1", " }", n / 2) + " }"; }},
    {"struct literals", [](size_t n) { return "enum E { A = " + nest("S { a: ", "1", " }", n) + " }"; }},
    {"items in blocks", [](size_t n) { return "enum E { A = { " + nest("fn f() { ", "", " }", n / 2) + " 1 } }"; }},
    {"patterns", [](size_t n) { return "enum E { A = { let " + nest("(&", "x", ")", n / 2) + " = 1; 1 } }"; }},
    {"use trees", [](size_t n) { return "enum E { A = { use " + nest("a::{", "b", "}", n) + "; 1 } }"; }},
    {"parentheses in a type", [](size_t n) { return "struct S(" + nest("(", "u8", ")", n) + ");"; }},
    {"arrays in a type", [](size_t n) { return "struct S(" + nest("[", "u8", "; 1]", n) + ");"; }},
    {"references", [](size_t n) { return "struct S(" + repeat("& ", n) + "u8);"; }},
    {"generic arguments", [](size_t n) { return "struct S(" + nest("Vec<", "u8", ">", n) + ");"; }},
    {"qualified paths", [](size_t n) { return "struct S(" + nest("<", "u8", " as A>::B", n) + ");"; }},
    {"trait objects", [](size_t n) { return "struct S(" + nest("Box<dyn A<", "u8", ">>", n / 3) + ");"; }},
    {"function pointers", [](size_t n) { return "struct S(" + nest("fn(", "u8", ")", n) + ");"; }},
    {"array lengths", [](size_t n) { return "struct S([u8; " + nest("{", "1", "}", n) + "]);"; }},
    {"a where-clause", [](size_t n) { return "struct S<T>(T) where " + nest("(", "T", ")", n) + ": Copy;"; }},
    {"bounds", [](size_t n) { return "struct S<T: " + nest("A<", "T", ">", n) + ">(T);"; }},
    {"associated item bounds", [](size_t n) { return "struct S<T: " + nest("A<B: C<", "T", ">>", n / 2) + ">(T);"; }},
};

// The stack of kParseStackBytes holds kMaxParseDepth levels of every
// recursion with half of it to spare, and kInPlaceParseDepth levels take no
// more than a sixteenth of the 1 MiB stack the tests above run on (a quarter
// in a sanitized build). The figures go to the test's output.
TEST(LimitsTest, TheParseStackHoldsTheDeepestNesting) {
  const size_t sizes[] = {vexo::kInPlaceParseDepth, 300, 900};
  size_t worst_per_level = 0;
  for (const Recursion& r : kRecursions) {
    size_t used[3];
    for (int k = 0; k < 3; ++k) {
      const vexo::LexResult lexed = vexo::lex(r.source(sizes[k]));
      ASSERT_TRUE(lexed.ok) << r.name << ": " << lexed.error;
      bool parsed = false;
      used[k] = stack_used([&] {
        parsed = vexo::parse_derive_item_on_this_stack(lexed.tokens, lexed.tokens.all(), 100'000).item.has_value();
      });
      ASSERT_NE(used[k], SIZE_MAX) << r.name << ": no thread";
      ASSERT_TRUE(parsed) << r.name << " does not parse";
    }
    const size_t per_level = (used[2] - std::min(used[1], used[2])) / (sizes[2] - sizes[1]);
    const size_t at_limit = used[1] + per_level * (vexo::kMaxParseDepth - sizes[1]);
    std::printf("%-30s %5zu bytes a level, %3zu KiB in place, %6zu KiB at the limit\n", r.name, per_level,
                used[0] >> 10, at_limit >> 10);
    EXPECT_LE(2 * at_limit, vexo::kParseStackBytes) << r.name;
    EXPECT_LE(used[0], kStackBytes / (kSanitized ? 4 : 16)) << r.name;
    worst_per_level = std::max(worst_per_level, per_level);
  }
  std::printf("worst: %zu bytes a level; the parse stack is %zu MiB for %u levels\n", worst_per_level,
              vexo::kParseStackBytes >> 20, vexo::kMaxParseDepth);
}

}  // namespace
