// The parser's one class, split by grammar area the way the grammar reads:
// this header holds its cursor and error state and what every area shares
// (looking at tokens, failing, counting depth); each area's functions are
// defined in the file of its name beside it (attributes.cpp, generics.cpp,
// paths.cpp, types.cpp, expressions.cpp, blocks.cpp, patterns.cpp, items.cpp,
// type_definitions.cpp), and engine/syntax/parser.cpp is the entry.
//
// It is a recursive-descent parser of one struct, enum or union definition.
// The compiler has parsed every definition it hands a derive, so the first
// duty is never to refuse one it accepts; that is why discriminants, array
// lengths and const arguments are parsed as full expressions, blocks and the
// items inside them included. The second duty is to refuse the rest at the
// token where the compiler would. Only the definition's own components are
// recorded; everything below them is checked and skipped.
//
// Failures are values: the first error is kept and every function returns
// false up the call chain, so there are no exceptions on the parse path.
// Each message is declared once, by name, in the section of the area that
// raises it; an "expected A, B or C" message lists the alternatives that
// were tried (Lookahead). Recursion goes through a few entry points (types,
// expressions, patterns, generic parameter and argument lists, items, use
// trees), each of which counts one level and stops past the depth limit with
// an error instead of exhausting the stack; a parse that goes deeper than
// the caller's stack allows runs again on a thread of its own (see
// parse_derive_item). Invisible groups are read through (see Cursor); one
// that holds a whole type or expression is also taken as one operand, as the
// compiler takes a `$t:ty` or `$e:expr`.
//
// Tokens come one character per punctuation token; operators are recovered
// from joint spacing as the compiler glues them (see Cursor::glued_length),
// and the parser splits them where the compiler does (`&&T`, `Vec<Vec<T>>`).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/syntax/cursor.h"
#include "engine/syntax/derive_item.h"
#include "engine/syntax/error.h"
#include "engine/syntax/keyword.h"
#include "engine/syntax/parser.h"
#include "engine/syntax/token.h"

namespace vexo::parse {

// The text of one of the parser's messages. `{}` marks where a message made
// from it puts the one piece it names (a token, a type).
struct Message {
  std::string_view text;

  // The text with `fill` in place of its `{}`.
  std::string with(std::string_view fill) const;
};

// What an "expected ..." message names when it is no single token.
enum class Construct : uint8_t {
  Identifier,
  Lifetime,
  Literal,
  Type,
  TraitBound,
  ConstArgument,
  Expression,
  Pattern,
  RangePatternEnd,
  Item,
};

// One alternative the parser looked for: a punctuation character, a keyword,
// the opening or closing delimiter of a group, or a construct. Two bytes, so
// that the lists of them cost nothing on the stack of the recursion; the text
// is made only for a message.
class Alt {
 public:
  static constexpr Alt punct(char c) { return Alt(Kind::Punct, static_cast<uint8_t>(c)); }
  static constexpr Alt keyword(Kw k) { return Alt(Kind::Keyword, static_cast<uint8_t>(k)); }
  static constexpr Alt open(Delimiter d) { return Alt(Kind::Open, static_cast<uint8_t>(d)); }
  static constexpr Alt close(Delimiter d) { return Alt(Kind::Close, static_cast<uint8_t>(d)); }
  constexpr Alt(Construct c) : Alt(Kind::Construct, static_cast<uint8_t>(c)) {}
  Alt() = default;

  // "`,`", "`struct`", "`(`", "`)`", "identifier".
  void append_to(std::string& out) const;

 private:
  enum class Kind : uint8_t { Punct, Keyword, Open, Close, Construct };
  constexpr Alt(Kind kind, uint8_t value) : kind_(kind), value_(value) {}

  Kind kind_;
  uint8_t value_;
};

// Expression restrictions, as bits.
inline constexpr uint8_t kNoStruct = 1;  // a `{` after a path opens a block (conditions, scrutinees)
inline constexpr uint8_t kStmt = 2;      // statement start: a block-like expression ends the statement
inline constexpr uint8_t kAllowLet = 4;  // `let` is an expression (conditions of `if` and `while`)

enum class PathStyle : uint8_t {
  Type,  // `Vec<T>`, `Fn(A) -> B`
  Expr,  // `Vec::<T>::new`
  Mod,   // no generic arguments
};

enum class ItemCtx : uint8_t { Block, Mod, Impl, Trait, Extern };

// The messages of each area are public, for the tests to name them; the
// rest is private.
class Parser {
 public:
  Parser(const TokenSeq& seq, TokenRange range, unsigned max_depth, Edition edition = Edition::Any);

