// A recursive-descent parser of one struct, enum or union definition.
//
// The compiler has parsed every definition it hands a derive, so the first
// duty is never to refuse one it accepts; that is why discriminants, array
// lengths and const arguments are parsed as full expressions, blocks and the
// items inside them included. The second duty is to refuse the rest at the
// token where the compiler would. Only the definition's own components are
// recorded; everything below them is checked and skipped.
//
// Failures are values: the first error is kept and every function returns
// false up the call chain, so there are no exceptions on the parse path.
// Recursion goes through a few entry points (types, expressions, patterns,
// generic parameter and argument lists, items, use trees), each of which
// counts one level and stops past the depth limit with an error instead of
// exhausting the stack. A parse that reaches kInPlaceParseDepth on the
// caller's stack starts again on a thread whose stack holds kMaxParseDepth
// levels (see parse_derive_item). Invisible groups are read through (see
// Cursor); one that holds a whole type or expression is also taken as one
// operand, as the compiler takes a `$t:ty` or `$e:expr`.
//
// Tokens come one character per punctuation token; operators are recovered
// from joint spacing as the compiler glues them (see Cursor::glued_length),
// and the parser splits them where the compiler does (`&&T`, `Vec<Vec<T>>`).
#include "engine/syntax/parser.h"

#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/syntax/cursor.h"

#if defined(_WIN32)
#include <process.h>
#include <windows.h>
#else
#include <pthread.h>
#endif

namespace vexo {
namespace {

// Keywords. The order matters: every keyword before kFirstIdentifierKeyword
// is reserved in every edition; the ones from it on are identifiers in some
// edition (`async` in 2015) or everywhere outside their own construct (`union`).
enum class Kw : uint8_t {
  None,
  As, Break, Const, Continue, Crate, Else, Enum, Extern, False, Fn, For, If, Impl, In, Let, Loop,
  Match, Mod, Move, Mut, Pub, Ref, Return, SelfValue, SelfType, Static, Struct, Super, Trait, True,
  Type, Unsafe, Use, Where, While, Underscore, Abstract, Become, Box, Do, Final, Macro, Override,
  Priv, Typeof, Unsized, Virtual, Yield, DollarCrate,
  // Keywords of later editions.
  Async, Await, Dyn, Try, Gen,
  // Weak keywords.
  Union, MacroRules, Raw, Safe, Auto, Default, Builtin,
};
constexpr Kw kFirstIdentifierKeyword = Kw::Async;

struct Keyword {
  std::string_view text;
  Kw kw;
};
constexpr Keyword kKeywords[] = {
    {"as", Kw::As},         {"break", Kw::Break},       {"const", Kw::Const},
    {"continue", Kw::Continue}, {"crate", Kw::Crate},   {"else", Kw::Else},
    {"enum", Kw::Enum},     {"extern", Kw::Extern},     {"false", Kw::False},
    {"fn", Kw::Fn},         {"for", Kw::For},           {"if", Kw::If},
    {"impl", Kw::Impl},     {"in", Kw::In},             {"let", Kw::Let},
    {"loop", Kw::Loop},     {"match", Kw::Match},       {"mod", Kw::Mod},
    {"move", Kw::Move},     {"mut", Kw::Mut},           {"pub", Kw::Pub},
    {"ref", Kw::Ref},       {"return", Kw::Return},     {"self", Kw::SelfValue},
    {"Self", Kw::SelfType}, {"static", Kw::Static},     {"struct", Kw::Struct},
    {"super", Kw::Super},   {"trait", Kw::Trait},       {"true", Kw::True},
    {"type", Kw::Type},     {"unsafe", Kw::Unsafe},     {"use", Kw::Use},
    {"where", Kw::Where},   {"while", Kw::While},       {"_", Kw::Underscore},
    {"abstract", Kw::Abstract}, {"become", Kw::Become}, {"box", Kw::Box},
    {"do", Kw::Do},         {"final", Kw::Final},       {"macro", Kw::Macro},
    {"override", Kw::Override}, {"priv", Kw::Priv},     {"typeof", Kw::Typeof},
    {"unsized", Kw::Unsized}, {"virtual", Kw::Virtual}, {"yield", Kw::Yield},
    {"$crate", Kw::DollarCrate},
    {"async", Kw::Async},   {"await", Kw::Await},       {"dyn", Kw::Dyn},
    {"try", Kw::Try},       {"gen", Kw::Gen},
    {"union", Kw::Union},   {"macro_rules", Kw::MacroRules}, {"raw", Kw::Raw},
    {"safe", Kw::Safe},     {"auto", Kw::Auto},         {"default", Kw::Default},
    {"builtin", Kw::Builtin},
};

Kw keyword_of(std::string_view text) {
  for (const Keyword& k : kKeywords) {
    if (k.text == text) return k.kw;
  }
  return Kw::None;
}

// Expression restrictions, as bits.
constexpr uint8_t kNoStruct = 1;  // a `{` after a path opens a block (conditions, scrutinees)
constexpr uint8_t kStmt = 2;      // statement start: a block-like expression ends the statement
constexpr uint8_t kAllowLet = 4;  // `let` is an expression (conditions of `if` and `while`)

// Binary operator precedences, loosest first.
enum Prec : int {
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

enum class PathStyle : uint8_t {
  Type,  // `Vec<T>`, `Fn(A) -> B`
  Expr,  // `Vec::<T>::new`
  Mod,   // no generic arguments
};

enum class ItemCtx : uint8_t { Block, Mod, Impl, Trait, Extern };

constexpr uint32_t kNoToken = 0xFFFF'FFFF;

// Memo bits per invisible group, for the attempt to read it as one fragment.
constexpr uint8_t kTypeTried = 1, kTypeWhole = 2, kExprTried = 4, kExprWhole = 8;

class Parser {
 public:
  Parser(const TokenSeq& seq, TokenRange range, unsigned max_depth)
      : seq_(seq), range_(range), cur_(seq, range), max_depth_(max_depth) {
    kw_.assign(seq.size(), static_cast<uint8_t>(Kw::None));
    for (uint32_t i = range.begin; i < range.end; ++i) {
      const Token& t = seq[i];
      if (t.is_ident() && !t.raw()) kw_[i] = static_cast<uint8_t>(keyword_of(seq.text_of(t)));
    }
  }

  ParseResult run() {
    ParseResult result;
    DeriveItem item;
    bool ok = parse_outer_attrs(&item.attrs);
    if (ok) {
      uint32_t start = cur_.pos();
      ok = parse_vis(false);
      item.vis = component(start);
    }
    ok = ok && parse_adt(item);
    if (ok && !cur_.at_end()) ok = fail(seq_[cur_.index()].span, "unexpected token");
    if (ok) {
      result.item = std::move(item);
    } else {
      result.error = std::move(error_);
      result.too_deep = too_deep_;
    }
    return result;
  }

 private:
  // ---- Tokens -------------------------------------------------------------

