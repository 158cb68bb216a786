// Finds every struct, enum and union definition in a lexed source file and
// runs each through the parser, to show on real code that the parser takes
// whatever the compiler would hand a derive.
//
// No second parser finds a definition's extent. Every sequence of the file is
// walked, nested ones in modules, functions, impl and trait blocks, blocks and
// closures included; a definition starts at its keyword with the outer
// attributes and visibility before it, and ends at the first candidate end, a
// `;` or a brace group at the keyword's level, whose range the parser accepts.
// A definition ends at the latest at the first `;` after its keyword, since no
// `;` stands at that level inside one. Attribute contents and the bodies of
// macro definitions and invocations are not item syntax and are skipped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/syntax/derive_item.h"
#include "engine/syntax/error.h"
#include "engine/syntax/parser.h"
#include "engine/syntax/token.h"

namespace vexo {

struct ScannedDefinition {
  BodyKind kind = BodyKind::Struct;
  uint32_t keyword = 0;  // index of `struct`, `enum` or `union`
  std::string name;      // printed form of the name, `r#` kept; empty when none follows the keyword
  TokenRange range;      // accepted: the parsed definition; refused: the longest range tried
  bool accepted = false;
  ExpansionError error;  // refused: the parser's error for `range`
};

// The definitions of `file` in source order (by keyword index), each parsed
// as `edition` reads it.
std::vector<ScannedDefinition> scan_definitions(const TokenSeq& file, Edition edition = Edition::E2021);

// `struct`, `enum` or `union`.
const char* body_kind_name(BodyKind kind);

}  // namespace vexo
