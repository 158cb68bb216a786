// The source printer works in two passes over the flat buffer, neither of
// which recurses. The first decides, inner groups first, which brace groups
// go over several lines. The second walks the tokens with an explicit stack of
// open groups and puts a space between two neighbours only where Rust style
// wants one or where the lexer would otherwise read them as one token. Style
// comes from the role a token plays (`<` opening generics or comparing, `&`
// taking a reference or and-ing), guessed from its neighbours the way a reader
// does.
#include "printer.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "engine/syntax/keyword.h"

namespace vexo {
namespace {

// A brace group whose contents would take more columns than this on one line
// is laid out over lines.
constexpr uint32_t kFlatWidthLimit = 100;
constexpr int kIndentStep = 4;
// Brace groups nested inside this many multi-line groups stay on one line,
// which bounds the indentation whatever the nesting.
constexpr size_t kMaxBrokenDepth = 24;
// Token dump: nesting levels shown by indentation.
constexpr size_t kMaxDumpIndent = 32;

constexpr uint32_t kNoIndex = 0xFFFF'FFFF;

// The end of the group at `i`, kept inside its container so that a malformed
// buffer cannot send a walk out of bounds.
uint32_t group_end(const Token& t, uint32_t i, uint32_t container_end) {
  return std::clamp(t.group_end(), i + 1, std::max(container_end, i + 1));
}

// Keywords that are neither path segments (`self`, `Self`, `super`, `crate`)
// nor values (`true`, `false`): words after which an expression or a type
// starts.
bool is_keyword(std::string_view w) {
  const KeywordRow* row = find_keyword(w);
  return row != nullptr && row->operand;
}

// Words that begin an item or a `let` statement.
bool is_item_keyword(std::string_view w) {
  const KeywordRow* row = find_keyword(w);
  return row != nullptr && row->item;
}

uint32_t token_width(const Token& t) {
  switch (t.kind) {
    case TokenKind::Ident:
      return t.b + (t.raw() ? 2 : 0);
    case TokenKind::Literal:
      return t.b;
    default:
      return 1;
  }
}

struct BraceLayout {
  uint32_t width = 0;        // estimated columns of the contents on one line
  bool broken = false;       // contents go on lines of their own
  bool comma_lines = false;  // when broken: a line ends after each `,` of its level
};

// Decides the layout of every brace group. Groups are visited from the last
// index down, so every group's inner groups are decided before it; each
// token is looked at by its nearest enclosing brace group only.
class LayoutScan {
 public:
  explicit LayoutScan(const TokenSeq& seq) : seq_(seq), braces_(seq.size()) {
    for (uint32_t i = seq.size(); i-- > 0;) {
      if (seq[i].is_group(Delimiter::Brace)) braces_[i] = scan(TokenRange{i + 1, group_end(seq[i], i, seq.size())});
    }
    scan(seq.all());  // for the if chains of the top level
  }

  const BraceLayout& brace(uint32_t i) const { return braces_[i]; }

 private:
  struct Open {
    uint32_t end;
    bool level;  // its contents belong to the scanned group's own level (an invisible group)
  };