  // The definition, or the first error (type_definitions.cpp).
  ParseResult run();

 private:
  class Lookahead;

  // ---- Tokens ---------------------------------------------------------------

  Kw kw(unsigned k = 0) const {
    uint32_t i = cur_.index(k);
    return i < cur_.end() ? kw_at(i) : Kw::None;
  }
  // The keyword of token `i` of the range.
  Kw kw_at(uint32_t i) const { return static_cast<Kw>(kw_[i - range_.begin]); }
  bool is_kw(Kw k, unsigned n = 0) const { return kw(n) == k; }
  // An identifier that may name something: plain, raw, or a keyword only in
  // some editions or contexts.
  bool is_name(unsigned k = 0) const {
    const Token* t = cur_.peek(k);
    if (t == nullptr || !t->is_ident()) return false;
    return !reserved(kw(k));
  }
  // A keyword that is never a name in the edition read: the strict and
  // reserved ones of every edition, and those of later editions from the one
  // that made them keywords (in 2015 the parser never sees those: they are
  // read as plain words).
  bool reserved(Kw w) const {
    if (w == Kw::None) return false;
    if (w < kFirstIdentifierKeyword) return true;
    switch (w) {
      case Kw::Async:
      case Kw::Await:
      case Kw::Dyn:
      case Kw::Try:
        return edition_ >= Edition::E2018;
      case Kw::Gen:
        return edition_ >= Edition::E2024;
      default:
        return false;
    }
  }
  // A name, or a keyword that is a path segment (`self`, `Self`, `super`,
  // `crate`, `$crate`): the words that cannot be raw, but for `_`.
  bool is_path_segment(unsigned k = 0) const {
    if (is_name(k)) return true;
    const Kw w = kw(k);
    return w != Kw::None && w != Kw::Underscore && keyword_row(w).no_raw;
  }
  bool is_path_start(unsigned k = 0) const {
    return is_path_segment(k) || cur_.is_op("::", k) || cur_.is_punct('<', k);
  }
  bool is_delimited(unsigned k = 0) const {
    return cur_.is_group(Delimiter::Parenthesis, k) || cur_.is_group(Delimiter::Bracket, k) ||
           cur_.is_group(Delimiter::Brace, k);
  }
  bool is_str_literal(unsigned k = 0) const {
    const Token* t = cur_.peek(k);
    return t != nullptr && t->kind == TokenKind::Literal &&
           (t->lit_kind() == LitKind::Str || t->lit_kind() == LitKind::StrRaw);
  }
  // Reads the lifetime or label at the cursor, refusing one named by a
  // keyword of the edition read (`'fn`, `'async` from 2018) other than
  // `'static` and `'_`.
  bool bump_lifetime(Message keyword_message = kKeywordLifetime) {
    const Kw w = kw(1);
    if (reserved(w) && w != Kw::Static && w != Kw::Underscore) return fail_here(keyword_message);
    cur_.bump(2);
    return true;
  }
  // The edition pass in an edition that has `async`, `await`, `dyn` and
  // `try` as keywords; the plug-in's reading (Edition::Any) is not one.
  bool from_2018() const { return edition_ >= Edition::E2018; }

  // The range of a component that began at the raw position `start` and ends
  // here, at one nesting level: invisible groups that open before the
  // component's tokens and close after them are left out, and a group that
  // opens inside it is included whole.
  TokenRange component(uint32_t start) const {
    uint32_t end = cur_.pos();
    while (start < end && seq_[start].is_group(Delimiter::None) && seq_[start].group_end() > end) ++start;
    uint32_t i = start;
    while (i < end) i = seq_.next(i);
    return TokenRange{start, i};
  }

  // ---- Errors ---------------------------------------------------------------

 public:
  static constexpr Message kExpected{"expected {}"};
  static constexpr Message kKeywordLifetime{"lifetimes cannot use keyword names"};
  static constexpr Message kKeywordLabel{"labels cannot use keyword names"};
  static constexpr Message kExpectedAtEnd{"unexpected end of input, expected {}"};
  static constexpr Message kFoundKeyword{", found keyword `{}`"};

