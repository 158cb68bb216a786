// vexo-expand: runs one derive on a type definition from a file or standard
// input and prints what the compiler would get back, without a compiler.
// The input goes through the same lexer and the same `expand` entry as a
// real expansion; only the host's token conversion is left out. With
// `--scan` it instead checks that the parser takes every struct, enum and
// union definition in whole source files. Either reads its input as the
// edition of `--edition` does (2024 by default, as `cargo new` writes).
//
// Input is read up to the lexer's limit and no further, and every exception,
// an allocation failure included, ends the run with a message and exit
// status 2.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "engine/derives/derive_table.h"
#include "engine/ffi/boundary.h"
#include "engine/syntax/lexer.h"
#include "engine/syntax/parser.h"
#include "engine/syntax/unicode.h"
#include "normalization.h"
#include "printer.h"
#include "scan.h"

namespace {

enum ExitStatus { kExpanded = 0, kAborted = 1, kFailed = 2 };

constexpr std::string_view kFailedLine = "usage: vexo-expand [--edition EDITION] [--tokens] DERIVE [FILE]\n";
constexpr std::string_view kScanUsageLine = "       vexo-expand --scan [--edition EDITION] FILE...\n";

struct EditionName {
  std::string_view name;
  vexo::Edition edition;
};
constexpr EditionName kEditions[] = {
    {"2015", vexo::Edition::E2015},
    {"2018", vexo::Edition::E2018},
    {"2021", vexo::Edition::E2021},
    {"2024", vexo::Edition::E2024},
};
constexpr vexo::Edition kDefaultEdition = vexo::Edition::E2024;

std::string_view edition_name(vexo::Edition edition) {
  for (const EditionName& e : kEditions) {
    if (e.edition == edition) return e.name;
  }
  return "2024";
}

// The version the entry was given: the tool's Cargo package's, which the
// crate's build and CMake's both read.
const char* g_version = "";

void print_version() { std::printf("vexo-expand %s\n", g_version); }

enum class Option { kNotThis, kRead, kBad };

// `--edition E` or `--edition=E` at argv[i]: kRead with `i` on its last word,
// kBad with `error` set when the value is missing or names no edition, or
// kNotThis for any other argument.
Option edition_option(int argc, char** argv, int& i, vexo::Edition& edition, std::string& error) {
  const std::string_view arg = argv[i];
  std::string_view value;
  if (arg == "--edition") {
    if (i + 1 >= argc) {
      error = "--edition needs a value: 2015, 2018, 2021 or 2024";
      return Option::kBad;
    }
    value = argv[++i];
  } else if (arg.starts_with("--edition=")) {
    value = arg.substr(10);
  } else {
    return Option::kNotThis;
  }
  for (const EditionName& e : kEditions) {
    if (e.name == value) {
      edition = e.edition;
      return Option::kRead;
    }
  }
  error = "unknown edition `" + std::string(value) + "`; editions: 2015, 2018, 2021, 2024";
  return Option::kBad;
}

std::string known_derives() {
  std::string names;
  for (const vexo::DeriveRow& row : vexo::derive_table()) {
    if (!names.empty()) names += ", ";
    names += row.name;
  }
  return names;
}

void print_help() {
  std::string help(kFailedLine);
  help += kScanUsageLine;
  help +=
      "\n"
      "Runs one derive of vexo_derive on a type definition read from FILE, or from\n"
      "standard input when FILE is missing or `-`, and prints the items it generates\n"
      "as Rust source. Nothing is compiled: the output is what the compiler would\n"
      "receive from the derive.\n"
      "\n"
      "  DERIVE      the derive to run: ";
  help += known_derives();
  help +=
      "\n"
      "  --tokens    print the generated tokens one per line instead of source: kind,\n"
      "              text, spacing of punctuation (joint or alone), delimiters of\n"
      "              groups with their contents indented, and where each token's span\n"
      "              comes from: `line:column` in the input for a token taken from it,\n"
      "              `call-site` for a token the derive made\n"
      "  --scan      instead, check every struct, enum and union definition in each\n"
      "              FILE: one line per definition, `FILE:LINE: accepted struct Name` or\n"
      "              `FILE:LINE: refused enum Name: MESSAGE at LINE:COLUMN` with the\n"
      "              parser's first error, then a summary. Definitions nested in\n"
      "              modules, functions, impl and trait blocks and blocks count; macro\n"
      "              definitions and the input of macro invocations are skipped\n"
      "  --edition EDITION\n"
      "              read the input as that edition of Rust does: 2015, 2018, 2021\n"
      "              or 2024 (the default, as `cargo new` writes). It decides the\n"
      "              keywords (`async`, `await`, `dyn` and `try` are names in 2015\n"
      "              only; `gen` is reserved from 2024), the syntax (`async Fn()`\n"
      "              bounds from 2018, `dyn` a path segment in 2015 where no bound\n"
      "              follows it, let chains from 2024) and the tokens (a reserved\n"
      "              prefix such as `a#b` or `c\"s\"` is two tokens before 2021 and\n"
      "              an error or a C string from it; `##` and `#\"s\"` are errors\n"
      "              from 2024). What the compiler's parser of the edition takes\n"
      "              is taken, and what it refuses is refused, an empty attribute\n"
      "              `#[]` included\n"
      "  -h, --help  print this help\n"
      "  -V, --version\n"
      "              print vexo-expand's version, which is also that of the\n"
      "              vexo_derive engine it carries\n"
      "\n"
      "A definition that does not parse still expands, to compile_error! invocations\n"
      "that carry the parser's messages, as the compiler would see them. One that\n"
      "the derive could read but the edition refuses never reaches a derive: the\n"
      "compiler stops at it, and so does vexo-expand (exit status 2).\n"
      "\n"
      "Exit status:\n"
      "  0  the derive returned tokens (compile_error! tokens included)\n"
      "  1  the derive refused the input; standard error gets `error: ` and its message\n"
      "  2  a usage error (unknown option, edition or DERIVE, missing DERIVE, extra\n"
      "     arguments), a FILE that cannot be read or is larger than 256 MiB, input\n"
      "     that is not UTF-8 text, does not lex, or holds a definition the edition\n"
      "     refuses (each reported as FILE:line:column), or memory that ran out\n"
      "With --scan: 0 when every definition parses, 1 when some are refused, 2 when\n"
      "a FILE cannot be read, is too large or does not lex (reported; the other files\n"
      "are scanned), or for a usage error.\n";
  std::fputs(help.c_str(), stdout);
}

int usage_error(const std::string& message) {
  std::fprintf(stderr, "error: %s\n%.*s", message.c_str(), static_cast<int>(kFailedLine.size()), kFailedLine.data());
  return kFailed;
}

enum class Read { kOk, kTooLarge, kError };

// Reads `file` whole, or up to the lexer's limit: a regular file larger than
// that is refused before any byte is read, and a pipe or a device stops there.
// The buffer doubles as it fills but never past the limit, so an endless input
// such as /dev/zero costs at most that much memory. On kError, `read_errno`
// holds the system's reason.
Read read_all(std::FILE* file, std::string& out, int& read_errno) {
  constexpr size_t kLimit = vexo::kMaxSourceSize;
  struct stat st;
  if (fstat(fileno(file), &st) == 0 && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) > kLimit) {
    return Read::kTooLarge;
  }
  char buffer[1 << 16];
  while (true) {
    // The reason is taken as the failed read left it, before any other call.
    errno = 0;
    const size_t n = std::fread(buffer, 1, sizeof buffer, file);
    if (std::ferror(file) != 0) {
      read_errno = errno != 0 ? errno : EIO;
      return Read::kError;
    }
    if (n == 0) return Read::kOk;
    if (n > kLimit - out.size()) return Read::kTooLarge;
    if (out.size() + n > out.capacity()) out.reserve(std::min(std::max(2 * out.capacity(), out.size() + n), kLimit));
    out.append(buffer, n);
  }
}

