// What every grammar area shares: the keyword of each token, the messages
// of "expected ..." errors, and invisible groups read as one fragment.
#include "engine/syntax/parse/context.h"

#include <utility>

namespace vexo::parse {

// `text` must contain `{}`; the first one is replaced and the text on both sides of it is kept.
std::string Message::with(std::string_view fill) const {
  const size_t hole = text.find("{}");
  std::string out(text.substr(0, hole));
  out += fill;
  out += text.substr(hole + 2);
  return out;
}

void Alt::append_to(std::string& out) const {
  // By Construct, then by Delimiter.
  static constexpr std::string_view kConstructs[] = {
      "identifier", "lifetime", "literal",           "type", "trait bound", "const argument",
      "expression", "pattern",  "range pattern end", "item",
  };
  static constexpr char kOpeners[] = "({[";
  static constexpr char kClosers[] = ")}]";
  // Constructs are plain words and return at once; the other kinds open a backtick and break to
  // the shared closing one.
  switch (kind_) {
    case Kind::Construct:
      out += kConstructs[value_];
      return;
    case Kind::Punct:
      out += '`';
      out += static_cast<char>(value_);
      break;
    case Kind::Keyword:
      out += '`';
      out += keyword_row(static_cast<Kw>(value_)).text;
      break;
    case Kind::Open:
      out += '`';
      out += kOpeners[value_];
      break;
    case Kind::Close:
      out += '`';
      out += kClosers[value_];
      break;
  }
  out += '`';
}

namespace {

// The keyword a word is in `edition`: a keyword of a later edition is a plain
// word before it (`async` in 2015, `gen` before 2024), as for the compiler.
// `dyn` stays itself in 2015, where the type parser reads it by context.
Kw keyword_in(Kw w, Edition edition) {
  switch (w) {
    case Kw::Async:
    case Kw::Await:
    case Kw::Try:
      return edition == Edition::E2015 ? Kw::None : w;
    case Kw::Gen:
      return edition == Edition::Any || edition == Edition::E2024 ? w : Kw::None;
    default:
      return w;
  }
}

}  // namespace

Parser::Parser(const TokenSeq& seq, TokenRange range, unsigned max_depth, Edition edition)
    : seq_(seq), range_(range), cur_(seq, range), max_depth_(max_depth), edition_(edition) {
  kw_.assign(range.size(), static_cast<uint8_t>(Kw::None));
  for (uint32_t i = range.begin; i < range.end; ++i) {
    const Token& t = seq[i];
    if (t.is_ident() && !t.raw()) {
      kw_[i - range.begin] = static_cast<uint8_t>(keyword_in(keyword_of(seq.text_of(t)), edition));
    }
  }
}

// Where an error at the end of the tokens is shown: at the enclosing group when inside one, else
// at the last top-level token, or at the call site when the range is empty.
SourceSpan Parser::end_span() const {
  if (cur_.group() != Cursor::kTopLevel) return seq_[cur_.group()].span;
  if (range_.empty()) return SourceSpan::call_site();
  uint32_t last = range_.begin;
  for (uint32_t i = range_.begin; i < range_.end; i = seq_.next(i)) last = i;
  return seq_[last].span;
}

bool Parser::expected(Alt what) {
  std::string text;
  what.append_to(text);
  return expected_text(text);
}

bool Parser::expected_text(std::string_view what) {
  uint32_t i = cur_.index();
  if (i >= cur_.end()) return fail(end_span(), kExpectedAtEnd, what);
  std::string message = kExpected.with(what);
  Kw w = kw_at(i);
  if (reserved(w)) message += kFoundKeyword.with(seq_.text_of(i));
  return fail_with(seq_[i].span, std::move(message));
}

bool Parser::expect_name_or_underscore() {
  Lookahead look(*this);
  if (!look.name() && !look.keyword(Kw::Underscore)) return look.error();
  cur_.bump();
  return true;
}

std::string Parser::Lookahead::listed(bool one_of) const {
  // Two entries read "a or b". Three read "one of a, b, c" when one_of is set, else "a, b or c".
  const bool list = one_of && count_ >= 3;
  std::string out = list ? "one of " : "";
  for (uint8_t k = 0; k < count_; ++k) {
    if (k > 0) out += k + 1 < count_ || list ? ", " : " or ";
    tried_[k].append_to(out);
  }
  return out;
}

// Memo bits per invisible group, for the attempt to read it as one fragment.
constexpr uint8_t kTypeTried = 1, kTypeWhole = 2, kExprTried = 4, kExprWhole = 8;

bool Parser::fragment(bool type, bool& whole) {
  whole = false;
  uint32_t g = cur_.pos();
  if (g >= cur_.end() || !seq_[g].is_group(Delimiter::None)) return true;
  if (memo_.empty()) memo_.assign(range_.size(), 0);
  uint8_t& memo = memo_[g - range_.begin];
  const uint8_t tried = type ? kTypeTried : kExprTried;
  const uint8_t taken = type ? kTypeWhole : kExprWhole;
  if ((memo & tried) == 0) {
    Cursor outer = cur_;
    cur_ = outer.inside(g);
    bool ok;
    if (type) {
      ok = attempt([&] { return parse_type(true) && cur_.at_end(); });
    } else {
      // A plain path is left to the caller, which may read it as a macro
      // call or a struct literal.
      bool path = attempt([&] { return parse_path(PathStyle::Expr) && cur_.at_end(); });
      if (fatal_) return false;
      cur_ = outer.inside(g);
      ok = !path && attempt([&] { return parse_expr() && cur_.at_end(); });
    }
    cur_ = outer;
    if (fatal_) return false;
    memo |= tried | (ok ? taken : 0);
  }
  if ((memo & taken) != 0) {
    cur_.set_pos(seq_[g].group_end());
    whole = true;
  }
  return true;
}

}  // namespace vexo::parse
