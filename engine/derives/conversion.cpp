/*
 * Turns a derive's input tokens into a wrapped trait impl, with the trait's own templates supplied
 * by the caller as two function pointers. Control enters at `conversion_derive`, which parses the
 * item, picks the newtype or the enum form and wraps the result. An enum also has its attributes
 * searched for a wide `repr`, and a hit appends compile-time assertions to the impl before
 * wrapping. Shapes that do not fit end in an abort whose message names the type.
 */
#include "engine/derives/conversion.h"

#include <string>
#include <vector>

#include "engine/frame/abort.h"
#include "engine/frame/prologue.h"
#include "engine/frame/vexo_traits.h"
#include "engine/syntax/literal.h"

namespace vexo {

namespace {

constexpr std::array<std::string_view, 4> kWideReprs = {"u64", "usize", "i128", "u128"};

// The indices of the tokens in `range` at its own level, with invisible
// groups (from `macro_rules!` fragments) opened as if they were not there.
std::vector<uint32_t> visible_tokens(const TokenSeq& seq, TokenRange range) {
  std::vector<uint32_t> out;
  // A stack of the ends still to be reached: the range's own at the bottom, one more for each
  // invisible group entered.
  std::vector<uint32_t> ends{range.end};
  for (uint32_t i = range.begin; !ends.empty();) {
    if (i == ends.back()) {
      // Popping leaves `i` where it is, because several ends can coincide. If an invisible group
      // at 0 ends at 3 and so does the range, the stack is {3, 3} and both are popped at 3.
      ends.pop_back();
    } else if (seq[i].is_group(Delimiter::None)) {
      ends.push_back(seq[i].group_end());
      ++i;
    } else {
      out.push_back(i);
      // `next` steps over a visible group whole, so its content is not listed; callers open it
      // with a second call.
      i = seq.next(i);
    }
  }
  return out;
}

}  // namespace

// Declared `[[noreturn]]`, which `conversion_derive` relies on: past this call it would have no
// impl to wrap.
void neither_enum_nor_newtype(std::string_view trait, const TokenSeq& input, const DeriveItem& item) {
  abort_with("`" + std::string(trait) + "` can be applied only to enums and newtypes, " +
             printed_ident(input, item.name) + " is neither");
}

void require_unit_variant(std::string_view trait, const TokenSeq& input, const DeriveItem& item,
                          const Variant& variant) {
  if (variant.fields.kind == FieldsKind::Unit) return;
  abort_with("`" + std::string(trait) + "` can be applied only to unitary enums and newtypes, " +
             printed_ident(input, item.name) + "::" + printed_ident(input, variant.name) +
             " is either struct or tuple");
}

std::optional<std::string_view> wide_repr(const TokenSeq& input, const DeriveItem& item) {
  for (const Attribute& attr : item.attrs) {
    std::vector<uint32_t> t = visible_tokens(input, input.inside(attr.group));
    // The attribute must be exactly the word and one parenthesised group; anything else is passed
    // over.
    if (t.size() != 2 || !input[t[0]].is_ident() || input.text_of(t[0]) != "repr" ||
        !input[t[1]].is_group(Delimiter::Parenthesis)) {
      continue;
    }
    for (uint32_t i : visible_tokens(input, input.inside(t[1]))) {
      if (!input[i].is_ident()) continue;
      for (std::string_view wide : kWideReprs) {
        // Returns the table's own view, which does not depend on the lifetime of `input`. For
        // `repr(C, u64)`, `C` matches no entry, the comma is no identifier, and `u64` is returned.
        if (input.text_of(i) == wide) return wide;
      }
    }
  }
  return std::nullopt;
}

// With `u64`, a variant of 9223372036854775808 is one past `i64::MAX` and fails the assertion.
// Only `i128` needs the lower bound, the other wide types being unsigned.
void emit_range_checks(TokenSeq& out, const TokenSeq& input, const DeriveItem& item, Piece type,
                       std::string_view repr) {
  // An unsigned value fits when it is at most `i64::MAX`; `as i64` and back
  // would not tell, since `u64::MAX as i64 as u64` is `u64::MAX` again.
  const std::string_view assertion =
      repr == "i128"
          ? "assert!($type::$variant as i128 >= i64::MIN as i128"
            "    && $type::$variant as i128 <= i64::MAX as i128, $message)"
          : "assert!($type::$variant as $repr <= i64::MAX as $repr, $message)";
  for (const Variant& variant : item.variants) {
    TokenSeq message;
    message.push_literal(LitKind::Str,
                         quote_string_literal("the value of `" + printed_ident(input, item.name) + "::" +
                                              printed_ident(input, variant.name) +
                                              "` is outside `i64`; the conversions of `FromPrimitive` "
                                              "and `ToPrimitive` go through `i64`"),
                         SourceSpan::call_site());
    // Built apart from `out` so that the span loop below reaches this assertion's top-level tokens
    // and no others.
    TokenSeq check;
    emit(check, assertion,
         {{"type", type},
          {"variant", Piece::token(input, variant.name)},
          {"repr", Piece::identifier(repr)},
          {"message", Piece::of(message)}});
    // The invocation itself (`assert`, `!` and its group), not the expression
    // it tests, carries the variant's span: the compiler reports a failed
    // check there. A bare `assert` resolves in every edition at any span.
    for (uint32_t i = 0; i < check.size(); i = check.next(i)) check.tokens[i].span = input[variant.name].span;
    emit(out, "const _: () = $check;", {{"check", Piece::of(check)}});
  }
}

TokenSeq conversion_derive(const ConversionForms& forms, const TokenSeq& input) {
  TokenSeq out;
  std::optional<DeriveItem> item = parse_item(input, out);
  // Without an item, whatever `parse_item` left in `out` is the whole result.
  if (!item) return out;

  VexoTraits traits(input, *item);
  Piece type = Piece::token(input, item->name);
  Piece import = Piece::of(traits.crate_alias);
  TokenSeq impl;
  if (std::optional<TokenRange> inner = newtype_inner(*item)) {
    impl = forms.newtype(type, import, Piece::range_of(input, *inner));
  } else if (item->kind == BodyKind::Enum) {
    impl = forms.enumeration(forms.trait, input, *item, type, import);
    if (std::optional<std::string_view> repr = wide_repr(input, *item)) {
      // Appended to `impl`, not to the final output, so that `wrap` encloses the checks together
      // with the impl.
      emit_range_checks(impl, input, *item, type, *repr);
    }
  } else {
    neither_enum_nor_newtype(forms.trait, input, *item);
  }
  return traits.wrap(forms.trait, input, item->name, std::move(impl));
}

}  // namespace vexo
