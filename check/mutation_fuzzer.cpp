// Token-level mutations of valid definitions. Byte-level mutation mostly
// breaks the lexer; this target's mutator lexes its input, drops, duplicates,
// swaps, moves or inserts whole tokens and groups, or changes delimiters, and
// prints the result back as source, so that inputs stay close to real
// definitions and reach the parser's error paths deep inside generics, types
// and expressions. Every input is checked as lex_parse_fuzzer checks it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "check/expansion_check.h"
#include "engine/syntax/lexer.h"
#include "engine/syntax/token.h"
#include "tools/vexo-expand/normalization.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t max_size);

namespace {

using vexo::Delimiter;
using vexo::TokenKind;
using vexo::TokenSeq;

// One token of a definition as text: a leaf, or one side of a group.
struct Piece {
  enum Type { Leaf, Open, Close } type;
  std::string text;
  bool glued = false;  // printed with no space before the next piece
};

constexpr const char* kOpeners[] = {"(", "{", "["};
constexpr const char* kClosers[] = {")", "}", "]"};

// Tokens worth inserting: what starts or continues generics, bounds, types,
// patterns and expressions, and what is easily misplaced.
constexpr std::string_view kDictionary[] = {
    "<",     ">",      "::",       ",",      ";",      ":",           "=",     "+",       "-",      "*",
    "&",     "&&",     "!",        "?",      "'a",     "'static",     "'_",    "dyn",     "impl",   "for",
    "where", "const",  "fn",       "->",     "=>",     "|",           "||",    "..",      "..=",    "...",
    "as",    "mut",    "unsafe",   "extern", "\"C\"",  "_",           "0",     "1u8",     "1.0",    "'c'",
    "b'x'",  "b\"x\"", "r#\"x\"#", "c\"x\"", "Self",   "self",        "super", "crate",   "pub",    "struct",
    "enum",  "union",  "#",        "$",      "@",      "T",           "u8",    "Vec",     "if",     "else",
    "match", "loop",   "while",    "break",  "let",    "move",        "async", "await",   "r#type", ".",
    "==",    "<<",     ">>",       "<=",     "<-",     "#[a]",        "#![a]", "/// doc", "?Sized", "in",
    "ref",   "box",    "return",   "yield",  "static", "type",        "use",   "mod",     "trait",  "macro_rules",
    "union", "auto",   "safe",     "try",    "gen",    "%",           "^",     "~",       "/",      "$crate",
    "x!()",  "[0; 1]", "{ 0 }",    "()",     "<T>",    "<'a, T: 'a>",
};

std::string printed(const TokenSeq& seq, uint32_t i) {
  const vexo::Token& t = seq[i];
  switch (t.kind) {
    case TokenKind::Ident:
      return vexo::printed_ident(seq, i);
    case TokenKind::Literal:
      return std::string(seq.text_of(t));
    case TokenKind::Punct:
      return std::string(1, t.punct());
    case TokenKind::Group:
      break;
  }
  return {};
}

std::vector<Piece> pieces_of(const TokenSeq& seq) {
  std::vector<Piece> out;
  std::vector<std::pair<uint32_t, Delimiter>> open;
  for (uint32_t i = 0; i <= seq.size(); ++i) {
    while (!open.empty() && open.back().first == i) {
      out.push_back({Piece::Close, kClosers[static_cast<int>(open.back().second) % 3]});
      open.pop_back();
    }
    if (i == seq.size()) break;
    const vexo::Token& t = seq[i];
    if (t.is_group()) {
      out.push_back({Piece::Open, kOpeners[static_cast<int>(t.delimiter()) % 3]});
      open.emplace_back(t.group_end(), t.delimiter());
    } else {
      // A joint `'` starts a lifetime and must touch its name; other joint
      // punctuation keeps its operator together.
      const bool next_punct = i + 1 < seq.size() && seq[i + 1].kind == TokenKind::Punct;
      const bool glued =
          t.kind == TokenKind::Punct && t.spacing() == vexo::Spacing::Joint && (t.punct() == '\'' || next_punct);
      out.push_back({Piece::Leaf, printed(seq, i), glued});
    }
  }
  return out;
}

std::string render(const std::vector<Piece>& pieces) {
  std::string out;
  for (const Piece& p : pieces) {
    out += p.text;
    if (!p.glued) out += ' ';
  }
  return out;
}

// The end of the unit starting at `i`: one past a leaf, or past the close of
// the group that opens there. A close piece is no unit.
size_t unit_end(const std::vector<Piece>& pieces, size_t i) {
  if (pieces[i].type != Piece::Open) return i + 1;
  int depth = 0;
  for (size_t k = i; k < pieces.size(); ++k) {
    depth += pieces[k].type == Piece::Open ? 1 : pieces[k].type == Piece::Close ? -1 : 0;
    if (depth == 0) return k + 1;
  }
  return pieces.size();
}

class Mutator {
 public:
  explicit Mutator(unsigned seed) : rng_(seed) {}

  size_t below(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }

  // A random position that starts a unit, or pieces.size() when none does.
  size_t unit_start(const std::vector<Piece>& pieces) {
    for (int tries = 0; tries < 8 && !pieces.empty(); ++tries) {
      const size_t i = below(pieces.size());
      if (pieces[i].type != Piece::Close) return i;
    }
    return pieces.size();
  }

  void mutate(std::vector<Piece>& pieces) {
    const size_t at = unit_start(pieces);
    const size_t end = at < pieces.size() ? unit_end(pieces, at) : at;
    const std::vector<Piece> unit(pieces.begin() + at, pieces.begin() + end);
    switch (below(9)) {
      case 0:  // drop a token or a whole group
        pieces.erase(pieces.begin() + at, pieces.begin() + end);
        break;
      case 1:  // duplicate it
        pieces.insert(pieces.begin() + end, unit.begin(), unit.end());
        break;
      case 2:  // swap it with the unit after it
        if (end < pieces.size() && pieces[end].type != Piece::Close) {
          const size_t next_end = unit_end(pieces, end);
          std::vector<Piece> swapped(pieces.begin() + end, pieces.begin() + next_end);
          swapped.insert(swapped.end(), unit.begin(), unit.end());
          std::copy(swapped.begin(), swapped.end(), pieces.begin() + at);
        }
        break;
      case 3:  // copy it somewhere else, at any depth
        pieces.insert(pieces.begin() + below(pieces.size() + 1), unit.begin(), unit.end());
        break;
      case 4:  // other delimiters for a group, both sides
        if (!unit.empty() && unit.front().type == Piece::Open) {
          const size_t d = below(3);
          pieces[at].text = kOpeners[d];
          pieces[end - 1].text = kClosers[d];
        }
        break;
      case 5:  // a wrong delimiter on one side only
        if (!pieces.empty()) {
          const size_t i = below(pieces.size());
          if (pieces[i].type == Piece::Open) pieces[i].text = kOpeners[below(3)];
          if (pieces[i].type == Piece::Close) pieces[i].text = kClosers[below(3)];
        }
        break;
      case 6:  // insert a token from the dictionary
        pieces.insert(pieces.begin() + below(pieces.size() + 1),
                      Piece{Piece::Leaf, std::string(kDictionary[below(std::size(kDictionary))])});
        break;
      case 7:  // replace a token with one from the dictionary
        if (at < pieces.size() && pieces[at].type == Piece::Leaf) {
          pieces[at] = Piece{Piece::Leaf, std::string(kDictionary[below(std::size(kDictionary))])};
        }
        break;
      case 8:  // wrap it in a new group or in angle brackets
        if (at < pieces.size()) {
          const size_t d = below(4);
          pieces.insert(pieces.begin() + end, d < 3 ? Piece{Piece::Close, kClosers[d]} : Piece{Piece::Leaf, ">"});
          pieces.insert(pieces.begin() + at, d < 3 ? Piece{Piece::Open, kOpeners[d]} : Piece{Piece::Leaf, "<"});
        }
        break;
    }
  }

 private:
  std::minstd_rand rng_;
};

size_t store(const std::string& text, uint8_t* data, size_t max_size) {
  if (text.size() > max_size) return 0;
  std::memcpy(data, text.data(), text.size());
  return text.size();
}

}  // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t max_size, unsigned seed) {
  Mutator m(seed);
  const vexo::LexResult lexed = vexo::lex(std::string_view(reinterpret_cast<const char*>(data), size));
  // An input that does not lex, and now and then any other, gets the byte
  // mutations, so the lexer's own error paths are reached too.
  if (!lexed.ok || m.below(16) == 0) return LLVMFuzzerMutate(data, size, max_size);
  std::vector<Piece> pieces = pieces_of(lexed.tokens);
  const size_t rounds = 1 + m.below(3);
  for (size_t r = 0; r < rounds; ++r) m.mutate(pieces);
  const size_t n = store(render(pieces), data, max_size);
  return n > 0 ? n : LLVMFuzzerMutate(data, size, max_size);
}

// Splices a token or group of the second input into the first at a random
// place, so that pieces of one definition meet the context of another.
extern "C" size_t LLVMFuzzerCustomCrossOver(const uint8_t* data1, size_t size1, const uint8_t* data2, size_t size2,
                                            uint8_t* out, size_t max_out_size, unsigned seed) {
  Mutator m(seed);
  const vexo::LexResult a = vexo::lex(std::string_view(reinterpret_cast<const char*>(data1), size1));
  const vexo::LexResult b = vexo::lex(std::string_view(reinterpret_cast<const char*>(data2), size2));
  if (!a.ok || !b.ok) return 0;
  std::vector<Piece> into = pieces_of(a.tokens);
  const std::vector<Piece> from = pieces_of(b.tokens);
  const size_t at = m.unit_start(from);
  if (at >= from.size()) return 0;
  into.insert(into.begin() + m.below(into.size() + 1), from.begin() + at, from.begin() + unit_end(from, at));
  return store(render(into), out, max_out_size);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  if (const std::string fault = vexo::check::source_fault(source); !fault.empty()) {
    std::fprintf(stderr, "property failed: %s\n", fault.c_str());
    std::abort();
  }
  return 0;
}
