// Runs the built vexo-expand binary as a user would and checks its exit
// status and the lines that matter on each stream, in both modes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "check/support/tool.h"
#include "engine/derives/derive_table.h"
#include "engine/syntax/parser.h"

namespace {

using vexo::test_support::Outcome;

// Replaces matches of `from` left to right and returns the edited copy; `s` is taken by value, so
// the caller's string stays as it was. `from` must not be empty: an empty pattern matches at every
// position and the loop would not end.
std::string replace_all(std::string s, const std::string& from, const std::string& to) {
  // The search resumes after the inserted text, so a `to` that itself contains `from` is not
  // expanded again. With `{input}` found at 14 and an 11-character path put in its place, the next
  // search starts at 25.
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
  return s;
}

class VexoExpandTest : public vexo::test_support::ToolTest {
 protected:
  // `args` is shell text; `{input}` stands for a file holding `input`, which
  // is also what standard input reads unless `stdin_from` names another file.
  Outcome run(const std::string& args, const std::string& input, const std::string& stdin_from = "") {
    const std::string in = (dir_ / file("input.rs", input)).string();
    return run_command("'" VEXO_EXPAND "' " + replace_all(args, "{input}", in) + " <'" +
                       (stdin_from.empty() ? in : stdin_from) + "'");
  }

