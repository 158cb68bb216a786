// Generic parameters, bounds and where-clauses.
#include "engine/syntax/parse/context.h"

namespace vexo::parse {

// `<...>` of parameter declarations, also a `for<...>` binder. With `out`,
// each parameter is recorded there.
bool Parser::parse_generic_params(std::vector<GenericParam>* out) {
  Deeper d(*this);
  if (!d.ok()) return false;
  cur_.bump();  // `<`
  while (true) {
    Lookahead param(*this);
    if (param.punct('>')) break;
    if (!parse_outer_attrs(nullptr)) return false;
    GenericParam recorded;
    const uint32_t start = cur_.pos();
    if (param.lifetime()) {
      recorded.kind = GenericKind::Lifetime;
      if (!bump_lifetime()) return false;
      recorded.name = component(start);
      if (cur_.is_single(':')) {
        cur_.bump();
        if (!parse_lifetime_bounds()) return false;
      }
      recorded.decl = component(start);
    } else if (param.keyword(Kw::Const)) {
      recorded.kind = GenericKind::Const;
      cur_.bump();
      const uint32_t name = cur_.pos();
      if (!expect_name()) return false;
      recorded.name = component(name);
      if (!expect_punct(':') || !parse_type(true)) return false;
      recorded.decl = component(start);
      if (cur_.is_single('=')) {
        cur_.bump();
        if (!parse_const_default()) return false;
      }
    } else if (param.name()) {
      recorded.kind = GenericKind::Type;
      cur_.bump();
      recorded.name = component(start);
      if (cur_.is_single(':')) {
        cur_.bump();
        if (!parse_bounds(true)) return false;
      }
      recorded.decl = component(start);
      if (cur_.is_single('=')) {
        cur_.bump();
        if (!parse_type(true)) return false;
      }
    } else {
      return param.error_one_of();
    }
    if (out != nullptr) out->push_back(recorded);
    Lookahead next(*this);
    if (next.punct(',')) {
      cur_.bump();
      continue;
    }
    if (!next.punct('>')) return next.error();
  }
  cur_.bump();  // `>`
  return true;
}

bool Parser::parse_lifetime_bounds() {
  while (cur_.is_lifetime()) {
    if (!bump_lifetime()) return false;
    if (!cur_.is_punct('+')) break;
    cur_.bump();
  }
  return true;
}

// A const parameter's default: a block, a literal maybe negated, or one
// identifier; anything longer needs braces.
bool Parser::parse_const_default() {
  // Kept so that an overlong default is reported at its first token: in `= a::M` the error points
  // at `a`, not at the `::`.
  uint32_t start = cur_.index();
  if (cur_.is_group(Delimiter::Brace)) {
    if (!parse_block()) return false;
  } else if (cur_.is_literal() || is_kw(Kw::True) || is_kw(Kw::False) || is_name()) {
    cur_.bump();
  } else if (cur_.is_single('-') && cur_.is_literal(1)) {
    cur_.bump(2);
  } else {
    return expected(Construct::ConstArgument);
  }
  // Only one short form has been consumed by now, so any other token means the default goes on.
  // For `1 + 2` the cursor stands on `+` and the parse is refused.
  if (cur_.at_end() || cur_.is_punct(',') || cur_.is_punct('>')) return true;
  return fail(seq_[start].span, kConstArgumentWithoutBraces);
}

bool Parser::can_begin_bound(unsigned k) const {
  if (cur_.is_lifetime(k) || cur_.is_punct('?', k) || cur_.is_punct('~', k) || cur_.is_op("::", k) ||
      cur_.is_group(Delimiter::Parenthesis, k) || is_const_modifier_group(k) || is_path_segment(k)) {
    return true;
  }
  if (cur_.is_single('!', k)) return true;
  Kw w = kw(k);
  return w == Kw::For || w == Kw::Const || w == Kw::Use || w == Kw::Async;
}

// Where a bound may begin, the compiler also reads on into one at a token
// that begins a type and at any keyword but `where`, and fails there
// (`dyn as`, `impl * 2`).
bool Parser::reads_on_into_bound() const {
  const Token* t = cur_.peek();
  if (t == nullptr) return false;
  if (t->is_ident()) return !is_kw(Kw::Where);
  if (t->is_group(Delimiter::Parenthesis) || t->is_group(Delimiter::Bracket)) return true;
  if (t->kind != TokenKind::Punct) return false;
  switch (t->punct()) {
    case '!':
      return cur_.is_single('!');
    case '*':
      return !cur_.is_op("*=");
    case '&':
      return !cur_.is_op("&=") && !cur_.is_op("&&=");
    case '<':
      return !cur_.is_op("<=") && !cur_.is_op("<<=");
    case '?':
    case '\'':
      return true;
    case ':':
      return cur_.is_op("::");
    default:
      return false;
  }
}

bool Parser::is_const_modifier_group(unsigned k) const {
  if (!cur_.is_group(Delimiter::Bracket, k)) return false;
  Cursor in = cur_.inside(cur_.index(k));
  uint32_t i = in.index();
  return i < in.end() && kw_at(i) == Kw::Const && in.index(1) >= in.end();
}

// `Bound + Bound + ...`, possibly empty, a trailing `+` allowed. No bound
// begins with `dyn` (`&dyn A + dyn B`), in any edition.
bool Parser::parse_bounds(bool allow_plus) {
  while (true) {
    if (is_kw(Kw::Dyn)) return fail_here(kDynBound);
    if (!can_begin_bound()) return !reads_on_into_bound() || expected(Construct::TraitBound);
    if (!parse_bound()) return false;
    if (!allow_plus || !cur_.is_punct('+')) return true;
    cur_.bump();
  }
}

// For places where a bound is required; parse_bounds itself succeeds on nothing at all.
bool Parser::parse_bounds_nonempty(bool allow_plus) {
  if (!can_begin_bound()) return expected(Construct::TraitBound);
  return parse_bounds(allow_plus);
}

bool Parser::parse_bound() {
  if (cur_.is_lifetime()) return bump_lifetime();
  if (is_kw(Kw::Use) && cur_.is_punct('<', 1)) {
    // `use<'a, T, Self>`: the captured parameters.
    cur_.bump(2);
    return angle_list([&] {
      Lookahead param(*this);
      if (param.lifetime()) return bump_lifetime();
      if (param.name() || is_kw(Kw::SelfType)) {
        cur_.bump();
        return true;
      }
      return param.error();
    });
  }
  if (cur_.is_group(Delimiter::Parenthesis)) {
    return within([&] { return parse_trait_bound(); });
  }
  return parse_trait_bound();
}

// `for<'a>`? modifiers and a trait path.
bool Parser::parse_trait_bound() {
  const bool binder = is_kw(Kw::For) && cur_.is_punct('<', 1);
  if (binder) {
    cur_.bump();
    if (!parse_generic_params()) return false;
  }
  return parse_trait_bound_after_binder(binder);
}

// The modifiers in their order: a constness (`~const`, `[const]`, `const`),
// `async`, and a polarity (`?`, `!`) that goes with neither of them nor with
// a binder. From 2018 `async` is always the modifier; the plug-in takes it
// as one before a path, and as a 2015 path segment elsewhere (`T: async`).
bool Parser::parse_trait_bound_after_binder(bool binder) {
  std::string_view modifier = binder ? "`for<...>` binder" : "";
  if (cur_.is_punct('~') && is_kw(Kw::Const, 1)) {
    cur_.bump(2);
    modifier = "`~const` trait";
  } else if (is_const_modifier_group(0)) {
    cur_.bump();
    modifier = "`[const]` trait";
  } else if (is_kw(Kw::Const)) {
    cur_.bump();
    modifier = "`const` trait";
  }
  if (is_kw(Kw::Async) && (from_2018() || is_path_segment(1) || cur_.is_op("::", 1))) {
    cur_.bump();
    modifier = "`async` trait";
  }
  const bool maybe = cur_.is_punct('?');
  if (maybe || cur_.is_single('!')) {
    if (!modifier.empty()) return fail_here(maybe ? kMaybeWithModifier : kNegativeWithModifier, modifier);
    cur_.bump();
  }
  if (!is_path_segment() && !cur_.is_op("::")) return expected(Construct::TraitBound);
  return parse_path(PathStyle::Type);
}

// `where` and its predicates; the clause ends at the first token that cannot
// begin a predicate.
bool Parser::parse_where_clause(TokenRange& out) {
  uint32_t start = cur_.pos();
  cur_.bump();  // `where`
  while (true) {
    if (cur_.at_end() || cur_.is_group(Delimiter::Brace) || cur_.is_punct(';') || cur_.is_single('=')) break;
    if (!parse_outer_attrs(nullptr)) return false;
    if (cur_.is_lifetime()) {
      if (!bump_lifetime() || !expect_punct(':') || !parse_lifetime_bounds()) return false;
    } else {
      if (is_kw(Kw::For) && cur_.is_punct('<', 1)) {
        cur_.bump();
        if (!parse_generic_params()) return false;
      }
      // A predicate begins with what begins a type, which `async` does not.
      if (from_2018() && is_kw(Kw::Async)) return expected(Construct::Type);
      if (!parse_type(true)) return false;
      if (cur_.is_single(':')) {
        cur_.bump();
        if (!parse_bounds(true)) return false;
      } else if (cur_.is_single('=') || cur_.is_op("==")) {
        // An equality predicate: parsed by the compiler, refused later.
        cur_.bump(cur_.is_single('=') ? 1 : 2);
        if (!parse_type(true)) return false;
      } else {
        return expected(Alt::punct(':'));
      }
    }
    if (!cur_.is_punct(',')) break;
    cur_.bump();
  }
  out = component(start);
  return true;
}

// A missing clause counts as success. The recorded range is dropped, so this suits callers that
// only need to get past the clause.
bool Parser::parse_opt_where_clause() {
  TokenRange unused;
  return !is_kw(Kw::Where) || parse_where_clause(unused);
}

}  // namespace vexo::parse
