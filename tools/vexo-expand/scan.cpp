#include "scan.h"

#include <algorithm>
#include <string_view>

#include "engine/syntax/keyword.h"
#include "engine/syntax/parser.h"

namespace vexo {
namespace {

bool is_word(const TokenSeq& seq, uint32_t i, std::string_view word) {
  return seq[i].is_ident() && !seq[i].raw() && seq.text_of(i) == word;
}

bool is_any_word(const TokenSeq& seq, uint32_t i, std::initializer_list<std::string_view> words) {
  if (!seq[i].is_ident() || seq[i].raw()) return false;
  const std::string_view text = seq.text_of(i);
  return std::find(words.begin(), words.end(), text) != words.end();
}

bool is_delimited(const Token& t) {
  return t.is_group(Delimiter::Parenthesis) || t.is_group(Delimiter::Bracket) || t.is_group(Delimiter::Brace);
}

// The keyword row of an identifier that is not raw, or nullptr.
const KeywordRow* keyword_at(const TokenSeq& seq, uint32_t i) {
  return seq[i].is_ident() && !seq[i].raw() ? find_keyword(seq.text_of(i)) : nullptr;
}

// Keywords after which an expression may start, so that a `!` after them is
// the prefix operator (`if !(a)`) and not a macro invocation.
bool precedes_expression(const TokenSeq& seq, uint32_t i) {
  const KeywordRow* row = keyword_at(seq, i);
  return row != nullptr && row->expr;
}

// The words reserved in every edition, for the name after `union`: `union`
// starts a definition only when an identifier that is not one of these
// follows it, as the compiler decides.
bool is_reserved_word(const TokenSeq& seq, uint32_t i) {
  const KeywordRow* row = keyword_at(seq, i);
  return row != nullptr && row->everywhere();
}

// Words that never stand at a definition's own level once its keyword is
// read, other than as a lifetime (`'static`): the search for its end stops
// before them, at the next item.
bool starts_other_item(const TokenSeq& seq, uint32_t i) {
  return is_any_word(seq, i, {"struct", "enum", "impl", "mod", "use", "static", "trait", "let", "pub", "macro_rules"});
}

class Scanner {
 public:
  Scanner(const TokenSeq& seq, Edition edition) : seq_(seq), edition_(edition) {}

  std::vector<ScannedDefinition> run() {
    // An explicit worklist instead of recursion: nesting depth is the
    // input's to choose.
    std::vector<TokenRange> work{seq_.all()};
    while (!work.empty()) {
      const TokenRange level = work.back();
      work.pop_back();
      scan_level(level, work);
    }
    std::sort(found_.begin(), found_.end(),
              [](const ScannedDefinition& a, const ScannedDefinition& b) { return a.keyword < b.keyword; });
    return std::move(found_);
  }

 private:
  // Finds the definitions among the tokens of `level` and queues the groups
  // whose contents may hold more.
  void scan_level(TokenRange level, std::vector<TokenRange>& work) {
    std::vector<uint32_t> sib;
    for (uint32_t i = level.begin; i < level.end; i = seq_.next(i)) sib.push_back(i);
    std::vector<bool> skip(sib.size(), false);
    const size_t n = sib.size();
    auto at = [&](size_t p) -> const Token& { return seq_[sib[p]]; };

    for (size_t p = 0; p < n; ++p) {
      const Token& t = at(p);
      if (t.is_punct('#')) {
        // `#[...]` and `#![...]`: attribute contents are not items.
        size_t g = p + 1 < n && at(p + 1).is_punct('!') ? p + 2 : p + 1;
        if (g < n && at(g).is_group(Delimiter::Bracket)) skip[g] = true;
        continue;
      }
      if (!t.is_ident() || t.raw()) continue;
      const uint32_t i = sib[p];
      const bool bang = p + 1 < n && at(p + 1).is_punct('!') && at(p + 1).spacing() == Spacing::Alone;
      if (bang && is_word(seq_, i, "macro_rules")) {
        // `macro_rules! name { ... }`: its rules are token patterns.
        for (size_t g = p + 2; g < n && g <= p + 3; ++g) {
          if (is_delimited(at(g))) {
            skip[g] = true;
            break;
          }
        }
      } else if (bang && p + 2 < n && is_delimited(at(p + 2)) && !precedes_expression(seq_, i)) {
        // `name!(...)`, `name![...]`, `name!{...}`: the macro's own input.
        skip[p + 2] = true;
      } else if (is_word(seq_, i, "macro") && p + 1 < n && at(p + 1).is_ident()) {
        // `macro name(...) { ... }` and `macro name { ... }`.
        for (size_t g = p + 2; g < n && g <= p + 3; ++g) {
          if (!is_delimited(at(g))) break;
          skip[g] = true;
        }
      } else if (is_word(seq_, i, "struct") || is_word(seq_, i, "enum")) {
        definition(sib, p, is_word(seq_, i, "struct") ? BodyKind::Struct : BodyKind::Enum, level.end);
      } else if (is_word(seq_, i, "union") && p + 1 < n && at(p + 1).is_ident() &&
                 (at(p + 1).raw() || !is_reserved_word(seq_, sib[p + 1]))) {
        const size_t start = definition_start(sib, p);
        if (start == 0 || at_item_boundary(sib, start)) definition(sib, p, BodyKind::Union, level.end);
      }
    }
    for (size_t p = 0; p < n; ++p) {
      if (at(p).is_group() && !skip[p] && at(p).group_end() > sib[p] + 1) work.push_back(seq_.inside(sib[p]));
    }
  }