  // Must name the same file that `run` writes, since expected messages are compared with the path
  // the tool was given. It does not create the file.
  std::string input_path() const { return (dir_ / "input.rs").string(); }
};

TEST_F(VexoExpandTest, ExitStatusAndMessages) {
  struct Case {
    const char* name;
    std::string args;
    std::string input = {};
    std::string stdin_from = {};  // what standard input reads instead of the input file
    int status;
    std::vector<std::string> out_has = {};  // `{input}` in these stands for the input file's path
    std::vector<std::string> err_has = {};
  };
  const Case cases[] = {
      {.name = "help",
       .args = "--help",
       .status = 0,
       .out_has = {"usage: vexo-expand [--edition EDITION] [--tokens] DERIVE [FILE]", "--tokens", "line:column",
                   "call-site", "Exit status:", "  0  ", "  1  ", "  2  "}},
      {.name = "unknown option",
       .args = "--frobnicate FromPrimitive",
       .status = 2,
       .err_has = {"error: unknown option `--frobnicate`", "usage: vexo-expand"}},
      {.name = "missing derive", .args = "", .status = 2, .err_has = {"error: missing DERIVE", "FromPrimitive"}},
      {.name = "unknown derive",
       .args = "Frobnicate",
       .input = "struct Meters(f64);",
       .status = 2,
       .err_has = {"error: unknown derive `Frobnicate`; known derives: FromPrimitive, ToPrimitive"}},
      {.name = "extra argument",
       .args = "FromPrimitive {input} more",
       .status = 2,
       .err_has = {"error: unexpected argument `more`"}},
      {.name = "missing file",
       .args = "FromPrimitive /nonexistent/vexo/none.rs",
       .status = 2,
       .err_has = {"error: cannot open /nonexistent/vexo/none.rs: No such file or directory"}},
      {.name = "a directory is not readable as a file",
       .args = "FromPrimitive /",
       .status = 2,
       .err_has = {"error: cannot read /: Is a directory"}},
      {.name = "nor as standard input",
       .args = "FromPrimitive",
       .stdin_from = "/",
       .status = 2,
       .err_has = {"error: cannot read standard input: Is a directory\n"}},
      {.name = "lex error in a file, at its line and column",
       .args = "FromPrimitive {input}",
       .input = "enum E {\n    A = \"open\n}\n",
       .status = 2,
       .err_has = {"{input}:2:9: error: unterminated double quote string"}},
      {.name = "lex error on standard input",
       .args = "FromPrimitive",
       .input = "enum E { A",
       .status = 2,
       .err_has = {"<stdin>:1:8: error: unclosed delimiter: `{`"}},
      {.name = "NUL byte",
       .args = "FromPrimitive",
       .input = std::string("enum\0E {}", 9),
       .status = 2,
       .err_has = {"<stdin>:1:5: error: input contains a NUL byte"}},
      {.name = "invalid UTF-8",
       .args = "FromPrimitive -",
       .input = "enum E {\n  \xC3\x28 }",
       .status = 2,
       .err_has = {"<stdin>:2:3: error: input is not UTF-8 text"}},
      {.name = "abort",
       .args = "FromPrimitive",
       .input = "struct Unit;",
       .status = 1,
       .err_has = {"error: `FromPrimitive` can be applied only to enums and newtypes, Unit is neither\n"
                   " --> <stdin>:1:1\n"}},
      {.name = "abort at a field",
       .args = "Zero",
       .input = "struct Pair(\n    f64,\n    f64,\n);",
       .status = 1,
       .err_has = {"error: This trait can only be derived for newtypes\n --> <stdin>:3:5\n"}},
      {.name = "expansion from standard input",
       .args = "FromPrimitive",
       .input = "enum Color { Red, Blue }",
       .status = 0,
       .out_has = {"const _: () = {\n", "    impl _vexo_traits::FromPrimitive for Color {\n",
                   "            } else if n == Color::Blue as i64 {\n"}},
      // The characters that Unicode 15.1 to 17.0 made identifiers, and a
      // name written decomposed, which comes out in NFC as the compiler
      // would hand it over.
      {.name = "names of Unicode 17.0, in NFC",
       .args = "FromPrimitive",
       .input = "enum K { A\u30FBB, A\uFF65B, \U0002EBF0, \u1C89, a\u200Db, \U00010D4A, \U00011380, e\u0301 }",
       .status = 0,
       .out_has = {"n == K::A\u30FBB as i64", "n == K::A\uFF65B as i64", "n == K::\U0002EBF0 as i64",
                   "n == K::\u1C89 as i64", "n == K::a\u200Db as i64", "n == K::\U00010D4A as i64",
                   "n == K::\U00011380 as i64", "n == K::\u00E9 as i64"}},
      {.name = "FILE after `--`",
       .args = "FromPrimitive -- {input}",
       .input = "struct Meters(f64);",
       .status = 0,
       .out_has =
           {"fn from_f64(n: f64) -> Option<Self> { <f64 as _vexo_traits::FromPrimitive>::from_f64(n).map(Meters) }"}},
      {.name = "tokens with input spans and call-site spans",
       .args = "--tokens FromPrimitive {input}",
       .input = "enum Color {\n    Red,\n}",
       .status = 0,
       .out_has = {"\nident const call-site\n", "  ident Color 1:6\n", "  punct ':' joint call-site\n",
                   "      ident Red 2:5\n"}},
      // The edition: the derive reads any edition's words, the compiler only
      // its crate's, and stops first.
      {.name = "a keyword of the edition named",
       .args = "--edition 2018 Zero",
       .input = "struct Meters(async);",
       .status = 2,
       .err_has = {"<stdin>:1:15: error: expected type, found keyword `async` (in the 2018 edition)\n"}},
      {.name = "the same word a name in 2015",
       .args = "--edition=2015 Zero",
       .input = "struct Meters(async);",
       .status = 0,
       .out_has = {"<async as _vexo_traits::Zero>::zero()"}},
      {.name = "2024 by default, as `cargo new` writes, where gen is reserved",
       .args = "Zero {input}",
       .input = "struct Meters(gen);",
       .status = 2,
       .err_has = {"{input}:1:15: error: expected type, found keyword `gen` (in the 2024 edition)\n"}},
      {.name = "gen a name in 2021",
       .args = "Zero --edition 2021 {input}",
       .input = "struct Meters(gen);",
       .status = 0,
       .out_has = {"<gen as _vexo_traits::Zero>::zero()"}},
      // What the compiler's parser takes in the edition, the edition pass
      // takes too: an `async` closure bound from 2018, `dyn` without bounds.
      {.name = "an async closure bound",
       .args = "--edition 2018 Zero",
       .input = "struct Call<F: ?Sized + async Fn() -> u8>(Box<F>) where F: async Fn() -> u8;",
       .status = 0,
       .out_has = {"impl<F: ?Sized + async Fn() -> u8> _vexo_traits::Zero for Call<F>"}},
      {.name = "dyn without bounds",
       .args = "Zero",
       .input = "struct Any(Box<dyn>);",
       .status = 0,
       .out_has = {"<Box<dyn> as _vexo_traits::Zero>::zero()"}},
      {.name = "an empty attribute, in any edition",
       .args = "--edition 2024 Zero",
       .input = "#[]\nstruct Meters(f64);",
       .status = 2,
       .err_has = {"<stdin>:1:2: error: unexpected end of input, expected identifier"}},
      {.name = "a reserved prefix, two tokens before 2021",
       .args = "--edition 2018 Zero",
       .input = "struct Meters([u8; { m!(a#b); 1 }]);",
       .status = 0,
       .out_has = {"m!(a #b);"}},
      {.name = "a reserved prefix, an error from 2021",
       .args = "Zero",
       .input = "struct Meters([u8; { m!(a#b); 1 }]);",
       .status = 2,
       .err_has = {"<stdin>:1:25: error: prefix `a` is unknown\n"}},
      {.name = "unknown edition",
       .args = "--edition 2019 Zero",
       .status = 2,
       .err_has = {"error: unknown edition `2019`; editions: 2015, 2018, 2021, 2024\n", "usage: vexo-expand"}},
      {.name = "edition without its value",
       .args = "Zero --edition",
       .status = 2,
       .err_has = {"error: --edition needs a value: 2015, 2018, 2021 or 2024\n"}},
      {.name = "a definition that does not parse becomes compile errors",
       .args = "FromPrimitive",
       .input = "struct Meters(f64); fn extra() {}",
       .status = 0,
       .out_has = {"compile_error! { \"unexpected token\" }\n", "compile_error! { \"this might need the"}},
  };
  for (const Case& c : cases) {
    const Outcome r = run(c.args, c.input, c.stdin_from);
    const std::string context =
        std::string(c.name) + "\nargs: " + c.args + "\nstdout:\n" + r.out + "\nstderr:\n" + r.err;
    EXPECT_EQ(r.status, c.status) << context;
    for (const std::string& want : c.out_has) {
      EXPECT_NE(r.out.find(replace_all(want, "{input}", input_path())), std::string::npos)
          << "stdout lacks: " << want << "\n"
          << context;
    }
    for (const std::string& want : c.err_has) {
      EXPECT_NE(r.err.find(replace_all(want, "{input}", input_path())), std::string::npos)
          << "stderr lacks: " << want << "\n"
          << context;
    }
    if (c.status != 0) {
      EXPECT_EQ(r.out, "") << context;
    } else {
      EXPECT_EQ(r.err, "") << context;
    }
  }
}

// Takes the names from the derive table itself, so a new row is checked without an edit here. The
// empty input does not matter: the tool answers `--help` and refuses an unknown derive before it
// reads any.
TEST_F(VexoExpandTest, HelpAndUsageErrorsNameEveryDerive) {
  const Outcome help = run("--help", "");
  const Outcome unknown = run("Nope", "");
  for (const vexo::DeriveRow& row : vexo::derive_table()) {
    EXPECT_NE(help.out.find(row.name), std::string::npos) << row.name;
    EXPECT_NE(unknown.err.find(row.name), std::string::npos) << row.name;
  }
}

// `--version` prints the version of the tool's Cargo package, in either
// mode and before any other argument is looked at: CMake reads it from the
// package's Cargo.toml, as cargo does for the crate's build (whose entry
// src/main.rs tests).
TEST_F(VexoExpandTest, VersionIsTheCargoPackages) {
  const std::optional<std::string> manifest =
      vexo::test_support::read_file(VEXO_SOURCE_DIR "/tools/vexo-expand/Cargo.toml");
  ASSERT_TRUE(manifest.has_value());
  const std::string key = "\nversion = \"";
  const size_t start = manifest->find(key) + key.size();
  ASSERT_GT(start, key.size());
  const std::string version = manifest->substr(start, manifest->find('"', start) - start);
  for (const char* args : {"--version", "-V", "--scan --version", "--version Nope extra"}) {
    const Outcome r = run(args, "");
    EXPECT_EQ(r.status, 0) << args;
    EXPECT_EQ(r.out, "vexo-expand " + version + "\n") << args;
    EXPECT_EQ(r.err, "") << args;
  }
  EXPECT_NE(run("--help", "").out.find("  -V, --version\n"), std::string::npos);
}

// Under an address-space limit smaller than the deep parse's 64 MiB stack
// the system refuses that thread: a definition nested 100 levels deep gets
// the message that says so and why, one that the caller's stack holds still
// expands, and the same deep one expands without the limit.
TEST_F(VexoExpandTest, TheParseThreadRefused) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's shadow memory does not fit an address-space limit";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  GTEST_SKIP() << "a sanitizer's shadow memory does not fit an address-space limit";
#endif
#endif
  std::string deep = "struct Deep(";
  for (int i = 0; i < 100; ++i) deep += "Option<";
  deep += "u8" + std::string(100, '>') + ");";
  file("deep.rs", deep);
  file("shallow.rs", "struct Shallow(Option<Option<u8>>);");
  const std::string limited = "ulimit -v 57344; '" VEXO_EXPAND "' Zero ";
  const std::string refused =
      "error: " + std::string(vexo::kParseThreadFailed) + ": " + std::generic_category().message(EAGAIN) + "\n";

