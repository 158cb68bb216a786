// The root of every emitted trait path, and what surrounds the impl: by
// default the impl goes inside a constant whose block declares the alias
// `_vexo_traits` with an `extern crate`; with `#[vexo_traits = "name"]` the
// impl names `name` and is returned as it is.
#pragma once

#include <string>
#include <string_view>

#include "engine/syntax/derive_item.h"
#include "engine/syntax/token.h"

namespace vexo {

inline constexpr const char* kAttributeNotStr = "#[vexo_traits] attribute value must be a str";

struct VexoTraits {
  TokenSeq crate_alias;  // exactly one identifier: `$import`, with its span
  bool user_supplied = false;

  // VexoTraits::new: reads the item's own attributes; the first
  // `vexo_traits = literal` decides. Aborts on a malformed value.
  VexoTraits(const TokenSeq& input, const DeriveItem& item);

  // The generated tokens as they go back to the host: unchanged when the user
  // named the library, else inside the wrapper constant.
  TokenSeq wrap(std::string_view trait_name, const TokenSeq& input, uint32_t type_name, TokenSeq output) const;
};

TokenSeq dummy_const_trick(std::string_view trait_name, const TokenSeq& input, uint32_t type_name,
                           const TokenSeq& output);

// The identifier's text without its raw prefix: `r#match` gives `match`.
std::string unraw(const TokenSeq& seq, uint32_t ident);

// Whether `text` is an identifier of the language (keywords included, `r#` not).
bool is_valid_identifier(std::string_view text);

}  // namespace vexo
