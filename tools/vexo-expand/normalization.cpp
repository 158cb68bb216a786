// Normalization Form C by the algorithm of UAX #15: full canonical
// decomposition, canonical ordering, then canonical composition; and lex() as
// source text needs it, with names in NFC.
#include "normalization.h"

#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/syntax/lexer.h"
#include "engine/syntax/unicode.h"
#include "engine/syntax/unicode_tables.h"

namespace vexo::unicode {
namespace {

using namespace tables;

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
  const Decomposition* it =
      first_not_before(kDecompositions, c, [](const Decomposition& d, char32_t v) { return d.c < v; });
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
  const Composition* it = first_not_before(kCompositions, std::make_pair(first, second),
                                           [](const Composition& k, std::pair<char32_t, char32_t> v) {
                                             return k.first != v.first ? k.first < v.first : k.second < v.second;
                                           });
  if (it == std::end(kCompositions) || it->first != first || it->second != second) return 0;
  return it->composite;
}

}  // namespace

uint8_t combining_class(char32_t c) {
  if (c < kCombiningClasses[0].lo) return 0;
  const CombiningClass* it =
      first_not_before(kCombiningClasses, c, [](const CombiningClass& r, char32_t v) { return r.hi < v; });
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

namespace vexo {

LexResult lex(std::string_view source, LexOptions options) { return lex(source, options, unicode::to_nfc); }

}  // namespace vexo
