// Paths and the generic arguments of their segments.
#include "engine/syntax/parse/context.h"

namespace vexo::parse {

// A path, also a qualified one `<T as Trait>::Item`, with the generic
// arguments its style allows.
bool Parser::parse_path(PathStyle style) {
  if (cur_.is_punct('<')) {
    if (!parse_qself()) return false;
  } else if (cur_.is_op("::")) {
    cur_.bump(2);
  }
  while (true) {
    if (!is_path_segment()) return expected(Construct::Identifier);
    cur_.bump();
    if (!parse_segment_args(style)) return false;
    if (!cur_.is_op("::")) return true;
    if (!is_path_segment(2)) {
      cur_.bump(2);
      return expected(Construct::Identifier);
    }
    cur_.bump(2);
  }
}

// `<Type as Trait>::`, leaving the cursor at the first segment after it.
bool Parser::parse_qself() {
  cur_.bump();  // `<`
  if (!parse_type(true)) return false;
  if (is_kw(Kw::As)) {
    cur_.bump();
    if (!parse_path(PathStyle::Type)) return false;
  }
  return expect_punct('>') && expect_op("::");
}

// The generic arguments after one path segment.
bool Parser::parse_segment_args(PathStyle style) {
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
  bool ok = within([&] {
    return comma_list([&] {
      if (!cur_.is_op("..")) return parse_type(true);
      cur_.bump(2);
      return true;
    });
  });
  if (!ok) return false;
  if (!cur_.is_op("->")) return true;
  cur_.bump(2);
  return parse_type(false);
}

// `<...>` of arguments: lifetimes, types, const arguments, and associated
// item constraints `Item = T`, `Item: Bound`, `Item<'a> = T`.
bool Parser::parse_generic_args() {
  Deeper d(*this);
  if (!d.ok()) return false;
  cur_.bump();  // `<`
  return angle_list([&] { return parse_generic_arg(); });
}

bool Parser::starts_const_arg() const {
  return cur_.is_group(Delimiter::Brace) || cur_.is_literal() || cur_.is_single('-') || is_kw(Kw::True) ||
         is_kw(Kw::False);
}

bool Parser::parse_const_arg() {
  if (cur_.is_group(Delimiter::Brace)) return parse_block();
  if (cur_.is_single('-')) {
    cur_.bump();
    if (!cur_.is_literal()) return expected(Construct::Literal);
  }
  cur_.bump();
  return true;
}

bool Parser::parse_generic_arg() {
  if (cur_.is_lifetime() && !cur_.is_punct('+', 2)) return bump_lifetime();
  if (starts_const_arg()) return parse_const_arg();
  // An argument begins with what begins a type, which `async` does not.
  if (from_2018() && is_kw(Kw::Async)) return expected(Construct::Type);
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
      if (!is_path_segment()) return expected(Construct::Identifier);
      cur_.bump();
      if (!parse_segment_args(PathStyle::Type)) return false;
    }
    return finish_path_type(true);
  }
  return parse_type_at_this_level(true);
}

// After an associated item's name: `= Type`, `= const`, or `: Bounds`.
bool Parser::parse_constraint_rest() {
  if (cur_.is_single(':')) {
    cur_.bump();
    return parse_bounds(true);
  }
  cur_.bump();  // `=`
  if (from_2018() && is_kw(Kw::Async)) return expected(Construct::Type);
  return starts_const_arg() ? parse_const_arg() : parse_type_at_this_level(true);
}

}  // namespace vexo::parse
