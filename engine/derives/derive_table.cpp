#include "engine/derives/derive_table.h"

namespace vexo {

namespace {
constexpr DeriveRow kRows[] = {
#define VEXO_DERIVE(name, generator, helper) {#name, helper, &generator},
#include "engine/derives/derives.def"
#undef VEXO_DERIVE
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
