/*
 * Builds flat token sequences and lists their tokens at one level. Each builder copies text into
 * the arena and pushes a record that refers to it by offset, so records stay valid when the arena
 * grows. Copying between sequences therefore has to renumber text offsets as well as group ends.
 */
#include "engine/syntax/token.h"

namespace vexo {

uint32_t TokenSeq::add_text(std::string_view s) {
  auto offset = static_cast<uint32_t>(text.size());
  text.append(s);
  return offset;
}

void TokenSeq::push_ident(std::string_view name, SourceSpan span, bool raw) {
  uint32_t offset = add_text(name);
  tokens.push_back(
      Token{TokenKind::Ident, static_cast<uint8_t>(raw ? 1 : 0), 0, span, offset, static_cast<uint32_t>(name.size())});
}

void TokenSeq::push_punct(char c, Spacing spacing, SourceSpan span) {
  tokens.push_back(Token{TokenKind::Punct, static_cast<uint8_t>(spacing), 0, span, static_cast<unsigned char>(c), 0});
}

void TokenSeq::push_literal(LitKind kind, std::string_view source_text, SourceSpan span) {
  uint32_t offset = add_text(source_text);
  tokens.push_back(Token{TokenKind::Literal, static_cast<uint8_t>(kind), 0, span, offset,
                         static_cast<uint32_t>(source_text.size())});
}

uint32_t TokenSeq::open_group(Delimiter d, SourceSpan span) {
  uint32_t index = size();
  tokens.push_back(Token{TokenKind::Group, static_cast<uint8_t>(d), 0, span, 0, 0});
  return index;
}

// Call this after the last content token is pushed and before the next sibling; until then the end
// is 0. A group opened at 3 with two tokens inside ends at 6, an empty one at 4.
void TokenSeq::close_group(uint32_t open_index) { tokens[open_index].a = size(); }

void TokenSeq::append(const TokenSeq& src, TokenRange range) {
  // Group ends are indices, so they move by the distance between the two
  // positions. A whole sequence brings its arena along in one copy, its text
  // offsets moved by this arena's old size; a part copies only the text of
  // its own tokens.
  const int64_t shift = static_cast<int64_t>(size()) - range.begin;
  const bool whole = range.begin == 0 && range.end == src.size();
  const auto base = static_cast<uint32_t>(text.size());
  if (whole) text.append(src.text);
  reserve_more(tokens, range.size());
  for (uint32_t i = range.begin; i < range.end; ++i) {
    Token t = src.tokens[i];
    switch (t.kind) {
      case TokenKind::Ident:
      case TokenKind::Literal:
        t.a = whole ? t.a + base : add_text(src.text_of(t));
        break;
      case TokenKind::Group:
        // The shift can be negative: a group ending at 14, in a range beginning at 10 that is
        // copied to position 2, moves by -8 and ends at 6.
        t.a = static_cast<uint32_t>(t.a + shift);
        break;
      case TokenKind::Punct:
        break;
    }
    tokens.push_back(t);
  }
}

std::string printed_ident(const TokenSeq& seq, uint32_t index) {
  std::string out = seq[index].raw() ? "r#" : "";
  out.append(seq.text_of(index));
  return out;
}

std::vector<uint32_t> visible_tokens(const TokenSeq& seq, TokenRange range) {
  std::vector<uint32_t> out;
  std::vector<uint32_t> ends{range.end};
  for (uint32_t i = range.begin; !ends.empty();) {
    // Checked before seq[i] is read, since range.end may lie past the last token. Invisible groups
    // ending at the same index are popped one per pass while i stands still.
    if (i == ends.back()) {
      ends.pop_back();
    } else if (seq[i].is_group(Delimiter::None)) {
      ends.push_back(seq[i].group_end());
      ++i;
    } else {
      out.push_back(i);
      i = seq.next(i);
    }
  }
  return out;
}

}  // namespace vexo
