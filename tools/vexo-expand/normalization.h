// NFC normalization by the algorithm of UAX #15, and the lexer as source
// text needs it, names in NFC as the compiler makes them. The plug-in does not
// link this: it lexes only its generators' ASCII templates and literal texts,
// whose names it drops; vexo-expand and the tests do.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/syntax/lexer.h"

namespace vexo::unicode {

// The canonical combining class of `c`; 0 for a starter.
uint8_t combining_class(char32_t c);

// `text`, valid UTF-8, in Normalization Form C, as the compiler normalizes
// every identifier it lexes.
std::string to_nfc(std::string_view text);
// `text`, valid UTF-8, fully decomposed and in canonical order (NFD).
std::string to_nfd(std::string_view text);
// True when `text` is in NFC by the quick check alone, as all ASCII text and
// nearly all other text is; false when to_nfc has to look closer.
bool nfc_quick_check(std::string_view text);

}  // namespace vexo::unicode

namespace vexo {

// Source text as the compiler lexes it, names in NFC.
LexResult lex(std::string_view source, LexOptions options = {});

}  // namespace vexo