// Says on standard error why `name` could not be read; false unless read.
bool report_read(Read result, const std::string& name, int read_errno) {
  switch (result) {
    case Read::kOk:
      return true;
    case Read::kTooLarge:
      std::fprintf(stderr, "error: %s is larger than 256 MiB, the most vexo-expand reads\n", name.c_str());
      return false;
    case Read::kError:
      std::fprintf(stderr, "error: cannot read %s: %s\n", name.c_str(), std::strerror(read_errno));
      return false;
  }
  return false;
}

// Rejects what cannot be source text before the lexer sees it: a NUL byte
// or bytes that are not UTF-8. Returns the message, or empty.
std::string check_text(std::string_view name, std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const char* what = nullptr;
    const size_t len = vexo::unicode::decode_utf8(text.substr(i)).length;
    if (len == 0) {
      what = "input is not UTF-8 text (binary file?)";
    } else if (text[i] == '\0') {
      what = "input contains a NUL byte (binary file?)";
    }
    if (what != nullptr) {
      const vexo::LineCol p = vexo::Locator(text).at(i);
      return std::string(name) + ":" + std::to_string(p.line) + ":" + std::to_string(p.column) + ": error: " + what;
    }
    i += len;
  }
  return {};
}

bool write_all(const std::string& s) {
  return std::fwrite(s.data(), 1, s.size(), stdout) == s.size() && std::fflush(stdout) == 0;
}

enum ScanStatus { kAllAccepted = 0, kSomeRefused = 1, kUnreadable = 2 };

