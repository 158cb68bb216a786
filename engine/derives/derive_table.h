// The derive table (engine/tables/derives.def) and the generators it names.
#pragma once

#include <span>
#include <string_view>

#include "engine/syntax/token.h"

namespace vexo {

// A generator takes one type definition and returns the tokens to compile
// beside it, or aborts (engine/frame/abort.h).
using Generator = TokenSeq (*)(const TokenSeq& input);

#define VEXO_DERIVE(name, generator, helper) TokenSeq generator(const TokenSeq& input);
#include "engine/tables/derives.def"

// The name of each generator's row, which is also its trait's:
// derive_name::zero is "Zero".
namespace derive_name {
#define VEXO_DERIVE(name, generator, helper) inline constexpr std::string_view generator = #name;
#include "engine/tables/derives.def"
}  // namespace derive_name

struct DeriveRow {
  std::string_view name;
  std::string_view helper;  // the helper attribute it registers, or empty
  Generator generator;
};

std::span<const DeriveRow> derive_table();
const DeriveRow* find_derive(std::string_view name);

}  // namespace vexo