  const Outcome deep_refused = run_command(limited + "deep.rs");
  EXPECT_EQ(deep_refused.status, 2) << deep_refused.err;
  EXPECT_EQ(deep_refused.err, refused);
  EXPECT_EQ(deep_refused.out, "");

  const Outcome shallow = run_command(limited + "shallow.rs");
  EXPECT_EQ(shallow.status, 0) << shallow.err;
  EXPECT_NE(shallow.out.find("impl _vexo_traits::Zero for Shallow"), std::string::npos) << shallow.out;

  const Outcome unlimited = run_command("'" VEXO_EXPAND "' Zero deep.rs");
  EXPECT_EQ(unlimited.status, 0) << unlimited.err;
  EXPECT_NE(unlimited.out.find("impl _vexo_traits::Zero for Deep"), std::string::npos) << unlimited.out;
}

// ---- --scan ------------------------------------------------------------------

class ScanToolTest : public vexo::test_support::ToolTest {
 protected:
  // Files are named relative to the test's directory, which `run_command` enters first, so the
  // expected output can spell out `good.rs:1` with no placeholder.
  Outcome run(const std::string& args) { return run_command("'" VEXO_EXPAND "' " + args); }
};

TEST_F(ScanToolTest, ReportsEveryDefinitionAndExitsByTheWorstFile) {
  file("good.rs", "pub struct A(u8);\nmod m {\n    enum B { X }\n}\n");
  file("bad.rs", "struct C(u8)\nfn f() {}\nunion D { a: u8 }\n");
  file("unlexed.rs", "struct E;\nconst S: &str = \"open;\n");
  struct Case {
    const char* args;
    int status;
    std::string out;
    std::string err = {};
  };
  const Case cases[] = {
      {.args = "--scan good.rs",
       .status = 0,
       .out = "good.rs:1: accepted struct A\ngood.rs:3: accepted enum B\n"
              "1 files: 2 definitions, 2 accepted, 0 refused, 0 files not read or not lexed\n"},
      {.args = "--scan good.rs bad.rs",
       .status = 1,
       .out = "good.rs:1: accepted struct A\ngood.rs:3: accepted enum B\n"
              "bad.rs:1: refused struct C: expected `;`, found keyword `fn` at 2:1\nbad.rs:3: accepted union D\n"
              "2 files: 4 definitions, 3 accepted, 1 refused, 0 files not read or not lexed\n"},
      {.args = "--scan missing.rs unlexed.rs bad.rs",
       .status = 2,
       .out = "bad.rs:1: refused struct C: expected `;`, found keyword `fn` at 2:1\nbad.rs:3: accepted union D\n"
              "3 files: 2 definitions, 1 accepted, 1 refused, 2 files not read or not lexed\n",
       .err = "error: cannot open missing.rs: No such file or directory\n"
              "unlexed.rs:2:17: error: unterminated double quote string\n"},
      {.args = "good.rs --scan -- -x.rs",
       .status = 2,
       .out = "good.rs:1: accepted struct A\ngood.rs:3: accepted enum B\n"
              "2 files: 2 definitions, 2 accepted, 0 refused, 1 files not read or not lexed\n",
       .err = "error: cannot open -x.rs: No such file or directory\n"},
      {.args = "--scan",
       .status = 2,
       .out = "",
       .err = "error: --scan needs at least one FILE\nusage: vexo-expand --scan [--edition EDITION] FILE...\n"},
      {.args = "--scan --tokens good.rs",
       .status = 2,
       .out = "",
       .err = "error: `--tokens` does not go with --scan\nusage: vexo-expand --scan [--edition EDITION] FILE...\n"},
  };
  for (const Case& c : cases) {
    const Outcome r = run(c.args);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.out << r.err;
    EXPECT_EQ(r.out, c.out) << c.args;
    EXPECT_EQ(r.err, c.err) << c.args;
  }
}