  // The level of a group is its own tokens and those of invisible groups in
  // it; tokens inside parentheses or brackets are not at the level, but a
  // multi-line brace group anywhere inside makes the group multi-line too.
  BraceLayout scan(TokenRange r) {
    BraceLayout out;
    open_.clear();
    chain_.clear();
    uint32_t width = 0;
    uint32_t statement_begin = 0;
    bool semicolon = false;
    bool comma = false;
    bool statement_start = true;
    int elses = 0;
    bool chain_wants_brace = false;
    uint32_t prev_brace = kNoIndex;

    // An `if` chain with `else if`, or a long one, gets every branch on lines
    // of its own.
    auto end_statement = [&] {
      if (elses >= 2 || (elses >= 1 && width - statement_begin > kFlatWidthLimit)) {
        for (uint32_t g : chain_) braces_[g].broken = true;
        if (!chain_.empty()) out.broken = true;
      }
      chain_.clear();
      elses = 0;
      chain_wants_brace = false;
      statement_begin = width;
    };

    for (uint32_t i = r.begin; i < r.end;) {
      while (!open_.empty() && open_.back().end <= i) open_.pop_back();
      const bool level = open_.empty() || open_.back().level;
      const uint32_t container_end = open_.empty() ? r.end : open_.back().end;
      const Token& t = seq_[i];

      if (t.is_group()) {
        const uint32_t end = group_end(t, i, container_end);
        if (t.delimiter() == Delimiter::Brace) {
          width += braces_[i].width + 5;
          if (braces_[i].broken) out.broken = true;
          if (level) {
            if (chain_wants_brace) chain_.push_back(i);
            chain_wants_brace = false;
            prev_brace = i;
            statement_start = true;
          }
          i = end;
          continue;
        }
        width += t.delimiter() == Delimiter::None ? 0 : 2;
        if (level) {
          prev_brace = kNoIndex;
          statement_start = false;
        }
        open_.push_back(Open{end, level && t.delimiter() == Delimiter::None});
        ++i;
        continue;
      }

      width += token_width(t) + 1;
      if (level) {
        if (t.kind == TokenKind::Punct) {
          const char c = t.punct();
          const bool next_in_container = i + 1 < container_end;
          if (c == ';') {
            semicolon = true;
            out.broken = true;
            end_statement();
            statement_start = true;
            prev_brace = kNoIndex;
            ++i;
            continue;
          }
          if (c == ',') {
            comma = true;
          } else if (c == '#' && next_in_container &&
                     (seq_[i + 1].is_group(Delimiter::Bracket) || seq_[i + 1].is_punct('!'))) {
            out.broken = true;  // an attribute
          } else if (c == '=' && t.spacing() == Spacing::Joint && next_in_container && seq_[i + 1].is_punct('>')) {
            out.broken = true;  // match arms
          }
        } else if (t.is_ident() && !t.raw()) {
          const std::string_view w = seq_.text_of(t);
          if (w == "else") {
            ++elses;
            if (prev_brace != kNoIndex) chain_.push_back(prev_brace);
            chain_wants_brace = true;
          } else if (statement_start && is_item_keyword(w)) {
            out.broken = true;
          }
        }
        statement_start = false;
        prev_brace = kNoIndex;
      }
      ++i;
    }
    end_statement();
    out.width = width;
    if (width > kFlatWidthLimit) out.broken = true;
    out.comma_lines = comma && !semicolon;
    return out;
  }

