// The C ABI entry. The input buffer comes from another language and is not
// trusted: it is checked record by record before the engine sees it, so the
// engine's own code may assume well-formed token sequences. The output goes
// back as one heap block (header, records, text, message) so that the caller
// frees it with a single call, and nothing thrown here leaves this file.
#include "engine/ffi/vexo_ffi.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/ffi/boundary.h"
#include "engine/ffi/wire_rules.h"
#include "engine/syntax/literal.h"
#include "engine/syntax/token.h"
#include "engine/syntax/unicode.h"

// The engine's records are the wire records, so buffers are copied whole.
static_assert(std::is_trivially_copyable_v<vexo::Token>);
static_assert(sizeof(vexo::Token) == sizeof(vexo_token));
static_assert(offsetof(vexo::Token, kind) == offsetof(vexo_token, kind));
static_assert(offsetof(vexo::Token, sub) == offsetof(vexo_token, sub));
static_assert(offsetof(vexo::Token, reserved) == offsetof(vexo_token, pad));
static_assert(offsetof(vexo::Token, span) == offsetof(vexo_token, span));
static_assert(offsetof(vexo::Token, a) == offsetof(vexo_token, a));
static_assert(offsetof(vexo::Token, b) == offsetof(vexo_token, b));
static_assert(vexo::SourceSpan::kCallSiteId == VEXO_CALL_SITE);

namespace {

using vexo::Token;
using vexo::TokenKind;
using vexo::TokenSeq;

// Decodes the UTF-8 character at s[i], advancing i past it; false when none
// is well-formed there.
bool next_code_point(std::string_view s, size_t& i, char32_t& out) {
  const vexo::unicode::Decoded d = vexo::unicode::decode_utf8(s.substr(i));
  out = d.c;
  i += d.length;
  return d.length > 0;
}

bool valid_utf8(std::string_view s) {
  char32_t c;
  for (size_t i = 0; i < s.size();) {
    if (!next_code_point(s, i, c)) return false;
  }
  return true;
}

// Whether the host can make an identifier of `text`: XID_Start or `_`, then
// XID_Continue, or characters that `known` (when given) holds for such.
// `$crate` is the one identifier that the host itself makes outside these
// rules.
bool host_identifier(std::string_view text, vexo::ffi::InputNameChars* known) {
  // Nearly every name is ASCII: letters, digits and `_`, not led by a digit.
  // This runs for every output identifier, so it is a plain loop.
  const char* p = text.data();
  const size_t n = text.size();
  bool ascii = n > 0 && !(p[0] >= '0' && p[0] <= '9');
  for (size_t k = 0; ascii && k < n; ++k) {
    const char c = p[k];
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_') continue;
    if (static_cast<unsigned char>(c) < 0x80) {
      // `$crate`, or an ASCII character that only the input's names may hold.
      if (text == "$crate") return true;
      if (known == nullptr) return false;
    }
    ascii = false;
  }
  if (ascii) return true;
  size_t i = 0;
  char32_t c;
  if (text.empty() || !next_code_point(text, i, c)) return false;
  if (c != U'_' && !vexo::unicode::is_xid_start(c) && !(known != nullptr && known->can_start(c))) return false;
  while (i < text.size()) {
    if (!next_code_point(text, i, c)) return false;
    if (!vexo::unicode::is_xid_continue(c) && !(known != nullptr && known->can_continue(c))) return false;
  }
  return true;
}

std::string hex(uint32_t value) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out = "0x";
  bool started = false;
  for (int shift = 28; shift >= 0; shift -= 4) {
    unsigned digit = (value >> shift) & 0xF;
    if (digit != 0 || started || shift == 0) {
      out += kDigits[digit];
      started = true;
    }
  }
  return out;
}

