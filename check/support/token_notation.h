// The one notation in which the C++ tests write token sequences, on one line:
//
//   struct Meters ( pub f64 ) ;   tokens one space apart, a group between its
//                                 delimiters, an invisible one between ⟦ ⟧
//   'a :: b => c                  a Joint punctuation character against the
//                                 token after it: `'` joint then `a`, `:`
//                                 joint then `:` alone
//   ( +) Vec < u8 >‿              against a closing delimiter, or followed by
//                                 `‿` when it ends the range
//   ' a : : b = > c               without spacing: one space between all tokens
//   Meters@0 (@1 f64@2 )          with spans: `@N` after a token whose span is
//                                 not the call site (a group's on its opener)
//   integer:1 str:"x"             with literal kinds, as the token dump names
//                                 them
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/syntax/token.h"
#include "tools/vexo-expand/printer.h"

namespace vexo::test_support {

// What the notation shows besides the tokens.
struct Shown {
  bool spacing = true;
  bool spans = false;
  bool literal_kinds = false;
};

inline std::string notation(const TokenSeq& seq, TokenRange range, Shown shown = {}) {
  std::string out;
  bool against = true;  // no space before the next piece
  const auto add = [&](std::string_view piece) {
    if (!against) out += ' ';
    out += piece;
    against = false;
  };
  std::vector<std::pair<uint32_t, const char*>> open;  // end and closer of each open group
  for (uint32_t i = range.begin; i < range.end; ++i) {
    while (!open.empty() && open.back().first == i) {
      add(open.back().second);
      open.pop_back();
    }
    const Token& t = seq[i];
    std::string piece;
    switch (t.kind) {
      case TokenKind::Ident:
        piece = printed_ident(seq, i);
        break;
      case TokenKind::Punct:
        piece = t.punct();
        break;
      case TokenKind::Literal:
        if (shown.literal_kinds) piece = std::string(lit_kind_name(t.lit_kind())) + ":";
        piece += seq.text_of(t);
        break;
      case TokenKind::Group: {
        static constexpr const char* kDelimiters[][2] = {{"(", ")"}, {"{", "}"}, {"[", "]"}, {"⟦", "⟧"}};
        const auto* d = kDelimiters[std::min<int>(t.sub, 3)];
        piece = d[0];
        open.emplace_back(t.group_end(), d[1]);
        break;
      }
    }
    if (shown.spans && !t.span.is_call_site()) piece += "@" + std::to_string(t.span.id);
    add(piece);
    against = shown.spacing && t.kind == TokenKind::Punct && t.spacing() == Spacing::Joint;
  }
  while (!open.empty()) {
    add(open.back().second);
    open.pop_back();
  }
  if (against && !out.empty()) out += "‿";
  return out;
}

inline std::string notation(const TokenSeq& seq, Shown shown = {}) { return notation(seq, seq.all(), shown); }

// The token at `i` alone, for a failure message, in the words of the token
// dump: `ident x`, `punct ':' joint`, `literal str "x"`, `group ( ) ending
// at 5`, or `(end)` past the last token.
inline std::string describe(const TokenSeq& seq, uint32_t i) {
  if (i >= seq.size()) return "(end)";
  const Token& t = seq[i];
  switch (t.kind) {
    case TokenKind::Ident:
      return "ident " + printed_ident(seq, i);
    case TokenKind::Punct:
      return std::string("punct '") + t.punct() + (t.spacing() == Spacing::Joint ? "' joint" : "' alone");
    case TokenKind::Literal:
      return std::string("literal ") + lit_kind_name(t.lit_kind()) + " " + std::string(seq.text_of(t));
    case TokenKind::Group: {
      static constexpr const char* kDelimiters[] = {"( )", "{ }", "[ ]", "none"};
      return std::string("group ") + kDelimiters[std::min<int>(t.sub, 3)] + " ending at " +
             std::to_string(t.group_end());
    }
  }
  return "?";
}

}  // namespace vexo::test_support