  const TokenSeq& seq_;
  std::vector<BraceLayout> braces_;  // by token index; brace groups only
  std::vector<Open> open_;
  std::vector<uint32_t> chain_;  // brace groups of the current statement's if chain
};

enum class Kind : uint8_t { Start, Word, Keyword, Literal, Op, Open, Close };

// What an operator does, which decides the spaces around it.
enum class Role : uint8_t {
  None,
  PathSep,  // ::
  Dot,      // field or method access
  Range,    // .. ..= ...
  Comma,
  Semi,
  Colon,
  Hash,  // # of an attribute, and the ! of #!
  Dollar,
  Quote,      // ' of a lifetime or label
  Bang,       // ! of a macro call
  Question,   // postfix ?
  OpenAngle,  // < of generics or of a qualified path
  CloseAngle,
  Prefix,  // unary & * - ! and ?Sized
  ClosureOpen,
  ClosureClose,
  EmptyClosure,  // ||
  Binary,
};

// The last thing printed, as much of it as spacing needs.
struct Piece {
  Kind kind = Kind::Start;
  Role role = Role::None;
  Delimiter delim = Delimiter::None;
  bool generic = false;          // OpenAngle: opens generic arguments, no space before
  bool call_keyword = false;     // Keyword followed by `(` without a space: fn, pub
  bool generic_keyword = false;  // Keyword followed by generic `<`: impl, for
  bool continues = false;        // Keyword that continues after `}`: else, as
  bool generic_owner = false;    // Word that a `<` after it opens generics for: a type or an item's name
  bool item_keyword = false;     // Keyword that a name with generics follows: fn, struct, ...
  bool integer = false;          // Literal: `.` and a digit after it would extend it
  bool before_ident = false;     // Op: an identifier follows it (`0.max` stays three tokens)
  bool trailing_dot = false;     // Literal: a float ending in `.`
  char first = 0;                // Op: its first and last characters
  char last = 0;
};

bool wordish(Kind k) { return k == Kind::Word || k == Kind::Keyword || k == Kind::Literal; }

// Nothing follows these with a space.
bool tight_after(const Piece& p) {
  if (p.kind != Kind::Op) return false;
  switch (p.role) {
    case Role::PathSep:
    case Role::Dot:
    case Role::Range:
    case Role::Hash:
    case Role::Dollar:
    case Role::Quote:
    case Role::OpenAngle:
    case Role::Prefix:
    case Role::ClosureOpen:
      return true;
    default:
      return false;
  }
}

// Neighbours that the lexer would read as one token, or as a comment, when
// written without a space.
bool must_separate(const Piece& p, const Piece& n) {
  if (wordish(p.kind) && wordish(n.kind)) return true;
  if (p.kind == Kind::Op && p.last == '\'' && n.kind == Kind::Literal) return true;
  if (n.kind != Kind::Op) return false;
  if (wordish(p.kind) && (n.first == '#' || n.first == '\'')) return true;  // r#x, b'x', a prefix
  if (p.kind == Kind::Literal &&
      ((p.integer && n.role == Role::Dot && !n.before_ident) || (p.trailing_dot && n.first == '.'))) {
    return true;
  }
  return p.kind == Kind::Op && p.last == '/' && (n.first == '/' || n.first == '*');
}

bool space_before_op(const Piece& p, const Piece& n) {
  switch (n.role) {
    case Role::Comma:
    case Role::Semi:
    case Role::Colon:
    case Role::Question:
    case Role::CloseAngle:
    case Role::Dot:
    case Role::Bang:
    case Role::ClosureClose:
      return false;
    case Role::PathSep:  // `impl ::core`, `-> ::std`, but `a::b`, `<::c`, `T>::d`
      return p.kind == Kind::Keyword || (p.kind == Kind::Op && !tight_after(p) && p.role != Role::CloseAngle);
    case Role::Range:
      return !(p.kind == Kind::Word || p.kind == Kind::Literal || p.kind == Kind::Close ||
               (p.kind == Kind::Op && (tight_after(p) || p.role == Role::CloseAngle || p.role == Role::Question)));
    case Role::OpenAngle:
      if (n.generic) return false;
      [[fallthrough]];
    case Role::Prefix:
    case Role::Hash:
    case Role::Dollar:
    case Role::Quote:
    case Role::ClosureOpen:
    case Role::EmptyClosure:
      return !tight_after(p);
    default:
      return true;
  }
}

bool space_before_open(const Piece& p, const Piece& n) {
  if (n.delim == Delimiter::Brace) return p.kind != Kind::Op || p.role == Role::Bang || !tight_after(p);
  switch (p.kind) {
    case Kind::Word:  // a call, a tuple struct, an index
      return false;
    case Kind::Keyword:
      return !p.call_keyword;
    case Kind::Close:
      return p.delim == Delimiter::Brace;
    case Kind::Op:
      return !(tight_after(p) || p.role == Role::Bang || p.role == Role::CloseAngle);
    default:
      return true;
  }
}

bool needs_space(const Piece& p, const Piece& n) {
  if (must_separate(p, n)) return true;
  if (n.kind == Kind::Close) return n.delim == Delimiter::Brace && p.kind != Kind::Open;
  if (p.kind == Kind::Open) return p.delim == Delimiter::Brace;
  switch (n.kind) {
    case Kind::Op:
      return space_before_op(p, n);
    case Kind::Open:
      return space_before_open(p, n);
    default:
      return !tight_after(p);
  }
}

char open_char(Delimiter d) {
  switch (d) {
    case Delimiter::Parenthesis:
      return '(';
    case Delimiter::Brace:
      return '{';
    default:
      return '[';
  }
}

char close_char(Delimiter d) {
  switch (d) {
    case Delimiter::Parenthesis:
      return ')';
    case Delimiter::Brace:
      return '}';
    default:
      return ']';
  }
}

class SourcePrinter {
 public:
  explicit SourcePrinter(const TokenSeq& seq) : seq_(seq), layout_(seq) {}

