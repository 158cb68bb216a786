// The root of every emitted trait path, and what surrounds the impl: by
// default the impl goes inside a constant whose block declares the alias
// `_vexo_traits` with a `use ::vexo_traits`; with `#[vexo_traits = "name"]` the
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
  TokenSeq wrap(TokenSeq output) const;
};

// `const _: () = { use ::vexo_traits as _vexo_traits; $output };`
TokenSeq dummy_const_trick(const TokenSeq& output);

// Whether `text` is an identifier of the language (keywords included, `r#` not).
bool is_valid_identifier(std::string_view text);

}  // namespace vexo