 private:
  // Keeps the first error only.
  bool fail(SourceSpan span, Message message) { return fail_with(span, std::string(message.text)); }
  bool fail(SourceSpan span, Message message, std::string_view fill) { return fail_with(span, message.with(fill)); }
  bool fail_with(SourceSpan span, std::string message) {
    if (!failed_) {
      failed_ = true;
      error_ = ExpansionError::at(span, std::move(message));
    }
    return false;
  }
  // At the token at the cursor, or where end_span puts the end.
  bool fail_here(Message message) { return fail(here(), message); }
  bool fail_here(Message message, std::string_view fill) { return fail(here(), message, fill); }
  SourceSpan here() const {
    uint32_t i = cur_.index();
    return i < cur_.end() ? seq_[i].span : end_span();
  }
  // At the end of a group the group itself is the place; at the end of the
  // input, its last token.
  SourceSpan end_span() const;

  // "expected WHAT" at the cursor; at the end of a group or of the input
  // "unexpected end of input, expected WHAT"; with ", found keyword `K`"
  // after a keyword that is reserved everywhere.
  bool expected(Alt what);
  bool expected_op(std::string_view op) { return expected_text("`" + std::string(op) + "`"); }
  bool expected_text(std::string_view what);

  bool expect_punct(char c) {
    if (!cur_.is_single(c)) return expected(Alt::punct(c));
    cur_.bump();
    return true;
  }
  bool expect_op(std::string_view op) {
    if (!cur_.is_op(op)) return expected_op(op);
    cur_.bump(static_cast<unsigned>(op.size()));
    return true;
  }
  bool expect_name() {
    if (!is_name()) return expected(Construct::Identifier);
    cur_.bump();
    return true;
  }
  bool expect_name_or_underscore();
  // Nothing left in the delimited group the cursor walks, or "expected" its
  // closer.
  bool expect_end() { return cur_.at_end() || expected(closer()); }
  Alt closer() const { return Alt::close(seq_[cur_.group()].delimiter()); }

  // Counts one level of recursion for as long as it lives.
  class Deeper {
   public:
    explicit Deeper(Parser& p) : p_(p) { ++p_.depth_; }
    ~Deeper() { --p_.depth_; }
    Deeper(const Deeper&) = delete;
    Deeper& operator=(const Deeper&) = delete;
    bool ok() {
      if (p_.depth_ <= p_.max_depth_) return true;
      p_.fail_here(Message{kTooDeep});
      p_.fatal_ = true;
      p_.too_deep_ = true;
      return false;
    }

   private:
    Parser& p_;
  };

  // Runs `f`; if it fails for any reason but depth, puts the cursor back and
  // forgets the error. Callers check fatal_ after a false result.
  template <class F>
  bool attempt(F&& f) {
    Cursor saved = cur_;
    if (f()) return true;
    if (fatal_) return false;
    cur_ = saved;
    failed_ = false;
    error_ = ExpansionError{};
    return false;
  }

  // Runs `f` over the contents of the group at the cursor, which must consume
  // them all, then steps over it.
  template <class F>
  bool within(F&& f) {
    Cursor outer = cur_;
    cur_ = outer.inside(outer.index());
    bool ok = f() && expect_end();
    cur_ = outer;
    if (ok) cur_.bump();
    return ok;
  }

  // `item (, item)* ,?` up to the end of the current group.
  template <class F>
  bool comma_list(F&& item);
  // `item (, item)* ,? >` after a `<`, with the `>` read too.
  template <class F>
  bool angle_list(F&& item);

  // An invisible group at the cursor that holds one whole type or expression
  // is read as that fragment, the way the compiler reads a `$t:ty` or `$e:expr`
  // (so `&$t` with `dyn A + B` stays one type). Otherwise the caller reads on
  // through the group. Returns false only on a fatal error; `whole` tells
  // whether the group was taken.
  bool fragment(bool type, bool& whole);

  // ---- Attributes and visibility: attributes.cpp ----------------------------

 public:
  static constexpr Message kInnerAttribute{"an inner attribute is not permitted in this context"};
  static constexpr Message kBadVisibility{"incorrect visibility restriction"};

 private:
  bool parse_outer_attrs(std::vector<Attribute>* out);
  bool parse_inner_attrs();
  bool parse_attr_group();
  bool parse_vis(bool tuple_field);

  // ---- Generics, bounds and where-clauses: generics.cpp ---------------------

 public:
  static constexpr Message kConstArgumentWithoutBraces{
      "expressions must be enclosed in braces to be used as const generic arguments"};
  static constexpr Message kDynBound{"invalid `dyn` keyword"};
  static constexpr Message kMaybeWithModifier{"{} not allowed with `?` trait polarity modifier"};
  static constexpr Message kNegativeWithModifier{"{} not allowed with `!` trait polarity modifier"};