  std::string print() {
    Frame top;
    top.end = seq_.size();
    top.block = true;  // items one per line; a bare list such as `a, b` stays on one
    frames_.push_back(top);
    uint32_t i = 0;
    while (true) {
      if (i >= frames_.back().end) {
        if (frames_.size() == 1) break;
        close_group();
        continue;
      }
      const Token& t = seq_[i];
      switch (t.kind) {
        case TokenKind::Group:
          open_group(i);
          ++i;
          break;
        case TokenKind::Punct:
          i = print_punct_run(i);
          break;
        case TokenKind::Ident:
          print_word(i);
          ++i;
          break;
        default:
          print_literal(t);
          ++i;
          break;
      }
    }
    if (!out_.empty()) out_ += '\n';
    // A text starting `#!` but not `#![` would lex as a shebang line.
    if (out_.starts_with("#!") && !out_.starts_with("#![")) out_.insert(0, 1, ' ');
    return std::move(out_);
  }

 private:
  struct Frame {
    uint32_t end = 0;
    Delimiter delim = Delimiter::None;
    bool broken = false;       // a brace group laid out over lines
    bool block = false;        // its level's items and statements get lines of their own
    bool comma_lines = false;  // a block level whose lines end after `,`
    bool attribute = false;    // the bracket group of an attribute
    int indent = 0;            // of the lines of a block level
    int outer_indent = 0;      // of the line that holds the opening delimiter
    int angles = 0;            // open generic or qualified-path `<`
    bool closure = false;      // between the pipes of a closure's parameters
  };

  // A line break the layout wants before the next piece: always, or after a
  // brace group only when an item or statement follows (not `else`, `;`, ...).
  enum class Pending { None, Line, AfterBrace };

  void resolve_pending(bool starts_statement) {
    if (pending_ == Pending::None) return;
    const bool take = pending_ == Pending::Line || starts_statement;
    pending_ = Pending::None;
    if (take) {
      newline(pending_indent_);
      prev_ = Piece{};
      prev_joint_ = false;
    }
  }

  void newline(int indent) {
    out_ += '\n';
    out_.append(static_cast<size_t>(indent), ' ');
    line_indent_ = indent;
  }

  // Writes the separator that `next` needs after the previous piece, then
  // `text`. A piece joined to a Joint punctuation character gets a space only
  // where the lexer needs one.
  void put(const Piece& next, std::string_view text, bool joined) {
    if (prev_.kind != Kind::Start && (joined ? must_separate(prev_, next) : needs_space(prev_, next))) out_ += ' ';
    out_ += text;
    prev_ = next;
  }

  bool unary_position() const {
    switch (prev_.kind) {
      case Kind::Word:
      case Kind::Literal:
      case Kind::Close:
        return false;
      case Kind::Op:
        return prev_.role != Role::CloseAngle && prev_.role != Role::Question;
      default:
        return true;
    }
  }

  // After a type name (`Option<`), an item's name (`fn from<`), `impl`,
  // `for` or `::`, a `<` opens generics; after any other word it compares.
  bool generic_position() const {
    return (prev_.kind == Kind::Word && prev_.generic_owner) ||
           (prev_.kind == Kind::Keyword && prev_.generic_keyword) ||
           (prev_.kind == Kind::Op && prev_.role == Role::PathSep);
  }

