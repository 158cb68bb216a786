#include "engine/frame/vexo_traits.h"

#include <optional>
#include <vector>

#include "engine/frame/abort.h"
#include "engine/frame/template.h"
#include "engine/syntax/literal.h"
#include "engine/syntax/unicode.h"

namespace vexo {

namespace {

// The helper attribute of the derive table's rows (engine/tables/derives.def):
// a row registers this one or none, and only the rows that register it read it.
constexpr std::string_view kHelpers[] = {
#define VEXO_DERIVE(name, generator, helper) helper,
#include "engine/tables/derives.def"
};
// Takes the first non-empty helper of the table. With no such row it stays empty, which the
// assertion below rejects.
constexpr std::string_view kHelperName = [] {
  std::string_view found;
  for (std::string_view helper : kHelpers) {
    if (found.empty()) found = helper;
  }
  return found;
}();
static_assert(
    [] {
      for (std::string_view helper : kHelpers) {
        if (!helper.empty() && helper != kHelperName) return false;
      }
      return !kHelperName.empty();
    }(),
    "derives.def: every helper attribute is the one VexoTraits reads");
constexpr std::string_view kDefaultAlias = "_vexo_traits";

// The literal of an attribute written `vexo_traits = literal`, if the
// attribute has exactly that structured form. `true`, `false` and negative
// numbers count as literals.
struct HelperValue {
  std::optional<uint32_t> literal;  // absent for a boolean or negative number
  uint32_t token = 0;               // the literal, `true` or `false`, or the number after `-`
};

std::optional<HelperValue> helper_value(const TokenSeq& seq, const Attribute& attr) {
  std::vector<uint32_t> t = visible_tokens(seq, seq.inside(attr.group));
  size_t i = 0;
  auto punct = [&](size_t at, char c) { return at < t.size() && seq[t[at]].is_punct(c); };

  // The path: [::] ident (:: ident)*
  bool leading_colons = false;
  if (punct(0, ':') && punct(1, ':')) {
    leading_colons = true;
    i = 2;
  }
  if (i >= t.size() || !seq[t[i]].is_ident()) return std::nullopt;
  uint32_t first_segment = t[i++];
  size_t segments = 1;
  while (punct(i, ':') && punct(i + 1, ':') && i + 2 < t.size() && seq[t[i + 2]].is_ident()) {
    i += 3;
    ++segments;
  }
  // Only the `path = literal` form can decide; bare paths, lists and
  // attributes of any other shape are skipped.
  if (!punct(i, '=')) return std::nullopt;
  ++i;
  HelperValue value;
  if (i < t.size()) value.token = t[t.size() - 1];
  if (i + 1 == t.size() && seq[t[i]].kind == TokenKind::Literal) {
    value.literal = t[i];
  } else if (i + 1 == t.size() && seq[t[i]].is_ident() && !seq[t[i]].raw() &&
             (seq.text_of(t[i]) == "true" || seq.text_of(t[i]) == "false")) {
  } else if (i + 2 == t.size() && punct(i, '-') && seq[t[i + 1]].kind == TokenKind::Literal &&
             (seq[t[i + 1]].lit_kind() == LitKind::Integer || seq[t[i + 1]].lit_kind() == LitKind::Float)) {
  } else {
    return std::nullopt;
  }
  if (leading_colons || segments != 1 || seq.text_of(first_segment) != kHelperName) return std::nullopt;
  return value;
}

}  // namespace

VexoTraits::VexoTraits(const TokenSeq& input, const DeriveItem& item) {
  for (const Attribute& attr : item.attrs) {
    std::optional<HelperValue> value = helper_value(input, attr);
    if (!value) continue;
    if (!value->literal) abort_at(input, value->token, kAttributeNotStr);
    const Token& lit = input[*value->literal];
    std::optional<std::string> text;
    if (lit.lit_kind() == LitKind::Str || lit.lit_kind() == LitKind::StrRaw) {
      text = string_literal_value(lit.lit_kind(), input.text_of(lit));
    }
    if (!text) abort_at(input, value->token, kAttributeNotStr);
    if (!is_valid_identifier(*text)) {
      abort_at(input, value->token, "`" + quote_string_literal(*text) + "` is not a valid identifier");
    }
    crate_alias.push_ident(*text, lit.span);
    user_supplied = true;
    return;
  }
  crate_alias.push_ident(kDefaultAlias, SourceSpan::call_site());
}

TokenSeq VexoTraits::wrap(TokenSeq output) const {
  if (user_supplied) return output;
  return dummy_const_trick(output);
}

// An anonymous constant: it adds no name to the user's module, and the
// language (and every IDE that follows it) sees the impls inside as impls of
// the enclosing module.
//
// The alias is a `use` of the extern prelude's crate, not an `extern crate`
// item: the compiler names a crate through an `extern crate` item where one
// exists, so with one here its fix-it for a trait not in scope would be
// `use crate::module::_::_vexo_traits::Trait;`, which cannot be written. The
// `::` path takes the edition of this crate's tokens, 2021, so it reaches the
// extern prelude in a 2015 crate too, with or without an `extern crate` of
// its own, and no user item named `vexo_traits` shadows it.
TokenSeq dummy_const_trick(const TokenSeq& output) {
  TokenSeq out;
  emit(out,
       "#[allow(non_upper_case_globals, unused_qualifications)]"
       "const _: () = {"
       "    use ::vexo_traits as _vexo_traits;"
       "    $output"
       "};",
       {{"output", Piece::of(output)}});
  return out;
}

// Empty text never clears `first` and so fails, and a decoded length of 0 ends the check with
// false. `_` is tested by hand because it is not XID_Start, though it is XID_Continue.
bool is_valid_identifier(std::string_view text) {
  bool first = true;
  while (!text.empty()) {
    unicode::Decoded d = unicode::decode_utf8(text);
    if (d.length == 0) return false;
    bool ok = first ? (d.c == U'_' || unicode::is_xid_start(d.c)) : unicode::is_xid_continue(d.c);
    if (!ok) return false;
    first = false;
    text.remove_prefix(d.length);
  }
  return !first;
}

}  // namespace vexo