// Reads `name` whole, or says on standard error why it cannot.
bool read_source(const std::string& name, std::string& text) {
  std::FILE* f = std::fopen(name.c_str(), "rb");
  if (f == nullptr) {
    std::fprintf(stderr, "error: cannot open %s: %s\n", name.c_str(), std::strerror(errno));
    return false;
  }
  int read_errno = 0;
  const Read result = read_all(f, text, read_errno);
  std::fclose(f);
  return report_read(result, name, read_errno);
}

// `--scan FILE...`: every definition of every file through the parser.
int scan(const std::vector<std::string>& files, vexo::Edition edition) {
  size_t found = 0, accepted = 0, unreadable = 0;
  for (const std::string& name : files) {
    std::string text;
    if (!read_source(name, text)) {
      ++unreadable;
      continue;
    }
    if (const std::string bad = check_text(name, text); !bad.empty()) {
      std::fprintf(stderr, "%s\n", bad.c_str());
      ++unreadable;
      continue;
    }
    const vexo::LexResult lexed = vexo::lex(text, vexo::LexOptions{.edition = edition});
    if (!lexed.ok) {
      std::fprintf(stderr, "%s:%u:%u: error: %s\n", name.c_str(), lexed.error_at.line, lexed.error_at.column,
                   lexed.error.c_str());
      ++unreadable;
      continue;
    }
    std::string out;
    for (const vexo::ScannedDefinition& def : vexo::scan_definitions(lexed.tokens, edition)) {
      ++found;
      const vexo::LineCol at = lexed.spans[lexed.tokens[def.keyword].span.id];
      out += name + ":" + std::to_string(at.line) + ": " + (def.accepted ? "accepted " : "refused ") +
             vexo::body_kind_name(def.kind) + " " + (def.name.empty() ? "(no name)" : def.name);
      if (def.accepted) {
        ++accepted;
      } else if (!def.error.entries.empty()) {
        const vexo::ErrorEntry& first = def.error.entries.front();
        out += ": " + first.message;
        if (!first.start.is_call_site()) {
          const vexo::LineCol e = lexed.spans[first.start.id];
          out += " at " + std::to_string(e.line) + ":" + std::to_string(e.column);
        }
      }
      out += "\n";
    }
    if (!write_all(out)) {
      std::fprintf(stderr, "error: cannot write the output: %s\n", std::strerror(errno));
      return kUnreadable;
    }
  }
  const size_t refused = found - accepted;
  const std::string summary = std::to_string(files.size()) + " files: " + std::to_string(found) + " definitions, " +
                              std::to_string(accepted) + " accepted, " + std::to_string(refused) + " refused, " +
                              std::to_string(unreadable) + " files not read or not lexed\n";
  if (!write_all(summary)) return kUnreadable;
  if (unreadable > 0) return kUnreadable;
  return refused > 0 ? kSomeRefused : kAllAccepted;
}

int scan_usage_error(const std::string& message) {
  std::fprintf(stderr, "error: %s\nusage: vexo-expand --scan [--edition EDITION] FILE...\n", message.c_str());
  return kFailed;
}

// The arguments of `--scan`: options other than `--scan` itself are errors,
// and everything after `--` is a file.
int scan_main(int argc, char** argv) {
  std::vector<std::string> files;
  vexo::Edition edition = kDefaultEdition;
  bool options_done = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    std::string error;
    if (!options_done) {
      const Option read = edition_option(argc, argv, i, edition, error);
      if (read == Option::kBad) return scan_usage_error(error);
      if (read == Option::kRead) continue;
    }
    if (!options_done && arg == "--") {
      options_done = true;
    } else if (!options_done && arg == "--scan") {
      continue;
    } else if (!options_done && arg.size() > 1 && arg[0] == '-') {
      if (arg == "--help" || arg == "-h") {
        print_help();
        return kAllAccepted;
      }
      if (arg == "--version" || arg == "-V") {
        print_version();
        return kAllAccepted;
      }
      return scan_usage_error("`" + std::string(arg) + "` does not go with --scan");
    } else {
      files.emplace_back(arg);
    }
  }
  if (files.empty()) return scan_usage_error("--scan needs at least one FILE");
  return scan(files, edition);
}

