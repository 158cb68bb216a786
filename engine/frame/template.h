// Templates that read as the Rust they emit. A template is Rust source text
// with `$name` holes; `emit` lexes it with the engine's own lexer, gives every
// template token the call-site span and fills each hole with its piece, whose
// tokens keep their own spans.
//
//   emit(out, "impl $import::Zero for $type { ... }",
//        {{"import", Piece::of(alias)}, {"type", Piece::token(input, item.name)}});
#pragma once

#include <initializer_list>
#include <string_view>

#include "engine/syntax/token.h"

namespace vexo {

// Tokens to splice into a hole: a range of some TokenSeq, or one identifier
// made from text with the call-site span.
struct Piece {
  const TokenSeq* seq = nullptr;
  TokenRange range;
  std::string_view ident;  // used when seq is null

  static Piece of(const TokenSeq& s) { return Piece{&s, s.all(), {}}; }
  static Piece range_of(const TokenSeq& s, TokenRange r) { return Piece{&s, r, {}}; }
  // The token (or whole group) at index i.
  static Piece token(const TokenSeq& s, uint32_t i) { return Piece{&s, TokenRange{i, s.next(i)}, {}}; }
  static Piece identifier(std::string_view text) { return Piece{nullptr, {}, text}; }
};

struct Hole {
  std::string_view name;
  Piece piece;
};

// Appends the filled template to `out`. A template that does not lex or names
// a hole it was not given is a fault of the generator, not of the input.
void emit(TokenSeq& out, std::string_view tmpl, std::initializer_list<Hole> holes);

}  // namespace vexo