  void print_word(uint32_t i) {
    const Token& t = seq_[i];
    const std::string text = printed_ident(seq_, i);
    Piece p;
    p.kind = Kind::Word;
    const bool metavariable = prev_.kind == Kind::Op && prev_.role == Role::Dollar;  // `$type`
    if (!t.raw() && !metavariable && is_keyword(text)) {
      p.kind = Kind::Keyword;
      p.call_keyword = text == "fn" || text == "pub";
      p.generic_keyword = text == "impl" || text == "for";
      p.continues = text == "else" || text == "as";
      p.item_keyword = text == "fn" || text == "struct" || text == "enum" || text == "type" || text == "trait";
    } else {
      const size_t first = text.find_first_not_of("_r#");
      p.generic_owner = (prev_.kind == Kind::Keyword && prev_.item_keyword) ||
                        (first != std::string::npos && text[first] >= 'A' && text[first] <= 'Z');
    }
    resolve_pending(!p.continues);
    put(p, text, false);
    prev_joint_ = false;
  }

  void print_literal(const Token& t) {
    std::string_view text = seq_.text_of(t);
    // The lexer reads CR LF as LF, once, so a CR LF in a literal's text (a
    // string continued over lines whose source had CR CR LF) is printed with
    // one CR more, to lex back as itself.
    std::string with_cr;
    if (text.find("\r\n") != std::string_view::npos) {
      for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') with_cr += '\r';
        with_cr += text[i];
      }
      text = with_cr;
    }
    Piece p;
    p.kind = Kind::Literal;
    // A suffix (`1u8`) ends the number; a bare one may run on into `.`.
    p.integer = t.lit_kind() == LitKind::Integer && text.find_first_of("iu") == std::string_view::npos;
    p.trailing_dot = t.lit_kind() == LitKind::Float && !text.empty() && text.back() == '.';
    resolve_pending(true);
    put(p, text, false);
    prev_joint_ = false;
  }

  // The length of the operator that starts at `p` in a run of joined
  // punctuation characters.
  size_t op_length(std::string_view chars, size_t p, const Frame& f) const {
    const char c = chars[p];
    if (c == '>' && f.angles > 0) return 1;
    if (c == '<' && (generic_position() || unary_position())) return 1;  // never `<<` there
    if (c == '|' && f.closure) return 1;
    return operator_length(chars.substr(p));
  }

  Piece classify(std::string_view op, Frame& f) const {
    Piece p;
    p.kind = Kind::Op;
    p.first = op.front();
    p.last = op.back();
    const bool unary = unary_position();
    if (op == "::") {
      p.role = Role::PathSep;
    } else if (op == "..=" || op == "..." || op == "..") {
      p.role = Role::Range;
    } else if (op == "||") {
      p.role = unary ? Role::EmptyClosure : Role::Binary;
    } else if (op == "&&") {
      p.role = unary ? Role::Prefix : Role::Binary;
    } else if (op.size() > 1) {
      p.role = Role::Binary;
    } else {
      switch (op[0]) {
        case '.':
          p.role = Role::Dot;
          break;
        case ',':
          p.role = Role::Comma;
          break;
        case ';':
          p.role = Role::Semi;
          f.angles = 0;
          f.closure = false;
          break;
        case ':':
          p.role = Role::Colon;
          break;
        case '#':
          p.role = Role::Hash;
          break;
        case '$':
          p.role = Role::Dollar;
          break;
        case '\'':
          p.role = Role::Quote;
          break;
        case '?':
          p.role = unary ? Role::Prefix : Role::Question;
          break;
        case '!':
          p.role = prev_.kind == Kind::Op && prev_.role == Role::Hash ? Role::Hash
                   : prev_.kind == Kind::Word                         ? Role::Bang
                                                                      : Role::Prefix;
          break;
        case '<':
          if (generic_position() || unary) {
            p.role = Role::OpenAngle;
            p.generic = generic_position();
            ++f.angles;
          } else {
            p.role = Role::Binary;
          }
          break;
        case '>':
          if (f.angles > 0) {
            p.role = Role::CloseAngle;
            --f.angles;
          } else {
            p.role = Role::Binary;
          }
          break;
        case '|':
          if (f.closure) {
            p.role = Role::ClosureClose;
            f.closure = false;
          } else if (unary) {
            p.role = Role::ClosureOpen;
            f.closure = true;
          } else {
            p.role = Role::Binary;
          }
          break;
        case '&':
        case '*':
        case '-':
          p.role = unary ? Role::Prefix : Role::Binary;
          break;
        default:
          p.role = Role::Binary;
          break;
      }
    }
    return p;
  }

