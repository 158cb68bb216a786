// A read position in a TokenSeq for the parser.
//
// The cursor sees through invisible groups: the record of a Delimiter::None
// group is skipped as if only its contents were there, so a `$t:ty` or
// `$v:vis` fragment from a macro reads like the tokens it holds (an empty one
// reads like nothing). Because a group's contents follow its record in the
// flat array and the group ends where its successor begins, stepping in and
// out of an invisible group is just moving to the next index. Every other
// group is one token; `inside` makes a cursor over its contents.
//
// `pos()` is the raw position, before any invisible group records that a peek
// would skip; ranges of parsed components are taken between raw positions.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/syntax/token.h"

namespace vexo {

class Cursor {
 public:
  // `group()` of the cursor over the top-level range.
  static constexpr uint32_t kTopLevel = 0xFFFF'FFFF;

  Cursor(const TokenSeq& seq, TokenRange range) : seq_(&seq), pos_(range.begin), end_(range.end) {}

  // A cursor over the contents of the group at `index`.
  Cursor inside(uint32_t index) const {
    Cursor c = *this;
    c.pos_ = index + 1;
    c.end_ = (*seq_)[index].group_end();
    c.group_ = index;
    return c;
  }

  uint32_t pos() const { return pos_; }
  uint32_t end() const { return end_; }
  // The index of the group whose contents this cursor walks, or kTopLevel.
  uint32_t group() const { return group_; }
  void set_pos(uint32_t pos) { pos_ = pos; }

  // The index of the k-th token ahead, invisible group records skipped; end()
  // when there are fewer tokens.
  uint32_t index(unsigned k = 0) const {
    uint32_t i = skip(pos_);
    for (; k > 0 && i < end_; --k) i = skip(seq_->next(i));
    return i;
  }
  // The k-th token ahead, or nullptr past the end.
  const Token* peek(unsigned k = 0) const {
    uint32_t i = index(k);
    return i < end_ ? &(*seq_)[i] : nullptr;
  }
  bool at_end() const { return index() >= end_; }

  // Steps over the next token (a whole group when it is one).
  void bump() {
    uint32_t i = skip(pos_);
    if (i < end_) pos_ = seq_->next(i);
  }
  void bump(unsigned n) {
    while (n-- > 0) bump();
  }

  bool is_punct(char c, unsigned k = 0) const {
    const Token* t = peek(k);
    return t != nullptr && t->is_punct(c);
  }
  bool is_group(Delimiter d, unsigned k = 0) const {
    const Token* t = peek(k);
    return t != nullptr && t->is_group(d);
  }
  bool is_literal(unsigned k = 0) const {
    const Token* t = peek(k);
    return t != nullptr && t->kind == TokenKind::Literal;
  }
  // A lifetime or label: `'` followed by an identifier.
  bool is_lifetime(unsigned k = 0) const {
    const Token* t = peek(k + 1);
    return is_punct('\'', k) && t != nullptr && t->is_ident();
  }

  // The number of punctuation tokens from the k-th on that the compiler reads
  // as one operator (`==`, `&&`, `..=`, ...): each joined to the next and
  // together in its operator table. 0 when the token is no punctuation.
  unsigned glued_length(unsigned k = 0) const;
  // True when the operator read at k is exactly `op`.
  bool is_op(std::string_view op, unsigned k = 0) const { return glued_length(k) == op.size() && spells(op, k); }
  // A punctuation character that is not the start of a longer operator.
  bool is_single(char c, unsigned k = 0) const { return is_punct(c, k) && glued_length(k) == 1; }

 private:
  uint32_t skip(uint32_t i) const {
    while (i < end_ && (*seq_)[i].is_group(Delimiter::None)) ++i;
    return i;
  }
  bool spells(std::string_view op, unsigned k) const;

  const TokenSeq* seq_;
  uint32_t pos_;
  uint32_t end_;
  uint32_t group_ = kTopLevel;
};

inline bool Cursor::spells(std::string_view op, unsigned k) const {
  uint32_t i = index(k);
  for (char c : op) {
    if (i >= end_ || !(*seq_)[i].is_punct(c)) return false;
    i = skip(i + 1);
  }
  return true;
}

inline unsigned Cursor::glued_length(unsigned k) const {
  // Every three-character operator extends a two-character one, so the
  // operator grows one character at a time while it stays in the table.
  uint32_t i = index(k);
  if (i >= end_ || (*seq_)[i].kind != TokenKind::Punct) return 0;
  char text[kLongestOperator] = {(*seq_)[i].punct()};
  unsigned len = 1;
  while (len < kLongestOperator && (*seq_)[i].spacing() == Spacing::Joint) {
    uint32_t j = skip(i + 1);
    if (j >= end_ || (*seq_)[j].kind != TokenKind::Punct) break;
    text[len] = (*seq_)[j].punct();
    if (!is_multi_char_operator(std::string_view(text, len + 1))) break;
    ++len;
    i = j;
  }
  return len;
}

}  // namespace vexo