int run(int argc, char** argv) {
  for (int i = 1; i < argc && std::string_view(argv[i]) != "--"; ++i) {
    if (std::string_view(argv[i]) == "--scan") return scan_main(argc, argv);
  }
  bool tokens = false;
  vexo::Edition edition = kDefaultEdition;
  bool options_done = false;
  std::string_view derive;
  std::string_view file;
  int positionals = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (!options_done && arg.size() > 1 && arg[0] == '-') {
      std::string error;
      const Option read = edition_option(argc, argv, i, edition, error);
      if (read == Option::kBad) return usage_error(error);
      if (read == Option::kRead) continue;
      if (arg == "--") {
        options_done = true;
      } else if (arg == "--tokens") {
        tokens = true;
      } else if (arg == "--help" || arg == "-h") {
        print_help();
        return kExpanded;
      } else if (arg == "--version" || arg == "-V") {
        print_version();
        return kExpanded;
      } else {
        return usage_error("unknown option `" + std::string(arg) + "`");
      }
      continue;
    }
    if (positionals == 0) {
      derive = arg;
    } else if (positionals == 1) {
      file = arg;
    } else {
      return usage_error("unexpected argument `" + std::string(arg) + "`");
    }
    ++positionals;
  }
  if (positionals == 0) return usage_error("missing DERIVE; known derives: " + known_derives());
  if (vexo::find_derive(derive) == nullptr) {
    return usage_error("unknown derive `" + std::string(derive) + "`; known derives: " + known_derives());
  }

  const bool from_stdin = file.empty() || file == "-";
  const std::string name = from_stdin ? "<stdin>" : std::string(file);
  std::string text;
  if (from_stdin) {
    int read_errno = 0;
    const Read result = read_all(stdin, text, read_errno);
    if (!report_read(result, "standard input", read_errno)) return kFailed;
  } else if (!read_source(name, text)) {
    return kFailed;
  }

  if (const std::string bad = check_text(name, text); !bad.empty()) {
    std::fprintf(stderr, "%s\n", bad.c_str());
    return kFailed;
  }
  vexo::LexResult lexed = vexo::lex(text, vexo::LexOptions{.edition = edition});
  if (!lexed.ok) {
    std::fprintf(stderr, "%s:%u:%u: error: %s\n", name.c_str(), lexed.error_at.line, lexed.error_at.column,
                 lexed.error.c_str());
    return kFailed;
  }

  // The derive reads what any edition takes; what this edition refuses of it
  // stops the compiler before a derive runs.
  if (const vexo::ParseResult strict = vexo::parse_derive_item(lexed.tokens, lexed.tokens.all(), edition);
      !strict.item && !strict.error.empty() && vexo::parse_derive_item(lexed.tokens).item) {
    const vexo::ErrorEntry& first = strict.error.entries.front();
    const vexo::LineCol at = first.start.is_call_site() ? vexo::LineCol{} : lexed.spans[first.start.id];
    std::fprintf(stderr, "%s:%u:%u: error: %s (in the %.*s edition)\n", name.c_str(), at.line, at.column,
                 first.message.c_str(), static_cast<int>(edition_name(edition).size()), edition_name(edition).data());
    return kFailed;
  }
  const vexo::Expansion expansion = vexo::expand(derive, lexed.tokens);
  switch (expansion.status) {
    case vexo::Expansion::Status::Ok:
      break;
    case vexo::Expansion::Status::UnknownDerive:
      return usage_error(expansion.message);
    case vexo::Expansion::Status::Abort:
      // Where the message is about a token of the input, its position
      // follows on a line of its own, as the compiler shows it.
      std::fprintf(stderr, "error: %s\n", expansion.message.c_str());
      if (!expansion.span.is_call_site() && expansion.span.id < lexed.spans.size()) {
        const vexo::LineCol at = lexed.spans[expansion.span.id];
        std::fprintf(stderr, " --> %s:%u:%u\n", name.c_str(), at.line, at.column);
      }
      return kAborted;
    case vexo::Expansion::Status::Internal:
      std::fprintf(stderr, "error: %s\n", expansion.message.empty() ? vexo::kOutOfMemory : expansion.message.c_str());
      return kFailed;
  }
  const std::string out =
      tokens ? vexo::print_tokens(expansion.tokens, vexo::line_column_span_names(std::move(lexed.spans)))
             : vexo::print_source(expansion.tokens);
  if (!write_all(out)) {
    std::fprintf(stderr, "error: cannot write the output: %s\n", std::strerror(errno));
    return kFailed;
  }
  return kExpanded;
}

}  // namespace

// The command line's entry: the crate's Rust `main` (src/main.rs) calls it,
// and native_main.cpp for the CMake build, each with the package's version.
extern "C" int vexo_expand_main(int argc, char** argv, const char* version) {
  g_version = version;
  // The messages are static text: the memory that ran out may still be missing.
  try {
    return run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("error: vexo-expand ran out of memory\n", stderr);
  } catch (const vexo::ParseThreadError& e) {
    // The edition's own parse of a deep definition, outside the derive.
    std::fprintf(stderr, "error: %s\n", e.what());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error: vexo-expand internal error: %s\n", e.what());
  } catch (...) {
    std::fputs("error: vexo-expand internal error\n", stderr);
  }
  return kFailed;
}
