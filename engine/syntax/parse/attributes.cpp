// Attributes and visibility.
#include "engine/syntax/parse/context.h"

namespace vexo::parse {

// `#` and a bracket group. The group's contents are not read beyond their
// first token: any token trees are taken, since the helper attributes' shapes
// are judged where they are used and the compiler has checked all others.
// An empty group, which the compiler refuses, is refused when the parser
// reads a file in a named edition; a definition the compiler hands over
// (Edition::Any) never holds one.
bool Parser::parse_outer_attrs(std::vector<Attribute>* out) {
  while (cur_.is_punct('#')) {
    if (cur_.is_punct('!', 1)) return fail_here(kInnerAttribute);
    uint32_t pound = cur_.index();
    cur_.bump();
    if (!parse_attr_group()) return false;
    if (out != nullptr) out->push_back(Attribute{pound, cur_.index()});
    cur_.bump();
  }
  return true;
}

bool Parser::parse_inner_attrs() {
  while (cur_.is_punct('#') && cur_.is_punct('!', 1)) {
    cur_.bump(2);
    if (!parse_attr_group()) return false;
    cur_.bump();
  }
  return true;
}

// The bracket group at the cursor, not empty outside Edition::Any; the
// cursor stays on it.
bool Parser::parse_attr_group() {
  if (!cur_.is_group(Delimiter::Bracket)) return expected(Alt::open(Delimiter::Bracket));
  if (edition_ == Edition::Any) return true;
  const Cursor outer = cur_;
  cur_ = outer.inside(outer.index());
  const bool empty = cur_.at_end();
  if (empty) expected(Construct::Identifier);
  cur_ = outer;
  return !empty;
}

// `pub`, `pub(crate)`, `pub(self)`, `pub(super)`, `pub(in path)`. In a tuple
// field, `pub (T)` is `pub` and a parenthesized type.
bool Parser::parse_vis(bool tuple_field) {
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
    ok = parse_path(PathStyle::Mod) && expect_end();
  } else if (!tuple_field) {
    ok = fail_here(kBadVisibility);
  }
  cur_ = outer;
  if (ok && restricted) cur_.bump();
  return ok;
}

}  // namespace vexo::parse