  Kw kw(unsigned k = 0) const {
    uint32_t i = cur_.index(k);
    return i < cur_.end() ? static_cast<Kw>(kw_[i]) : Kw::None;
  }
  bool is_kw(Kw k, unsigned n = 0) const { return kw(n) == k; }
  // An identifier that may name something: plain, raw, or a keyword only in
  // some editions or contexts.
  bool is_name(unsigned k = 0) const {
    const Token* t = cur_.peek(k);
    if (t == nullptr || !t->is_ident()) return false;
    Kw w = kw(k);
    return w == Kw::None || w >= kFirstIdentifierKeyword;
  }
  bool is_path_segment(unsigned k = 0) const {
    if (is_name(k)) return true;
    Kw w = kw(k);
    return w == Kw::SelfValue || w == Kw::SelfType || w == Kw::Super || w == Kw::Crate ||
           w == Kw::DollarCrate;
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
  void bump_lifetime() { cur_.bump(2); }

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

  // ---- Errors -------------------------------------------------------------

  bool fail(SourceSpan span, std::string message) {
    if (!failed_) {
      failed_ = true;
      error_ = ExpansionError::at(span, std::move(message));
    }
    return false;
  }

  // At the end of a group the group itself is the place; at the end of the
  // input, its last token.
  SourceSpan end_span() const {
    if (cur_.group() != Cursor::kTopLevel) return seq_[cur_.group()].span;
    if (range_.empty()) return SourceSpan::call_site();
    uint32_t last = range_.begin;
    for (uint32_t i = range_.begin; i < range_.end; i = seq_.next(i)) last = i;
    return seq_[last].span;
  }

  bool fail_here(std::string message) {
    uint32_t i = cur_.index();
    return fail(i < cur_.end() ? seq_[i].span : end_span(), std::move(message));
  }

  bool expected(std::string_view what) {
    uint32_t i = cur_.index();
    if (i >= cur_.end()) return fail(end_span(), "unexpected end of input, expected " + std::string(what));
    std::string message = "expected " + std::string(what);
    Kw w = static_cast<Kw>(kw_[i]);
    if (w != Kw::None && w < kFirstIdentifierKeyword) {
      message += ", found keyword `" + std::string(seq_.text_of(i)) + "`";
    }
    return fail(seq_[i].span, std::move(message));
  }

  bool expect_punct(char c, const char* what) {
    if (!cur_.is_single(c)) return expected(what);
    cur_.bump();
    return true;
  }
  bool expect_op(std::string_view op, const char* what) {
    if (!cur_.is_op(op)) return expected(what);
    cur_.bump(static_cast<unsigned>(op.size()));
    return true;
  }
  bool expect_name() {
    if (!is_name()) return expected("identifier");
    cur_.bump();
    return true;
  }
  bool expect_name_or_underscore() {
    if (!is_name() && !is_kw(Kw::Underscore)) return expected("identifier or `_`");
    cur_.bump();
    return true;
  }

  // Counts one level of recursion for as long as it lives.
  class Deeper {
   public:
    explicit Deeper(Parser& p) : p_(p) { ++p_.depth_; }
    ~Deeper() { --p_.depth_; }
    Deeper(const Deeper&) = delete;
    Deeper& operator=(const Deeper&) = delete;
    bool ok() {
      if (p_.depth_ <= p_.max_depth_) return true;
      p_.fail_here(kTooDeep);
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
  // them all (`closer` names what else was expected), then steps over it.
  template <class F>
  bool within(F&& f, const char* closer) {
    Cursor outer = cur_;
    cur_ = outer.inside(outer.index());
    bool ok = f() && (cur_.at_end() || expected(closer));
    cur_ = outer;
    if (ok) cur_.bump();
    return ok;
  }

  // `item (, item)* ,?` up to the end of the current group.
  template <class F>
  bool comma_list(F&& item, const char* what) {
    while (!cur_.at_end()) {
      if (!item()) return false;
      if (cur_.at_end()) break;
      if (!cur_.is_punct(',')) return expected(what);
      cur_.bump();
    }
    return true;
  }

  // An invisible group at the cursor that holds one whole type or expression
  // is read as that fragment, the way the compiler reads a `$t:ty` or `$e:expr`
  // (so `&$t` with `dyn A + B` stays one type). Otherwise the caller reads on
  // through the group. Returns false only on a fatal error; `whole` tells
  // whether the group was taken.
  bool fragment(bool type, bool& whole) {
    whole = false;
    uint32_t g = cur_.pos();
    if (g >= cur_.end() || !seq_[g].is_group(Delimiter::None)) return true;
    if (memo_.empty()) memo_.assign(seq_.size(), 0);
    const uint8_t tried = type ? kTypeTried : kExprTried;
    const uint8_t taken = type ? kTypeWhole : kExprWhole;
    if ((memo_[g] & tried) == 0) {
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
      memo_[g] |= tried | (ok ? taken : 0);
    }
    if ((memo_[g] & taken) != 0) {
      cur_.set_pos(seq_[g].group_end());
      whole = true;
    }
    return true;
  }

  // ---- Attributes and visibility -------------------------------------------

  // `#` and a bracket group. The group's contents are not read: any token
  // trees are taken, since the helper attributes' shapes are judged where
  // they are used and the compiler has checked all others.
  bool parse_outer_attrs(std::vector<Attribute>* out) {
    while (cur_.is_punct('#')) {
      if (cur_.is_punct('!', 1)) return fail_here("an inner attribute is not permitted in this context");
      uint32_t pound = cur_.index();
      cur_.bump();
      if (!cur_.is_group(Delimiter::Bracket)) return expected("`[`");
      if (out != nullptr) out->push_back(Attribute{pound, cur_.index()});
      cur_.bump();
    }
    return true;
  }

  bool parse_inner_attrs() {
    while (cur_.is_punct('#') && cur_.is_punct('!', 1)) {
      cur_.bump(2);
      if (!cur_.is_group(Delimiter::Bracket)) return expected("`[`");
      cur_.bump();
    }
    return true;
  }

  // `pub`, `pub(crate)`, `pub(self)`, `pub(super)`, `pub(in path)`. In a tuple
  // field, `pub (T)` is `pub` and a parenthesized type.
  bool parse_vis(bool tuple_field) {
    if (!is_kw(Kw::Pub)) return true;
    cur_.bump();
    if (!cur_.is_group(Delimiter::Parenthesis)) return true;
    Cursor outer = cur_;
    cur_ = outer.inside(outer.index());
    Kw first = kw();
    bool restricted = false;
    bool ok = true;
    if ((first == Kw::Crate || first == Kw::SelfValue || first == Kw::Super) && cur_.index(1) >= cur_.end()) {
      restricted = true;
    } else if (first == Kw::In) {
      restricted = true;
      cur_.bump();
      ok = parse_path(PathStyle::Mod) && (cur_.at_end() || expected("`)`"));
    } else if (!tuple_field) {
      ok = fail_here("incorrect visibility restriction");
    }
    cur_ = outer;
    if (ok && restricted) cur_.bump();
    return ok;
  }

  // ---- Generics, bounds and where-clauses ----------------------------------

  // `<...>` of parameter declarations, also a `for<...>` binder.
  bool parse_generic_params() {
    Deeper d(*this);
    if (!d.ok()) return false;
    cur_.bump();  // `<`
    while (true) {
      if (cur_.is_punct('>')) break;
      if (!parse_outer_attrs(nullptr)) return false;
      if (cur_.is_lifetime()) {
        bump_lifetime();
        if (cur_.is_single(':')) {
          cur_.bump();
          parse_lifetime_bounds();
        }
      } else if (is_kw(Kw::Const)) {
        cur_.bump();
        if (!expect_name() || !expect_punct(':', "`:`") || !parse_type(true)) return false;
        if (cur_.is_single('=')) {
          cur_.bump();
          if (!parse_const_default()) return false;
        }
      } else if (is_name()) {
        cur_.bump();
        if (cur_.is_single(':')) {
          cur_.bump();
          if (!parse_bounds(true)) return false;
        }
        if (cur_.is_single('=')) {
          cur_.bump();
          if (!parse_type(true)) return false;
        }
      } else {
        return expected("one of `>`, lifetime, `const`, identifier");
      }
      if (cur_.is_punct(',')) {
        cur_.bump();
        continue;
      }
      if (!cur_.is_punct('>')) return expected("`,` or `>`");
    }
    cur_.bump();  // `>`
    return true;
  }

  void parse_lifetime_bounds() {
    while (cur_.is_lifetime()) {
      bump_lifetime();
      if (!cur_.is_punct('+')) break;
      cur_.bump();
    }
  }

  // A const parameter's default: a block, a literal maybe negated, or one
  // identifier; anything longer needs braces.
  bool parse_const_default() {
    uint32_t start = cur_.index();
    if (cur_.is_group(Delimiter::Brace)) {
      if (!parse_block()) return false;
    } else if (cur_.is_literal() || is_kw(Kw::True) || is_kw(Kw::False) || is_name()) {
      cur_.bump();
    } else if (cur_.is_single('-') && cur_.is_literal(1)) {
      cur_.bump(2);
    } else {
      return expected("const argument");
    }
    if (cur_.at_end() || cur_.is_punct(',') || cur_.is_punct('>')) return true;
    return fail(seq_[start].span, "expressions must be enclosed in braces to be used as const generic arguments");
  }

  bool can_begin_bound(unsigned k = 0) const {
    if (cur_.is_lifetime(k) || cur_.is_punct('?', k) || cur_.is_punct('~', k) || cur_.is_op("::", k) ||
        cur_.is_group(Delimiter::Parenthesis, k) || is_const_modifier_group(k) || is_path_segment(k)) {
      return true;
    }
    if (cur_.is_single('!', k)) return true;
    Kw w = kw(k);
    return w == Kw::For || w == Kw::Const || w == Kw::Use;
  }
  bool is_const_modifier_group(unsigned k) const {
    if (!cur_.is_group(Delimiter::Bracket, k)) return false;
    Cursor in = cur_.inside(cur_.index(k));
    uint32_t i = in.index();
    return i < in.end() && static_cast<Kw>(kw_[i]) == Kw::Const && in.index(1) >= in.end();
  }

  // `Bound + Bound + ...`, possibly empty, a trailing `+` allowed.
  bool parse_bounds(bool allow_plus) {
    while (can_begin_bound()) {
      if (!parse_bound()) return false;
      if (!allow_plus || !cur_.is_punct('+')) break;
      cur_.bump();
    }
    return true;
  }
  bool parse_bounds_nonempty(bool allow_plus) {
    if (!can_begin_bound()) return expected("trait bound");
    return parse_bounds(allow_plus);
  }

  bool parse_bound() {
    if (cur_.is_lifetime()) {
      bump_lifetime();
      return true;
    }
    if (is_kw(Kw::Use) && cur_.is_punct('<', 1)) {
      // `use<'a, T, Self>`: the captured parameters.
      cur_.bump(2);
      while (!cur_.is_punct('>')) {
        if (cur_.is_lifetime()) {
          bump_lifetime();
        } else if (is_name() || is_kw(Kw::SelfType)) {
          cur_.bump();
        } else {
          return expected("lifetime or identifier");
        }
        if (cur_.is_punct(',')) {
          cur_.bump();
        } else if (!cur_.is_punct('>')) {
          return expected("`,` or `>`");
        }
      }
      cur_.bump();
      return true;
    }
    if (cur_.is_group(Delimiter::Parenthesis)) {
      return within([&] { return parse_trait_bound(); }, "`)`");
    }
    return parse_trait_bound();
  }

  // `for<'a>`? modifiers (`~const`, `[const]`, `const`, `async`, `?`, `!`) and a
  // trait path.
  bool parse_trait_bound() {
    if (is_kw(Kw::For) && cur_.is_punct('<', 1)) {
      cur_.bump();
      if (!parse_generic_params()) return false;
    }
    return parse_trait_bound_after_binder();
  }
  bool parse_trait_bound_after_binder() {
    if (cur_.is_punct('~') && is_kw(Kw::Const, 1)) {
      cur_.bump(2);
    } else if (is_const_modifier_group(0)) {
      cur_.bump();
    } else if (is_kw(Kw::Const)) {
      cur_.bump();
    }
    if (is_kw(Kw::Async) && (is_path_segment(1) || cur_.is_op("::", 1) || cur_.is_punct('?', 1))) cur_.bump();
    if (cur_.is_punct('?') || cur_.is_single('!')) cur_.bump();
    if (!is_path_segment() && !cur_.is_op("::")) return expected("trait bound");
    return parse_path(PathStyle::Type);
  }

  // `where` and its predicates; the clause ends at the first token that cannot
  // begin a predicate.
  bool parse_where_clause(TokenRange& out) {
    uint32_t start = cur_.pos();
    cur_.bump();  // `where`
    while (true) {
      if (cur_.at_end() || cur_.is_group(Delimiter::Brace) || cur_.is_punct(';') || cur_.is_single('=')) break;
      if (!parse_outer_attrs(nullptr)) return false;
      if (cur_.is_lifetime()) {
        bump_lifetime();
        if (!expect_punct(':', "`:`")) return false;
        parse_lifetime_bounds();
      } else {
        if (is_kw(Kw::For) && cur_.is_punct('<', 1)) {
          cur_.bump();
          if (!parse_generic_params()) return false;
        }
        if (!parse_type(true)) return false;
        if (cur_.is_single(':')) {
          cur_.bump();
          if (!parse_bounds(true)) return false;
        } else if (cur_.is_single('=') || cur_.is_op("==")) {
          // An equality predicate: parsed by the compiler, refused later.
          cur_.bump(cur_.is_single('=') ? 1 : 2);
          if (!parse_type(true)) return false;
        } else {
          return expected("`:`");
        }
      }
      if (!cur_.is_punct(',')) break;
      cur_.bump();
    }
    out = component(start);
    return true;
  }

  bool parse_opt_where_clause() {
    TokenRange unused;
    return !is_kw(Kw::Where) || parse_where_clause(unused);
  }

  // ---- Paths ----------------------------------------------------------------

  // A path, also a qualified one `<T as Trait>::Item`, with the generic
  // arguments its style allows.
  bool parse_path(PathStyle style) {
    if (cur_.is_punct('<')) {
      if (!parse_qself()) return false;
    } else if (cur_.is_op("::")) {
      cur_.bump(2);
    }
    while (true) {
      if (!is_path_segment()) return expected("identifier");
      cur_.bump();
      if (!parse_segment_args(style)) return false;
      if (!cur_.is_op("::")) return true;
      if (!is_path_segment(2)) {
        cur_.bump(2);
        return expected("identifier");
      }
      cur_.bump(2);
    }
  }

  // `<Type as Trait>::`, leaving the cursor at the first segment after it.
  bool parse_qself() {
    cur_.bump();  // `<`
    if (!parse_type(true)) return false;
    if (is_kw(Kw::As)) {
      cur_.bump();
      if (!parse_path(PathStyle::Type)) return false;
    }
    return expect_punct('>', "`>`") && expect_op("::", "`::`");
  }

  // The generic arguments after one path segment.
  bool parse_segment_args(PathStyle style) {
    if (style == PathStyle::Mod) return true;
    if (cur_.is_op("::") && cur_.is_punct('<', 2)) {
      cur_.bump(2);
      return parse_generic_args();
    }
    // In types `<`, and `<<` or `<-` split, open arguments; `<=` does not.
    if (style == PathStyle::Type && (cur_.is_single('<') || cur_.is_op("<<") || cur_.is_op("<-"))) {
      return parse_generic_args();
    }
    if (cur_.is_op("::") && cur_.is_group(Delimiter::Parenthesis, 2)) {
      cur_.bump(2);  // `Fn::(A)`, the old spelling
    } else if (style != PathStyle::Type || !cur_.is_group(Delimiter::Parenthesis)) {
      return true;
    }
    // `Fn(A, B) -> C`; `(..)` is return type notation.
    bool ok = within(
        [&] {
          return comma_list(
              [&] {
                if (!cur_.is_op("..")) return parse_type(true);
                cur_.bump(2);
                return true;
              },
              "`,` or `)`");
        },
        "`)`");
    if (!ok) return false;
    if (!cur_.is_op("->")) return true;
    cur_.bump(2);
    return parse_type(false);
  }

  // `<...>` of arguments: lifetimes, types, const arguments, and associated
  // item constraints `Item = T`, `Item: Bound`, `Item<'a> = T`.
  bool parse_generic_args() {
    Deeper d(*this);
    if (!d.ok()) return false;
    cur_.bump();  // `<`
    while (true) {
      if (cur_.is_punct('>')) break;
      if (!parse_generic_arg()) return false;
      if (cur_.is_punct(',')) {
        cur_.bump();
        continue;
      }
      if (!cur_.is_punct('>')) return expected("`,` or `>`");
    }
    cur_.bump();  // `>`
    return true;
  }

  bool starts_const_arg() const {
    return cur_.is_group(Delimiter::Brace) || cur_.is_literal() || cur_.is_single('-') || is_kw(Kw::True) ||
           is_kw(Kw::False);
  }
  bool parse_const_arg() {
    if (cur_.is_group(Delimiter::Brace)) return parse_block();
    if (cur_.is_single('-')) {
      cur_.bump();
      if (!cur_.is_literal()) return expected("literal");
    }
    cur_.bump();
    return true;
  }

  bool parse_generic_arg() {
    if (cur_.is_lifetime() && !cur_.is_punct('+', 2)) {
      bump_lifetime();
      return true;
    }
    if (starts_const_arg()) return parse_const_arg();
    if (is_path_segment() && (cur_.is_single('=', 1) || cur_.is_single(':', 1))) {
      cur_.bump();
      return parse_constraint_rest();
    }
    if (is_path_segment() && (cur_.is_punct('<', 1) || cur_.is_group(Delimiter::Parenthesis, 1)) &&
        !(is_kw(Kw::Dyn) && dyn_is_keyword()) && !seq_[cur_.pos()].is_group(Delimiter::None)) {
      // `Item<'a> = T` or `method(..): Send`, or else the first segment of a type.
      cur_.bump();
      if (!parse_segment_args(PathStyle::Type)) return false;
      if (cur_.is_single('=') || cur_.is_single(':')) return parse_constraint_rest();
      while (cur_.is_op("::")) {
        cur_.bump(2);
        if (!is_path_segment()) return expected("identifier");
        cur_.bump();
        if (!parse_segment_args(PathStyle::Type)) return false;
      }
      return finish_path_type(true);
    }
    return parse_type_at_this_level(true);
  }

  // After an associated item's name: `= Type`, `= const`, or `: Bounds`.
  bool parse_constraint_rest() {
    if (cur_.is_single(':')) {
      cur_.bump();
      return parse_bounds(true);
    }
    cur_.bump();  // `=`
    return starts_const_arg() ? parse_const_arg() : parse_type_at_this_level(true);
  }

  // ---- Types ----------------------------------------------------------------

  bool parse_type(bool allow_plus) {
    Deeper d(*this);
    return d.ok() && parse_type_at_this_level(allow_plus);
  }

  // A type that takes no level of its own: a generic argument, whose list
  // counted one.
  bool parse_type_at_this_level(bool allow_plus) {
    const uint32_t start = cur_.index();
    if (!parse_type_form(allow_plus)) return false;
    // Path types and bounds take a `+` that may follow them; after any other
    // form it is misplaced (`&'a Trait + Send`).
    if (allow_plus && cur_.is_punct('+')) return fail(seq_[start].span, "expected a path on the left-hand side of `+`");
    return true;
  }

  bool parse_type_form(bool allow_plus) {
    bool whole;
    if (!fragment(true, whole)) return false;
    if (whole) return finish_path_type(allow_plus, false);
    const Token* t = cur_.peek();
    if (t == nullptr) return expected("type");
    switch (t->kind) {
      case TokenKind::Literal:
        return expected("type");
      case TokenKind::Group:
        if (t->is_group(Delimiter::Parenthesis)) return parse_paren_type(allow_plus);
        if (t->is_group(Delimiter::Bracket)) {
          return within(
              [&] {
                if (!parse_type(true)) return false;
                if (!cur_.is_punct(';')) return true;
                cur_.bump();
                return parse_expr();
              },
              "`;` or `]`");
        }
        return expected("type");
      case TokenKind::Punct:
        return parse_punct_type(allow_plus);
      case TokenKind::Ident:
        break;
    }
    switch (kw()) {
      case Kw::Underscore:
        cur_.bump();
        return true;
      case Kw::Fn:
      case Kw::Extern:
        return parse_fn_ptr();
      case Kw::Unsafe:
        if (cur_.is_punct('<', 1)) {
          // An unsafe binder `unsafe<'a> T`.
          cur_.bump();
          return parse_generic_params() && parse_type(allow_plus);
        }
        if (!is_kw(Kw::Fn, 1) && !is_kw(Kw::Extern, 1)) return expected("type");
        return parse_fn_ptr();
      case Kw::For:
        if (!cur_.is_punct('<', 1)) return expected("type");
        cur_.bump();
        if (!parse_generic_params()) return false;
        if (is_kw(Kw::Fn) || is_kw(Kw::Unsafe) || is_kw(Kw::Extern)) return parse_fn_ptr();
        if (!parse_trait_bound_after_binder()) return false;
        return finish_bounds(allow_plus);
      case Kw::Impl:
        // Bounds may be missing here; the compiler asks for one later.
        cur_.bump();
        return parse_bounds(allow_plus);
      case Kw::Dyn:
        if (dyn_is_keyword()) {
          cur_.bump();
          return parse_bounds(allow_plus);
        }
        break;
      case Kw::Const:
        return parse_bounds_nonempty(allow_plus);
      case Kw::Use:
        if (cur_.is_punct('<', 1)) return parse_bounds_nonempty(allow_plus);
        break;
      case Kw::Async:
        // `async Fn()` as a bare trait object; otherwise a 2015 identifier.
        if (is_path_segment(1)) return parse_bounds_nonempty(allow_plus);
        break;
      default:
        break;
    }
    if (!is_path_segment()) return expected("type");
    if (!parse_path(PathStyle::Type)) return false;
    return finish_path_type(allow_plus);
  }

  // After a path in type position: a macro call, or the first bound of a bare
  // trait object.
  bool finish_path_type(bool allow_plus, bool macro_allowed = true) {
    if (macro_allowed && cur_.is_single('!') && is_delimited(1)) {
      cur_.bump(2);
      return true;
    }
    return finish_bounds(allow_plus);
  }
  bool finish_bounds(bool allow_plus) {
    if (!allow_plus || !cur_.is_punct('+')) return true;
    cur_.bump();
    return parse_bounds(true);
  }

  // `dyn` starts a trait object when a bound follows; in the 2015 edition it
  // may also be an ordinary path segment (`dyn::Foo`, `dyn<T>`).
  bool dyn_is_keyword() const {
    if (cur_.is_op("::", 1) || cur_.is_punct('<', 1)) return false;
    return can_begin_bound(1);
  }

  bool parse_paren_type(bool allow_plus) {
    unsigned count = 0;
    bool trailing = false;
    bool ok = within(
        [&] {
          while (!cur_.at_end()) {
            if (!parse_type(true)) return false;
            ++count;
            trailing = false;
            if (cur_.at_end()) break;
            if (!cur_.is_punct(',')) return expected("`,` or `)`");
            cur_.bump();
            trailing = true;
          }
          return true;
        },
        "`)`");
    if (!ok) return false;
    // `(Trait) + Send`: a parenthesized bound begins a trait object.
    if (count == 1 && !trailing) return finish_bounds(allow_plus);
    return true;
  }

  bool parse_punct_type(bool allow_plus) {
    const unsigned glued = cur_.glued_length();
    switch (cur_.peek()->punct()) {
      case '!':
        if (glued != 1) break;
        cur_.bump();
        return true;
      case '*':
        if (glued != 1) break;
        if (!is_kw(Kw::Const, 1) && !is_kw(Kw::Mut, 1)) return fail_here("expected `mut` or `const` keyword in raw pointer type");
        cur_.bump(2);
        return parse_type(false);
      case '&':
        if (glued != 1 && !cur_.is_op("&&")) break;
        cur_.bump();
        if (cur_.is_punct('&')) return parse_type(false);
        if (is_name() && seq_.text_of(cur_.index()) == "pin" && (is_kw(Kw::Mut, 1) || is_kw(Kw::Const, 1))) {
          cur_.bump(2);
          return parse_type(false);
        }
        if (cur_.is_lifetime()) bump_lifetime();
        if (is_kw(Kw::Mut)) cur_.bump();
        return parse_type(false);
      case '<':
        // A qualified path is no trait, so no bounds follow it.
        if (glued != 1 && !cur_.is_op("<<")) break;
        return parse_path(PathStyle::Type);
      case ':':
        if (!cur_.is_op("::")) break;
        if (!parse_path(PathStyle::Type)) return false;
        return finish_path_type(allow_plus);
      case '\'':
        if (!cur_.is_punct('+', 2)) return fail_here("lifetimes must be followed by `+` to form a trait object type");
        return parse_bounds_nonempty(allow_plus);
      case '?':
      case '~':
        return parse_bounds_nonempty(allow_plus);
      default:
        break;
    }
    return expected("type");
  }

  // `for<'a>`? `unsafe`? (`extern` "abi"?)? `fn(params) -> Ret`.
  bool parse_fn_ptr() {
    if (is_kw(Kw::Unsafe)) cur_.bump();
    if (is_kw(Kw::Extern)) {
      cur_.bump();
      if (is_str_literal()) cur_.bump();
    }
    if (!is_kw(Kw::Fn)) return expected("`fn`");
    cur_.bump();
    if (!cur_.is_group(Delimiter::Parenthesis)) return expected("`(`");
    bool ok = within([&] { return comma_list([&] { return parse_fn_param(true); }, "`,` or `)`"); }, "`)`");
    if (!ok) return false;
    if (cur_.is_op("->")) {
      cur_.bump(2);
      return parse_type(false);
    }
    return true;
  }

  // A parameter whose name may be left out: `name: T`, `_: T`, or `T`.
  bool is_named_param() const {
    unsigned k = 0;
    if (cur_.is_punct('&')) {
      k = cur_.is_punct('&', 1) ? 2 : 1;
    } else if (is_kw(Kw::Mut)) {
      k = 1;
    }
    return (is_name(k) || is_kw(Kw::Underscore, k)) && cur_.is_single(':', k + 1);
  }

  // One function parameter; `optional_name` in pointer types and trait items
  // (where the 2015 edition allows anonymous parameters).
  bool parse_fn_param(bool optional_name) {
    if (!parse_outer_attrs(nullptr)) return false;
    if (cur_.is_op("...")) {
      cur_.bump(3);
      return true;
    }
    if (unsigned n = self_param_length()) {
      const bool typed = !cur_.is_punct('&');
      cur_.bump(n);
      if (!typed || !cur_.is_single(':')) return true;
      cur_.bump();
      return parse_type(true);
    }
    if (optional_name && !is_named_param()) return parse_type(true);
    if (!parse_pat(false) || !expect_punct(':', "`:`")) return false;
    if (cur_.is_op("...")) {
      cur_.bump(3);
      return true;
    }
    return parse_type(true);
  }

  // The tokens of `self`, `mut self`, `&self` or `&'a mut self` at the cursor
  // (a type may follow the first two), or 0 for another parameter.
  unsigned self_param_length() const {
    unsigned k = 0;
    if (cur_.is_punct('&')) {
      k = 1;
      if (cur_.is_lifetime(k)) k += 2;
      if (is_kw(Kw::Mut, k)) ++k;
    } else if (is_kw(Kw::Mut)) {
      k = 1;
    }
    if (!is_kw(Kw::SelfValue, k) || cur_.is_op("::", k + 1)) return 0;
    return k + 1;
  }

  // ---- Expressions ------------------------------------------------------------

  bool parse_expr(uint8_t r = 0) { return parse_assoc(0, r, nullptr); }

  struct BinOp {
    int prec = 0;      // 0: not a binary operator
    unsigned len = 0;  // tokens it takes
    bool bad = false;  // `<-` and `...`, refused by the compiler
  };

  BinOp peek_binop() const {
    if (is_kw(Kw::As)) return {kPrecCast, 1, false};
    const Token* t = cur_.peek();
    if (t == nullptr || t->kind != TokenKind::Punct) return {};
    const unsigned len = cur_.glued_length();
    char c0 = t->punct();
    char c1 = len > 1 ? cur_.peek(1)->punct() : 0;
    char c2 = len > 2 ? cur_.peek(2)->punct() : 0;
    if (len == 3) {
      if (c0 == '.' && c1 == '.' && c2 == '=') return {kPrecRange, 3, false};
      if (c0 == '.') return {kPrecRange, 3, true};
      return {kPrecAssign, 3, false};  // `<<=` `>>=`
    }
    if (len == 2) {
      if (c1 == '=') {
        if (c0 == '=' || c0 == '!' || c0 == '<' || c0 == '>') return {kPrecCompare, 2, false};
        return {kPrecAssign, 2, false};
      }
      if (c0 == '&' && c1 == '&') return {kPrecAnd, 2, false};
      if (c0 == '|' && c1 == '|') return {kPrecOr, 2, false};
      if (c0 == '<' && c1 == '<') return {kPrecShift, 2, false};
      if (c0 == '>' && c1 == '>') return {kPrecShift, 2, false};
      if (c0 == '.' && c1 == '.') return {kPrecRange, 2, false};
      if (c0 == '<' && c1 == '-') return {kPrecCompare, 2, true};
      return {};  // `::`, `->`, `=>`
    }
    switch (c0) {
      case '=': return {kPrecAssign, 1, false};
      case '<': case '>': return {kPrecCompare, 1, false};
      case '|': return {kPrecBitOr, 1, false};
      case '^': return {kPrecBitXor, 1, false};
      case '&': return {kPrecBitAnd, 1, false};
      case '+': case '-': return {kPrecSum, 1, false};
      case '*': case '/': case '%': return {kPrecProduct, 1, false};
      default: return {};
    }
  }

  bool can_begin_expr(unsigned k = 0) const {
    const Token* t = cur_.peek(k);
    if (t == nullptr) return false;
    switch (t->kind) {
      case TokenKind::Literal:
      case TokenKind::Group:
        return true;
      case TokenKind::Punct:
        switch (t->punct()) {
          case '!': case '-': case '*': case '&': case '|': case '<': case '#': case '\'':
            return true;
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
      case Kw::None: case Kw::True: case Kw::False: case Kw::If: case Kw::Match: case Kw::Loop:
      case Kw::While: case Kw::For: case Kw::Unsafe: case Kw::Const: case Kw::Move: case Kw::Static:
      case Kw::Return: case Kw::Break: case Kw::Continue: case Kw::Yield: case Kw::Become: case Kw::Do:
      case Kw::Let: case Kw::Box: case Kw::SelfValue: case Kw::SelfType: case Kw::Super:
      case Kw::Crate: case Kw::DollarCrate:
        return true;
      default:
        return is_name(k);
    }
  }

  bool can_begin_range_end(uint8_t r) const {
    return can_begin_expr() && !(cur_.is_group(Delimiter::Brace) && (r & kNoStruct) != 0);
  }

  // Precedence climbing: operators binding at least as tight as `min_prec`.
  // Left-associative chains loop here instead of recursing. In statement mode
  // a leading block-like expression is a whole statement; `block_like` (when
  // given) tells the caller so.
  bool parse_assoc(int min_prec, uint8_t r, bool* block_like) {
    Deeper d(*this);
    if (!d.ok()) return false;
    int ceiling = 1000;  // operators this tight or tighter no longer continue; none after a range
    Operand lhs;
    const uint32_t lhs_index = cur_.index();
    if (!parse_prefix(r, lhs)) return false;
    if (lhs.range) ceiling = 0;
    if ((r & kStmt) != 0 && lhs.block_like) {
      if (block_like != nullptr) *block_like = true;
      return true;
    }
    // A condition with `let` in it is a chain of `&&` and nothing else;
    // only the operands of `&&` may be `let` expressions.
    uint32_t first_let = lhs.let ? lhs_index : kNoToken;
    const uint8_t rr = r & ~kStmt;
    while (true) {
      BinOp op = peek_binop();
      if (op.prec == 0 || op.prec < min_prec || op.prec >= ceiling) break;
      if (op.bad) {
        std::string text = op.len == 3 ? "..." : "<-";
        return fail_here("unexpected token: `" + text + "`");
      }
      const uint32_t op_index = cur_.index();
      if (first_let != kNoToken && op.prec != kPrecAnd) {
        if (op.prec == kPrecOr) return fail_here("`||` operators are not supported in let chain conditions");
        return fail(seq_[first_let].span, "expected expression, found `let` statement");
      }
      cur_.bump(op.len);
      if (op.prec == kPrecAnd) {
        if (is_kw(Kw::Let) && (rr & kAllowLet) != 0 && first_let == kNoToken) first_let = cur_.index();
        if (!parse_assoc(kPrecAnd + 1, rr, nullptr)) return false;
        continue;
      }
      const uint8_t ro = rr & ~kAllowLet;
      switch (op.prec) {
        case kPrecCast:
          if (!parse_cast_type()) return false;
          break;
        case kPrecRange: {
          const bool inclusive = op.len == 3;
          if (can_begin_range_end(rr)) {
            if (!parse_assoc(kPrecRange + 1, ro, nullptr)) return false;
          } else if (inclusive) {
            return fail_here("inclusive range with no end");
          }
          ceiling = 0;
          break;
        }
        case kPrecCompare:
          if (!parse_assoc(kPrecCompare + 1, ro, nullptr)) return false;
          if (peek_binop().prec == kPrecCompare) return fail(seq_[op_index].span, "comparison operators cannot be chained");
          break;
        case kPrecAssign:
          if (!parse_assoc(kPrecAssign, ro, nullptr)) return false;
          break;
        default:
          if (!parse_assoc(op.prec + 1, ro, nullptr)) return false;
          break;
      }
    }
    return true;
  }

  // The type after `as`. When it fails on a `<` after a plain path, the user
  // meant a comparison (`x as u8 < y`), which needs parentheses.
  bool parse_cast_type() {
    const Cursor start = cur_;
    if (attempt([&] { return parse_type(false); })) return true;
    if (fatal_) return false;
    const bool path = attempt([&] { return parse_path(PathStyle::Mod) && cur_.is_punct('<'); });
    if (fatal_) return false;
    if (path) {
      const uint32_t last = cur_.index();
      std::string type;
      for (uint32_t i = start.index(); i < last; ++i) {
        if (seq_[i].is_ident()) type += printed_ident(seq_, i);
        if (seq_[i].kind == TokenKind::Punct) type += seq_[i].punct();
      }
      return fail(seq_[last].span, "`<` is interpreted as a start of generic arguments for `" + type +
                                       "`, not a comparison");
    }
    cur_ = start;
    return parse_type(false);
  }

  // What the caller of parse_prefix needs to know about the operand.
  struct Operand {
    bool block_like = false;  // a block-like expression with no prefix operator
    bool range = false;       // a prefix range `..x`
    bool let = false;         // a `let` expression
  };

  // Attributes and prefix operators, then a prefix range `..x` or an operand
  // with its postfix forms.
  bool parse_prefix(uint8_t r, Operand& out) {
    bool prefixed = false;
    bool block_like = false;
    while (true) {
      if (!parse_outer_attrs(nullptr)) return false;
      if ((r & kStmt) == 0 || prefixed) {
        bool whole;
        if (!fragment(false, whole)) return false;
        if (whole) return parse_postfix_rest(r & ~kStmt, block_like);
      }
      const Token* t = cur_.peek();
      if (t == nullptr || t->kind != TokenKind::Punct) break;
      const unsigned glued = cur_.glued_length();
      const char c = t->punct();
      if ((c == '!' || c == '-' || c == '*') && glued == 1) {
        cur_.bump();
      } else if (c == '&' && (glued == 1 || cur_.is_op("&&"))) {
        cur_.bump();
        if (cur_.is_punct('&')) {
          // The second `&` of `&&` is read on the next round.
        } else if (is_kw(Kw::Mut)) {
          cur_.bump();
        } else if (is_kw(Kw::Raw) && (is_kw(Kw::Const, 1) || is_kw(Kw::Mut, 1))) {
          cur_.bump(2);
        }
      } else if (c == '+' && glued == 1) {
        return fail_here("leading `+` is not supported");
      } else {
        break;
      }
      prefixed = true;
    }
    if (prefixed) r &= ~(kStmt | kAllowLet);
    if (cur_.is_op("..") || cur_.is_op("..=")) {
      const bool inclusive = cur_.is_op("..=");
      cur_.bump(inclusive ? 3 : 2);
      out.range = true;
      if (can_begin_range_end(r)) return parse_assoc(kPrecRange + 1, r & ~(kStmt | kAllowLet), nullptr);
      return !inclusive || fail_here("inclusive range with no end");
    }
    if (is_kw(Kw::Let)) {
      if ((r & kAllowLet) == 0) return fail_here("expected expression, found `let` statement");
      cur_.bump();
      out.let = true;
      if (!parse_pat(true) || !expect_punct('=', "`=`")) return false;
      return parse_assoc(kPrecCompare, r & kNoStruct, nullptr);
    }
    if (!parse_postfix(r, block_like)) return false;
    out.block_like = block_like && !prefixed;
    return true;
  }

  bool parse_postfix(uint8_t r, bool& block_like) {
    return parse_primary(r, block_like) && parse_postfix_rest(r, block_like);
  }

  // `?`, `.field`, `.method()`, `.await`, calls and indexing after an operand.
  bool parse_postfix_rest(uint8_t r, bool& block_like) {
    while (true) {
      if (cur_.is_punct('?')) {
        cur_.bump();
      } else if (cur_.is_single('.')) {
        cur_.bump();
        if (!parse_dot_suffix()) return false;
      } else if (block_like && (r & kStmt) != 0) {
        break;
      } else if (cur_.is_group(Delimiter::Parenthesis)) {
        if (!parse_call_args()) return false;
      } else if (cur_.is_group(Delimiter::Bracket)) {
        if (!within([&] { return parse_expr(); }, "`]`")) return false;
      } else {
        break;
      }
      block_like = false;
    }
    return true;
  }

  bool parse_call_args() {
    return within([&] { return comma_list([&] { return parse_expr(); }, "`,` or `)`"); }, "`)`");
  }

  // After `.`: `await`, a field (`x`, `0`, `0.1`), a method call, or a postfix
  // `match` / `use`.
  bool parse_dot_suffix() {
    if (is_kw(Kw::Await) || is_kw(Kw::Use)) {
      cur_.bump();
      return true;
    }
    if (is_kw(Kw::Match)) {
      cur_.bump();
      return parse_match_body();
    }
    if (cur_.is_literal()) {
      LitKind k = cur_.peek()->lit_kind();
      if (k != LitKind::Integer && k != LitKind::Float) return expected("identifier");
      cur_.bump();
      return true;
    }
    if (!is_name()) return expected("identifier");
    cur_.bump();
    if (cur_.is_op("::") && cur_.is_punct('<', 2)) {
      cur_.bump(2);
      if (!parse_generic_args()) return false;
      if (!cur_.is_group(Delimiter::Parenthesis)) return expected("`(`");
    }
    if (cur_.is_group(Delimiter::Parenthesis)) return parse_call_args();
    return true;
  }

  bool parse_primary(uint8_t r, bool& block_like) {
    if ((r & kStmt) == 0) {
      bool whole;
      if (!fragment(false, whole)) return false;
      if (whole) return true;
    }
    const Token* t = cur_.peek();
    if (t == nullptr) return expected("expression");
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
        return expected("expression");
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
        if (cur_.is_punct('<', 1)) {
          cur_.bump();
          return parse_generic_params() && parse_closure(r);
        }
        block_like = true;
        cur_.bump();
        if (!parse_pat(true)) return false;
        if (!is_kw(Kw::In)) return expected("`in`");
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
        if (cur_.is_lifetime()) bump_lifetime();
        if (can_begin_range_end(r)) return parse_expr(r & kNoStruct);
        return true;
      case Kw::Continue:
        cur_.bump();
        if (cur_.is_lifetime()) bump_lifetime();
        return true;
      case Kw::Do:
        if (is_name(1) && seq_.text_of(cur_.index(1)) == "yeet") {
          cur_.bump(2);
          if (can_begin_expr()) return parse_expr(r & kNoStruct);
          return true;
        }
        return expected("expression");
      case Kw::Builtin:
        if (cur_.is_punct('#', 1)) {
          cur_.bump(2);
          if (!expect_name()) return false;
          if (!cur_.is_group(Delimiter::Parenthesis)) return expected("`(`");
          cur_.bump();
          return true;
        }
        break;
      case Kw::Box:
        return fail_here("`box_syntax` has been removed");
      default:
        break;
    }
    if (!is_path_segment()) return expected("expression");
    return parse_path_expr(r, block_like);
  }

  // An `async`, `gen` or `try` block or an async closure. Where these words
  // are identifiers the same tokens may be a path expression instead
  // (`async | 1`, `gen { a: 1 }`), which is tried when the keyword form
  // fails; if both fail, the keyword form's error stands.
  bool parse_edition_expr(uint8_t r, bool& block_like) {
    const Cursor start = cur_;
    bool keyword_block = false;
    if (parse_edition_keyword_form(r, keyword_block)) {
      block_like = keyword_block;
      return true;
    }
    if (fatal_) return false;
    ExpansionError first = std::move(error_);
    cur_ = start;
    failed_ = false;
    error_ = ExpansionError{};
    if (parse_path_expr(r, block_like)) return true;
    if (!fatal_) error_ = std::move(first);
    return false;
  }

  bool parse_edition_keyword_form(uint8_t r, bool& block_like) {
    if (is_kw(Kw::Try)) {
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

  bool is_async_block() const {
    unsigned k = 1;
    if (is_kw(Kw::Async) && is_kw(Kw::Gen, k)) ++k;
    if (is_kw(Kw::Move, k)) ++k;
    return cur_.is_group(Delimiter::Brace, k);
  }

  bool parse_punct_primary(uint8_t r, bool& block_like) {
    switch (cur_.peek()->punct()) {
      case '|':
        return parse_closure(r);
      case '<':
        if (cur_.glued_length() != 1 && !cur_.is_op("<<")) break;
        return parse_path_expr(r, block_like);
      case ':':
        if (!cur_.is_op("::")) break;
        return parse_path_expr(r, block_like);
      case '\'':
        if (cur_.is_lifetime() && cur_.is_single(':', 2)) {
          // A label on a loop or block.
          cur_.bump(3);
          block_like = true;
          Kw w = kw();
          if (w == Kw::Loop || w == Kw::While || w == Kw::For || cur_.is_group(Delimiter::Brace)) {
            bool ignored = false;
            return parse_primary(r | kStmt, ignored);
          }
          return expected("`loop`, `while`, `for` or `{`");
        }
        break;
      default:
        break;
    }
    return expected("expression");
  }

  // A path, then a macro call `path!(...)` or a struct literal `Path { ... }`.
  bool parse_path_expr(uint8_t r, bool& block_like) {
    if (!parse_path(PathStyle::Expr)) return false;
    if (cur_.is_single('!') && is_delimited(1)) {
      block_like = cur_.is_group(Delimiter::Brace, 1);
      cur_.bump(2);
      return true;
    }
    if (cur_.is_group(Delimiter::Brace) && (r & kNoStruct) == 0) return parse_struct_literal();
    return true;
  }

  bool parse_struct_literal() {
    return within(
        [&] {
          while (!cur_.at_end()) {
            if (!parse_outer_attrs(nullptr)) return false;
            if (cur_.is_op("..")) {
              // The base `..expr`, or `..` alone for default field values; last.
              cur_.bump(2);
              if (!cur_.at_end() && !parse_expr()) return false;
              return cur_.at_end() || expected("`}`");
            }
            const bool index_name = cur_.is_literal() && cur_.peek()->lit_kind() == LitKind::Integer;
            if (!is_name() && !index_name) return expected("identifier");
            cur_.bump();
            if (cur_.is_single(':')) {
              cur_.bump();
              if (!parse_expr()) return false;
            } else if (index_name) {
              return expected("`:`");
            }
            if (cur_.at_end()) break;
            if (!cur_.is_punct(',')) return expected("`,` or `}`");
            cur_.bump();
          }
          return true;
        },
        "`}`");
  }

  bool parse_array_expr() {
    return within(
        [&] {
          if (cur_.at_end()) return true;
          if (!parse_expr()) return false;
          if (cur_.is_punct(';')) {
            cur_.bump();
            return parse_expr();
          }
          if (cur_.at_end()) return true;
          if (!cur_.is_punct(',')) return expected("`,`, `;` or `]`");
          cur_.bump();
          return comma_list([&] { return parse_expr(); }, "`,` or `]`");
        },
        "`]`");
  }

  // `|params| body`, `|params| -> Type { ... }`, after any binder and
  // `static`/`async`/`const` the caller took.
  bool parse_closure(uint8_t r) {
    if (is_kw(Kw::Async)) cur_.bump();
    if (is_kw(Kw::Move)) cur_.bump();
    if (!cur_.is_punct('|')) return expected("`|`");
    if (cur_.is_punct('|', 1)) {
      cur_.bump(2);
    } else {
      cur_.bump();
      while (true) {
        if (cur_.is_punct('|')) {
          cur_.bump();
          break;
        }
        if (!parse_outer_attrs(nullptr) || !parse_pat(false)) return false;
        if (cur_.is_single(':')) {
          cur_.bump();
          if (!parse_type(true)) return false;
        }
        if (cur_.is_punct(',')) {
          cur_.bump();
        } else if (!cur_.is_punct('|')) {
          return expected("`,` or `|`");
        }
      }
    }
    if (cur_.is_op("->")) {
      cur_.bump(2);
      return parse_type(false) && parse_block_expected();
    }
    return parse_expr(r & kNoStruct);
  }

  bool parse_cond() { return parse_expr(kNoStruct | kAllowLet); }

  bool parse_if() {
    while (true) {
      cur_.bump();  // `if`
      if (!parse_cond() || !parse_block_expected()) return false;
      if (!is_kw(Kw::Else)) return true;
      cur_.bump();
      if (!is_kw(Kw::If)) return parse_block_expected();
    }
  }

  bool parse_match_body() {
    if (!cur_.is_group(Delimiter::Brace)) return expected("`{`");
    return within(
        [&] {
          if (!parse_inner_attrs()) return false;
          while (!cur_.at_end()) {
            if (!parse_outer_attrs(nullptr)) return false;
            saw_never_ = false;
            if (!parse_pat(true)) return false;
            const bool never = saw_never_;
            bool guard = false;
            if (is_kw(Kw::If)) {
              cur_.bump();
              guard = true;
              if (!parse_expr(kAllowLet)) return false;
            }
            // An arm may lack a body: the last one, one with a guard, or one
            // whose pattern has `!` in it (`Err(!),`).
            bool block_like = false;
            if (cur_.is_op("=>")) {
              cur_.bump(2);
              if (!parse_assoc(0, kStmt, &block_like)) return false;
            } else if (!cur_.at_end() && !cur_.is_punct(',')) {
              return expected("`=>`");
            } else if (cur_.is_punct(',') && !guard && !never) {
              return fail_here("unexpected `,` in pattern");
            }
            if (cur_.is_punct(',')) {
              cur_.bump();
            } else if (!cur_.at_end() && !block_like) {
              return expected("`,` or `}`");
            }
          }
          return true;
        },
        "`}`");
  }

  // ---- Blocks and statements ------------------------------------------------

  bool parse_block_expected() {
    if (!cur_.is_group(Delimiter::Brace)) return expected("`{`");
    return parse_block();
  }

  bool parse_block() {
    return within(
        [&] {
          if (!parse_inner_attrs()) return false;
          while (!cur_.at_end()) {
            if (cur_.is_punct(';')) {
              cur_.bump();
            } else if (!parse_stmt()) {
              return false;
            }
          }
          return true;
        },
        "`}`");
  }

  bool parse_stmt() {
    if (!parse_outer_attrs(nullptr)) return false;
    if (is_kw(Kw::Let)) {
      cur_.bump();
      if (!parse_pat(false)) return false;
      if (cur_.is_single(':')) {
        cur_.bump();
        if (!parse_type(true)) return false;
      }
      if (cur_.is_single('=')) {
        cur_.bump();
        if (!parse_expr()) return false;
        if (is_kw(Kw::Else)) {
          cur_.bump();
          if (!parse_block_expected()) return false;
        }
      }
      return expect_punct(';', "`;`");
    }
    if (is_item_start(ItemCtx::Block)) return parse_item(ItemCtx::Block);
    bool block_like = false;
    if (!parse_assoc(0, kStmt, &block_like)) return false;
    if (cur_.is_punct(';')) {
      cur_.bump();
      return true;
    }
    if (cur_.at_end() || block_like) return true;
    return expected("`;` or `}`");
  }

  // ---- Patterns -------------------------------------------------------------

  // A pattern; `top_alt` allows `A | B` (and a leading `|`).
  bool parse_pat(bool top_alt) {
    if (top_alt && cur_.is_single('|')) cur_.bump();
    if (!parse_pat_single()) return false;
    while (top_alt && cur_.is_single('|')) {
      cur_.bump();
      if (!parse_pat_single()) return false;
    }
    return true;
  }

  bool parse_pat_single() {
    Deeper d(*this);
    if (!d.ok()) return false;
    const Token* t = cur_.peek();
    if (t == nullptr) return expected("pattern");
    switch (t->kind) {
      case TokenKind::Literal:
        cur_.bump();
        return parse_range_pat_tail();
      case TokenKind::Group:
        if (t->is_group(Delimiter::Parenthesis)) return parse_pat_list("`,` or `)`");
        if (t->is_group(Delimiter::Bracket)) return parse_pat_list("`,` or `]`");
        return expected("pattern");
      case TokenKind::Punct:
        if (cur_.is_single('-')) {
          cur_.bump();
          if (!cur_.is_literal()) return expected("literal");
          cur_.bump();
          return parse_range_pat_tail();
        }
        if (cur_.is_single('&') || cur_.is_op("&&")) {
          cur_.bump();
          if (cur_.is_punct('&')) return parse_pat_single();
          if (is_kw(Kw::Mut)) cur_.bump();
          return parse_pat_single();
        }
        if (cur_.is_single('!')) {
          // A never pattern.
          cur_.bump();
          saw_never_ = true;
          return true;
        }
        if (cur_.is_op("..=")) {
          cur_.bump(3);
          return parse_range_pat_end();
        }
        if (cur_.is_op("..")) {
          cur_.bump(2);
          return can_begin_range_pat_end() ? parse_range_pat_end() : true;
        }
        if (cur_.is_op("::") || cur_.is_single('<') || cur_.is_op("<<")) return parse_path_pat();
        return expected("pattern");
      case TokenKind::Ident:
        break;
    }
    switch (kw()) {
      case Kw::Underscore:
        cur_.bump();
        return true;
      case Kw::True:
      case Kw::False:
        cur_.bump();
        return parse_range_pat_tail();
      case Kw::Ref:
      case Kw::Mut:
        if (is_kw(Kw::Ref)) cur_.bump();
        if (is_kw(Kw::Mut)) cur_.bump();
        if (!expect_name()) return false;
        return parse_binding_tail();
      case Kw::Box:
        cur_.bump();
        return parse_pat_single();
      default:
        break;
    }
    if (is_name() && !cur_.is_op("::", 1) && !is_delimited(1) && !cur_.is_single('!', 1) &&
        !cur_.is_op("..", 1) && !cur_.is_op("..=", 1) && !cur_.is_op("...", 1)) {
      cur_.bump();
      return parse_binding_tail();
    }
    if (!is_path_segment()) return expected("pattern");
    return parse_path_pat();
  }

  bool parse_binding_tail() {
    if (!cur_.is_single('@')) return true;
    cur_.bump();
    return parse_pat_single();
  }

  bool parse_pat_list(const char* what) {
    const char* closer = cur_.is_group(Delimiter::Bracket) ? "`]`" : "`)`";
    return within([&] { return comma_list([&] { return parse_pat(true); }, what); }, closer);
  }

  bool parse_path_pat() {
    if (!parse_path(PathStyle::Expr)) return false;
    if (cur_.is_single('!') && is_delimited(1)) {
      cur_.bump(2);
      return true;
    }
    if (cur_.is_group(Delimiter::Parenthesis)) return parse_pat_list("`,` or `)`");
    if (cur_.is_group(Delimiter::Brace)) return parse_struct_pat();
    return parse_range_pat_tail();
  }

  bool parse_struct_pat() {
    return within(
        [&] {
          while (!cur_.at_end()) {
            if (!parse_outer_attrs(nullptr)) return false;
            if (cur_.is_op("..")) {
              cur_.bump(2);
            } else {
              if (is_kw(Kw::Box)) cur_.bump();
              const bool index_name = cur_.is_literal() && cur_.peek()->lit_kind() == LitKind::Integer;
              if ((is_name() || index_name) && cur_.is_single(':', 1)) {
                cur_.bump(2);
                if (!parse_pat(true)) return false;
              } else {
                if (is_kw(Kw::Ref)) cur_.bump();
                if (is_kw(Kw::Mut)) cur_.bump();
                if (!expect_name()) return false;
              }
            }
            if (cur_.at_end()) break;
            if (!cur_.is_punct(',')) return expected("`,` or `}`");
            cur_.bump();
          }
          return true;
        },
        "`}`");
  }

  // After a literal or path: `..=` / `...` / `..` and the range's end.
  bool parse_range_pat_tail() {
    if (cur_.is_op("..=") || cur_.is_op("...")) {
      cur_.bump(3);
      return parse_range_pat_end();
    }
    if (cur_.is_op("..")) {
      cur_.bump(2);
      if (can_begin_range_pat_end()) return parse_range_pat_end();
    }
    return true;
  }

  bool can_begin_range_pat_end() const {
    return cur_.is_literal() || cur_.is_single('-') || is_kw(Kw::True) || is_kw(Kw::False) || is_path_start();
  }

  bool parse_range_pat_end() {
    if (cur_.is_single('-')) cur_.bump();
    if (cur_.is_literal() || is_kw(Kw::True) || is_kw(Kw::False)) {
      cur_.bump();
      return true;
    }
    if (!is_path_start()) return expected("range pattern end");
    return parse_path(PathStyle::Expr);
  }

  // ---- Items inside blocks ----------------------------------------------------

  // Whether the statement at the cursor is an item rather than an expression.
  bool is_item_start(ItemCtx ctx) const {
    switch (kw()) {
      case Kw::Pub: case Kw::Fn: case Kw::Use: case Kw::Mod: case Kw::Struct: case Kw::Enum:
      case Kw::Trait: case Kw::Impl: case Kw::Type: case Kw::Extern:
        return true;
      case Kw::Static:
        return !cur_.is_punct('|', 1) && !is_kw(Kw::Move, 1) && !is_kw(Kw::Async, 1);
      case Kw::Const:
        return is_fn_qualifier(1) || is_kw(Kw::Fn, 1) || is_kw(Kw::Underscore, 1) || is_kw(Kw::Trait, 1) ||
               is_kw(Kw::Impl, 1) || (is_name(1) && !is_kw(Kw::Async, 1));
      case Kw::Unsafe: {
        Kw n = kw(1);
        return n == Kw::Fn || n == Kw::Impl || n == Kw::Trait || n == Kw::Extern || n == Kw::Auto ||
               n == Kw::Mod;
      }
      case Kw::Async:
        return is_kw(Kw::Fn, 1) || is_kw(Kw::Unsafe, 1) || is_kw(Kw::Extern, 1) || is_kw(Kw::Safe, 1) ||
               (is_kw(Kw::Gen, 1) && !cur_.is_group(Delimiter::Brace, 2) && !is_kw(Kw::Move, 2));
      case Kw::Gen:
        return is_kw(Kw::Fn, 1) || is_kw(Kw::Unsafe, 1);
      case Kw::Safe:
        return ctx == ItemCtx::Extern && (is_kw(Kw::Fn, 1) || is_kw(Kw::Static, 1));
      case Kw::Union:
        return is_name(1);
      case Kw::Auto:
        return is_kw(Kw::Trait, 1);
      case Kw::MacroRules:
        return cur_.is_single('!', 1) && is_name(2);
      case Kw::Macro:
        return is_name(1);
      case Kw::Default:
        return (ctx == ItemCtx::Impl || ctx == ItemCtx::Trait || ctx == ItemCtx::Mod) &&
               (is_fn_qualifier(1) || is_kw(Kw::Fn, 1) || is_kw(Kw::Type, 1) || is_kw(Kw::Impl, 1));
      default:
        return false;
    }
  }

  bool is_fn_qualifier(unsigned k) const {
    Kw w = kw(k);
    return w == Kw::Const || w == Kw::Async || w == Kw::Unsafe || w == Kw::Safe || w == Kw::Extern ||
           (w == Kw::Gen && (is_kw(Kw::Fn, k + 1) || is_kw(Kw::Unsafe, k + 1)));
  }

  // One item after its outer attributes: functions, constants, statics, type
  // aliases, modules, traits, impls, use declarations, extern crates and
  // blocks, macro definitions and calls, and nested type definitions.
  bool parse_item(ItemCtx ctx) {
    Deeper d(*this);
    if (!d.ok()) return false;
    if (!parse_vis(false)) return false;
    if (is_kw(Kw::Default) && is_item_start(ItemCtx::Impl) && ctx != ItemCtx::Block) cur_.bump();
    switch (kw()) {
      case Kw::Use:
        cur_.bump();
        return parse_use_tree() && expect_punct(';', "`;`");
      case Kw::Struct:
      case Kw::Enum:
      case Kw::Union: {
        if (kw() == Kw::Union && !is_name(1)) break;
        DeriveItem nested;
        return parse_adt(nested);
      }
      case Kw::Type:
        cur_.bump();
        if (!expect_name()) return false;
        if (cur_.is_punct('<') && !parse_generic_params()) return false;
        if (cur_.is_single(':')) {
          cur_.bump();
          if (!parse_bounds(true)) return false;
        }
        if (!parse_opt_where_clause()) return false;
        if (cur_.is_single('=')) {
          cur_.bump();
          if (!parse_type(true) || !parse_opt_where_clause()) return false;
        }
        return expect_punct(';', "`;`");
      case Kw::Mod:
        cur_.bump();
        return parse_mod_rest();
      case Kw::MacroRules:
        if (!cur_.is_single('!', 1)) break;
        cur_.bump(2);
        if (!expect_name()) return false;
        return parse_macro_body_and_semi();
      case Kw::Macro:
        cur_.bump();
        if (!expect_name()) return false;
        if (cur_.is_group(Delimiter::Parenthesis)) cur_.bump();
        if (!cur_.is_group(Delimiter::Brace)) return expected("`{`");
        cur_.bump();
        return true;
      case Kw::Static:
        return parse_static();
      case Kw::Const:
        if (!is_fn_qualifier(1) && !is_kw(Kw::Fn, 1) && !is_kw(Kw::Trait, 1) && !is_kw(Kw::Impl, 1)) {
          return parse_const_item();
        }
        break;
      case Kw::Extern:
        if (is_kw(Kw::Crate, 1)) {
          cur_.bump(2);
          if (!is_name() && !is_kw(Kw::SelfValue)) return expected("identifier");
          cur_.bump();
          if (is_kw(Kw::As)) {
            cur_.bump();
            if (!expect_name_or_underscore()) return false;
          }
          return expect_punct(';', "`;`");
        }
        break;
      default:
        break;
    }
    // What remains begins with qualifiers, each at most once and in this
    // order: `const`, `async`, `gen`, `unsafe` or `safe`, `auto`, `extern`.
    int last_rank = -1;
    while (true) {
      int rank = -1;
      switch (kw()) {
        case Kw::Const: rank = 0; break;
        case Kw::Async: rank = 1; break;
        case Kw::Gen: rank = is_fn_qualifier(0) ? 2 : -1; break;
        case Kw::Unsafe: case Kw::Safe: rank = 3; break;
        case Kw::Auto: rank = 4; break;
        case Kw::Extern: rank = 5; break;
        default: break;
      }
      if (rank < 0) break;
      if (rank <= last_rank) return expected("`fn`");
      last_rank = rank;
      cur_.bump();
      if (rank == 5) {
        if (is_str_literal()) cur_.bump();
        if (cur_.is_group(Delimiter::Brace)) return parse_item_list(ItemCtx::Extern);
      }
    }
    switch (kw()) {
      case Kw::Fn:
        return parse_fn(ctx);
      case Kw::Trait:
        return parse_trait();
      case Kw::Impl:
        return parse_impl();
      case Kw::Static:
        return parse_static();
      case Kw::Mod:
        cur_.bump();
        return parse_mod_rest();
      default:
        break;
    }
    if (ctx != ItemCtx::Block && is_path_start() && !cur_.is_punct('<')) {
      if (!parse_path(PathStyle::Mod)) return false;
      if (!cur_.is_single('!') || !is_delimited(1)) return expected("`!`");
      cur_.bump();
      return parse_macro_body_and_semi();
    }
    return expected("item");
  }

  bool parse_macro_body_and_semi() {
    if (!is_delimited()) return expected("one of `(`, `[`, `{`");
    const bool braced = cur_.is_group(Delimiter::Brace);
    cur_.bump();
    return braced || expect_punct(';', "`;`");
  }

  bool parse_mod_rest() {
    if (!expect_name()) return false;
    if (cur_.is_punct(';')) {
      cur_.bump();
      return true;
    }
    if (!cur_.is_group(Delimiter::Brace)) return expected("`;` or `{`");
    return parse_item_list(ItemCtx::Mod);
  }

  // A brace group of items with inner attributes first.
  bool parse_item_list(ItemCtx ctx) {
    if (!cur_.is_group(Delimiter::Brace)) return expected("`{`");
    return within(
        [&] {
          if (!parse_inner_attrs()) return false;
          while (!cur_.at_end()) {
            if (!parse_outer_attrs(nullptr)) return false;
            if (!parse_item(ctx)) return false;
          }
          return true;
        },
        "`}`");
  }

  bool parse_static() {
    cur_.bump();  // `static`
    if (is_kw(Kw::Mut)) cur_.bump();
    if (!expect_name() || !expect_punct(':', "`:`") || !parse_type(true)) return false;
    if (cur_.is_single('=')) {
      cur_.bump();
      if (!parse_expr()) return false;
    }
    return expect_punct(';', "`;`");
  }

  bool parse_const_item() {
    cur_.bump();  // `const`
    if (!expect_name_or_underscore()) return false;
    if (cur_.is_punct('<') && !parse_generic_params()) return false;
    if (!expect_punct(':', "`:`") || !parse_type(true)) return false;
    if (cur_.is_single('=')) {
      cur_.bump();
      if (!parse_expr()) return false;
    }
    return parse_opt_where_clause() && expect_punct(';', "`;`");
  }

  bool parse_fn(ItemCtx ctx) {
    cur_.bump();  // `fn`
    if (!expect_name()) return false;
    if (cur_.is_punct('<') && !parse_generic_params()) return false;
    if (!cur_.is_group(Delimiter::Parenthesis)) return expected("`(`");
    const bool optional_names = ctx == ItemCtx::Trait;
    bool ok = within(
        [&] { return comma_list([&] { return parse_fn_param(optional_names); }, "`,` or `)`"); }, "`)`");
    if (!ok) return false;
    if (cur_.is_op("->")) {
      cur_.bump(2);
      if (!parse_type(true)) return false;
    }
    if (!parse_opt_where_clause()) return false;
    if (cur_.is_punct(';')) {
      cur_.bump();
      return true;
    }
    if (!cur_.is_group(Delimiter::Brace)) return expected("`;` or `{`");
    return parse_block();
  }

  bool parse_trait() {
    cur_.bump();  // `trait`
    if (!expect_name()) return false;
    if (cur_.is_punct('<') && !parse_generic_params()) return false;
    if (cur_.is_single('=')) {
      // A trait alias.
      cur_.bump();
      return parse_bounds(true) && parse_opt_where_clause() && expect_punct(';', "`;`");
    }
    if (cur_.is_single(':')) {
      cur_.bump();
      if (!parse_bounds(true)) return false;
    }
    return parse_opt_where_clause() && parse_item_list(ItemCtx::Trait);
  }

  bool parse_impl() {
    cur_.bump();  // `impl`
    if (cur_.is_punct('<') && impl_has_generics()) {
      if (!parse_generic_params()) return false;
    }
    if (is_kw(Kw::Const)) cur_.bump();
    if (cur_.is_single('!') && !is_delimited(1)) cur_.bump();
    if (!parse_type(true)) return false;
    if (is_kw(Kw::For)) {
      cur_.bump();
      if (!parse_type(true)) return false;
    }
    return parse_opt_where_clause() && parse_item_list(ItemCtx::Impl);
  }

  // `impl<` opens generic parameters unless it begins a qualified path type.
  bool impl_has_generics() const {
    if (cur_.is_punct('>', 1) || cur_.is_punct('#', 1) || cur_.is_lifetime(1)) return true;
    if (is_kw(Kw::Const, 1) && is_name(2)) return true;
    if (!is_name(1)) return false;
    return cur_.is_punct('>', 2) || cur_.is_punct(',', 2) || cur_.is_single(':', 2) || cur_.is_single('=', 2);
  }

  bool parse_use_tree() {
    Deeper d(*this);
    if (!d.ok()) return false;
    if (cur_.is_op("::") && (cur_.is_punct('*', 2) || cur_.is_group(Delimiter::Brace, 2))) cur_.bump(2);
    if (cur_.is_punct('*')) {
      cur_.bump();
      return true;
    }
    if (cur_.is_group(Delimiter::Brace)) return parse_use_group();
    if (cur_.is_op("::")) cur_.bump(2);
    while (true) {
      if (!is_path_segment()) return expected("identifier");
      cur_.bump();
      if (!cur_.is_op("::")) break;
      cur_.bump(2);
      if (cur_.is_punct('*')) {
        cur_.bump();
        return true;
      }
      if (cur_.is_group(Delimiter::Brace)) return parse_use_group();
    }
    if (is_kw(Kw::As)) {
      cur_.bump();
      return expect_name_or_underscore();
    }
    return true;
  }

  bool parse_use_group() {
    return within([&] { return comma_list([&] { return parse_use_tree(); }, "`,` or `}`"); }, "`}`");
  }

  // ---- Type definitions -------------------------------------------------------

  // From the keyword to the end of the body.
  bool parse_adt(DeriveItem& item) {
    const Kw w = kw();
    if (w == Kw::Struct) {
      item.kind = BodyKind::Struct;
    } else if (w == Kw::Enum) {
      item.kind = BodyKind::Enum;
    } else if (w == Kw::Union && is_name(1)) {
      item.kind = BodyKind::Union;
    } else {
      return expected("one of `struct`, `enum`, `union`");
    }
    item.keyword = cur_.index();
    cur_.bump();
    if (!is_name()) return expected("identifier");
    item.name = cur_.index();
    cur_.bump();
    if (cur_.is_punct('<')) {
      uint32_t start = cur_.pos();
      if (!parse_generic_params()) return false;
      item.generics = component(start);
    }
    if (item.kind == BodyKind::Struct && cur_.is_group(Delimiter::Parenthesis)) {
      if (!parse_fields(item.fields, FieldsKind::Unnamed)) return false;
      if (is_kw(Kw::Where) && !parse_where_clause(item.where_clause)) return false;
      return expect_punct(';', "`;`");
    }
    if (is_kw(Kw::Where) && !parse_where_clause(item.where_clause)) return false;
    if (item.kind == BodyKind::Struct && cur_.is_punct(';')) {
      cur_.bump();
      item.fields.kind = FieldsKind::Unit;
      return true;
    }
    if (!cur_.is_group(Delimiter::Brace)) {
      if (item.kind != BodyKind::Struct) return expected(item.where_clause.empty() ? "`where` or `{`" : "`{`");
      if (!item.where_clause.empty()) return expected("`{` or `;`");
      return expected(item.generics.empty() ? "one of `<`, `where`, `{`, `(`, `;`" : "one of `where`, `{`, `(`, `;`");
    }
    if (item.kind == BodyKind::Enum) return parse_variants(item.variants);
    return parse_fields(item.fields, FieldsKind::Named);
  }

  // A brace group of named fields or a parenthesis group of unnamed ones.
  bool parse_fields(Fields& fields, FieldsKind kind) {
    fields.kind = kind;
    fields.group = cur_.index();
    const bool named = kind == FieldsKind::Named;
    return within(
        [&] {
          while (!cur_.at_end()) {
            Field field;
            if (!parse_outer_attrs(&field.attrs)) return false;
            uint32_t start = cur_.pos();
            if (!parse_vis(!named)) return false;
            field.vis = component(start);
            if (named && is_kw(Kw::Unsafe) && !cur_.is_single(':', 1)) cur_.bump();  // an unsafe field
            if (named) {
              if (!is_name()) return expected("identifier");
              field.name = cur_.index();
              cur_.bump();
              if (!expect_punct(':', "`:`")) return false;
            }
            start = cur_.pos();
            if (!parse_type(true)) return false;
            field.ty = component(start);
            if (cur_.is_single('=')) {
              // A default field value.
              cur_.bump();
              if (!parse_expr()) return false;
            }
            fields.fields.push_back(std::move(field));
            if (cur_.at_end()) break;
            if (!cur_.is_punct(',')) return expected(named ? "`,` or `}`" : "`,` or `)`");
            cur_.bump();
          }
          return true;
        },
        named ? "`}`" : "`)`");
  }

  bool parse_variants(std::vector<Variant>& variants) {
    return within(
        [&] {
          while (!cur_.at_end()) {
            Variant variant;
            if (!parse_outer_attrs(&variant.attrs) || !parse_vis(false)) return false;
            if (!is_name()) return expected("identifier");
            variant.name = cur_.index();
            cur_.bump();
            if (cur_.is_group(Delimiter::Brace)) {
              if (!parse_fields(variant.fields, FieldsKind::Named)) return false;
            } else if (cur_.is_group(Delimiter::Parenthesis)) {
              if (!parse_fields(variant.fields, FieldsKind::Unnamed)) return false;
            }
            if (cur_.is_single('=')) {
              cur_.bump();
              uint32_t start = cur_.pos();
              if (!parse_expr()) return false;
              variant.discriminant = component(start);
            }
            variants.push_back(std::move(variant));
            if (cur_.at_end()) break;
            if (!cur_.is_punct(',')) return expected("`,` or `}`");
            cur_.bump();
          }
          return true;
        },
        "`}`");
  }

  const TokenSeq& seq_;
  TokenRange range_;
  Cursor cur_;
  std::vector<uint8_t> kw_;    // the keyword of each identifier token, by index
  std::vector<uint8_t> memo_;  // fragment attempts per invisible group, by index
  unsigned max_depth_;
  unsigned depth_ = 0;
  bool failed_ = false;
  bool fatal_ = false;      // a depth error: no attempt may swallow it
  bool too_deep_ = false;   // the error is the depth limit's
  bool saw_never_ = false;  // a never pattern `!` was read since the last reset
  ExpansionError error_;
};

// The entry of the thread that runs a Task.
#if defined(_WIN32)
template <class Task>
unsigned __stdcall run_task(void* task) {
  static_cast<Task*>(task)->run();
  return 0;
}
#else
template <class Task>
void* run_task(void* task) {
  static_cast<Task*>(task)->run();
  return nullptr;
}
#endif

// Runs `parse` on a new thread with a stack of kParseStackBytes and waits for
// it. Whatever it throws is thrown again here; a thread that cannot be had is
// an allocation failure.
template <class F>
ParseResult on_parse_stack(F& parse) {
  struct Task {
    F& parse;
    ParseResult result;
    std::exception_ptr thrown;
    void run() noexcept {
      try {
        result = parse();
      } catch (...) {
        thrown = std::current_exception();
      }
    }
  } task{parse, {}, nullptr};
#if defined(_WIN32)
  const uintptr_t handle = _beginthreadex(nullptr, static_cast<unsigned>(kParseStackBytes), run_task<Task>, &task,
                                          STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (handle == 0) throw std::bad_alloc();
  WaitForSingleObject(reinterpret_cast<HANDLE>(handle), INFINITE);
  CloseHandle(reinterpret_cast<HANDLE>(handle));
#else
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) throw std::bad_alloc();
  pthread_t thread;
  const bool started = pthread_attr_setstacksize(&attr, kParseStackBytes) == 0 &&
                       pthread_create(&thread, &attr, run_task<Task>, &task) == 0;
  pthread_attr_destroy(&attr);
  if (!started) throw std::bad_alloc();
  pthread_join(thread, nullptr);
#endif
  if (task.thrown) std::rethrow_exception(task.thrown);
  return std::move(task.result);
}

}  // namespace

ParseResult parse_derive_item_on_this_stack(const TokenSeq& input, TokenRange range, unsigned max_depth) {
  return Parser(input, range, max_depth).run();
}

ParseResult parse_derive_item(const TokenSeq& input, TokenRange range) {
  ParseResult shallow = parse_derive_item_on_this_stack(input, range, kInPlaceParseDepth);
  if (!shallow.too_deep) return shallow;
  const auto deep = [&] { return parse_derive_item_on_this_stack(input, range, kMaxParseDepth); };
  return on_parse_stack(deep);
}

}  // namespace vexo
