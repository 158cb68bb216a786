/*
 * Expands derives.def into a constant table, one row per entry, and looks rows up by exact name in
 * table order; an unknown name gives null.
 */
#include "engine/derives/derive_table.h"

namespace vexo {

namespace {
constexpr DeriveRow kRows[] = {
#define VEXO_DERIVE(name, generator, helper) {derive_name::generator, helper, &generator},
#include "engine/tables/derives.def"
};
}  // namespace

std::span<const DeriveRow> derive_table() { return kRows; }

const DeriveRow* find_derive(std::string_view name) {
  for (const DeriveRow& row : kRows) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

}  // namespace vexo