  // The sibling position where the definition whose keyword is at `p`
  // begins: its visibility and outer attributes come before the keyword.
  size_t definition_start(const std::vector<uint32_t>& sib, size_t p) const {
    size_t start = p;
    if (start >= 2 && seq_[sib[start - 1]].is_group(Delimiter::Parenthesis) && is_word(seq_, sib[start - 2], "pub")) {
      start -= 2;
    } else if (start >= 1 && is_word(seq_, sib[start - 1], "pub")) {
      start -= 1;
    }
    while (start >= 2 && seq_[sib[start - 1]].is_group(Delimiter::Bracket) && seq_[sib[start - 2]].is_punct('#')) {
      start -= 2;
    }
    return start;
  }

  // Whether an item may begin at sibling position `start` (> 0): after a
  // `;`, a brace group, or an inner attribute.
  bool at_item_boundary(const std::vector<uint32_t>& sib, size_t start) const {
    const Token& prev = seq_[sib[start - 1]];
    if (prev.is_punct(';') || prev.is_group(Delimiter::Brace)) return true;
    return start >= 3 && prev.is_group(Delimiter::Bracket) && seq_[sib[start - 2]].is_punct('!') &&
           seq_[sib[start - 3]].is_punct('#');
  }

  void definition(const std::vector<uint32_t>& sib, size_t p, BodyKind kind, uint32_t level_end) {
    ScannedDefinition def;
    def.kind = kind;
    def.keyword = sib[p];
    if (p + 1 < sib.size() && seq_[sib[p + 1]].is_ident()) def.name = printed_ident(seq_, sib[p + 1]);
    const uint32_t begin = sib[definition_start(sib, p)];

    // Candidate ends: after each brace group, up to and including the first
    // `;`, and never past the start of another item; the last candidate is
    // where that search stopped, so that a definition without any end is
    // still tried and refused with the parser's own error.
    ends_.clear();
    uint32_t stop = level_end;
    for (size_t q = p + 1; q < sib.size(); ++q) {
      const Token& t = seq_[sib[q]];
      if (t.is_punct(';')) {
        stop = sib[q] + 1;
        break;
      }
      if (starts_other_item(seq_, sib[q]) && !seq_[sib[q - 1]].is_punct('\'')) {
        stop = sib[q];
        break;
      }
      if (t.is_group(Delimiter::Brace)) ends_.push_back(t.group_end());
    }
    if (ends_.empty() || ends_.back() != stop) ends_.push_back(stop);

    for (uint32_t end : ends_) {
      def.range = TokenRange{begin, end};
      ParseResult parsed = parse_derive_item(seq_, def.range, edition_);
      if (parsed.item) {
        def.accepted = true;
        def.error = {};
        break;
      }
      def.error = std::move(parsed.error);
    }
    found_.push_back(std::move(def));
  }

  const TokenSeq& seq_;
  Edition edition_;
  std::vector<ScannedDefinition> found_;
  std::vector<uint32_t> ends_;  // scratch for definition()
};

}  // namespace

std::vector<ScannedDefinition> scan_definitions(const TokenSeq& file, Edition edition) {
  return Scanner(file, edition).run();
}

const char* body_kind_name(BodyKind kind) {
  switch (kind) {
    case BodyKind::Struct:
      return "struct";
    case BodyKind::Enum:
      return "enum";
    case BodyKind::Union:
      return "union";
  }
  return "struct";
}

}  // namespace vexo
