// Literal reading. The escape rules and the fault messages follow the
// compiler's lexer, which rejects a bad escape before any macro sees it, so
// the lexer checks every quoted literal through unescape_literal.
#include "engine/syntax/literal.h"

#include "engine/syntax/lexer.h"
#include "engine/syntax/unicode.h"

namespace vexo {
namespace {

// What stands before a literal's opening quote, by kind.
constexpr std::string_view kLiteralPrefixes[] = {
#define VEXO_LITERAL(kind, name, prefix) prefix,
#include "engine/tables/literal_kinds.def"
};
std::string_view literal_prefix(LitKind k) { return kLiteralPrefixes[static_cast<size_t>(k)]; }

bool is_raw(LitKind k) { return literal_prefix(k).ends_with('r'); }
bool is_byte_kind(LitKind k) { return literal_prefix(k).starts_with('b'); }
bool is_c_str(LitKind k) { return literal_prefix(k).starts_with('c'); }

int hex_value(char32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  return -1;
}

// Appends `c` as `char::escape_debug` writes it; `str`'s Debug form differs
// only in leaving `'` alone.
void append_escaped(std::string& out, char32_t c, bool escape_single_quote) {
  // clang-format off
  switch (c) {
    case '\0': out += "\\0"; return;
    case '\t': out += "\\t"; return;
    case '\r': out += "\\r"; return;
    case '\n': out += "\\n"; return;
    case '\\': out += "\\\\"; return;
    case '"': out += "\\\""; return;
    case '\'':
      if (escape_single_quote) {
        out += "\\'";
        return;
      }
      break;
    default:
      break;
  }
  // clang-format on
  if (unicode::is_grapheme_extend(c) || !unicode::is_printable(c)) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\u{";
    int shift = 20;
    while (shift > 0 && ((c >> shift) & 0xF) == 0) shift -= 4;
    for (; shift >= 0; shift -= 4) out += kHex[(c >> shift) & 0xF];
    out += '}';
    return;
  }
  unicode::append_utf8(out, c);
}

// The text in backticks of a message that names a character.
std::string quoted_char(char32_t c) {
  std::string s = "`";
  append_escaped(s, c, false);
  s += '`';
  return s;
}

std::string quote(std::string_view text, bool escape_single_quote) {
  std::string out = "\"";
  while (!text.empty()) {
    unicode::Decoded d = unicode::decode_utf8(text);
    if (d.length == 0) d = {0xFFFD, 1};  // a byte that is not UTF-8 reads as U+FFFD
    append_escaped(out, d.c, escape_single_quote);
    text.remove_prefix(d.length);
  }
  out += '"';
  return out;
}

// Reads the contents of one quoted literal, keeping the first fault.
class Unescaper {
 public:
  Unescaper(LitKind kind, std::string_view s) : kind_(kind), s_(s) {}

  LiteralContents run() {
    const bool single = kind_ == LitKind::Char || kind_ == LitKind::Byte;
    size_t units = 0;
    while (pos_ < s_.size() && out_.ok()) {
      if (single && units == 1) {
        fail(0, "character literal may only contain one codepoint");
        break;
      }
      ++units;
      unit(single);
    }
    if (out_.ok() && single && units == 0) fail(0, "empty character literal");
    return std::move(out_);
  }

 private:
  void fail(size_t at, std::string message) {
    if (out_.ok()) {
      out_.value.clear();
      out_.error = std::move(message);
      out_.error_offset = at;
    }
  }

  // The next character, or 0 with length 0 at the end.
  unicode::Decoded peek() const { return unicode::decode_utf8(s_.substr(pos_)); }

  // One character or escape of the contents.
  void unit(bool single) {
    const size_t start = pos_;
    unicode::Decoded d = peek();
    if (d.length == 0) {
      fail(start, "invalid UTF-8 in literal");
      return;
    }
    pos_ += d.length;
    char32_t c = d.c;
    if (c == '\r') {
      if (pos_ < s_.size() && s_[pos_] == '\n') {
        ++pos_;  // CR LF reads as LF, as the compiler normalizes line ends
        c = '\n';
      } else {
        fail(start, single          ? "character constant must be escaped: `\\r`"
                    : is_raw(kind_) ? "bare CR not allowed in raw string"
                                    : "bare CR not allowed in string, use `\\r` instead");
        return;
      }
    }
    if (c == '\\' && !is_raw(kind_)) {
      escape(start, single);
      return;
    }
    if (single && (c == '\n' || c == '\t' || c == '\'')) {
      fail(start, "character constant must be escaped: " + quoted_char(c));
      return;
    }
    if (c == '"' && !single && !is_raw(kind_)) {
      fail(start, "unescaped `\"` in string literal");
      return;
    }
    if (is_byte_kind(kind_) && c >= 0x80) {
      fail(start, kind_ == LitKind::Byte      ? "non-ASCII character in byte literal"
                  : kind_ == LitKind::ByteStr ? "non-ASCII character in byte string literal"
                                              : "non-ASCII character in raw byte string literal");
      return;
    }
    if (is_c_str(kind_) && c == 0) {
      fail(start, "null characters in C string literals are not supported");
      return;
    }
    unicode::append_utf8(out_.value, c);
  }

