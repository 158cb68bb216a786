// The properties of the C ABI on arbitrary bytes, for the wire fuzz target
// and for the regression test that replays what it once found. The bytes are
// split into a derive name, a text arena and token records, each copied to a
// heap block of exactly its size so that AddressSanitizer catches a read past
// any of them:
//
//   byte 0       derive: row (byte % 10) of the table; 8 is an unknown name, 9 an empty one
//   bytes 1..2   text length, little endian (cut to what is left)
//   then         the text, then 16-byte records (a partial last record is dropped)
//
// Checked: a buffer is refused exactly when a separate reading of the wire
// rules below finds a fault, and the message names the same first faulty
// record; an accepted buffer ends in tokens or an abort, never in an internal
// error; the output follows the same rules, with spans of the input or the
// call site; the same bytes give the same output.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/derives/derive_table.h"
#include "engine/ffi/vexo_ffi.h"
#include "engine/syntax/literal.h"
#include "engine/syntax/unicode.h"

namespace vexo::check {

struct WireInput {
  static constexpr size_t kHeader = 3;

  std::string_view derive;
  bool known_derive = false;
  std::unique_ptr<char[]> name, text, records;
  size_t text_len = 0;
  size_t count = 0;

  static std::unique_ptr<char[]> copy(const void* data, size_t size) {
    if (size == 0) return nullptr;
    std::unique_ptr<char[]> p(new char[size]);
    std::memcpy(p.get(), data, size);
    return p;
  }

  // Nothing for fewer than kHeader bytes.
  static std::optional<WireInput> split(const uint8_t* data, size_t size) {
    if (size < kHeader) return std::nullopt;
    WireInput in;
    const auto rows = derive_table();
    const unsigned selector = data[0] % 10;
    in.known_derive = selector < rows.size();
    in.derive = in.known_derive ? rows[selector].name : selector == 8 ? std::string_view("Frobnicate") : "";
    in.text_len = std::min<size_t>(data[1] | (size_t{data[2]} << 8), size - kHeader);
    in.count = (size - kHeader - in.text_len) / sizeof(vexo_token);
    in.name = copy(in.derive.data(), in.derive.size());
    in.text = copy(data + kHeader, in.text_len);
    in.records = copy(data + kHeader + in.text_len, in.count * sizeof(vexo_token));
    return in;
  }

