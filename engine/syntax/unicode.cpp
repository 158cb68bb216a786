// Property lookups by binary search over generated range tables, with the
// ASCII answers computed directly since nearly all input is ASCII, and NFC by
// the algorithm of UAX #15: full canonical decomposition, canonical ordering,
// then canonical composition.
#include "engine/syntax/unicode.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <vector>

namespace vexo::unicode {
namespace {

struct Range {
  char32_t lo;
  char32_t hi;  // inclusive
};

struct CombiningClass {
  char32_t lo;
  char32_t hi;  // inclusive
  uint8_t ccc;
};

struct Decomposition {
  char32_t c;
  uint16_t at;  // in kDecompositionPool
  uint8_t length;
};

struct Composition {
  char32_t first;
  char32_t second;
  char32_t composite;
};

#include "engine/syntax/unicode_tables.inc"

template <size_t N>
bool in_table(const Range (&table)[N], char32_t c) {
  // The first range whose upper bound is not below c is the only candidate.
  const Range* it = std::lower_bound(std::begin(table), std::end(table), c,
                                     [](const Range& r, char32_t v) { return r.hi < v; });
  return it != std::end(table) && it->lo <= c;
}

bool is_ascii_alpha(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Hangul syllables are composed of jamo by arithmetic.
constexpr char32_t kSBase = 0xAC00, kLBase = 0x1100, kVBase = 0x1161, kTBase = 0x11A7;
constexpr char32_t kLCount = 19, kVCount = 21, kTCount = 28, kNCount = kVCount * kTCount, kSCount = kLCount * kNCount;

void decompose(char32_t c, std::vector<char32_t>& out) {
  if (c >= kSBase && c < kSBase + kSCount) {
    const char32_t s = c - kSBase;
    out.push_back(kLBase + s / kNCount);
    out.push_back(kVBase + (s % kNCount) / kTCount);
    if (s % kTCount != 0) out.push_back(kTBase + s % kTCount);
    return;
  }
  const Decomposition* it = std::lower_bound(std::begin(kDecompositions), std::end(kDecompositions), c,
                                             [](const Decomposition& d, char32_t v) { return d.c < v; });
  if (it == std::end(kDecompositions) || it->c != c) {
    out.push_back(c);
    return;
  }
  out.insert(out.end(), kDecompositionPool + it->at, kDecompositionPool + it->at + it->length);
}

// The primary composite of a canonical pair, or 0.
char32_t compose(char32_t first, char32_t second) {
  if (first >= kLBase && first < kLBase + kLCount && second >= kVBase && second < kVBase + kVCount) {
    return kSBase + ((first - kLBase) * kVCount + (second - kVBase)) * kTCount;
  }
  if (first >= kSBase && first < kSBase + kSCount && (first - kSBase) % kTCount == 0 && second > kTBase &&
      second < kTBase + kTCount) {
    return first + (second - kTBase);
  }
  const Composition* it =
      std::lower_bound(std::begin(kCompositions), std::end(kCompositions), std::make_pair(first, second),
                       [](const Composition& k, std::pair<char32_t, char32_t> v) {
                         return k.first != v.first ? k.first < v.first : k.second < v.second;
                       });
  if (it == std::end(kCompositions) || it->first != first || it->second != second) return 0;
  return it->composite;
}

}  // namespace

std::string_view version() { return kUnicodeVersion; }

bool is_xid_start(char32_t c) {
  if (c < 0x80) return is_ascii_alpha(c);
  return in_table(kXidStart, c);
}

bool is_xid_continue(char32_t c) {
  if (c < 0x80) return is_ascii_alpha(c) || (c >= '0' && c <= '9') || c == '_';
  return in_table(kXidContinue, c);
}

bool is_grapheme_extend(char32_t c) {
  if (c < kGraphemeExtend[0].lo) return false;
  return in_table(kGraphemeExtend, c);
}

bool is_printable(char32_t c) {
  if (c < 0x80) return c >= 0x20 && c < 0x7F;
  return in_table(kPrintable, c);
}

Decoded decode_utf8(std::string_view s) {
  if (s.empty()) return {};
  const auto b0 = static_cast<unsigned char>(s[0]);
  if (b0 < 0x80) return {b0, 1};
  // The lead byte gives the length and the smallest value that length may
  // encode, so overlong forms are refused.
  uint32_t length;
  char32_t c;
  char32_t min;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2, c = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3, c = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4, c = b0 & 0x07, min = 0x10000;
  } else {
    return {};
  }
  if (s.size() < length) return {};
  for (uint32_t i = 1; i < length; ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if ((b & 0xC0) != 0x80) return {};
    c = (c << 6) | (b & 0x3F);
  }
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {};
  return {c, length};
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

uint8_t combining_class(char32_t c) {
  if (c < kCombiningClasses[0].lo) return 0;
  const CombiningClass* it = std::lower_bound(std::begin(kCombiningClasses), std::end(kCombiningClasses), c,
                                              [](const CombiningClass& r, char32_t v) { return r.hi < v; });
  return it != std::end(kCombiningClasses) && it->lo <= c ? it->ccc : 0;
}

bool nfc_quick_check(std::string_view text) {
  // The quick check: no character that NFC might change, and every run of
  // combining marks already in canonical order.
  uint8_t last = 0;
  for (size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      last = 0;
      ++i;
      continue;
    }
    const Decoded d = decode_utf8(text.substr(i));
    if (d.length == 0) return false;
    i += d.length;
    if (in_table(kNfcQuickCheckNotYes, d.c)) return false;
    const uint8_t ccc = combining_class(d.c);
    if (ccc != 0 && ccc < last) return false;
    last = ccc;
  }
  return true;
}

namespace {

std::string encode(const std::vector<char32_t>& cs, size_t size_hint) {
  std::string out;
  out.reserve(size_hint);
  for (char32_t c : cs) append_utf8(out, c);
  return out;
}

// The full canonical decomposition of `text` in canonical order, or nothing
// when it is not UTF-8.
std::optional<std::vector<char32_t>> decomposed(std::string_view text) {
  std::vector<char32_t> cs;
  for (size_t i = 0; i < text.size();) {
    const Decoded d = decode_utf8(text.substr(i));
    if (d.length == 0) return std::nullopt;
    decompose(d.c, cs);
    i += d.length;
  }
  // Each run of non-starters sorted stably by class.
  for (size_t i = 1; i < cs.size(); ++i) {
    const uint8_t ccc = combining_class(cs[i]);
    if (ccc == 0) continue;
    for (size_t k = i; k > 0 && combining_class(cs[k - 1]) > ccc; --k) std::swap(cs[k - 1], cs[k]);
  }
  return cs;
}

}  // namespace

std::string to_nfd(std::string_view text) {
  std::optional<std::vector<char32_t>> cs = decomposed(text);
  return cs ? encode(*cs, text.size()) : std::string(text);
}

std::string to_nfc(std::string_view text) {
  if (nfc_quick_check(text)) return std::string(text);
  std::optional<std::vector<char32_t>> decomposition = decomposed(text);
  if (!decomposition) return std::string(text);  // not UTF-8: left as it is
  std::vector<char32_t>& cs = *decomposition;
  // Canonical composition: a character joins the last starter unless a
  // character of the same or a higher class, or a starter, stands between.
  size_t starter = 0;
  bool have_starter = false;
  uint8_t last = 0;
  size_t kept = 0;
  for (size_t i = 0; i < cs.size(); ++i) {
    const char32_t c = cs[i];
    const uint8_t ccc = combining_class(c);
    const bool blocked = have_starter && kept > starter + 1 && (last == 0 || last >= ccc);
    if (have_starter && !blocked) {
      if (const char32_t composite = compose(cs[starter], c)) {
        cs[starter] = composite;
        continue;
      }
    }
    if (ccc == 0) {
      starter = kept;
      have_starter = true;
    }
    last = ccc;
    cs[kept++] = c;
  }
  cs.resize(kept);
  return encode(cs, text.size());
}

}  // namespace vexo::unicode