 private:
  bool parse_generic_params(std::vector<GenericParam>* out = nullptr);
  bool parse_lifetime_bounds();
  bool parse_const_default();
  bool can_begin_bound(unsigned k = 0) const;
  bool reads_on_into_bound() const;
  bool is_const_modifier_group(unsigned k) const;
  bool parse_bounds(bool allow_plus);
  bool parse_bounds_nonempty(bool allow_plus);
  bool parse_bound();
  bool parse_trait_bound();
  bool parse_trait_bound_after_binder(bool binder);
  bool parse_where_clause(TokenRange& out);
  bool parse_opt_where_clause();

  // ---- Paths: paths.cpp -----------------------------------------------------

  bool parse_path(PathStyle style);
  bool parse_qself();
  bool parse_segment_args(PathStyle style);
  bool parse_generic_args();
  bool starts_const_arg() const;
  bool parse_const_arg();
  bool parse_generic_arg();
  bool parse_constraint_rest();

  // ---- Types: types.cpp -----------------------------------------------------

 public:
  static constexpr Message kPlusAfterNonPath{"expected a path on the left-hand side of `+`"};
  static constexpr Message kRawPointerWithoutMutability{"expected `mut` or `const` keyword in raw pointer type"};
  static constexpr Message kLifetimeWithoutPlus{"lifetimes must be followed by `+` to form a trait object type"};

 private:
  bool parse_type(bool allow_plus);
  bool parse_type_at_this_level(bool allow_plus);
  bool parse_type_form(bool allow_plus);
  bool finish_path_type(bool allow_plus, bool macro_allowed = true);
  bool finish_bounds(bool allow_plus);
  bool dyn_is_keyword() const;
  bool parse_paren_type(bool allow_plus);
  bool parse_punct_type(bool allow_plus);
  bool parse_fn_ptr();
  bool is_named_param() const;
  bool parse_fn_param(bool optional_name);
  unsigned self_param_length() const;

  // ---- Expressions: expressions.cpp -----------------------------------------

 public:
  static constexpr Message kRefusedOperator{"unexpected token: `{}`"};  // `<-` and `...`
  static constexpr Message kOrInLetChain{"`||` operators are not supported in let chain conditions"};
  static constexpr Message kLetStatement{"expected expression, found `let` statement"};
  static constexpr Message kInclusiveRangeWithoutEnd{"inclusive range with no end"};
  static constexpr Message kChainedComparison{"comparison operators cannot be chained"};
  static constexpr Message kLessAfterCast{
      "`<` is interpreted as a start of generic arguments for `{}`, not a comparison"};
  static constexpr Message kLeadingPlus{"leading `+` is not supported"};
  static constexpr Message kBoxSyntax{"`box_syntax` has been removed"};
  static constexpr Message kCommaInPattern{"unexpected `,` in pattern"};
  static constexpr Message kLetChainBefore2024{"let chains are only allowed in Rust 2024 or later"};
  static constexpr Message kAwaitCall{"incorrect use of `await`"};

 private:
  // A binary operator after an operand, from the table in expressions.cpp.
  struct BinOp {
    int prec = 0;                // 0: not a binary operator
    unsigned len = 0;            // tokens it takes
    bool refused = false;        // `<-` and `...`, refused by the compiler
    std::string_view text = {};  // as written
  };
  // What the caller of parse_prefix needs to know about the operand.
  struct Operand {
    bool block_like = false;  // a block-like expression with no prefix operator
    bool range = false;       // a prefix range `..x`
    bool let = false;         // a `let` expression
  };

  bool parse_expr(uint8_t r = 0) { return parse_assoc(0, r, nullptr); }
  BinOp peek_binop() const;
  bool can_begin_expr(unsigned k = 0) const;
  bool can_begin_range_end(uint8_t r) const;
  bool parse_assoc(int min_prec, uint8_t r, bool* block_like);
  bool parse_cast_type();
  bool parse_prefix(uint8_t r, Operand& out);
  bool parse_postfix(uint8_t r, bool& block_like);
  bool parse_postfix_rest(uint8_t r, bool& block_like);
  bool parse_call_args();
  bool parse_dot_suffix();
  bool parse_primary(uint8_t r, bool& block_like);
  bool parse_edition_expr(uint8_t r, bool& block_like);
  bool parse_edition_keyword_form(uint8_t r, bool& block_like);
  bool is_async_block() const;
  bool parse_punct_primary(uint8_t r, bool& block_like);
  bool parse_path_expr(uint8_t r, bool& block_like);
  bool parse_struct_literal();
  bool parse_array_expr();
  bool parse_closure(uint8_t r);
  bool parse_cond() { return parse_expr(kNoStruct | kAllowLet); }
  bool parse_if();
  bool parse_match_body();

