// Expressions: operators by precedence climbing, operands with their prefix
// and postfix forms, and the block-like expressions (`if`, `match`, loops).
#include <array>
#include <cstddef>

#include "engine/syntax/parse/context.h"

namespace vexo::parse {
namespace {

// Binary operator precedences, loosest first.
enum Prec : int {
  // Numbering starts at 1 because a `BinOp` with precedence 0 means "no operator here"; the loop
  // in `parse_assoc` stops on it.
  kPrecAssign = 1,  // right-associative
  kPrecRange,       // non-associative
  kPrecOr,
  kPrecAnd,
  kPrecCompare,  // non-associative; chains are refused
  kPrecBitOr,
  kPrecBitXor,
  kPrecBitAnd,
  kPrecShift,
  kPrecSum,
  kPrecProduct,
  kPrecCast,
};

// The binary operators and their precedences. `<-` and `...` are read as
// operators only to be refused, as the compiler does; `::`, `->` and `=>`
// glue as operators but are none of these.
struct BinaryOperator {
  std::string_view text;
  Prec prec;
  bool refused = false;
};
// clang-format off
constexpr BinaryOperator kBinaryOperators[] = {
    {"=", kPrecAssign},   {"+=", kPrecAssign},   {"-=", kPrecAssign},  {"*=", kPrecAssign},
    {"/=", kPrecAssign},  {"%=", kPrecAssign},   {"^=", kPrecAssign},  {"&=", kPrecAssign},
    {"|=", kPrecAssign},  {"<<=", kPrecAssign},  {">>=", kPrecAssign},
    {"..", kPrecRange},   {"..=", kPrecRange},   {"...", kPrecRange, true},
    {"||", kPrecOr},
    {"&&", kPrecAnd},
    {"==", kPrecCompare}, {"!=", kPrecCompare},  {"<", kPrecCompare},  {">", kPrecCompare},
    {"<=", kPrecCompare}, {">=", kPrecCompare},  {"<-", kPrecCompare, true},
    {"|", kPrecBitOr},
    {"^", kPrecBitXor},
    {"&", kPrecBitAnd},
    {"<<", kPrecShift},   {">>", kPrecShift},
    {"+", kPrecSum},      {"-", kPrecSum},
    {"*", kPrecProduct},  {"/", kPrecProduct},   {"%", kPrecProduct},
    {"as", kPrecCast},
};
// clang-format on

// For each character that is an operator alone, its row plus one (0: none):
// one-character operators are the most frequent, so they take no search.
constexpr std::array<uint8_t, 128> kBinaryOperatorByCharacter = [] {
  std::array<uint8_t, 128> rows{};
  for (size_t i = 0; i < std::size(kBinaryOperators); ++i) {
    const std::string_view text = kBinaryOperators[i].text;
    // Storing the row plus one lets the zero fill mean "absent": `=` is row 0 and stores 1, `+` is
    // row 28 and stores 29. `as` has two characters, so it never enters this table.
    if (text.size() == 1) rows[static_cast<unsigned char>(text[0])] = static_cast<uint8_t>(i + 1);
  }
  return rows;
}();

// `as` arrives as one identifier token rather than as punctuation, so its row is looked up once at
// compile time. The final return only gives the lambda a value on every path; the table does
// contain `as`.
constexpr const BinaryOperator& kCast = []() -> const BinaryOperator& {
  for (const BinaryOperator& op : kBinaryOperators) {
    if (op.text == "as") return op;
  }
  return kBinaryOperators[0];
}();

// Stands for "no `let` seen yet" where a token index is expected.
constexpr uint32_t kNoToken = 0xFFFF'FFFF;

}  // namespace

// Looks at the operator under the cursor without consuming it. `len` is the number of tokens it
// covers, which the caller must bump: `<<=` is three punctuation tokens, `as` is one.
Parser::BinOp Parser::peek_binop() const {
  const auto row = [](const BinaryOperator& op, unsigned len) { return BinOp{op.prec, len, op.refused, op.text}; };
  if (is_kw(Kw::As)) return row(kCast, 1);
  const Token* t = cur_.peek();
  if (t == nullptr || t->kind != TokenKind::Punct) return {};
  const unsigned len = cur_.glued_length();
  if (len == 1) {
    const auto c = static_cast<unsigned char>(t->punct());
    // The bound check keeps a character of 128 or above from indexing past the table; it counts as
    // no operator.
    const uint8_t found = c < kBinaryOperatorByCharacter.size() ? kBinaryOperatorByCharacter[c] : 0;
    return found == 0 ? BinOp{} : row(kBinaryOperators[found - 1], 1);
  }
  // Joins the glued tokens into text to compare with the table. The buffer holds three characters,
  // so `len` must not exceed 3. Something like `=>` matches no row and gives an empty result,
  // which ends the expression in front of it.
  char text[3] = {t->punct(), cur_.peek(1)->punct(), len > 2 ? cur_.peek(2)->punct() : '\0'};
  const std::string_view written(text, len);
  for (const BinaryOperator& op : kBinaryOperators) {
    if (op.text == written) return row(op, len);
  }
  return {};
}

// Judges by the tokens at offset `k` and consumes nothing. It decides whether an optional operand
// follows, as after `return` or `..`; an operand form that `parse_primary` learns must be admitted
// here too, or it is not seen in those places.
bool Parser::can_begin_expr(unsigned k) const {
  const Token* t = cur_.peek(k);
  if (t == nullptr) return false;
  switch (t->kind) {
    case TokenKind::Literal:
    case TokenKind::Group:
      return true;
    case TokenKind::Punct:
      switch (t->punct()) {
        case '!':
        case '-':
        case '*':
        case '&':
        case '|':
        case '<':
        case '#':
        case '\'':
          return true;
        // A lone `.` cannot start an operand, but a prefix range can.
        case '.':
          return cur_.is_op("..", k) || cur_.is_op("..=", k);
        case ':':
          return cur_.is_op("::", k);
        default:
          return false;
      }
    case TokenKind::Ident:
      break;
  }
  switch (kw(k)) {
    case Kw::None:
    case Kw::True:
    case Kw::False:
    case Kw::If:
    case Kw::Match:
    case Kw::Loop:
    case Kw::While:
    case Kw::For:
    case Kw::Unsafe:
    case Kw::Const:
    case Kw::Move:
    case Kw::Static:
    case Kw::Return:
    case Kw::Break:
    case Kw::Continue:
    case Kw::Yield:
    case Kw::Become:
    case Kw::Do:
    case Kw::Let:
    case Kw::Box:
    case Kw::SelfValue:
    case Kw::SelfType:
    case Kw::Super:
    case Kw::Crate:
    case Kw::DollarCrate:
      return true;
    default:
      return is_name(k);
  }
}

// Where struct literals are barred, a `{` belongs to the enclosing construct. In `for i in 0.. {
// }` the range therefore has no end and the brace opens the loop body.
bool Parser::can_begin_range_end(uint8_t r) const {
  return can_begin_expr() && !(cur_.is_group(Delimiter::Brace) && (r & kNoStruct) != 0);
}

// Precedence climbing: operators binding at least as tight as `min_prec`.
// Left-associative chains loop here instead of recursing. In statement mode
// a leading block-like expression is a whole statement; `block_like` (when
// given) tells the caller so.
bool Parser::parse_assoc(int min_prec, uint8_t r, bool* block_like) {
  Deeper d(*this);
  if (!d.ok()) return false;
  // Starts above every precedence, so it blocks nothing. A range lowers it to 0, which every real
  // operator reaches: in `a..b..c` the second `..` breaks the loop and is left for the caller to
  // deal with.
  int ceiling = 1000;  // operators this tight or tighter no longer continue; none after a range
  Operand lhs;
  // Taken before the operand is read, so that an error about a leading `let` can point back to
  // where that operand began.
  const uint32_t lhs_index = cur_.index();
  if (!parse_prefix(r, lhs)) return false;
  if (lhs.range) ceiling = 0;
  // In statement position `match x {} - 1` ends after the brace, and `- 1` is left to start the
  // next statement. A postfix form clears the flag, so `match x {}.f() - 1` goes on as one
  // expression.
  if ((r & kStmt) != 0 && lhs.block_like) {
    if (block_like != nullptr) *block_like = true;
    return true;
  }
  // A condition with `let` in it is a chain of `&&` and nothing else;
  // only the operands of `&&` may be `let` expressions.
  uint32_t first_let = lhs.let ? lhs_index : kNoToken;
  // Only the leftmost operand can be a statement of its own; in `a + match b {} + c` the second
  // `+` must still continue the sum.
  const uint8_t rr = r & ~kStmt;
  while (true) {
    BinOp op = peek_binop();
    // Leaving here consumes nothing, so an outer call sees the same operator. For `a - b * c`, the
    // call made for the right side of `-` has minimum 11, takes `*` (11) and returns `b * c`; for
    // `a - b - c` it stops at the second `-` (10) and the outer loop takes it.
    if (op.prec == 0 || op.prec < min_prec || op.prec >= ceiling) break;
    if (op.refused) return fail_here(kRefusedOperator, op.text);
    const uint32_t op_index = cur_.index();
    // The value of a `let` is read from comparison precedence up, so `let p = x || y` comes back
    // here with `||` still pending. `||` gets its own message; any other operator, such as `..` or
    // `=`, is reported at the first `let`.
    if (first_let != kNoToken && op.prec != kPrecAnd) {
      if (op.prec == kPrecOr) return fail_here(kOrInLetChain);
      return fail(seq_[first_let].span, kLetStatement);
    }
    cur_.bump(op.len);
    if (op.prec == kPrecAnd) {
      // Must run after the `&&` is bumped, since it tests the first token of the next operand.
      // Only the first `let` is kept, because errors point there.
      if (is_kw(Kw::Let) && (rr & kAllowLet) != 0 && first_let == kNoToken) first_let = cur_.index();
      // Reached with `first_let` set only when a `let` is joined to something by `&&`, so a single
      // `if let` passes in every edition. `Edition::Any` is not held to the limit.
      if (first_let != kNoToken && edition_ != Edition::Any && edition_ < Edition::E2024) {
        return fail(seq_[first_let].span, kLetChainBefore2024);
      }
      // Passes `rr`, which still carries `kAllowLet`; the other operators pass `ro`, so a `let`
      // below them is refused in `parse_prefix`.
      if (!parse_assoc(kPrecAnd + 1, rr, nullptr)) return false;
      continue;
    }
    const uint8_t ro = rr & ~kAllowLet;
    switch (op.prec) {
      case kPrecCast:
        if (!parse_cast_type()) return false;
        break;
      case kPrecRange: {
        // `..=` is the only three-token range operator that gets this far, as `...` was refused
        // above.
        const bool inclusive = op.len == 3;
        if (can_begin_range_end(rr)) {
          if (!parse_assoc(kPrecRange + 1, ro, nullptr)) return false;
        } else if (inclusive) {
          return fail_here(kInclusiveRangeWithoutEnd);
        }
        ceiling = 0;
        break;
      }
      case kPrecCompare:
        if (!parse_assoc(kPrecCompare + 1, ro, nullptr)) return false;
        // The right side was read above comparison level, so a comparison still waiting here means
        // a chain such as `a < b < c`. The error points at the first operator.
        if (peek_binop().prec == kPrecCompare) return fail(seq_[op_index].span, kChainedComparison);
        break;
      case kPrecAssign:
        // The same minimum, not one more, lets the right side take further assignments: `a = b =
        // c` groups as `a = (b = c)`.
        if (!parse_assoc(kPrecAssign, ro, nullptr)) return false;
        break;
      default:
        // One level tighter on the right keeps equal operators out of the recursive call, which
        // makes these left-associative.
        if (!parse_assoc(op.prec + 1, ro, nullptr)) return false;
        break;
    }
  }
  return true;
}

// The type after `as`. When it fails on a `<` after a plain path, the user
// meant a comparison (`x as u8 < y`), which needs parentheses.
bool Parser::parse_cast_type() {
  const Cursor start = cur_;
  if (attempt([&] { return parse_type(false); })) return true;
  if (fatal_) return false;
  // The path is read again in `Mod` style and must stop right before a `<`, which tells a mistaken
  // comparison from a type that is broken in another way.
  const bool path = attempt([&] { return parse_path(PathStyle::Mod) && cur_.is_punct('<'); });
  if (fatal_) return false;
  if (path) {
    const uint32_t last = cur_.index();
    std::string type;
    // Rebuilds the type's text from the tokens before the `<`, without spaces, so `x as a::b < y`
    // puts `a::b` in the message.
    for (uint32_t i = start.index(); i < last; ++i) {
      if (seq_[i].is_ident()) type += printed_ident(seq_, i);
      if (seq_[i].kind == TokenKind::Punct) type += seq_[i].punct();
    }
    return fail(seq_[last].span, kLessAfterCast, type);
  }
  // Neither reading worked, so the type is parsed once more from the start, outside `attempt`, to
  // report its own error.
  cur_ = start;
  return parse_type(false);
}

// Attributes and prefix operators, then a prefix range `..x` or an operand
// with its postfix forms.
bool Parser::parse_prefix(uint8_t r, Operand& out) {
  bool prefixed = false;
  bool block_like = false;
  while (true) {
    // Runs on each round, so attributes may also stand between prefix operators.
    if (!parse_outer_attrs(nullptr)) return false;
    if ((r & kStmt) == 0 || prefixed) {
      bool whole;
      if (!fragment(false, whole)) return false;
      // The fragment already is the operand, so only postfix forms can follow. `out.block_like`
      // stays false, and binary operators continue after it even in statement mode.
      if (whole) return parse_postfix_rest(r & ~kStmt, block_like);
    }
    const Token* t = cur_.peek();
    if (t == nullptr || t->kind != TokenKind::Punct) break;
    const unsigned glued = cur_.glued_length();
    const char c = t->punct();
    // The length test leaves glued operators such as `!=`, `-=` and `->` alone.
    if ((c == '!' || c == '-' || c == '*') && glued == 1) {
      cur_.bump();
    } else if (c == '&' && (glued == 1 || cur_.is_op("&&"))) {
      // Only one `&` is taken even from `&&`, so `&&mut x` is read as `&` and then `&mut x`.
      cur_.bump();
      if (cur_.is_punct('&')) {
        // The second `&` of `&&` is read on the next round.
      } else if (is_kw(Kw::Mut)) {
        cur_.bump();
      } else if (is_kw(Kw::Raw) && (is_kw(Kw::Const, 1) || is_kw(Kw::Mut, 1))) {
        cur_.bump(2);
      }
    } else if (c == '+' && glued == 1) {
      return fail_here(kLeadingPlus);
    } else {
      break;
    }
    prefixed = true;
  }
  // After a prefix operator the operand is no longer a whole statement, nor a `let` that a
  // condition may hold.
  if (prefixed) r &= ~(kStmt | kAllowLet);
  if (cur_.is_op("..") || cur_.is_op("..=")) {
    const bool inclusive = cur_.is_op("..=");
    cur_.bump(inclusive ? 3 : 2);
    out.range = true;
    // The end is read one level above ranges, so `..a + 1` covers the whole sum. `out.range` then
    // makes `parse_assoc` stop.
    if (can_begin_range_end(r)) return parse_assoc(kPrecRange + 1, r & ~(kStmt | kAllowLet), nullptr);
    return !inclusive || fail_here(kInclusiveRangeWithoutEnd);
  }
  if (is_kw(Kw::Let)) {
    if ((r & kAllowLet) == 0) return fail_here(kLetStatement);
    cur_.bump();
    out.let = true;
    if (!parse_pat(true) || !expect_punct('=')) return false;
    // Starting at comparison level leaves `&&` and `||` to the caller: `let p = a == b && c` takes
    // `a == b` as its value. `kAllowLet` is dropped, so the value cannot itself be a `let`.
    return parse_assoc(kPrecCompare, r & kNoStruct, nullptr);
  }
  if (!parse_postfix(r, block_like)) return false;
  out.block_like = block_like && !prefixed;
  return true;
}

bool Parser::parse_postfix(uint8_t r, bool& block_like) {
  return parse_primary(r, block_like) && parse_postfix_rest(r, block_like);
}

// `?`, `.field`, `.method()`, `.await`, calls and indexing after an operand.
bool Parser::parse_postfix_rest(uint8_t r, bool& block_like) {
  while (true) {
    if (cur_.is_punct('?')) {
      cur_.bump();
    } else if (cur_.is_single('.')) {
      cur_.bump();
      if (!parse_dot_suffix()) return false;
    } else if (block_like && (r & kStmt) != 0) {
      // In statement mode a `(` or `[` after a block-like expression starts a new statement, as in
      // `if a {} (b)`. `?` and `.` are tested earlier because they do continue it.
      break;
    } else if (cur_.is_group(Delimiter::Parenthesis)) {
      if (!parse_call_args()) return false;
    } else if (cur_.is_group(Delimiter::Bracket)) {
      if (!within([&] { return parse_expr(); })) return false;
    } else {
      break;
    }
    // After one postfix form the result is an ordinary operand, so a later `(` is a call and
    // binary operators apply.
    block_like = false;
  }
  return true;
}

// Also reads parenthesized expressions and tuples for `parse_primary`, since `()`, `(a)` and `(a,
// b)` have the same shape as an argument list.
bool Parser::parse_call_args() {
  return within([&] { return comma_list([&] { return parse_expr(); }); });
}

// After `.`: `await`, a field (`x`, `0`, `0.1`), a method call, or a postfix
// `match` / `use`.
bool Parser::parse_dot_suffix() {
  // The plug-in reads `x.await::<T>()` as the 2015 method call it can only be.
  const bool method = edition_ == Edition::Any && cur_.is_op("::", 1);
  if ((is_kw(Kw::Await) && !method) || is_kw(Kw::Use)) {
    const bool await = is_kw(Kw::Await);
    cur_.bump();
    // From 2018 `x.await()` is refused as a method call (`x.await(1)` calls
    // what the await gives); in 2015 `await` names a method.
    if (await && from_2018() && cur_.is_group(Delimiter::Parenthesis) && cur_.inside(cur_.index()).at_end()) {
      return fail_here(kAwaitCall);
    }
    return true;
  }
  if (is_kw(Kw::Match)) {
    cur_.bump();
    return parse_match_body();
  }
  if (cur_.is_literal()) {
    LitKind k = cur_.peek()->lit_kind();
    // Only numbers can name a tuple field. A float is accepted because `x.0.1` has `0.1` as a
    // single literal token.
    if (k != LitKind::Integer && k != LitKind::Float) return expected(Construct::Identifier);
    cur_.bump();
    return true;
  }
  if (!is_name()) return expected(Construct::Identifier);
  cur_.bump();
  if (cur_.is_op("::") && cur_.is_punct('<', 2)) {
    // Skips the two colons and leaves the cursor on `<`, where the generic arguments start. Once
    // they are given, a call must follow, since a field takes none.
    cur_.bump(2);
    if (!parse_generic_args()) return false;
    if (!cur_.is_group(Delimiter::Parenthesis)) return expected(Alt::open(Delimiter::Parenthesis));
  }
  if (cur_.is_group(Delimiter::Parenthesis)) return parse_call_args();
  return true;
}

bool Parser::parse_primary(uint8_t r, bool& block_like) {
  if ((r & kStmt) == 0) {
    bool whole;
    if (!fragment(false, whole)) return false;
    if (whole) return true;
  }
  const Token* t = cur_.peek();
  if (t == nullptr) return expected(Construct::Expression);
  switch (t->kind) {
    case TokenKind::Literal:
      cur_.bump();
      return true;
    case TokenKind::Group:
      if (t->is_group(Delimiter::Parenthesis)) return parse_call_args();
      if (t->is_group(Delimiter::Bracket)) return parse_array_expr();
      if (t->is_group(Delimiter::Brace)) {
        block_like = true;
        return parse_block();
      }
      return expected(Construct::Expression);
    case TokenKind::Punct:
      return parse_punct_primary(r, block_like);
    case TokenKind::Ident:
      break;
  }
  switch (kw()) {
    case Kw::True:
    case Kw::False:
    case Kw::Underscore:
      cur_.bump();
      return true;
    case Kw::If:
      block_like = true;
      return parse_if();
    case Kw::Match:
      block_like = true;
      cur_.bump();
      // Without `kNoStruct`, `match x { ... }` would read `x { ... }` as a struct literal and lose
      // the match body. The conditions and iterators of loops need the same care.
      if (!parse_expr(kNoStruct)) return false;
      return parse_match_body();
    case Kw::Loop:
      block_like = true;
      cur_.bump();
      return parse_block_expected();
    case Kw::While:
      block_like = true;
      cur_.bump();
      return parse_cond() && parse_block_expected();
    case Kw::For:
      // `for<'a> |x| ...` is a closure with a binder, not a loop, so it does not set `block_like`.
      if (cur_.is_punct('<', 1)) {
        cur_.bump();
        return parse_generic_params() && parse_closure(r);
      }
      block_like = true;
      cur_.bump();
      if (!parse_pat(true)) return false;
      if (!is_kw(Kw::In)) return expected(Alt::keyword(Kw::In));
      cur_.bump();
      return parse_expr(kNoStruct) && parse_block_expected();
    case Kw::Unsafe:
      block_like = true;
      cur_.bump();
      return parse_block_expected();
    case Kw::Const:
      cur_.bump();
      if (cur_.is_group(Delimiter::Brace)) {
        block_like = true;
        return parse_block();
      }
      return parse_closure(r);
    case Kw::Static:
      cur_.bump();
      return parse_closure(r);
    case Kw::Move:
      return parse_closure(r);
    case Kw::Async:
    case Kw::Gen:
    case Kw::Try:
      // These words may also be plain names. Unless the tokens after them fit a block or an async
      // closure, the case breaks out and the path code below reads them.
      if (is_async_block() || (kw() == Kw::Async && (cur_.is_punct('|', 1) || is_kw(Kw::Move, 1)))) {
        return parse_edition_expr(r, block_like);
      }
      break;
    case Kw::Return:
    case Kw::Yield:
    case Kw::Become:
      cur_.bump();
      if (can_begin_expr()) return parse_expr(r & kNoStruct);
      return true;
    case Kw::Break:
      cur_.bump();
      if (cur_.is_lifetime() && !bump_lifetime(kKeywordLabel)) return false;
      // Uses the range-end test, so in a condition such as `while break {}` the brace is left as
      // the loop body. `return` above uses the plain test and takes a brace as its operand.
      if (can_begin_range_end(r)) return parse_expr(r & kNoStruct);
      return true;
    case Kw::Continue:
      cur_.bump();
      return !cur_.is_lifetime() || bump_lifetime(kKeywordLabel);
    case Kw::Do:
      if (is_name(1) && seq_.text_of(cur_.index(1)) == "yeet") {
        cur_.bump(2);
        if (can_begin_expr()) return parse_expr(r & kNoStruct);
        return true;
      }
      return expected(Construct::Expression);
    case Kw::Builtin:
      if (cur_.is_punct('#', 1)) {
        cur_.bump(2);
        if (!expect_name()) return false;
        if (!cur_.is_group(Delimiter::Parenthesis)) return expected(Alt::open(Delimiter::Parenthesis));
        // The argument group is stepped over whole; its contents are not parsed.
        cur_.bump();
        return true;
      }
      break;
    case Kw::Box:
      return fail_here(kBoxSyntax);
    default:
      break;
  }
  if (!is_path_segment()) return expected(Construct::Expression);
  return parse_path_expr(r, block_like);
}

// An `async`, `gen` or `try` block or an async closure. Where these words
// are identifiers the same tokens may be a path expression instead
// (`async | 1`, `gen { a: 1 }`), which is tried when the keyword form
// fails; if both fail, the keyword form's error stands.
bool Parser::parse_edition_expr(uint8_t r, bool& block_like) {
  const Cursor start = cur_;
  // A local flag, so that a failed keyword form cannot leave `block_like` set before the path form
  // is tried.
  bool keyword_block = false;
  if (parse_edition_keyword_form(r, keyword_block)) {
    block_like = keyword_block;
    return true;
  }
  if (fatal_) return false;
  // The first error is set aside and the failure state cleared, since the path form must start
  // afresh from the same token. A fatal error in that second try is kept instead of the saved one.
  ExpansionError first = std::move(error_);
  cur_ = start;
  failed_ = false;
  error_ = ExpansionError{};
  if (parse_path_expr(r, block_like)) return true;
  if (!fatal_) error_ = std::move(first);
  return false;
}

bool Parser::parse_edition_keyword_form(uint8_t r, bool& block_like) {
  if (is_kw(Kw::Try)) {
    // Only `try` sets the flag. After an `async` or `gen` block, calls and binary operators still
    // continue the expression in statement mode.
    block_like = true;
    cur_.bump();
    return parse_block_expected();
  }
  if (!is_async_block()) return parse_closure(r);
  cur_.bump();
  if (is_kw(Kw::Gen)) cur_.bump();
  if (is_kw(Kw::Move)) cur_.bump();
  return parse_block_expected();
}

// Finds the offset of the expected brace by counting the optional words: 1 for `gen {`, 2 for
// `async move {`, 3 for `async gen move {`. The caller also uses it for `try {`.
bool Parser::is_async_block() const {
  unsigned k = 1;
  if (is_kw(Kw::Async) && is_kw(Kw::Gen, k)) ++k;
  if (is_kw(Kw::Move, k)) ++k;
  return cur_.is_group(Delimiter::Brace, k);
}

bool Parser::parse_punct_primary(uint8_t r, bool& block_like) {
  switch (cur_.peek()->punct()) {
    case '|':
      return parse_closure(r);
    case '<':
      // `<<` is let through because a qualified path can open with another one, as in `<<T as
      // A>::B as C>::D`. Other glued forms such as `<=` cannot start an operand.
      if (cur_.glued_length() != 1 && !cur_.is_op("<<")) break;
      return parse_path_expr(r, block_like);
    case ':':
      if (!cur_.is_op("::")) break;
      return parse_path_expr(r, block_like);
    case '\'':
      // A lifetime is two tokens, the quote and the name, so the colon is at offset 2. `is_single`
      // keeps `::` from passing as a label's colon.
      if (cur_.is_lifetime() && cur_.is_single(':', 2)) {
        // A label on a loop or block.
        if (!bump_lifetime(kKeywordLabel)) return false;
        cur_.bump();
        block_like = true;
        Lookahead body(*this);
        if (body.keyword(Kw::Loop) || body.keyword(Kw::While) || body.keyword(Kw::For) ||
            body.group(Delimiter::Brace)) {
          // The labelled form is already marked block-like, so what the inner call reports is not
          // needed.
          bool ignored = false;
          return parse_primary(r | kStmt, ignored);
        }
        return body.error();
      }
      break;
    default:
      break;
  }
  return expected(Construct::Expression);
}

// A path, then a macro call `path!(...)` or a struct literal `Path { ... }`.
bool Parser::parse_path_expr(uint8_t r, bool& block_like) {
  if (!parse_path(PathStyle::Expr)) return false;
  if (cur_.is_single('!') && is_delimited(1)) {
    // Must be read before the bump, while the group is still at offset 1. A macro call with braces
    // can end a statement; one with parentheses or brackets cannot.
    block_like = cur_.is_group(Delimiter::Brace, 1);
    cur_.bump(2);
    return true;
  }
  if (cur_.is_group(Delimiter::Brace) && (r & kNoStruct) == 0) return parse_struct_literal();
  return true;
}

bool Parser::parse_struct_literal() {
  return within([&] {
    return comma_list([&] {
      if (!parse_outer_attrs(nullptr)) return false;
      if (cur_.is_op("..")) {
        // The base `..expr`, or `..` alone for default field values; last.
        cur_.bump(2);
        if (!cur_.at_end() && !parse_expr()) return false;
        // Nothing may follow the base, not even a comma.
        return expect_end();
      }
      const bool index_name = cur_.is_literal() && cur_.peek()->lit_kind() == LitKind::Integer;
      if (!is_name() && !index_name) return expected(Construct::Identifier);
      cur_.bump();
      if (cur_.is_single(':')) {
        cur_.bump();
        if (!parse_expr()) return false;
      } else if (index_name) {
        // A tuple index has no shorthand: `S { a }` is accepted, but `S { 0 }` needs a colon and a
        // value.
        return expected(Alt::punct(':'));
      }
      return true;
    });
  });
}

bool Parser::parse_array_expr() {
  return within([&] {
    if (cur_.at_end()) return true;
    if (!parse_expr()) return false;
    // The token after the first element picks the form: a comma continues a list, a semicolon
    // introduces the repeat length, and the end closes a one-element array.
    Lookahead next(*this);
    if (next.punct(',')) {
      cur_.bump();
      return comma_list([&] { return parse_expr(); });
    }
    if (next.punct(';')) {
      cur_.bump();
      return parse_expr();
    }
    return next.end() || next.error();
  });
}

// `|params| body`, `|params| -> Type { ... }`, after any binder and
// `static`/`async`/`const` the caller took.
bool Parser::parse_closure(uint8_t r) {
  if (is_kw(Kw::Async)) cur_.bump();
  if (is_kw(Kw::Move)) cur_.bump();
  if (!cur_.is_punct('|')) return expected(Alt::punct('|'));
  // `||` is two `|` tokens, here an empty parameter list.
  if (cur_.is_punct('|', 1)) {
    cur_.bump(2);
  } else {
    cur_.bump();
    while (true) {
      // Tested at the top of each round, so a trailing comma as in `|a, b,|` is accepted.
      if (cur_.is_punct('|')) {
        cur_.bump();
        break;
      }
      if (!parse_outer_attrs(nullptr) || !parse_pat(false)) return false;
      if (cur_.is_single(':')) {
        cur_.bump();
        if (!parse_type(true)) return false;
      }
      Lookahead next(*this);
      if (next.punct(',')) {
        cur_.bump();
      } else if (!next.punct('|')) {
        return next.error();
      }
    }
  }
  if (cur_.is_op("->")) {
    cur_.bump(2);
    // With a written return type the body must be a block; without one any expression will do.
    return parse_type(false) && parse_block_expected();
  }
  // Keeps the ban on struct literals, so a closure in a condition does not swallow the brace that
  // opens the body.
  return parse_expr(r & kNoStruct);
}

bool Parser::parse_if() {
  while (true) {
    // Each round starts with the cursor on `if`. An `else if` loops back here instead of
    // recursing, so a long chain adds no nesting.
    cur_.bump();  // `if`
    if (!parse_cond() || !parse_block_expected()) return false;
    if (!is_kw(Kw::Else)) return true;
    cur_.bump();
    if (!is_kw(Kw::If)) return parse_block_expected();
  }
}

bool Parser::parse_match_body() {
  if (!cur_.is_group(Delimiter::Brace)) return expected(Alt::open(Delimiter::Brace));
  return within([&] {
    if (!parse_inner_attrs()) return false;
    while (!cur_.at_end()) {
      if (!parse_outer_attrs(nullptr)) return false;
      saw_never_ = false;
      if (!parse_pat(true)) return false;
      // Copied at once, because the guard and the body can parse patterns of their own and change
      // the shared member. It is reset before each arm for the same reason.
      const bool never = saw_never_;
      bool guard = false;
      if (is_kw(Kw::If)) {
        cur_.bump();
        guard = true;
        // A guard may hold `let` chains. Struct literals stay allowed, since `=>` rather than a
        // brace follows.
        if (!parse_expr(kAllowLet)) return false;
      }
      // An arm may lack a body: the last one, one with a guard, or one
      // whose pattern has `!` in it (`Err(!),`).
      bool block_like = false;
      if (cur_.is_op("=>")) {
        cur_.bump(2);
        // Statement mode ends a block-like body at its brace, so in `A => {} B => 1` the second
        // arm is not read as part of the first.
        if (!parse_assoc(0, kStmt, &block_like)) return false;
      } else if (!cur_.at_end() && !cur_.is_punct(',')) {
        return expected_op("=>");
      } else if (cur_.is_punct(',') && !guard && !never) {
        // With no guard and no `!`, a comma right after the pattern looks like `A, B => ...`,
        // which gets its own message.
        return fail_here(kCommaInPattern);
      }
      Lookahead next(*this);
      if (next.punct(',')) {
        cur_.bump();
      } else if (!next.end() && !block_like) {
        return next.error();
      }
    }
    return true;
  });
}

}  // namespace vexo::parse