  const vexo_token* tokens() const { return reinterpret_cast<const vexo_token*>(records.get()); }
  std::string_view text_view() const { return {text.get(), text_len}; }
};

// Strict UTF-8: no overlong forms, surrogates or code points past U+10FFFF.
// Appends the code points to `out` when given.
inline bool wire_utf8(std::string_view s, std::vector<char32_t>* out = nullptr) {
  for (size_t i = 0; i < s.size();) {
    const unicode::Decoded d = unicode::decode_utf8(s.substr(i));
    if (d.length == 0) return false;
    if (out != nullptr) out->push_back(d.c);
    i += d.length;
  }
  return true;
}

// The characters of an input's names, first ones and all, which the host
// accepts in an output's names too.
struct NameChars {
  std::set<char32_t> first, any;
};

// What the host's `Ident::new` and `Ident::new_raw` accept: XID names, and
// names of the characters that `input` holds.
inline bool wire_identifier(std::string_view s, bool raw, const NameChars& input) {
  if (s == "$crate") return !raw;
  if (raw && !can_be_raw(s)) return false;
  std::vector<char32_t> cs;
  if (!wire_utf8(s, &cs) || cs.empty()) return false;
  if (cs[0] != U'_' && !unicode::is_xid_start(cs[0]) && input.first.count(cs[0]) == 0) return false;
  for (size_t k = 1; k < cs.size(); ++k) {
    if (!unicode::is_xid_continue(cs[k]) && input.any.count(cs[k]) == 0) return false;
  }
  return true;
}

// The index of the first record that breaks the wire rules of vexo_ffi.h, or
// nothing when the buffer is well formed. An input's names (no `output_of`)
// need only be UTF-8, not empty and raw only where `r#` may stand; an output's must be names the host makes,
// given the characters of its input's names.
inline std::optional<size_t> first_wire_fault(const vexo_token* r, size_t count, std::string_view text,
                                              const NameChars* output_of = nullptr) {
  std::vector<size_t> ends{count};
  for (size_t i = 0; i < count; ++i) {
    while (ends.back() == i) ends.pop_back();
    const vexo_token& t = r[i];
    if (t.pad != 0) return i;
    const bool has_text = t.kind == 0 || t.kind == 2;
    if (has_text && uint64_t{t.a} + t.b > text.size()) return i;
    const std::string_view s = has_text ? text.substr(t.a, t.b) : std::string_view();
    switch (t.kind) {
      case 0:
        if (t.sub > 1 || s.empty() || !wire_utf8(s)) return i;
        if (t.sub == 1 && !can_be_raw(s)) return i;
        if (output_of != nullptr && !wire_identifier(s, t.sub == 1, *output_of)) return i;
        break;
      case 1:
        if (!is_punct_char(t.a)) return i;
        if (t.sub > 1 || t.b != 0) return i;
        break;
      case 2:
        if (!classify_literal(s)) return i;
        break;
      case 3:
        if (t.sub > 3 || t.b != 0 || t.a <= i || t.a > ends.back()) return i;
        ends.push_back(t.a);
        break;
      default:
        return i;
    }
  }
  return std::nullopt;
}

struct WireOutputFree {
  void operator()(vexo_output* o) const { vexo_output_free(o); }
};
using WireOutput = std::unique_ptr<vexo_output, WireOutputFree>;

inline bool same_output(const vexo_output& x, const vexo_output& y) {
  const auto view = [](const char* p, size_t n) { return n == 0 ? std::string_view() : std::string_view(p, n); };
  return x.status == y.status && x.token_count == y.token_count &&
         view(x.text, x.text_len) == view(y.text, y.text_len) &&
         view(x.message, x.message_len) == view(y.message, y.message_len) && x.span == y.span &&
         (x.token_count == 0 || std::memcmp(x.tokens, y.tokens, x.token_count * sizeof(vexo_token)) == 0);
}

// Every property above for one input; empty when all hold, else the first
// that failed.
inline std::string wire_fault(const uint8_t* data, size_t size) {
  std::optional<WireInput> in = WireInput::split(data, size);
  if (!in) return {};
  const auto run = [&] {
    return WireOutput(
        vexo_expand(in->name.get(), in->derive.size(), in->tokens(), in->count, in->text.get(), in->text_len));
  };
  const WireOutput out = run();
  if (out == nullptr) return "vexo_expand returned NULL";
  const std::string message(out->message, out->message_len);
  if (out->status != VEXO_OK && message.empty()) return "status " + std::to_string(out->status) + " without a message";
  if (out->status != VEXO_OK && out->token_count != 0) return "tokens with a failure status";

  const std::optional<size_t> fault = first_wire_fault(in->tokens(), in->count, in->text_view());
  if (!in->known_derive || fault) {
    if (out->status != VEXO_INVALID_INPUT) return "a malformed buffer or unknown derive was not refused: " + message;
    if (in->known_derive && message.find("record " + std::to_string(*fault) + ":") == std::string::npos) {
      return "refused at another record than " + std::to_string(*fault) + ": " + message;
    }
    return {};
  }
  switch (out->status) {
    case VEXO_OK: {
      std::unordered_set<uint32_t> spans;
      for (size_t i = 0; i < in->count; ++i) spans.insert(in->tokens()[i].span);
      for (size_t i = 0; i < out->token_count; ++i) {
        const uint32_t span = out->tokens[i].span;
        if (span != VEXO_CALL_SITE && spans.count(span) == 0) return "output record with a span not of the input";
      }
      NameChars names;
      for (size_t i = 0; i < in->count; ++i) {
        const vexo_token& t = in->tokens()[i];
        std::vector<char32_t> cs;
        const std::string_view name = t.kind == 0 ? in->text_view().substr(t.a, t.b) : std::string_view();
        if (name == "$crate" || !wire_utf8(name, &cs) || cs.empty()) continue;
        names.first.insert(cs[0]);
        names.any.insert(cs.begin(), cs.end());
      }
      if (std::optional<size_t> bad =
              first_wire_fault(out->tokens, out->token_count, {out->text, out->text_len}, &names)) {
        return "malformed output record " + std::to_string(*bad);
      }
      break;
    }
    case VEXO_ABORT: {
      // The culprit's span is the call site or a span of the input.
      bool known = out->span == VEXO_CALL_SITE;
      for (size_t i = 0; i < in->count && !known; ++i) known = in->tokens()[i].span == out->span;
      if (!known) return "an abort at a span not of the input";
      break;
    }
    case VEXO_INVALID_INPUT:
      return "a well-formed buffer was refused: " + message;
    default:
      return "internal error: " + message;
  }
  const WireOutput again = run();
  if (again == nullptr || !same_output(*out, *again)) return "two calls with the same buffer differ";
  return {};
}

}  // namespace vexo::check