  // ---- Blocks and statements: blocks.cpp ------------------------------------

  bool parse_block_expected();
  bool parse_block();
  bool parse_stmt();

  // ---- Patterns: patterns.cpp -----------------------------------------------

  bool parse_pat(bool top_alt);
  bool parse_pat_single();
  bool parse_binding_tail();
  bool parse_pat_list();
  bool parse_path_pat();
  bool parse_struct_pat();
  bool parse_range_pat_tail();
  bool can_begin_range_pat_end() const;
  bool parse_range_pat_end();

  // ---- Items inside blocks: items.cpp ---------------------------------------

 public:
  static constexpr Message kAsyncImpl{"`async` trait implementations are unsupported"};

 private:
  bool is_item_start(ItemCtx ctx) const;
  bool is_fn_qualifier(unsigned k) const;
  bool parse_item(ItemCtx ctx);
  bool parse_macro_body_and_semi();
  bool parse_mod_rest();
  bool parse_item_list(ItemCtx ctx);
  bool parse_static();
  bool parse_const_item();
  bool parse_fn(ItemCtx ctx);
  bool parse_trait();
  bool parse_impl();
  bool impl_has_generics() const;
  bool parse_use_tree();
  bool parse_use_group();

  // ---- Type definitions: type_definitions.cpp -------------------------------

 public:
  static constexpr Message kUnexpectedToken{"unexpected token"};

 private:
  bool parse_adt(DeriveItem& item);
  bool parse_fields(Fields& fields, FieldsKind kind);
  bool parse_variants(std::vector<Variant>& variants);

  const TokenSeq& seq_;
  TokenRange range_;
  Cursor cur_;
  // Both by index from range_.begin and sized to the range, so that a parse
  // costs the definition's length and not the whole file's (--scan parses
  // every definition of a file, each on the file's TokenSeq).
  std::vector<uint8_t> kw_;    // the keyword of each identifier token
  std::vector<uint8_t> memo_;  // fragment attempts per invisible group
  unsigned max_depth_;
  Edition edition_;
  unsigned depth_ = 0;
  bool failed_ = false;
  bool fatal_ = false;      // a depth error: no attempt may swallow it
  bool too_deep_ = false;   // the error is the depth limit's
  bool saw_never_ = false;  // a never pattern `!` was read since the last reset
  ExpansionError error_;
};

// The alternatives the parser tries at the cursor, in the order it tries
// them, so that when none is there the message names each: "expected A, B
// or C". Each check looks at the cursor as it is when it is made.
class Parser::Lookahead {
 public:
  explicit Lookahead(Parser& p) : p_(p) {}

  bool punct(char c) { return add(Alt::punct(c), p_.cur_.is_punct(c)); }
  bool keyword(Kw k) { return add(Alt::keyword(k), p_.is_kw(k)); }
  bool group(Delimiter d) { return add(Alt::open(d), p_.cur_.is_group(d)); }
  bool lifetime() { return add(Construct::Lifetime, p_.cur_.is_lifetime()); }
  bool name() { return add(Construct::Identifier, p_.is_name()); }
  // The end of the delimited group the cursor walks, named by its closer.
  bool end() { return add(p_.closer(), p_.cur_.at_end()); }

  // The cursor has moved on: what was tried before it no longer counts.
  void clear() { count_ = 0; }

  // Fails with "expected A, B or C".
  bool error() { return p_.expected_text(listed(false)); }
  // Fails with "expected one of A, B, C" when there are three or more.
  bool error_one_of() { return p_.expected_text(listed(true)); }

 private:
  bool add(Alt alt, bool found) {
    if (count_ < kMax) tried_[count_++] = alt;
    return found;
  }
  std::string listed(bool one_of) const;

  static constexpr uint8_t kMax = 6;  // the longest list names five
  Parser& p_;
  Alt tried_[kMax];
  uint8_t count_ = 0;
};

template <class F>
bool Parser::comma_list(F&& item) {
  while (!cur_.at_end()) {
    if (!item()) return false;
    Lookahead look(*this);
    if (look.punct(',')) {
      cur_.bump();
    } else if (!look.end()) {
      return look.error();
    }
  }
  return true;
}

template <class F>
bool Parser::angle_list(F&& item) {
  while (!cur_.is_punct('>')) {
    if (!item()) return false;
    Lookahead look(*this);
    if (look.punct(',')) {
      cur_.bump();
    } else if (!look.punct('>')) {
      return look.error();
    }
  }
  cur_.bump();  // `>`
  return true;
}

}  // namespace vexo::parse
