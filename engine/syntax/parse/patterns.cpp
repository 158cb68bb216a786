// Patterns.
#include "engine/syntax/parse/context.h"

namespace vexo::parse {

// A pattern; `top_alt` allows `A | B` (and a leading `|`).
bool Parser::parse_pat(bool top_alt) {
  // With `top_alt` false a `|` stays unread and is left to the caller. With it true, `| A | B`
  // skips the leading bar, reads `A`, then loops once for `B`.
  if (top_alt && cur_.is_single('|')) cur_.bump();
  if (!parse_pat_single()) return false;
  while (top_alt && cur_.is_single('|')) {
    cur_.bump();
    if (!parse_pat_single()) return false;
  }
  return true;
}

bool Parser::parse_pat_single() {
  // Nested patterns come back through this method, whether from a list, `&`, `box` or `@`, so a
  // single depth check here covers all of them.
  Deeper d(*this);
  if (!d.ok()) return false;
  const Token* t = cur_.peek();
  if (t == nullptr) return expected(Construct::Pattern);
  switch (t->kind) {
    case TokenKind::Literal:
      cur_.bump();
      return parse_range_pat_tail();
    case TokenKind::Group:
      if (t->is_group(Delimiter::Parenthesis) || t->is_group(Delimiter::Bracket)) return parse_pat_list();
      return expected(Construct::Pattern);
    case TokenKind::Punct:
      if (cur_.is_single('-')) {
        cur_.bump();
        if (!cur_.is_literal()) return expected(Construct::Literal);
        cur_.bump();
        return parse_range_pat_tail();
      }
      // `&&` is two tokens, and one bump takes just the first. For `&&mut y` the recursion then
      // takes the second `&`, and there the `mut` is skipped as part of the reference.
      if (cur_.is_single('&') || cur_.is_op("&&")) {
        cur_.bump();
        if (cur_.is_punct('&')) return parse_pat_single();
        if (is_kw(Kw::Mut)) cur_.bump();
        return parse_pat_single();
      }
      if (cur_.is_single('!')) {
        // A never pattern.
        cur_.bump();
        // Kept on the parser, since the pattern may be nested: after `Err(!)` the outer call
        // returns just true, and the flag still tells that a `!` was met.
        saw_never_ = true;
        return true;
      }
      if (cur_.is_op("..=")) {
        cur_.bump(3);
        return parse_range_pat_end();
      }
      if (cur_.is_op("..")) {
        cur_.bump(2);
        // A lone `..` is complete, as in `[x, y @ .., z]` where a comma follows. In `..5` the
        // literal can begin an end, so it is read as a range.
        return can_begin_range_pat_end() ? parse_range_pat_end() : true;
      }
      if (cur_.is_op("::") || cur_.is_single('<') || cur_.is_op("<<")) return parse_path_pat();
      return expected(Construct::Pattern);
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
      // Both words are optional but their order is fixed: `ref mut z` passes, while `mut ref z`
      // fails at `ref`, which is not a name.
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
  // A name alone is a binding, even if it means a constant, since syntax cannot tell them apart.
  // The next token rules that out for `a::B`, `S { .. }`, `Some(_)`, `m!()` and `A..=C`, which go
  // on to the path branch.
  if (is_name() && !cur_.is_op("::", 1) && !is_delimited(1) && !cur_.is_single('!', 1) && !cur_.is_op("..", 1) &&
      !cur_.is_op("..=", 1) && !cur_.is_op("...", 1)) {
    cur_.bump();
    return parse_binding_tail();
  }
  if (!is_path_segment()) return expected(Construct::Pattern);
  return parse_path_pat();
}

bool Parser::parse_binding_tail() {
  if (!cur_.is_single('@')) return true;
  cur_.bump();
  // Takes no alternatives, so in `x @ A | B` the bar belongs to the pattern around the binding.
  return parse_pat_single();
}

// A tuple, slice or tuple-struct pattern's group at the cursor.
bool Parser::parse_pat_list() {
  return within([&] { return comma_list([&] { return parse_pat(true); }); });
}

bool Parser::parse_path_pat() {
  // Expression style leaves a `(` directly after a name unread, so the group in `Some(_)` is still
  // there for the pattern list below.
  if (!parse_path(PathStyle::Expr)) return false;
  if (cur_.is_single('!') && is_delimited(1)) {
    // A group counts as one token, so two steps pass `!` and the whole argument group without
    // parsing its contents.
    cur_.bump(2);
    return true;
  }
  if (cur_.is_group(Delimiter::Parenthesis)) return parse_pat_list();
  if (cur_.is_group(Delimiter::Brace)) return parse_struct_pat();
  return parse_range_pat_tail();
}

bool Parser::parse_struct_pat() {
  return within([&] {
    return comma_list([&] {
      if (!parse_outer_attrs(nullptr)) return false;
      if (cur_.is_op("..")) {
        cur_.bump(2);
      } else {
        if (is_kw(Kw::Box)) cur_.bump();
        // Tuple struct fields can be named by position, as in `S { 0: a }`. An index needs the `:`
        // form, because the shorthand below binds a variable and so requires a name.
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
      return true;
    });
  });
}

// After a literal or path: `..=` / `...` / `..` and the range's end.
bool Parser::parse_range_pat_tail() {
  if (cur_.is_op("..=") || cur_.is_op("...")) {
    cur_.bump(3);
    return parse_range_pat_end();
  }
  if (cur_.is_op("..")) {
    cur_.bump(2);
    // The end is optional just after `..`: in `1.. => 6` the next token is `=>`, so the range
    // stays open. After `..=` or `...` a missing end is an error.
    if (can_begin_range_pat_end()) return parse_range_pat_end();
  }
  return true;
}

// Keep this in step with parse_range_pat_end: a start accepted there but missing here would leave
// the end of a `..` range unread.
bool Parser::can_begin_range_pat_end() const {
  return cur_.is_literal() || cur_.is_single('-') || is_kw(Kw::True) || is_kw(Kw::False) || is_path_start();
}

bool Parser::parse_range_pat_end() {
  if (cur_.is_single('-')) cur_.bump();
  if (cur_.is_literal() || is_kw(Kw::True) || is_kw(Kw::False)) {
    cur_.bump();
    return true;
  }
  if (!is_path_start()) return expected(Construct::RangePatternEnd);
  return parse_path(PathStyle::Expr);
}

}  // namespace vexo::parse
