// The properties that every expansion has, whatever source text it starts
// from. The fuzz targets check them on every input they make, and the
// regression test on every input that once broke one:
//
//   - lexing is deterministic, and a failed lex says why and returns nothing;
//   - the printed form of the input lexes back to the same tokens;
//   - each derive ends in tokens, compile-error tokens or an abort with a
//     message, never in an internal error, and the same input gives the same
//     bytes every time;
//   - compile-error tokens come exactly when the parser refuses the input, and
//     are then the parser's entries and the hint;
//   - the output is a well-formed buffer whose spans are the call site or
//     spans of the input, and its printed form lexes back to the same tokens;
//   - the C ABI gives the same outcome, byte for byte, as the direct call.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "check/support/compile_errors.h"
#include "check/support/token_notation.h"
#include "engine/derives/derive_table.h"
#include "engine/ffi/boundary.h"
#include "engine/ffi/vexo_ffi.h"
#include "engine/frame/prologue.h"
#include "engine/syntax/error.h"
#include "engine/syntax/lexer.h"
#include "engine/syntax/parser.h"
#include "tools/vexo-expand/normalization.h"
#include "tools/vexo-expand/printer.h"

namespace vexo::check {

// One step of a depth-first walk with invisible groups left out: a group
// opening or closing, or a leaf token.
struct Event {
  enum Type { Open, Close, Leaf } type;
  uint32_t index;  // of the token in its sequence (the group's, for Close)
};

inline std::vector<Event> events(const TokenSeq& seq) {
  std::vector<Event> out;
  std::vector<uint32_t> open;  // visible open groups
  std::vector<uint32_t> ends;  // ends of every open group, invisible ones included
  std::vector<bool> visible;
  for (uint32_t i = 0; i <= seq.size(); ++i) {
    while (!ends.empty() && ends.back() == i) {
      if (visible.back()) {
        out.push_back({Event::Close, open.back()});
        open.pop_back();
      }
      ends.pop_back();
      visible.pop_back();
    }
    if (i == seq.size()) break;
    const Token& t = seq[i];
    if (t.is_group()) {
      const bool shown = t.delimiter() != Delimiter::None;
      if (shown) {
        out.push_back({Event::Open, i});
        open.push_back(i);
      }
      ends.push_back(t.group_end());
      visible.push_back(shown);
    } else {
      out.push_back({Event::Leaf, i});
    }
  }
  return out;
}

inline std::string describe(const TokenSeq& seq, const Event& e) {
  if (e.type == Event::Close) return "end of group " + std::to_string(seq[e.index].sub);
  return test_support::describe(seq, e.index);
}

// Whether `got` (source text lexed again) is `want` as the printer promises:
// the same kinds, texts and delimiters, with invisible groups as their bare
// contents, and every Joint punctuation character that precedes another one
// Joint again, except a `/` before `/` or `*`. Returns the first difference,
// or empty.
inline std::string round_trip_difference(const TokenSeq& want, const TokenSeq& got) {
  const std::vector<Event> a = events(want);
  const std::vector<Event> b = events(got);
  for (size_t k = 0; k < a.size() || k < b.size(); ++k) {
    if (k >= a.size() || k >= b.size()) {
      return "event " + std::to_string(k) + ": " + (k < a.size() ? describe(want, a[k]) : "(end)") + " vs " +
             (k < b.size() ? describe(got, b[k]) : "(end)");
    }
    const Token& x = want[a[k].index];
    const Token& y = got[b[k].index];
    bool same = a[k].type == b[k].type && x.kind == y.kind;
    if (same && a[k].type != Event::Leaf) {
      same = x.delimiter() == y.delimiter();
    } else if (same) {
      switch (x.kind) {
        case TokenKind::Ident:
          same = x.raw() == y.raw() && want.text_of(x) == got.text_of(y);
          break;
        case TokenKind::Literal:
          same = x.lit_kind() == y.lit_kind() && want.text_of(x) == got.text_of(y);
          break;
        case TokenKind::Punct: {
          // Joint matters only before another punctuation character; a `/`
          // before `/` or `*` must stand apart, or it would start a comment.
          const Token* next = k + 1 < a.size() && a[k + 1].type == Event::Leaf ? &want[a[k + 1].index] : nullptr;
          const bool glues = next != nullptr && next->kind == TokenKind::Punct &&
                             !(x.punct() == '/' && (next->punct() == '/' || next->punct() == '*'));
          same = x.punct() == y.punct() && (x.spacing() == Spacing::Alone || !glues || y.spacing() == Spacing::Joint);
          break;
        }
        case TokenKind::Group:
          break;
      }
    }
    if (!same) return "event " + std::to_string(k) + ": " + describe(want, a[k]) + " vs " + describe(got, b[k]);
  }
  return {};
}

// Group ends nest and stay inside the buffer, text lies inside the arena,
// identifiers are not empty, spans are the call site or below `span_count`.
inline std::string structure_fault(const TokenSeq& seq, uint32_t span_count) {
  std::vector<uint32_t> ends{seq.size()};
  for (uint32_t i = 0; i < seq.size(); ++i) {
    while (ends.back() == i) ends.pop_back();
    const Token& t = seq[i];
    const std::string at = "token " + std::to_string(i) + ": ";
    if (!t.span.is_call_site() && t.span.id >= span_count) return at + "span " + std::to_string(t.span.id);
    if (t.reserved != 0) return at + "reserved field set";
    switch (t.kind) {
      case TokenKind::Ident:
      case TokenKind::Literal:
        if (uint64_t{t.a} + t.b > seq.text.size()) return at + "text outside the arena";
        if (t.b == 0) return at + "empty text";
        break;
      case TokenKind::Punct:
        if (t.a == 0 || t.a > 0x7F || t.b != 0) return at + "bad punctuation record";
        break;
      case TokenKind::Group:
        if (t.group_end() <= i || t.group_end() > ends.back()) return at + "group end out of place";
        ends.push_back(t.group_end());
        break;
      default:
        return at + "unknown kind";
    }
  }
  return {};
}

inline bool same_bytes(const TokenSeq& x, const TokenSeq& y) {
  return x.tokens.size() == y.tokens.size() && x.text == y.text &&
         (x.tokens.empty() || std::memcmp(x.tokens.data(), y.tokens.data(), x.tokens.size() * sizeof(Token)) == 0);
}

struct OutputFree {
  void operator()(vexo_output* out) const { vexo_output_free(out); }
};

// The C ABI on the same tokens must give the direct call's outcome.
inline std::string ffi_difference(std::string_view derive, const TokenSeq& input, const Expansion& direct) {
  std::unique_ptr<vexo_output, OutputFree> out(vexo_expand(derive.data(), derive.size(),
                                                           reinterpret_cast<const vexo_token*>(input.tokens.data()),
                                                           input.tokens.size(), input.text.data(), input.text.size()));
  if (out == nullptr) return "vexo_expand returned NULL";
  const std::string_view message(out->message, out->message_len);
  switch (direct.status) {
    case Expansion::Status::Ok: {
      if (out->status != VEXO_OK) return "status " + std::to_string(out->status) + ": " + std::string(message);
      const size_t bytes = out->token_count * sizeof(vexo_token);
      if (out->token_count != direct.tokens.size() ||
          (bytes > 0 && std::memcmp(out->tokens, direct.tokens.tokens.data(), bytes) != 0) ||
          std::string_view(out->text, out->text_len) != direct.tokens.text) {
        return "the tokens differ";
      }
      return {};
    }
    case Expansion::Status::Abort:
      if (out->status != VEXO_ABORT || message != direct.message || out->span != direct.span.id) {
        return "abort differs: " + std::string(message);
      }
      return {};
    default:
      return "direct call ended in status " + std::to_string(static_cast<int>(direct.status));
  }
}

inline std::string expansion_fault(std::string_view derive, const TokenSeq& input, uint32_t span_count,
                                   const ParseResult& parsed) {
  // The C ABI call at the end runs the derive a second time; its bytes must
  // be these.
  const Expansion first = expand(derive, input);
  switch (first.status) {
    case Expansion::Status::UnknownDerive:
    case Expansion::Status::Internal:
      return "internal error: " + first.message;
    case Expansion::Status::Abort:
      if (first.message.empty()) return "abort without a message";
      if (!parsed.item) return "abort after a failed parse: " + first.message;
      break;
    case Expansion::Status::Ok: {
      const TokenSeq& out = first.tokens;
      if (std::string fault = structure_fault(out, span_count); !fault.empty()) return "output " + fault;
      if (!parsed.item) {
        // Exactly the parser's entries and the hint, as compile errors.
        ExpansionError error = parsed.error;
        error.combine(ExpansionError::at(SourceSpan::call_site(), kFullSyntaxHint));
        TokenSeq want;
        error.to_compile_errors(want);
        if (!same_bytes(want, out)) return "a failed parse did not give exactly its compile errors";
      } else if (test_support::read_compile_errors(out)) {
        return "compile errors after a successful parse";
      }
      const std::string printed = print_source(out);
      if (printed != print_source(out)) return "printing the output twice gave two texts";
      const LexResult back = lex(printed);
      if (!back.ok) return "the printed output does not lex: " + back.error + "\n" + printed;
      if (std::string diff = round_trip_difference(out, back.tokens); !diff.empty()) {
        return "the printed output lexes back differently at " + diff + "\n" + printed;
      }
      break;
    }
  }
  if (std::string diff = ffi_difference(derive, input, first); !diff.empty()) return "C ABI: " + diff;
  return {};
}

// Every property above for one source text; empty when all hold, else the
// first that failed.
inline std::string source_fault(std::string_view source) {
  const LexResult lexed = lex(source);
  const LexResult again = lex(source);
  if (lexed.ok != again.ok || lexed.error != again.error || !same_bytes(lexed.tokens, again.tokens)) {
    return "two lexes of the same text differ";
  }
  if (!lexed.ok) {
    if (lexed.error.empty()) return "lex failed without a message";
    if (!lexed.tokens.empty()) return "a failed lex returned tokens";
    return {};
  }
  const TokenSeq& input = lexed.tokens;
  if (std::string fault = structure_fault(input, static_cast<uint32_t>(lexed.spans.size())); !fault.empty()) {
    return "lexed " + fault;
  }
  const std::string printed = print_source(input);
  const LexResult back = lex(printed);
  if (!back.ok) return "the printed input does not lex: " + back.error + "\n" + printed;
  if (std::string diff = round_trip_difference(input, back.tokens); !diff.empty()) {
    return "the printed input lexes back differently at " + diff + "\n" + printed;
  }

  const auto span_count = static_cast<uint32_t>(lexed.spans.size());
  const ParseResult parsed = parse_derive_item(input);
  if (!parsed.item && parsed.error.empty()) return "the parse failed without an error entry";
  for (const DeriveRow& row : derive_table()) {
    if (std::string fault = expansion_fault(row.name, input, span_count, parsed); !fault.empty()) {
      return std::string(row.name) + ": " + fault;
    }
  }
  return {};
}

}  // namespace vexo::check