// The first position in the sorted set `set` whose character is not below `c`.
size_t first_not_below(const std::vector<char32_t>& set, char32_t c) {
  size_t lo = 0;
  size_t hi = set.size();
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    if (set[mid] < c) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

bool set_contains(const std::vector<char32_t>& set, char32_t c) {
  const size_t at = first_not_below(set, c);
  return at < set.size() && set[at] == c;
}

// Adds `c` to the sorted set `set`; an input's names use few characters.
void set_add(std::vector<char32_t>& set, char32_t c) {
  const size_t at = first_not_below(set, c);
  if (at == set.size() || set[at] != c) set.insert(set.begin() + static_cast<ptrdiff_t>(at), c);
}

}  // namespace

bool vexo::ffi::InputNameChars::can_start(char32_t c) {
  load();
  return set_contains(starts_, c);
}

bool vexo::ffi::InputNameChars::can_continue(char32_t c) {
  load();
  return set_contains(all_, c);
}

void vexo::ffi::InputNameChars::load() {
  if (loaded_) return;
  loaded_ = true;
  for (const Token& t : input_.tokens) {
    const std::string_view name = t.is_ident() ? input_.text_of(t) : std::string_view();
    if (name.empty() || name == "$crate") continue;
    char32_t c;
    for (size_t i = 0; i < name.size();) {
      const size_t at = i;
      if (!next_code_point(name, i, c)) break;
      if (at == 0) set_add(starts_, c);
      set_add(all_, c);
    }
  }
}

std::optional<std::pair<size_t, std::string>> vexo::ffi::check_records(Token* tokens, size_t count,
                                                                       std::string_view text, uint64_t span_limit,
                                                                       InputNameChars* output_of) {
  const auto fault = [](size_t i, std::string what) { return std::make_optional(std::make_pair(i, std::move(what))); };
  // Ends of the groups open at the current record, innermost last; the
  // buffer itself is the outermost, ending at `count`.
  std::vector<uint32_t> open_ends;
  size_t enclosing_end = count;

  for (size_t i = 0; i < count; ++i) {
    while (enclosing_end == i && !open_ends.empty()) {
      open_ends.pop_back();
      enclosing_end = open_ends.empty() ? count : open_ends.back();
    }
    Token& t = tokens[i];
    if (t.reserved != 0) return fault(i, "pad is " + std::to_string(t.reserved) + ", not 0");
    if (!t.span.is_call_site() && t.span.id >= span_limit) {
      return fault(i, "span handle " + std::to_string(t.span.id) +
                          " is not the call site and lies above every span "
                          "handle of the input");
    }

    std::string_view token_text;
    if (t.kind == TokenKind::Ident || t.kind == TokenKind::Literal) {
      if (static_cast<uint64_t>(t.a) + t.b > text.size()) {
        return fault(i, "text " + std::to_string(t.a) + "+" + std::to_string(t.b) + " lies outside the text of " +
                            std::to_string(text.size()) + " bytes");
      }
      token_text = std::string_view(text.data() + t.a, t.b);
    }

    switch (t.kind) {
      case TokenKind::Ident:
        if (t.sub > 1) return fault(i, "identifier with raw flag " + std::to_string(t.sub));
        if (token_text.empty()) return fault(i, "empty identifier");
        if (output_of == nullptr) {
          // The host lexed the input's names already; judging them again by
          // tables of another Unicode version would refuse what it accepts.
          if (!valid_utf8(token_text)) return fault(i, "identifier text is not valid UTF-8");
          if (t.sub == 1 && !vexo::can_be_raw(token_text)) {
            return fault(i, "`" + std::string(token_text) + "` cannot be a raw identifier");
          }
          break;
        }
        // The host refuses to make any other name.
        if (!host_identifier(token_text, output_of)) {
          if (!valid_utf8(token_text)) return fault(i, "identifier text is not valid UTF-8");
          return fault(i, "`" + std::string(token_text) + "` is not an identifier");
        }
        if (t.sub == 1 && !vexo::can_be_raw(token_text)) {
          return fault(i, "`" + std::string(token_text) + "` cannot be a raw identifier");
        }
        break;
      case TokenKind::Punct:
        if (!vexo::is_punct_char(t.a)) {
          return fault(i, "punctuation character " + hex(t.a) + " is not one the language has");
        }
        if (t.sub > 1) return fault(i, "punctuation with spacing " + std::to_string(t.sub));
        if (t.b != 0) return fault(i, "punctuation with b " + std::to_string(t.b) + ", not 0");
        break;
      case TokenKind::Literal: {
        // The host's literal parser reports malformed text as a fatal error
        // of the whole compilation rather than as a refusal.
        std::optional<vexo::LitKind> kind = vexo::classify_literal(token_text);
        if (!kind) {
          if (!valid_utf8(token_text)) return fault(i, "literal text is not valid UTF-8");
          return fault(i, "literal text `" + std::string(token_text) + "` is not one literal");
        }
        t.sub = static_cast<uint8_t>(*kind);
        break;
      }
      case TokenKind::Group: {
        if (t.sub > 3) return fault(i, "group delimiter " + std::to_string(t.sub));
        if (t.b != 0) return fault(i, "group with b " + std::to_string(t.b) + ", not 0");
        const uint32_t end = t.a;
        if (end <= i) return fault(i, "group end " + std::to_string(end) + " is not past the group itself");
        if (end > enclosing_end) {
          return fault(i, "group end " + std::to_string(end) + " passes the end " + std::to_string(enclosing_end) +
                              " of its enclosing " + (open_ends.empty() ? "buffer" : "group"));
        }
        open_ends.push_back(end);
        enclosing_end = end;
        break;
      }
      default:
        return fault(i, "kind " + std::to_string(static_cast<unsigned>(t.kind)) + " is not 0 to 3");
    }
  }
  return std::nullopt;
}