  // Prints the punctuation characters from `i` on that are joined one to the
  // next, split into operators; returns the index after them.
  uint32_t print_punct_run(uint32_t i) {
    Frame& f = frames_.back();
    uint32_t last = i;
    while (seq_[last].spacing() == Spacing::Joint && last + 1 < f.end && seq_[last + 1].kind == TokenKind::Punct) {
      ++last;
    }
    std::string chars;
    for (uint32_t j = i; j <= last; ++j) chars += seq_[j].punct();

    resolve_pending(chars[0] == '#' || chars[0] == '\'');
    bool joined = prev_joint_;
    for (size_t p = 0; p < chars.size();) {
      const size_t len = op_length(chars, p, f);
      const std::string_view op = std::string_view(chars).substr(p, len);
      Piece piece = classify(op, f);
      piece.before_ident = p + len == chars.size() && last + 1 < f.end && seq_[last + 1].is_ident();
      put(piece, op, joined);
      joined = true;
      p += len;
    }

    const Token& end = seq_[last];
    prev_joint_ = end.spacing() == Spacing::Joint;
    if (f.block && end.spacing() == Spacing::Alone &&
        (end.is_punct(';') || (end.is_punct(',') && f.comma_lines && f.angles == 0))) {
      pending_ = Pending::Line;
      pending_indent_ = f.indent;
    }
    return last + 1;
  }

  void open_group(uint32_t i) {
    const Token& t = seq_[i];
    const Frame& parent = frames_.back();
    Frame f;
    f.end = group_end(t, i, parent.end);
    f.delim = t.delimiter();
    if (f.delim == Delimiter::None) {
      // Invisible: its contents print as part of the parent's level.
      f.block = parent.block;
      f.comma_lines = parent.comma_lines;
      f.indent = parent.indent;
      f.angles = parent.angles;
      f.closure = parent.closure;
      frames_.push_back(f);
      return;
    }
    const bool empty = f.end == i + 1;
    f.broken = f.delim == Delimiter::Brace && !empty && layout_.brace(i).broken && broken_depth_ < kMaxBrokenDepth;
    f.block = f.broken;
    f.comma_lines = f.broken && layout_.brace(i).comma_lines;
    f.attribute = f.delim == Delimiter::Bracket && prev_.kind == Kind::Op && prev_.role == Role::Hash;

    resolve_pending(f.delim == Delimiter::Brace);
    Piece p;
    p.kind = Kind::Open;
    p.delim = f.delim;
    const char c = open_char(f.delim);
    put(p, std::string_view(&c, 1), false);
    prev_joint_ = false;

    f.outer_indent = line_indent_;
    f.indent = line_indent_ + kIndentStep;
    if (f.broken) {
      ++broken_depth_;
      pending_ = Pending::Line;
      pending_indent_ = f.indent;
    }
    frames_.push_back(f);
  }

