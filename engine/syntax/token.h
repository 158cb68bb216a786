// The token model: one flat, contiguous array of fixed-size records with the
// text of identifiers and literals in a side arena.
//
// A group is a single record followed by its contents; the record holds the
// index one past its last contained token, so skipping a group is one jump and
// no closing record is needed. The record layout is also the wire format of
// the C ABI (engine/ffi/vexo_ffi.h), so the host adapter hands buffers over
// without conversion.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vexo {

// The span handles of fixed meaning (engine/tables/wire.def): kCallSiteHandle.
#define VEXO_SPAN_HANDLE(name, number) inline constexpr uint32_t k##name##Handle = number;
#include "engine/tables/wire.def"

// A handle to a source location. The engine only copies handles; what they
// mean belongs to whoever made the input (the host adapter's span table for
// one call, or the lexer's line:column table).
struct SourceSpan {
  static constexpr uint32_t kCallSiteId = kCallSiteHandle;

  uint32_t id = kCallSiteId;

  // The location of the derive invocation; a token with it resolves names as
  // if the user had written it at the derive.
  static constexpr SourceSpan call_site() { return SourceSpan{kCallSiteId}; }
  constexpr bool is_call_site() const { return id == kCallSiteId; }
  friend constexpr bool operator==(SourceSpan, SourceSpan) = default;
};

// The kinds of records and the delimiters of groups, numbered as the wire
// format numbers them (engine/tables/wire.def).
enum class TokenKind : uint8_t {
#define VEXO_RECORD_KIND(kind, number) kind = number,
#include "engine/tables/wire.def"
};

enum class Delimiter : uint8_t {
#define VEXO_DELIMITER(delimiter, number) delimiter = number,
#include "engine/tables/wire.def"
};

// Joint: this punctuation character is immediately followed by another one
// that belongs to the same operator (or, for input, any adjacent punctuation).
enum class Spacing : uint8_t { Alone = 0, Joint = 1 };

// Whether a punctuation token may hold `c` (engine/tables/punctuation.def).
constexpr bool is_punct_char(uint32_t c) {
  // clang-format off
  switch (c) {
#define VEXO_PUNCT(character, op) case character:
#include "engine/tables/punctuation.def"
      return true;
    default:
      return false;
  }
  // clang-format on
}

// Whether the lexer reads `c` as an operator character: every punctuation
// character but `'`.
constexpr bool is_operator_char(uint32_t c) {
  switch (c) {
#define VEXO_PUNCT(character, op) \
  case character:                 \
    return (op) != 0;
#include "engine/tables/punctuation.def"
    default:
      return false;
  }
}

// The multi-character operators, longest first (engine/tables/operators.def).
inline constexpr std::string_view kMultiCharOperators[] = {
#define VEXO_OPERATOR(text) std::string_view(text, sizeof(text) - 1),
#include "engine/tables/operators.def"
};

// The length of the longest operator, the first.
inline constexpr size_t kLongestOperator = kMultiCharOperators[0].size();

// The number of characters of the operator at the start of `text`, which
// starts with an operator character: the longest multi-character operator
// it starts with, else the one character.
constexpr size_t operator_length(std::string_view text) {
  for (std::string_view op : kMultiCharOperators) {
    if (text.starts_with(op)) return op.size();
  }
  return 1;
}

// Whether `text` is one multi-character operator.
constexpr bool is_multi_char_operator(std::string_view text) {
  for (std::string_view op : kMultiCharOperators) {
    if (op == text) return true;
  }
  return false;
}

// The kinds of literal tokens (engine/tables/literal_kinds.def). A literal
// keeps its source text, suffix included; the kind tells how to read that
// text.
enum class LitKind : uint8_t {
#define VEXO_LITERAL(kind, name, prefix) kind,
#include "engine/tables/literal_kinds.def"
};

// One token record, 16 bytes. The meaning of `sub`, `a` and `b` depends on
// the kind:
//   Ident    sub: 1 when raw (`r#` prefix, not stored in the text); a, b: text offset and length
//   Punct    sub: Spacing; a: the character (ASCII); b: 0
//   Literal  sub: LitKind; a, b: text offset and length of the literal's source text
//   Group    sub: Delimiter; a: index one past the group's last contained token; b: 0
struct Token {
  TokenKind kind;
  uint8_t sub;
  uint16_t reserved;  // always 0
  SourceSpan span;
  uint32_t a;
  uint32_t b;