// A scan parses each definition on the file's one token sequence; its cost
// must follow the file's length, not the length times the definitions.
// Ten times the definitions may take at most twenty times as long (linear is
// ten; a cost per definition that grows with the file gave a hundred). Each
// figure is the better of two runs, so that a slow spell of the machine does
// not fail the check.
TEST_F(ScanToolTest, TakesTimeInProportionToTheFile) {
  const auto seconds = [&](size_t definitions) {
    std::string text;
    for (size_t i = 0; i < definitions; ++i) text += "struct S" + std::to_string(i) + ";\n";
    const std::string name = file("many.rs", text);
    double best = 1e9;
    for (int run_index = 0; run_index < 2; ++run_index) {
      const auto start = std::chrono::steady_clock::now();
      const Outcome r = run("--scan " + name);
      const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_NE(r.out.find(std::to_string(definitions) + " definitions, " + std::to_string(definitions) + " accepted"),
                std::string::npos);
      best = std::min(best, took.count());
    }
    return best;
  };
  const double small = seconds(100000);
  const double large = seconds(1000000);
  EXPECT_LE(large, 20 * small) << "10^5 definitions: " << small << " s, 10^6: " << large << " s";
}

// Each definition is read as the edition named reads it: its keywords and
// its syntax. The sources below are accepted in the editions listed and
// refused in the others, with the message given.
TEST_F(ScanToolTest, ReadsEachDefinitionAsTheEditionDoes) {
  struct Case {
    const char* source;
    std::vector<std::string> accepted_in;
    std::string refusal = {};
  };
  const Case cases[] = {
      {.source = "struct S { async: u8, await: u8, dyn: u8, try: u8 }",
       .accepted_in = {"2015"},
       .refusal = "expected identifier, found keyword `async` at 1:12"},
      {.source = "struct S { r#async: u8, r#dyn: u8, r#gen: u8 }", .accepted_in = {"2015", "2018", "2021", "2024"}},
      {.source = "struct S { gen: u8 }",
       .accepted_in = {"2015", "2018", "2021"},
       .refusal = "expected identifier, found keyword `gen` at 1:12"},
      // `dyn` is a path segment in 2015 where no bound follows; from 2018 it
      // always begins a trait object, whose bounds may be missing.
      {.source = "struct S(Box<dyn Send>, Box<dyn<u8>>);",
       .accepted_in = {"2015"},
       .refusal = "expected trait bound at 1:32"},
      {.source = "struct S { a: Box<dyn>, b: &'static dyn, c: Box<dyn::Path> }",
       .accepted_in = {"2015", "2018", "2021", "2024"}},
      // `async` bounds from 2018, in 2015 a path `async` where one can follow.
      {.source = "struct S<F: async Fn() -> u8>(F);",
       .accepted_in = {"2018", "2021", "2024"},
       .refusal = "expected `,` or `>` at 1:19"},
      {.source = "struct S<F: async + Send>(F);", .accepted_in = {"2015"}, .refusal = "expected trait bound at 1:19"},
      // An async block in 2015 is a struct literal of a type named `async`.
      {.source = "struct S([u8; async { 1 }]);",
       .accepted_in = {"2018", "2021", "2024"},
       .refusal = "unexpected end of input, expected `:` at 1:21"},
      {.source = "enum E { A = { let a = Some(1); if let Some(x) = a && x > 0 { 1 } else { 0 } } }",
       .accepted_in = {"2024"},
       .refusal = "let chains are only allowed in Rust 2024 or later at 1:36"},
      {.source = "enum E { A = { if let Some(x) = Some(1) { x } else { 0 } } }",
       .accepted_in = {"2015", "2018", "2021", "2024"}},
      {.source = "#[]\nstruct S;", .accepted_in = {}, .refusal = "unexpected end of input, expected identifier at 1:2"},
      {.source = "struct S {\n    #[]\n    a: u8,\n}", .accepted_in = {}, .refusal = "at 2:6"},
  };
  for (const Case& c : cases) {
    file("d.rs", std::string(c.source) + "\n");
    for (const std::string edition : {"2015", "2018", "2021", "2024"}) {
      const Outcome r = run("--scan --edition " + edition + " d.rs");
      const bool accepted = std::find(c.accepted_in.begin(), c.accepted_in.end(), edition) != c.accepted_in.end();
      EXPECT_EQ(r.status, accepted ? 0 : 1) << c.source << " in " << edition << "\n" << r.out << r.err;
      EXPECT_NE(r.out.find(accepted ? ": accepted " : ": refused "), std::string::npos)
          << c.source << " in " << edition;
      if (!accepted)
        EXPECT_NE(r.out.find(c.refusal), std::string::npos) << c.source << " in " << edition << "\n" << r.out;
    }
  }
  // Without --edition, 2024.
  file("d.rs", "struct S { gen: u8 }\n");
  EXPECT_NE(run("--scan d.rs").out.find("refused struct S: expected identifier, found keyword `gen` at 1:12"),
            std::string::npos);
}

TEST_F(ScanToolTest, HelpNamesTheScanMode) {
  const Outcome r = run("--help");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("vexo-expand --scan [--edition EDITION] FILE..."), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("1 when some are refused"), std::string::npos) << r.out;
}

}  // namespace
