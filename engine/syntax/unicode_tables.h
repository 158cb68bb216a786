// The generated Unicode tables, the row types they are made of and their
// binary search, for unicode.cpp (properties) and
// tools/vexo-expand/normalization.cpp (NFC). The tables are constexpr and so
// internal to each source: a source compiles and keeps only the tables it uses.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vexo::unicode::tables {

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

// The first row of `table` for which `before(row, key)` is false, or the end;
// `before` holds for a prefix of the rows and for no row after it.
template <typename Row, size_t N, typename Key, typename Before>
const Row* first_not_before(const Row (&table)[N], const Key& key, Before before) {
  size_t lo = 0;
  size_t hi = N;
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    if (before(table[mid], key)) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return table + lo;
}

template <size_t N>
bool in_table(const Range (&table)[N], char32_t c) {
  // The first range whose upper bound is not below c is the only candidate.
  const Range* it = first_not_before(table, c, [](const Range& r, char32_t v) { return r.hi < v; });
  return it != table + N && it->lo <= c;
}

}  // namespace vexo::unicode::tables
