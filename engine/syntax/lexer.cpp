// The lexer follows the compiler's own lexer rule by rule (number and literal
// shapes, the lifetime-or-character decision, reserved prefixes, the checks
// it makes before a macro sees a token) and then splits tokens as the
// compiler does for a procedural macro: operators into single punctuation
// characters, lifetimes into `'` and an identifier, doc comments into `doc`
// attributes. Identifiers are judged by their characters as written and then
// normalized (to NFC by lex(), as the compiler does). The rules are those of
// the 2021 edition.
//
// Groups are tracked on an explicit stack and nothing recurses, so nesting
// depth costs memory only.
#include "engine/syntax/lexer.h"

#include "engine/syntax/literal.h"
#include "engine/syntax/unicode.h"

namespace vexo {
namespace {

// Rust's Pattern_White_Space.
bool is_whitespace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0x200E || c == 0x200F || c == 0x2028 || c == 0x2029;
}

bool is_ascii(std::string_view s) {
  for (char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

bool is_id_start(char32_t c) { return c == '_' || unicode::is_xid_start(c); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex_digit(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// Each operator character is one Punct token.
bool is_operator_byte(char c) { return is_operator_char(static_cast<unsigned char>(c)); }

enum class DocStyle { None, Outer, Inner };

struct Comment {
  size_t end = 0;  // one past the comment
  DocStyle doc = DocStyle::None;
  bool block = false;
  bool terminated = true;
  std::string_view text;  // a doc comment's text
};

struct OpenGroup {
  uint32_t index;  // of the Group token
  char closer;
  size_t pos;
};

std::string describe_char(char32_t c) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string hex;  // at least four digits, as U+ notation has them
  int shift = 20;
  while (shift > 12 && ((c >> shift) & 0xF) == 0) shift -= 4;
  for (; shift >= 0; shift -= 4) hex += kHex[(c >> shift) & 0xF];
  if (!unicode::is_printable(c)) return "U+" + hex;
  std::string s = "`";
  unicode::append_utf8(s, c);
  return s + "` (U+" + hex + ")";
}

class Lexer {
 public:
  Lexer(std::string_view src, LexOptions options, NameNormalizer normalize, LexResult& out)
      : src_(src), options_(options), normalize_(normalize), out_(out), locator_(src) {}

  void run() {
    if (is_shebang()) pos_ = line_end(0);
    while (next_token()) {
    }
    if (out_.ok && !stack_.empty()) {
      const OpenGroup& g = stack_.back();
      fail(g.pos, std::string("unclosed delimiter: `") + src_[g.pos] + "`");
    }
  }

 private:
  char at(size_t i) const { return i < src_.size() ? src_[i] : '\0'; }
  // The rules of the 2015 and 2018 editions: no reserved prefixes.
  bool before_2021() const { return options_.edition == Edition::E2015 || options_.edition == Edition::E2018; }
  unicode::Decoded decode(size_t i) const {
    return i < src_.size() ? unicode::decode_utf8(src_.substr(i)) : unicode::Decoded{};
  }
  // The offset of the first line end from `p` on, or the end of the source.
  size_t line_end(size_t p) const {
    const size_t end = src_.find('\n', p);
    return end == std::string_view::npos ? src_.size() : end;
  }
  // The character at `i`, or 0 at the end.
  char32_t char_at(size_t i) const { return decode(i).c; }

  // One past the identifier characters from `i` on.
  size_t eat_id_continue(size_t i) const {
    for (;;) {
      const auto b = static_cast<unsigned char>(at(i));
      if (b < 0x80) {
        if (!unicode::is_xid_continue(b)) return i;
        ++i;
        continue;
      }
      const unicode::Decoded d = decode(i);
      if (!unicode::is_xid_continue(d.c)) return i;
      i += d.length;
    }
  }
  // An identifier that starts at `i` (the caller has seen its start).
  size_t eat_ident(size_t i) const { return eat_id_continue(i + decode(i).length); }

  bool fail(size_t at, std::string message) {
    if (out_.ok) {
      out_.ok = false;
      out_.error = std::move(message);
      out_.error_at = locator_.at(at);
    }
    return false;
  }

  SourceSpan span_at(size_t at) {
    out_.spans.push_back(locator_.at(at));
    return SourceSpan{static_cast<uint32_t>(out_.spans.size() - 1)};
  }

  size_t skip_whitespace(size_t i) const {
    for (;;) {
      const auto b = static_cast<unsigned char>(at(i));
      if (b < 0x80) {
        if (i >= src_.size() || !is_whitespace(b)) return i;
        ++i;
        continue;
      }
      const unicode::Decoded d = decode(i);
      if (!is_whitespace(d.c)) return i;
      i += d.length;
    }
  }

  bool starts_comment(size_t i) const { return at(i) == '/' && (at(i + 1) == '/' || at(i + 1) == '*'); }

  // The comment at `p`, which starts with `//` or `/*`.
  Comment scan_comment(size_t p) const {
    Comment c;
    if (at(p + 1) == '/') {
      // `//!` is inner, `///` outer, but `////` is a plain comment.
      if (at(p + 2) == '!') c.doc = DocStyle::Inner;
      if (at(p + 2) == '/' && at(p + 3) != '/') c.doc = DocStyle::Outer;
      c.end = line_end(p);
      if (c.doc != DocStyle::None) c.text = src_.substr(p + 3, c.end - (p + 3));
      return c;
    }
    c.block = true;
    // `/*!` is inner, `/**` outer, but `/***` and `/**/` are plain comments.
    if (at(p + 2) == '!') c.doc = DocStyle::Inner;
    if (at(p + 2) == '*' && at(p + 3) != '*' && at(p + 3) != '/') c.doc = DocStyle::Outer;
    size_t depth = 1;
    size_t i = p + 2;
    while (depth > 0) {
      i = src_.find_first_of("/*", i);
      if (i == std::string_view::npos) {
        c.terminated = false;
        c.end = src_.size();
        return c;
      }
      if (at(i) == '/' && at(i + 1) == '*') {
        ++depth;
        i += 2;
      } else if (at(i) == '*' && at(i + 1) == '/') {
        --depth;
        i += 2;
      } else {
        ++i;
      }
    }
    c.end = i;
    if (c.doc != DocStyle::None) c.text = src_.substr(p + 3, i - 2 - (p + 3));
    return c;
  }

  // `#!` at the very start is a shebang line unless, past whitespace and
  // plain comments, a `[` follows: then it opens an inner attribute.
  bool is_shebang() const {
    if (!src_.starts_with("#!")) return false;
    size_t i = 2;
    for (;;) {
      i = skip_whitespace(i);
      if (!starts_comment(i)) break;
      const Comment c = scan_comment(i);
      if (c.doc != DocStyle::None) break;
      i = c.end;
    }
    return at(i) != '[';
  }

  // Lexes one token or skips one run of whitespace or one comment; false at
  // the end or on an error.
  bool next_token() {
    if (!out_.ok || pos_ >= src_.size()) return false;
    const char c = src_[pos_];
    const size_t start = pos_;
    if (c == ' ' || c == '\n' || c == '\t') {
      pos_ = skip_whitespace(pos_);
      return true;
    }
    if (is_operator_byte(c) && !starts_comment(pos_)) return punct();
    op_left_ = 0;
    switch (c) {
      case '/':
        return comment();
      case '(':
        return open(Delimiter::Parenthesis, ')');
      case '[':
        return open(Delimiter::Bracket, ']');
      case '{':
        return open(Delimiter::Brace, '}');
      case ')':
      case ']':
      case '}':
        return close();
      case '\'':
        return lifetime_or_char();
      case '"':
        return double_quoted(start, LitKind::Str, start + 1);
      case 'r':
        if (at(start + 1) == '#' && is_id_start(char_at(start + 2))) return raw_ident();
        if (at(start + 1) == '#' || at(start + 1) == '"') return raw_quoted(start, LitKind::StrRaw, start + 1);
        return ident();
      case 'b':
      case 'c': {
        const bool byte = c == 'b';
        if (!byte && before_2021()) return ident();
        if (byte && at(start + 1) == '\'') return single_quoted(start, LitKind::Byte, start + 2);
        if (at(start + 1) == '"') return double_quoted(start, byte ? LitKind::ByteStr : LitKind::CStr, start + 2);
        if (at(start + 1) == 'r' && (at(start + 2) == '#' || at(start + 2) == '"')) {
          return raw_quoted(start, byte ? LitKind::ByteStrRaw : LitKind::CStrRaw, start + 2);
        }
        return ident();
      }
      default:
        break;
    }
    if (is_digit(c)) return number();
    const unicode::Decoded d = decode(pos_);
    if (d.length == 0) return fail(pos_, "invalid UTF-8 in source text");
    if (is_whitespace(d.c)) {
      pos_ = skip_whitespace(pos_);
      return true;
    }
    if (is_id_start(d.c)) return ident();
    return fail(pos_, "unknown start of token: " + describe_char(d.c));
  }

  bool punct() {
    const char c = src_[pos_];
    // Reserved guards (2024 edition): `##` and `#` before a string.
    if (c == '#' && options_.edition == Edition::E2024) {
      if (at(pos_ + 1) == '#') return fail(pos_, "reserved multi-hash token is forbidden");
      if (at(pos_ + 1) == '"') return fail(pos_, "invalid string literal");
    }
    Spacing spacing;
    if (options_.joint_between_tokens) {
      // Joint when another punctuation token follows with nothing between;
      // a `'` always starts a lifetime or a character, so it does not count.
      const size_t n = pos_ + 1;
      const bool next_is_punct = n < src_.size() && is_operator_byte(src_[n]) && !starts_comment(n);
      spacing = next_is_punct ? Spacing::Joint : Spacing::Alone;
    } else {
      // Template mode joins the characters of each multi-character operator.
      if (op_left_ == 0) op_left_ = operator_length(src_.substr(pos_));
      spacing = op_left_ > 1 ? Spacing::Joint : Spacing::Alone;
      --op_left_;
    }
    out_.tokens.push_punct(c, spacing, span_at(pos_));
    ++pos_;
    return true;
  }

  bool comment() {
    const Comment cm = scan_comment(pos_);
    if (!cm.terminated) {
      return fail(pos_, cm.doc == DocStyle::None ? "unterminated block comment" : "unterminated block doc-comment");
    }
    if (cm.doc != DocStyle::None) {
      const size_t cr = cm.text.find('\r');
      if (cr != std::string_view::npos) {
        return fail(static_cast<size_t>(cm.text.data() - src_.data()) + cr,
                    cm.block ? "bare CR not allowed in block doc-comment" : "bare CR not allowed in doc-comment");
      }
      // `/// text` becomes `#[doc = "text"]`, `//! text` `#![doc = "text"]`,
      // every token with the comment's span.
      const SourceSpan span = span_at(pos_);
      TokenSeq& t = out_.tokens;
      t.push_punct('#', Spacing::Alone, span);
      if (cm.doc == DocStyle::Inner) t.push_punct('!', Spacing::Alone, span);
      const uint32_t group = t.open_group(Delimiter::Bracket, span);
      t.push_ident("doc", span);
      t.push_punct('=', Spacing::Alone, span);
      t.push_literal(LitKind::Str, doc_comment_literal(cm.text), span);
      t.close_group(group);
    }
    pos_ = cm.end;
    return true;
  }

  bool open(Delimiter d, char closer) {
    stack_.push_back(OpenGroup{out_.tokens.open_group(d, span_at(pos_)), closer, pos_});
    ++pos_;
    return true;
  }

  bool close() {
    const char c = src_[pos_];
    if (stack_.empty()) return fail(pos_, std::string("unexpected closing delimiter: `") + c + "`");
    if (stack_.back().closer != c) return fail(pos_, std::string("mismatched closing delimiter: `") + c + "`");
    out_.tokens.close_group(stack_.back().index);
    stack_.pop_back();
    ++pos_;
    return true;
  }

  bool ident() {
    const size_t start = pos_;
    const size_t end = eat_ident(start);
    const std::string_view name = src_.substr(start, end - start);
    // Reserved prefixes (2021 edition): an identifier directly followed by
    // `#`, `"` or `'` is an error rather than two tokens.
    const char next = at(end);
    if ((next == '#' || next == '"' || next == '\'') && !before_2021()) {
      return fail(start, "prefix `" + std::string(name) + "` is unknown");
    }
    push_name(name, span_at(start), false);
    pos_ = end;
    return true;
  }

  // An identifier's name as the compiler hands it over: in NFC, which an
  // ASCII name always is.
  void push_name(std::string_view name, SourceSpan span, bool raw) {
    if (normalize_ == nullptr || is_ascii(name)) {
      out_.tokens.push_ident(name, span, raw);
    } else {
      out_.tokens.push_ident(normalize_(name), span, raw);
    }
  }

  bool raw_ident() {
    const size_t start = pos_;
    const size_t end = eat_ident(start + 2);
    const std::string_view name = src_.substr(start + 2, end - start - 2);
    if (!can_be_raw(name)) return fail(start, "`" + std::string(name) + "` cannot be a raw identifier");
    push_name(name, span_at(start), true);
    pos_ = end;
    return true;
  }

  bool lifetime_or_char() {
    const size_t start = pos_;
    const size_t first = start + 1;
    const unicode::Decoded f = decode(first);
    const size_t second = first + f.length;
    // `'x'` is a character; `'x...` whose first character may start an
    // identifier (or is a digit, to report a bad lifetime) is a lifetime.
    const bool can_be_lifetime =
        f.length > 0 && at(second) != '\'' && (is_id_start(f.c) || (f.c < 0x80 && is_digit(static_cast<char>(f.c))));
    if (!can_be_lifetime) return single_quoted(start, LitKind::Char, first);

    if (f.c == 'r' && at(first + 1) == '#' && is_id_start(char_at(first + 2)) && !before_2021()) {
      const size_t end = eat_ident(first + 2);
      const std::string_view name = src_.substr(first + 2, end - first - 2);
      if (!can_be_raw(name)) return fail(start, "`" + std::string(name) + "` cannot be a raw lifetime");
      push_lifetime(start, name, true);
      pos_ = end;
      return true;
    }

    const bool starts_with_number = f.c < 0x80 && is_digit(static_cast<char>(f.c));
    const size_t end = eat_id_continue(second);
    if (at(end) == '\'') return finish_quoted(start, LitKind::Char, first, end, end + 1);
    if (starts_with_number) return fail(start, "lifetimes cannot start with a number");
    if (at(end) == '#' && !before_2021()) {
      return fail(start, "prefix `" + std::string(src_.substr(start, end - start)) + "` is unknown");
    }
    push_lifetime(start, src_.substr(first, end - first), false);
    pos_ = end;
    return true;
  }

  // A lifetime is a joint `'` and an identifier, both with the lifetime's span.
  void push_lifetime(size_t start, std::string_view name, bool raw) {
    const SourceSpan span = span_at(start);
    out_.tokens.push_punct('\'', Spacing::Joint, span);
    push_name(name, span, raw);
  }

  // A character or byte literal whose contents start at `open`.
  bool single_quoted(size_t start, LitKind kind, size_t open) {
    size_t i = open;
    const unicode::Decoded f = decode(i);
    if (f.length > 0 && f.c != '\\' && at(i + f.length) == '\'') {
      return finish_quoted(start, kind, open, i + f.length, i + f.length + 1);
    }
    // The scan stops where the compiler's does: at a quote, or at what is
    // likely a comment or a line end that no quote follows.
    for (;;) {
      const char c = at(i);
      if (i >= src_.size() || c == '/' || (c == '\n' && at(i + 1) != '\'')) break;
      if (c == '\'') return finish_quoted(start, kind, open, i, i + 1);
      if (c == '\\') i += 1;
      const uint32_t length = decode(i).length;
      i += length == 0 ? 1 : length;
    }
    return fail(start, kind == LitKind::Byte ? "unterminated byte constant" : "unterminated character literal");
  }

  // A string, byte string or C string literal whose contents start at `open`.
  bool double_quoted(size_t start, LitKind kind, size_t open) {
    size_t i = open;
    for (;;) {
      if (i >= src_.size()) {
        return fail(start, kind == LitKind::Str       ? "unterminated double quote string"
                           : kind == LitKind::ByteStr ? "unterminated double quote byte string"
                                                      : "unterminated C string");
      }
      const char c = src_[i++];
      if (c == '"') return finish_quoted(start, kind, open, i - 1, i);
      if (c == '\\' && (at(i) == '\\' || at(i) == '"')) ++i;
    }
  }

  // A raw literal whose hashes (or opening quote) start at `p`.
  bool raw_quoted(size_t start, LitKind kind, size_t p) {
    size_t i = p;
    while (at(i) == '#') ++i;
    const size_t hashes = i - p;
    if (i >= src_.size()) return fail(start, "unterminated raw string");
    if (src_[i] != '"') {
      return fail(start, "found invalid character; only `#` is allowed in raw string delimitation: " +
                             describe_char(char_at(i)));
    }
    const size_t open = i + 1;
    for (i = open;;) {
      const size_t quote = src_.find('"', i);
      if (quote == std::string_view::npos) return fail(start, "unterminated raw string");
      // Extra `#`s after the closing ones are tokens of their own.
      size_t n = 0;
      while (n < hashes && at(quote + 1 + n) == '#') ++n;
      if (n == hashes) {
        if (hashes > 255) {
          return fail(start, "too many `#` symbols: raw strings may be delimited by up to 255 `#` symbols, but found " +
                                 std::to_string(hashes));
        }
        return finish_quoted(start, kind, open, quote, quote + 1 + hashes);
      }
      i = quote + 1;
    }
  }

  // Checks the contents [begin, end) of a quoted literal that closes before
  // `i`, reads its suffix and pushes it.
  bool finish_quoted(size_t start, LitKind kind, size_t begin, size_t end, size_t i) {
    const LiteralContents contents = unescape_literal(kind, src_.substr(begin, end - begin));
    if (!contents.ok()) return fail(begin + contents.error_offset, contents.error);
    const size_t suffix = i;
    if (is_id_start(char_at(i))) i = eat_ident(i);
    if (src_.substr(suffix, i - suffix) == "_") return fail(suffix, "underscore literal suffix is not allowed");
    out_.tokens.push_literal(kind, src_.substr(start, i - start), span_at(start));
    pos_ = i;
    return true;
  }

  bool number() {
    const size_t start = pos_;
    size_t i = start;
    auto eat_digits = [&](bool hex) {
      bool any = false;
      for (;; ++i) {
        const char c = at(i);
        if (c == '_') continue;
        if (!(hex ? is_hex_digit(c) : is_digit(c))) return any;
        any = true;
      }
    };
    auto eat_exponent = [&] {
      if (at(i) == '+' || at(i) == '-') ++i;
      return eat_digits(false);
    };

    int base = 10;
    bool empty_int = false;
    if (at(i) == '0' && (at(i + 1) == 'b' || at(i + 1) == 'o' || at(i + 1) == 'x')) {
      base = at(i + 1) == 'b' ? 2 : at(i + 1) == 'o' ? 8 : 16;
      i += 2;
      // Binary and octal take any decimal digit here and are checked below.
      empty_int = !eat_digits(base == 16);
    } else {
      eat_digits(false);
    }
    const size_t digits_end = i;

    bool is_float = false;
    bool empty_exponent = false;
    if (!empty_int) {
      // `1.` is a float, but `1..2` is a range and `1.foo` a field or method.
      if (at(i) == '.' && at(i + 1) != '.' && !is_id_start(char_at(i + 1))) {
        ++i;
        is_float = true;
        if (is_digit(at(i))) {
          eat_digits(false);
          if (at(i) == 'e' || at(i) == 'E') {
            ++i;
            empty_exponent = !eat_exponent();
          }
        }
      } else if (at(i) == 'e' || at(i) == 'E') {
        ++i;
        is_float = true;
        empty_exponent = !eat_exponent();
      }
    }
    const size_t suffix = i;
    if (is_id_start(char_at(i))) i = eat_ident(i);

    if (empty_int) return fail(start, "no valid digits found for number");
    if (empty_exponent) return fail(start, "expected at least one digit in exponent");
    if (is_float && base != 10) {
      return fail(start, std::string(base == 16  ? "hexadecimal"
                                     : base == 8 ? "octal"
                                                 : "binary") +
                             " float literal is not supported");
    }
    if (base == 2 || base == 8) {
      for (size_t d = start + 2; d < digits_end; ++d) {
        if (src_[d] != '_' && src_[d] - '0' >= base) {
          return fail(d, "invalid digit for a base " + std::to_string(base) + " literal");
        }
      }
    }
    // `1f32` is an integer token to the compiler, but its value is a float.
    const std::string_view suffix_text = src_.substr(suffix, i - suffix);
    const bool float_suffix =
        suffix_text == "f16" || suffix_text == "f32" || suffix_text == "f64" || suffix_text == "f128";
    const LitKind kind = is_float || (base == 10 && float_suffix) ? LitKind::Float : LitKind::Integer;
    out_.tokens.push_literal(kind, src_.substr(start, i - start), span_at(start));
    pos_ = i;
    return true;
  }

  std::string_view src_;
  LexOptions options_;
  NameNormalizer normalize_;
  LexResult& out_;
  Locator locator_;
  size_t pos_ = 0;
  std::vector<OpenGroup> stack_;
  // Template mode: characters left in the operator being lexed, this one included.
  size_t op_left_ = 0;
};

}  // namespace

LexResult lex(std::string_view source, LexOptions options, NameNormalizer normalize) {
  LexResult out;
  if (source.size() > kMaxSourceSize) {
    out.ok = false;
    out.error = "source text larger than 256 MiB";
    out.error_at = {1, 1};
    return out;
  }
  if (source.starts_with("\xEF\xBB\xBF")) source.remove_prefix(3);
  // The compiler reads CR LF as LF before it lexes; a lone CR stays.
  std::string normalized;
  if (source.find("\r\n") != std::string_view::npos) {
    normalized.reserve(source.size());
    for (size_t i = 0; i < source.size(); ++i) {
      if (!(source[i] == '\r' && i + 1 < source.size() && source[i + 1] == '\n')) normalized += source[i];
    }
    source = normalized;
  }
  for (size_t i = 0; i < source.size();) {
    if (static_cast<unsigned char>(source[i]) < 0x80) {
      ++i;
      continue;
    }
    const uint32_t n = unicode::decode_utf8(source.substr(i)).length;
    if (n == 0) {
      out.ok = false;
      out.error = "invalid UTF-8 in source text";
      out.error_at = Locator(source).at(i);
      return out;
    }
    i += n;
  }
  Lexer(source, options, normalize, out).run();
  if (!out.ok) {
    // A half-built sequence may hold unclosed groups; hand back none of it.
    out.tokens = TokenSeq{};
    out.spans.clear();
  }
  return out;
}

}  // namespace vexo