  void close_group() {
    const Frame f = frames_.back();
    frames_.pop_back();
    Frame& parent = frames_.back();
    if (f.delim == Delimiter::None) {
      parent.angles = f.angles;
      parent.closure = f.closure;
      return;
    }
    Piece p;
    p.kind = Kind::Close;
    p.delim = f.delim;
    const char c = close_char(f.delim);
    if (f.broken) {
      --broken_depth_;
      pending_ = Pending::None;
      newline(f.outer_indent);
      out_ += c;
      prev_ = p;
    } else {
      pending_ = Pending::None;
      put(p, std::string_view(&c, 1), false);
    }
    prev_joint_ = false;
    if (parent.block) {
      if (f.delim == Delimiter::Brace) {
        pending_ = Pending::AfterBrace;
        pending_indent_ = parent.indent;
      } else if (f.attribute) {
        pending_ = Pending::Line;
        pending_indent_ = parent.indent;
      }
    }
  }

  const TokenSeq& seq_;
  const LayoutScan layout_;
  std::vector<Frame> frames_;
  std::string out_;
  Piece prev_;
  bool prev_joint_ = false;  // the previous token was a Joint punctuation character
  Pending pending_ = Pending::None;
  int pending_indent_ = 0;
  int line_indent_ = 0;
  size_t broken_depth_ = 0;  // open multi-line brace groups
};

const char* delimiter_name(Delimiter d) {
  switch (d) {
    case Delimiter::Parenthesis:
      return "( )";
    case Delimiter::Brace:
      return "{ }";
    case Delimiter::Bracket:
      return "[ ]";
    default:
      return "none";
  }
}

// A literal's text on one line: control characters become `\u{..}`.
void append_one_line(std::string& out, std::string_view text) {
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) {
      char buf[12];
      std::snprintf(buf, sizeof buf, "\\u{%x}", b);
      out += buf;
    } else {
      out += c;
    }
  }
}

}  // namespace

std::string print_source(const TokenSeq& seq) { return SourcePrinter(seq).print(); }

const char* lit_kind_name(LitKind k) {
  static constexpr const char* kNames[] = {
#define VEXO_LITERAL(kind, name, prefix) name,
#include "engine/tables/literal_kinds.def"
  };
  const auto index = static_cast<size_t>(k);
  return index < std::size(kNames) ? kNames[index] : "unknown";
}

SpanName line_column_span_names(std::vector<LineCol> spans) {
  return [spans = std::move(spans)](SourceSpan span) -> std::string {
    if (span.is_call_site()) return "call-site";
    if (span.id < spans.size()) {
      return std::to_string(spans[span.id].line) + ":" + std::to_string(spans[span.id].column);
    }
    return "span#" + std::to_string(span.id);
  };
}

std::string print_tokens(const TokenSeq& seq, const SpanName& span_name) {
  std::string out;
  std::vector<uint32_t> ends;  // of the open groups, innermost last
  for (uint32_t i = 0; i < seq.size(); ++i) {
    while (!ends.empty() && ends.back() <= i) ends.pop_back();
    const size_t depth = ends.size();
    out.append(2 * std::min(depth, kMaxDumpIndent), ' ');
    if (depth > kMaxDumpIndent) out += "@" + std::to_string(depth) + " ";

    const Token& t = seq[i];
    switch (t.kind) {
      case TokenKind::Ident:
        out += "ident ";
        out += printed_ident(seq, i);
        break;
      case TokenKind::Punct:
        out += "punct '";
        out += t.punct();
        out += t.spacing() == Spacing::Joint ? "' joint" : "' alone";
        break;
      case TokenKind::Literal:
        out += "literal ";
        out += lit_kind_name(t.lit_kind());
        out += ' ';
        append_one_line(out, seq.text_of(t));
        break;
      case TokenKind::Group:
        out += "group ";
        out += delimiter_name(t.delimiter());
        ends.push_back(group_end(t, i, ends.empty() ? seq.size() : ends.back()));
        break;
    }
    out += ' ';
    out += span_name(t.span);
    out += '\n';
  }
  return out;
}

}  // namespace vexo
