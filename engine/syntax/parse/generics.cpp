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
      bump_lifetime();
      recorded.name = component(start);
      if (cur_.is_single(':')) {
        cur_.bump();
        parse_lifetime_bounds();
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

void Parser::parse_lifetime_bounds() {
  while (cur_.is_lifetime()) {
    bump_lifetime();
    if (!cur_.is_punct('+')) break;
    cur_.bump();
  }
}

// A const parameter's default: a block, a literal maybe negated, or one
// identifier; anything longer needs braces.
bool Parser::parse_const_default() {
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
  return w == Kw::For || w == Kw::Const || w == Kw::Use;
}

bool Parser::is_const_modifier_group(unsigned k) const {
  if (!cur_.is_group(Delimiter::Bracket, k)) return false;
  Cursor in = cur_.inside(cur_.index(k));
  uint32_t i = in.index();
  return i < in.end() && kw_at(i) == Kw::Const && in.index(1) >= in.end();
}

// `Bound + Bound + ...`, possibly empty, a trailing `+` allowed.
bool Parser::parse_bounds(bool allow_plus) {
  while (can_begin_bound()) {
    if (!parse_bound()) return false;
    if (!allow_plus || !cur_.is_punct('+')) break;
    cur_.bump();
  }
  return true;
}

bool Parser::parse_bounds_nonempty(bool allow_plus) {
  if (!can_begin_bound()) return expected(Construct::TraitBound);
  return parse_bounds(allow_plus);
}

bool Parser::parse_bound() {
  if (cur_.is_lifetime()) {
    bump_lifetime();
    return true;
  }
  if (is_kw(Kw::Use) && cur_.is_punct('<', 1)) {
    // `use<'a, T, Self>`: the captured parameters.
    cur_.bump(2);
    return angle_list([&] {
      Lookahead param(*this);
      if (param.lifetime()) {
        bump_lifetime();
        return true;
      }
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

// `for<'a>`? modifiers (`~const`, `[const]`, `const`, `async`, `?`, `!`) and a
// trait path.
bool Parser::parse_trait_bound() {
  if (is_kw(Kw::For) && cur_.is_punct('<', 1)) {
    cur_.bump();
    if (!parse_generic_params()) return false;
  }
  return parse_trait_bound_after_binder();
}

bool Parser::parse_trait_bound_after_binder() {
  if (cur_.is_punct('~') && is_kw(Kw::Const, 1)) {
    cur_.bump(2);
  } else if (is_const_modifier_group(0)) {
    cur_.bump();
  } else if (is_kw(Kw::Const)) {
    cur_.bump();
  }
  if (is_kw(Kw::Async) && (is_path_segment(1) || cur_.is_op("::", 1) || cur_.is_punct('?', 1))) cur_.bump();
  if (cur_.is_punct('?') || cur_.is_single('!')) cur_.bump();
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
      bump_lifetime();
      if (!expect_punct(':')) return false;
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
        return expected(Alt::punct(':'));
      }
    }
    if (!cur_.is_punct(',')) break;
    cur_.bump();
  }
  out = component(start);
  return true;
}

bool Parser::parse_opt_where_clause() {
  TokenRange unused;
  return !is_kw(Kw::Where) || parse_where_clause(unused);
}

}  // namespace vexo::parse
