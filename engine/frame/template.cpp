#include "engine/frame/template.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/syntax/lexer.h"

namespace vexo {

namespace {

// Lexing a template costs several times more than filling it, and every type
// fills the same few templates, so each thread keeps the templates it has
// lexed, keyed by their text: an open-addressing table of at most
// kMaxTemplates entries, grown at half load. The keys are the generators' own
// texts, a fixed set; past the limit a template is lexed at every use.
struct CachedTemplate {
  uint64_t hash = 0;
  std::string text;  // empty in a free slot; the empty template is never stored
  TokenSeq tokens;
};

constexpr size_t kMaxTemplates = 4096;

uint64_t text_hash(std::string_view s) {
  uint64_t h = 0xcbf29ce484222325u;  // FNV-1a
  for (char c : s) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
  return h;
}

TokenSeq lex_template(std::string_view tmpl) {
  // The templates are ASCII, so their names need no normalizing.
  LexResult lexed = lex(tmpl, LexOptions{.joint_between_tokens = false}, nullptr);
  if (!lexed.ok) throw std::logic_error("template does not lex: " + lexed.error + " in: " + std::string(tmpl));
  return std::move(lexed.tokens);
}

class TemplateCache {
 public:
  // The lexed template, valid until the next call on this thread.
  const TokenSeq& get(std::string_view tmpl) {
    if (tmpl.empty()) return empty_;
    const uint64_t hash = text_hash(tmpl);
    if (slots_.empty()) slots_.resize(64);
    size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      CachedTemplate& slot = slots_[i];
      if (slot.text.empty()) break;
      if (slot.hash == hash && slot.text == tmpl) return slot.tokens;
    }
    TokenSeq tokens = lex_template(tmpl);
    if (used_ >= kMaxTemplates) {
      uncached_ = std::move(tokens);
      return uncached_;
    }
    if (2 * (used_ + 1) > slots_.size()) grow();
    mask = slots_.size() - 1;
    size_t i = hash & mask;
    while (!slots_[i].text.empty()) i = (i + 1) & mask;
    slots_[i] = CachedTemplate{hash, std::string(tmpl), std::move(tokens)};
    ++used_;
    return slots_[i].tokens;
  }

 private:
  void grow() {
    std::vector<CachedTemplate> old = std::move(slots_);
    slots_.clear();
    slots_.resize(old.size() * 2);
    const size_t mask = slots_.size() - 1;
    for (CachedTemplate& entry : old) {
      if (entry.text.empty()) continue;
      size_t i = entry.hash & mask;
      while (!slots_[i].text.empty()) i = (i + 1) & mask;
      slots_[i] = std::move(entry);
    }
  }

  std::vector<CachedTemplate> slots_;  // size a power of two, or empty
  size_t used_ = 0;
  TokenSeq empty_;
  TokenSeq uncached_;
};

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
  thread_local TemplateCache cache;
  const TokenSeq& t = cache.get(tmpl);
  // Room for the template's own tokens and text; the pieces may add more.
  reserve_more(out.tokens, t.size());
  out.text.reserve(out.text.size() + t.text.size());

  // Open groups of the template, as (template end index, output open index).
  std::vector<std::pair<uint32_t, uint32_t>> open;
  for (uint32_t i = 0; i < t.size();) {
    while (!open.empty() && open.back().first == i) {
      out.close_group(open.back().second);
      open.pop_back();
    }
    const Token& tok = t[i];
    if (tok.is_punct('$') && i + 1 < t.size() && t[i + 1].is_ident() && (open.empty() || i + 1 < open.back().first)) {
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
