// Blocks and the statements in them.
#include "engine/syntax/parse/context.h"

namespace vexo::parse {

bool Parser::parse_block_expected() {
  if (!cur_.is_group(Delimiter::Brace)) return expected(Alt::open(Delimiter::Brace));
  return parse_block();
}

// Does not check which group the cursor is on; parse_block_expected does that first. Empty
// statements are skipped here, without a call to parse_stmt.
bool Parser::parse_block() {
  return within([&] {
    if (!parse_inner_attrs()) return false;
    while (!cur_.at_end()) {
      if (cur_.is_punct(';')) {
        cur_.bump();
      } else if (!parse_stmt()) {
        return false;
      }
    }
    return true;
  });
}

bool Parser::parse_stmt() {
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
    return expect_punct(';');
  }
  if (is_item_start(ItemCtx::Block)) return parse_item(ItemCtx::Block);
  bool block_like = false;
  if (!parse_assoc(0, kStmt, &block_like)) return false;
  // The tests on `next` also collect what its error lists. `{ m! {} 1 }` passes because the braced
  // call is block-like and needs no `;`, while `{ x y }` stops at `y` with "expected `;` or `}`".
  Lookahead next(*this);
  if (next.punct(';')) {
    cur_.bump();
    return true;
  }
  if (next.end() || block_like) return true;
  return next.error();
}

}  // namespace vexo::parse