namespace {

// Checks the adapter's records and text and copies them into `seq`. Returns
// the fault of the first bad record, or nothing when all is well.
std::optional<std::string> decode_input(const vexo_token* records, size_t count, const char* text, size_t text_len,
                                        TokenSeq& seq) {
  if (count > 0 && records == nullptr) return "vexo_derive: malformed token buffer: no records";
  if (text_len > 0 && text == nullptr) return "vexo_derive: malformed token buffer: no text";
  // Indices and offsets are 32-bit.
  if (count > UINT32_MAX) return "vexo_derive: malformed token buffer: more than 2^32-1 records";
  if (text_len > UINT32_MAX) return "vexo_derive: malformed token buffer: text longer than 2^32-1 bytes";

  seq.tokens.resize(count);
  if (count > 0) std::memcpy(static_cast<void*>(seq.tokens.data()), records, count * sizeof(vexo_token));
  if (text_len > 0) seq.text.assign(text, text_len);
  if (auto fault = vexo::ffi::check_records(seq.tokens.data(), count, seq.text, vexo::ffi::kAnySpan, nullptr)) {
    return "vexo_derive: malformed token buffer: record " + std::to_string(fault->first) + ": " + fault->second;
  }
  return std::nullopt;
}

// The same rules for the engine's output, whose span handles are the call
// site or those of `input` and whose names are ones the host makes, so that
// the adapter may make a host token of each record as it reads it: the host
// panics or fails the whole compilation on a token it refuses. The adapter numbers its spans from 0, so a handle that
// is at most the input's largest is one its span table holds.
std::optional<std::string> check_output(TokenSeq& seq, const TokenSeq& input) {
  uint64_t span_limit = 0;
  for (const Token& t : input.tokens) {
    if (!t.span.is_call_site() && t.span.id >= span_limit) span_limit = uint64_t{t.span.id} + 1;
  }
  vexo::ffi::InputNameChars input_names(input);
  if (auto fault = vexo::ffi::check_records(seq.tokens.data(), seq.size(), seq.text, span_limit, &input_names)) {
    return "vexo_derive internal error: output token " + std::to_string(fault->first) + ": " + fault->second;
  }
  return std::nullopt;
}

// One block: the header, then the records, the text and the message.
vexo_output* make_output(vexo_status status, const std::vector<Token>& tokens, std::string_view text,
                         std::string_view message, vexo::SourceSpan span = vexo::SourceSpan::call_site()) {
  constexpr size_t kRecordsAt =
      (sizeof(vexo_output) + alignof(vexo_token) - 1) / alignof(vexo_token) * alignof(vexo_token);
  const size_t records_bytes = tokens.size() * sizeof(vexo_token);
  const size_t size = kRecordsAt + records_bytes + text.size() + message.size();
  auto* block = static_cast<unsigned char*>(std::malloc(size));
  if (block == nullptr) return nullptr;

  auto* out = new (block) vexo_output{};
  auto* records = block + kRecordsAt;
  char* text_at = reinterpret_cast<char*>(records + records_bytes);
  char* message_at = text_at + text.size();
  if (records_bytes > 0) std::memcpy(records, tokens.data(), records_bytes);
  if (!text.empty()) std::memcpy(text_at, text.data(), text.size());
  if (!message.empty()) std::memcpy(message_at, message.data(), message.size());

  out->status = status;
  out->tokens = reinterpret_cast<const vexo_token*>(records);
  out->token_count = tokens.size();
  out->text = text_at;
  out->text_len = text.size();
  out->message = message_at;
  out->message_len = message.size();
  out->span = span.id;
  return out;
}

vexo_output* make_message(vexo_status status, std::string_view message) { return make_output(status, {}, {}, message); }

// The last resort when building an output threw: a bare header whose message
// is static, or NULL when not even the header can be had.
vexo_output* fallback(const char* message) noexcept {
  void* block = std::malloc(sizeof(vexo_output));
  if (block == nullptr) return nullptr;
  auto* out = new (block) vexo_output{};
  out->status = VEXO_INTERNAL;
  out->tokens = nullptr;
  out->token_count = 0;
  out->text = nullptr;
  out->text_len = 0;
  out->message = message;
  out->message_len = std::strlen(message);
  out->span = VEXO_CALL_SITE;
  return out;
}

vexo_output* expand_checked(std::string_view derive, const vexo_token* tokens, size_t token_count, const char* text,
                            size_t text_len) {
  if (!valid_utf8(derive)) return make_message(VEXO_INVALID_INPUT, "vexo_derive: derive name is not valid UTF-8");

  TokenSeq input;
  if (std::optional<std::string> fault = decode_input(tokens, token_count, text, text_len, input)) {
    return make_message(VEXO_INVALID_INPUT, *fault);
  }

  vexo::Expansion expansion = vexo::expand(derive, input);
  switch (expansion.status) {
    case vexo::Expansion::Status::Ok:
      if (std::optional<std::string> fault = check_output(expansion.tokens, input)) {
        return make_message(VEXO_INTERNAL, *fault);
      }
      return make_output(VEXO_OK, expansion.tokens.tokens, expansion.tokens.text, {});
    case vexo::Expansion::Status::Abort:
      return make_output(VEXO_ABORT, {}, {}, expansion.message, expansion.span);
    case vexo::Expansion::Status::UnknownDerive:
      return make_message(VEXO_INVALID_INPUT, expansion.message);
    case vexo::Expansion::Status::Internal:
      if (expansion.message.empty()) return fallback(vexo::kOutOfMemory);
      return make_message(VEXO_INTERNAL, expansion.message);
  }
  return make_message(VEXO_INTERNAL, "vexo_derive internal error: unknown expansion status");
}

}  // namespace

extern "C" vexo_output* vexo_expand(const char* derive, size_t derive_len, const vexo_token* tokens, size_t token_count,
                                    const char* text, size_t text_len) {
  try {
    vexo_output* out = derive == nullptr && derive_len > 0
                           ? make_message(VEXO_INVALID_INPUT, "vexo_derive: no derive name")
                           : expand_checked(derive_len > 0 ? std::string_view(derive, derive_len) : std::string_view(),
                                            tokens, token_count, text, text_len);
    return out != nullptr ? out : fallback(vexo::kOutOfMemory);
  } catch (const std::bad_alloc&) {
    return fallback(vexo::kOutOfMemory);
  } catch (...) {
    return fallback("vexo_derive internal error");
  }
}

extern "C" void vexo_output_free(vexo_output* output) { std::free(output); }