  // An escape; `start` is the offset of its backslash, already read.
  void escape(size_t start, bool single) {
    if (!single && pos_ < s_.size() &&
        (s_[pos_] == '\n' || (s_[pos_] == '\r' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '\n'))) {
      // A line continuation: the line end and the whitespace after it are skipped.
      while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r')) {
        ++pos_;
      }
      return;
    }
    const size_t at = pos_;
    unicode::Decoded d = peek();
    if (d.length == 0) {
      fail(start, pos_ == s_.size() ? "invalid trailing slash in literal" : "invalid UTF-8 in literal");
      return;
    }
    pos_ += d.length;
    char32_t value;
    switch (d.c) {
      case 'n':
        value = '\n';
        break;
      case 'r':
        value = '\r';
        break;
      case 't':
        value = '\t';
        break;
      case '\\':
        value = '\\';
        break;
      case '\'':
        value = '\'';
        break;
      case '"':
        value = '"';
        break;
      case '0':
        value = 0;
        break;
      case 'x': {
        int digits[2];
        for (int& digit : digits) {
          unicode::Decoded h = peek();
          if (h.length == 0) {
            fail(start, "numeric character escape is too short");
            return;
          }
          digit = hex_value(h.c);
          if (digit < 0) {
            fail(pos_, "invalid character in numeric character escape: " + quoted_char(h.c));
            return;
          }
          pos_ += h.length;
        }
        value = static_cast<char32_t>(digits[0] * 16 + digits[1]);
        const bool high_bytes = is_byte_kind(kind_) || is_c_str(kind_);
        if (value > 0x7F && !high_bytes) {
          fail(start, "out of range hex escape");
          return;
        }
        if (value == 0 && is_c_str(kind_)) {
          fail(start, "null characters in C string literals are not supported");
          return;
        }
        // A high byte escape stands for the byte itself.
        out_.value += static_cast<char>(value);
        return;
      }
      case 'u':
        if (!unicode_escape(start, value)) return;
        break;
      default:
        fail(at, "unknown character escape: " + quoted_char(d.c));
        return;
    }
    if (value == 0 && is_c_str(kind_)) {
      fail(start, "null characters in C string literals are not supported");
      return;
    }
    unicode::append_utf8(out_.value, value);
  }

  // `\u{...}` after the `u`: 1 to 6 hex digits with underscores after the
  // first, naming a Unicode scalar value.
  bool unicode_escape(size_t start, char32_t& value) {
    if (pos_ >= s_.size() || s_[pos_] != '{') {
      fail(start, "incorrect unicode escape sequence");
      return false;
    }
    ++pos_;
    uint32_t n = 0;
    int digits = 0;
    for (;;) {
      unicode::Decoded d = peek();
      if (d.length == 0) {
        fail(start, "unterminated unicode escape");
        return false;
      }
      if (d.c == '}' && digits > 0) {
        ++pos_;
        break;
      }
      if (d.c == '}') {
        fail(start, "empty unicode escape");
        return false;
      }
      if (d.c == '_' && digits == 0) {
        fail(pos_, "invalid start of unicode escape: `_`");
        return false;
      }
      if (d.c != '_') {
        const int h = hex_value(d.c);
        if (h < 0) {
          fail(pos_, "invalid character in unicode escape: " + quoted_char(d.c));
          return false;
        }
        // Past six digits the value is refused anyway; stop growing it.
        if (++digits <= 6) n = n * 16 + static_cast<uint32_t>(h);
      }
      pos_ += d.length;
    }
    if (digits > 6) {
      fail(start, "overlong unicode escape");
      return false;
    }
    if (is_byte_kind(kind_)) {
      fail(start, "unicode escape in byte string");
      return false;
    }
    if (n > 0x10FFFF || (n >= 0xD800 && n <= 0xDFFF)) {
      fail(start, "invalid unicode character escape");
      return false;
    }
    value = n;
    return true;
  }

  LitKind kind_;
  std::string_view s_;
  size_t pos_ = 0;
  LiteralContents out_;
};

}  // namespace

LiteralContents unescape_literal(LitKind kind, std::string_view contents) {
  if (kind == LitKind::Integer || kind == LitKind::Float) {
    LiteralContents out;
    out.error = "not a quoted literal";
    return out;
  }
  return Unescaper(kind, contents).run();
}

std::optional<LitKind> classify_literal(std::string_view text) {
  // Only a literal token counts, so no name needs normalizing.
  LexResult r = lex(text, {}, nullptr);
  if (!r.ok || r.tokens.size() != 1 || r.tokens[0].kind != TokenKind::Literal) return std::nullopt;
  // The lexer turns CR LF into LF; with that, the literal must be the whole
  // text, with nothing skipped before or after it.
  size_t crlf = 0;
  for (size_t i = 0; i + 1 < text.size(); ++i) crlf += text[i] == '\r' && text[i + 1] == '\n';
  if (r.tokens.text_of(0).size() != text.size() - crlf) return std::nullopt;
  return r.tokens[0].lit_kind();
}

std::optional<std::string> string_literal_value(LitKind kind, std::string_view text) {
  if (kind != LitKind::Str && kind != LitKind::StrRaw) return std::nullopt;
  if (classify_literal(text) != kind) return std::nullopt;
  // A suffix is an identifier, so the last quote closes the literal.
  const size_t close = text.rfind('"');
  const size_t open = text.find('"');
  LiteralContents c = unescape_literal(kind, text.substr(open + 1, close - open - 1));
  if (!c.ok()) return std::nullopt;
  return std::move(c.value);
}

std::string quote_string_literal(std::string_view value) { return quote(value, false); }

std::string doc_comment_literal(std::string_view text) { return quote(text, true); }

}  // namespace vexo
