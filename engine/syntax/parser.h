// The parser of one struct, enum or union definition, with the full grammar
// of the language: attributes of any shape, every visibility, generics with
// bounds and defaults, where-clauses, every type form, and discriminant and
// array-length expressions as full expressions. Invisible groups are
// transparent wherever a fragment may stand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/syntax/derive_item.h"
#include "engine/syntax/edition.h"
#include "engine/syntax/error.h"
#include "engine/syntax/token.h"

namespace vexo {

// The parser takes kMaxNesting levels of parentheses, brackets, braces or
// generic argument lists in a discriminant, a field type or a where-clause,
// more than the compiler itself compiles in a discriminant (about 1,200
// parentheses or 780 blocks) and as many as it takes anywhere else.
// Recursion is counted in levels (a group, a type inside a type, an operand, a
// pattern, a list of generic arguments or parameters, an item, a use tree), so
// kMaxParseDepth leaves room for the few that a definition adds around such
// nesting; past it the parse fails with kTooDeep instead of recursing further.
inline constexpr unsigned kMaxNesting = 4096;
inline constexpr unsigned kMaxParseDepth = kMaxNesting + 8;
inline constexpr const char* kTooDeep = "nesting is too deep: vexo_derive reads at most 4096 nested levels";

// Up to this depth the parse runs on the caller's stack. An input that goes
// deeper is parsed again on a thread of its own whose stack of
// kParseStackBytes holds kMaxParseDepth levels of the hungriest recursion with
// room to spare (check/limits_test.cpp measures it), so ordinary
// definitions never pay for the thread.
inline constexpr unsigned kInPlaceParseDepth = 64;
inline constexpr size_t kParseStackBytes = size_t{64} << 20;

// Thrown by a parse that needs the thread and cannot start it (a thread or
// address-space limit): what() is kParseThreadFailed, ": " and the system's
// reason for error(), an errno value. (Not a std::system_error, whose header
// would cost every unit that parses; only parser.cpp starts threads.)
class ParseThreadError : public std::runtime_error {
 public:
  ParseThreadError(int error, const std::string& what) : std::runtime_error(what), error_(error) {}
  int error() const noexcept { return error_; }

 private:
  int error_;
};
inline constexpr const char* kParseThreadFailed =
    "vexo_derive could not start the thread that parses input nested deeper than 64 levels";

struct ParseResult {
  std::optional<DeriveItem> item;  // set on success
  ExpansionError error;            // entries at the spans where the parse failed
  bool too_deep = false;           // the error is kTooDeep
};

// Parses `range` of `input` as exactly one type definition. Tokens left after a
// complete definition fail with "unexpected token" at the first of them.
ParseResult parse_derive_item(const TokenSeq& input, TokenRange range, Edition edition = Edition::Any);
inline ParseResult parse_derive_item(const TokenSeq& input) { return parse_derive_item(input, input.all()); }

// The same with the deep parse's thread asking for `stack_bytes`: the tests
// ask for more than any system gives to see the thread refused.
ParseResult parse_derive_item(const TokenSeq& input, TokenRange range, size_t stack_bytes);

// The same parse on the calling thread's stack, nesting at most `max_depth`
// levels: for the tests that measure what a level costs.
ParseResult parse_derive_item_on_this_stack(const TokenSeq& input, TokenRange range, unsigned max_depth,
                                            Edition edition = Edition::Any);

}  // namespace vexo
