// Types, function pointer types and function parameters.
#include "engine/syntax/parse/context.h"

namespace vexo::parse {

bool Parser::parse_type(bool allow_plus) {
  Deeper d(*this);
  return d.ok() && parse_type_at_this_level(allow_plus);
}

// A type that takes no level of its own: a generic argument, whose list
// counted one.
bool Parser::parse_type_at_this_level(bool allow_plus) {
  const uint32_t start = cur_.index();
  if (!parse_type_form(allow_plus)) return false;
  // Path types and bounds take a `+` that may follow them; after any other
  // form it is misplaced (`&'a Trait + Send`).
  if (allow_plus && cur_.is_punct('+')) return fail(seq_[start].span, kPlusAfterNonPath);
  return true;
}

bool Parser::parse_type_form(bool allow_plus) {
  bool whole;
  if (!fragment(true, whole)) return false;
  if (whole) return finish_path_type(allow_plus, false);
  const Token* t = cur_.peek();
  if (t == nullptr) return expected(Construct::Type);
  switch (t->kind) {
    case TokenKind::Literal:
      return expected(Construct::Type);
    case TokenKind::Group:
      if (t->is_group(Delimiter::Parenthesis)) return parse_paren_type(allow_plus);
      if (t->is_group(Delimiter::Bracket)) {
        return within([&] {
          if (!parse_type(true)) return false;
          Lookahead length(*this);
          if (length.punct(';')) {
            cur_.bump();
            if (!parse_expr()) return false;
          }
          return length.end() || length.error();
        });
      }
      return expected(Construct::Type);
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
      if (!is_kw(Kw::Fn, 1) && !is_kw(Kw::Extern, 1)) return expected(Construct::Type);
      return parse_fn_ptr();
    case Kw::For:
      if (!cur_.is_punct('<', 1)) return expected(Construct::Type);
      cur_.bump();
      if (!parse_generic_params()) return false;
      if (is_kw(Kw::Fn) || is_kw(Kw::Unsafe) || is_kw(Kw::Extern)) return parse_fn_ptr();
      if (!parse_trait_bound_after_binder(true)) return false;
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
      // `async Fn()` or `async ::X` as a bare trait object; otherwise a 2015
      // identifier.
      if (is_path_segment(1) || cur_.is_op("::", 1)) return parse_bounds_nonempty(allow_plus);
      break;
    default:
      break;
  }
  if (!is_path_segment()) return expected(Construct::Type);
  if (!parse_path(PathStyle::Type)) return false;
  return finish_path_type(allow_plus);
}

// After a path in type position: a macro call, or the first bound of a bare
// trait object.
bool Parser::finish_path_type(bool allow_plus, bool macro_allowed) {
  if (macro_allowed && cur_.is_single('!') && is_delimited(1)) {
    cur_.bump(2);
    return true;
  }
  return finish_bounds(allow_plus);
}

bool Parser::finish_bounds(bool allow_plus) {
  if (!allow_plus || !cur_.is_punct('+')) return true;
  cur_.bump();
  return parse_bounds(true);
}

// From 2018 `dyn` always starts a trait object, whose bounds may be missing
// at parse time (`Box<dyn>`). In 2015 it does where a bound of that edition
// follows, and is a path segment elsewhere (`dyn::Foo`, `dyn<T>`, `dyn!()`,
// `Box<dyn>`); the plug-in reads it the same way, but takes any bound.
bool Parser::dyn_is_keyword() const {
  if (from_2018()) return true;
  if (cur_.is_op("::", 1) || cur_.is_punct('<', 1)) return false;
  if (edition_ == Edition::E2015) {
    return cur_.is_lifetime(1) || cur_.is_punct('?', 1) || is_kw(Kw::For, 1) ||
           cur_.is_group(Delimiter::Parenthesis, 1) || is_path_segment(1);
  }
  return can_begin_bound(1) && !(cur_.is_single('!', 1) && is_delimited(2));
}

bool Parser::parse_paren_type(bool allow_plus) {
  unsigned count = 0;
  bool trailing = false;
  bool ok = within([&] {
    while (!cur_.at_end()) {
      if (!parse_type(true)) return false;
      ++count;
      trailing = false;
      Lookahead next(*this);
      if (next.punct(',')) {
        cur_.bump();
        trailing = true;
      } else if (!next.end()) {
        return next.error();
      }
    }
    return true;
  });
  if (!ok) return false;
  // `(Trait) + Send`: a parenthesized bound begins a trait object.
  if (count == 1 && !trailing) return finish_bounds(allow_plus);
  return true;
}

bool Parser::parse_punct_type(bool allow_plus) {
  const unsigned glued = cur_.glued_length();
  switch (cur_.peek()->punct()) {
    case '!':
      if (glued != 1) break;
      cur_.bump();
      return true;
    case '*':
      if (glued != 1) break;
      if (!is_kw(Kw::Const, 1) && !is_kw(Kw::Mut, 1)) return fail_here(kRawPointerWithoutMutability);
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
      if (cur_.is_lifetime() && !bump_lifetime()) return false;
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
      if (!cur_.is_punct('+', 2)) return fail_here(kLifetimeWithoutPlus);
      return parse_bounds_nonempty(allow_plus);
    case '?':
    case '~':
      return parse_bounds_nonempty(allow_plus);
    default:
      break;
  }
  return expected(Construct::Type);
}

// `for<'a>`? `unsafe`? (`extern` "abi"?)? `fn(params) -> Ret`.
bool Parser::parse_fn_ptr() {
  if (is_kw(Kw::Unsafe)) cur_.bump();
  if (is_kw(Kw::Extern)) {
    cur_.bump();
    if (is_str_literal()) cur_.bump();
  }
  if (!is_kw(Kw::Fn)) return expected(Alt::keyword(Kw::Fn));
  cur_.bump();
  if (!cur_.is_group(Delimiter::Parenthesis)) return expected(Alt::open(Delimiter::Parenthesis));
  bool ok = within([&] { return comma_list([&] { return parse_fn_param(true); }); });
  if (!ok) return false;
  if (cur_.is_op("->")) {
    cur_.bump(2);
    return parse_type(false);
  }
  return true;
}

// A parameter whose name may be left out: `name: T`, `_: T`, or `T`.
bool Parser::is_named_param() const {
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
bool Parser::parse_fn_param(bool optional_name) {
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
  if (!parse_pat(false) || !expect_punct(':')) return false;
  if (cur_.is_op("...")) {
    cur_.bump(3);
    return true;
  }
  return parse_type(true);
}

// The tokens of `self`, `mut self`, `&self` or `&'a mut self` at the cursor
// (a type may follow the first two), or 0 for another parameter.
unsigned Parser::self_param_length() const {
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

}  // namespace vexo::parse
