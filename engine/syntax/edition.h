// Editions of the language, for the lexer and the parser.
#pragma once

#include <cstdint>

namespace vexo {

// The edition whose tokens, keywords and syntax the lexer and the parser
// read. The plug-in reads Any: the compiler has parsed the definition in its
// crate's edition before it hands it over, and a stable plug-in cannot ask a
// span for that edition, so the parser takes what any edition takes (`async`
// as a name where the 2015 edition allows it, let chains as the 2024 edition
// does) and leaves to the compiler what it has checked already (the contents
// of attributes). vexo-expand reads a user's file in the edition the user
// names, and takes what the compiler's parser of that edition takes and
// refuses what it refuses, an empty attribute `#[]` included.
enum class Edition : uint8_t { Any, E2015, E2018, E2021, E2024 };

}  // namespace vexo