  bool is_ident() const { return kind == TokenKind::Ident; }
  bool is_punct(char c) const { return kind == TokenKind::Punct && a == static_cast<unsigned char>(c); }
  bool is_group() const { return kind == TokenKind::Group; }
  bool is_group(Delimiter d) const { return kind == TokenKind::Group && sub == static_cast<uint8_t>(d); }
  bool raw() const { return kind == TokenKind::Ident && sub != 0; }
  Spacing spacing() const { return static_cast<Spacing>(sub); }
  Delimiter delimiter() const { return static_cast<Delimiter>(sub); }
  LitKind lit_kind() const { return static_cast<LitKind>(sub); }
  char punct() const { return static_cast<char>(a); }
  // For a group: the index one past its last contained token.
  uint32_t group_end() const { return a; }
};
static_assert(sizeof(Token) == 16, "Token is a 16-byte wire record");

// A half-open range of token indices [begin, end) at one nesting level.
struct TokenRange {
  uint32_t begin = 0;
  uint32_t end = 0;
  bool empty() const { return begin == end; }
  uint32_t size() const { return end - begin; }
};

// An ordered sequence of tokens. Indices of top-level tokens follow one
// another by `next`: a group's successor is its `group_end()`.
struct TokenSeq {
  std::vector<Token> tokens;
  std::string text;  // arena for identifier and literal text

  uint32_t size() const { return static_cast<uint32_t>(tokens.size()); }
  bool empty() const { return tokens.empty(); }
  const Token& operator[](uint32_t i) const { return tokens[i]; }
  TokenRange all() const { return TokenRange{0, size()}; }

  // The index of the token after `i` at the same level.
  uint32_t next(uint32_t i) const { return tokens[i].is_group() ? tokens[i].group_end() : i + 1; }
  // The contents of the group at `i`.
  TokenRange inside(uint32_t i) const { return TokenRange{i + 1, tokens[i].group_end()}; }

  // The text of an identifier (without `r#`) or the source text of a literal.
  std::string_view text_of(const Token& t) const { return std::string_view(text).substr(t.a, t.b); }
  std::string_view text_of(uint32_t i) const { return text_of(tokens[i]); }

  // Builders. Every pushed token gets the given span.
  void push_ident(std::string_view name, SourceSpan span, bool raw = false);
  void push_punct(char c, Spacing spacing, SourceSpan span);
  void push_literal(LitKind kind, std::string_view source_text, SourceSpan span);
  // Opens a group and returns its index; close it with close_group.
  uint32_t open_group(Delimiter d, SourceSpan span);
  void close_group(uint32_t open_index);

  // Appends copies of `src`'s tokens in `range`, keeping their spans; groups
  // in the range are copied whole.
  void append(const TokenSeq& src, TokenRange range);
  void append(const TokenSeq& src) { append(src, src.all()); }

 private:
  uint32_t add_text(std::string_view s);
};

// Makes room for `more` tokens after the last. A sequence grows by many small
// appends, so the capacity at least doubles: reserving the exact size would
// copy the whole array at every append.
inline void reserve_more(std::vector<Token>& tokens, size_t more) {
  const size_t needed = tokens.size() + more;
  if (needed > tokens.capacity()) tokens.reserve(needed > 2 * tokens.capacity() ? needed : 2 * tokens.capacity());
}

// The printed form of an identifier: `r#` and the name for a raw one.
std::string printed_ident(const TokenSeq& seq, uint32_t index);

// The indices of the tokens in `range` at its own level, with invisible
// groups (from `macro_rules!` fragments) opened as if they were not there.
std::vector<uint32_t> visible_tokens(const TokenSeq& seq, TokenRange range);

// Whether `r#` can make `name` raw: not a path segment keyword, `_` or
// `$crate` (the no_raw column of engine/tables/keywords.def; keyword.cpp).
bool can_be_raw(std::string_view name);

}  // namespace vexo
