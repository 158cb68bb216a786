#include "engine/frame/template.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/syntax/lexer.h"

namespace vexo {

namespace {

const Piece& find_hole(std::initializer_list<Hole> holes, std::string_view name, std::string_view tmpl) {
  for (const Hole& hole : holes) {
    if (hole.name == name) return hole.piece;
  }
  throw std::logic_error("template hole $" + std::string(name) + " has no piece in: " + std::string(tmpl));
}

void splice(TokenSeq& out, const Piece& piece) {
  if (piece.seq == nullptr) {
    out.push_ident(piece.ident, SourceSpan::call_site());
  } else {
    out.append(*piece.seq, piece.range);
  }
}

}  // namespace

void emit(TokenSeq& out, std::string_view tmpl, std::initializer_list<Hole> holes) {
  LexResult lexed = lex(tmpl, LexOptions{.joint_between_tokens = false});
  if (!lexed.ok) throw std::logic_error("template does not lex: " + lexed.error + " in: " + std::string(tmpl));
  const TokenSeq& t = lexed.tokens;

  // Open groups of the template, as (template end index, output open index).
  std::vector<std::pair<uint32_t, uint32_t>> open;
  for (uint32_t i = 0; i < t.size();) {
    while (!open.empty() && open.back().first == i) {
      out.close_group(open.back().second);
      open.pop_back();
    }
    const Token& tok = t[i];
    if (tok.is_punct('$') && i + 1 < t.size() && t[i + 1].is_ident() &&
        (open.empty() || i + 1 < open.back().first)) {
      splice(out, find_hole(holes, t.text_of(i + 1), tmpl));
      i += 2;
      continue;
    }
    switch (tok.kind) {
      case TokenKind::Ident:
        out.push_ident(t.text_of(tok), SourceSpan::call_site(), tok.raw());
        break;
      case TokenKind::Punct:
        out.push_punct(tok.punct(), tok.spacing(), SourceSpan::call_site());
        break;
      case TokenKind::Literal:
        out.push_literal(tok.lit_kind(), t.text_of(tok), SourceSpan::call_site());
        break;
      case TokenKind::Group:
        open.emplace_back(tok.group_end(), out.open_group(tok.delimiter(), SourceSpan::call_site()));
        break;
    }
    ++i;
  }
  while (!open.empty()) {
    out.close_group(open.back().second);
    open.pop_back();
  }
}

}  // namespace vexo
