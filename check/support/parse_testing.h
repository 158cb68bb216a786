// What the parser's tests share: sources parsed with their errors as
// "line:column message", a token notation to compare ranges with, sequences
// with invisible groups, and the checks that each grammar area's table of
// cases runs.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "check/support/token_notation.h"
#include "engine/syntax/lexer.h"
#include "engine/syntax/parse/context.h"
#include "engine/syntax/parser.h"
#include "tools/vexo-expand/normalization.h"

namespace vexo::parse_testing {

using parse::Parser;

// The tokens of `range` in the tests' notation, without spacing.
inline std::string print(const TokenSeq& seq, TokenRange range) {
  return test_support::notation(seq, range, {.spacing = false});
}

// The printed tokens of `source`, to compare a range with.
inline std::string tokens_of(const std::string& source) {
  LexResult r = lex(source);
  EXPECT_TRUE(r.ok) << source << ": " << r.error;
  return print(r.tokens, r.tokens.all());
}

struct Parsed {
  LexResult lexed;
  ParseResult result;

  const TokenSeq& seq() const { return lexed.tokens; }
  std::string text(TokenRange r) const { return print(lexed.tokens, r); }
  std::string text(uint32_t index) const { return print(lexed.tokens, TokenRange{index, lexed.tokens.next(index)}); }
  // "line:column message" of the first error entry.
  std::string error() const {
    if (result.error.entries.empty()) return "(no error)";
    const ErrorEntry& e = result.error.entries.front();
    if (e.start.is_call_site()) return "call_site " + e.message;
    const LineCol lc = lexed.spans[e.start.id];
    return std::to_string(lc.line) + ":" + std::to_string(lc.column) + " " + e.message;
  }
};

inline Parsed parse(const std::string& source) {
  Parsed p{lex(source), {}};
  EXPECT_TRUE(p.lexed.ok) << source << ": " << p.lexed.error;
  p.result = parse_derive_item(p.lexed.tokens);
  return p;
}

// Every range of a parsed item lies inside the input at one level: walking
// it token by token lands exactly on its end.
inline bool well_formed(const TokenSeq& seq, TokenRange r) {
  if (r.end > seq.size() || r.begin > r.end) return false;
  uint32_t i = r.begin;
  while (i < r.end) i = seq.next(i);
  return i == r.end;
}

inline bool well_formed(const TokenSeq& seq, const Fields& fields) {
  for (const Field& f : fields.fields) {
    if (!well_formed(seq, f.vis) || !well_formed(seq, f.ty) || f.ty.empty()) return false;
  }
  return true;
}

inline bool well_formed(const TokenSeq& seq, const DeriveItem& item) {
  bool ok = well_formed(seq, item.vis) && well_formed(seq, item.generics) && well_formed(seq, item.where_clause) &&
            well_formed(seq, item.fields);
  for (const Variant& v : item.variants) {
    ok = ok && well_formed(seq, v.fields) && (!v.discriminant || well_formed(seq, *v.discriminant));
  }
  return ok;
}

// A definition the parser accepts, and what it must make of it.
struct Definition {
  const char* source;
  BodyKind kind = BodyKind::Struct;
  const char* name;
  FieldsKind fields = FieldsKind::Unit;
  size_t field_count = 0;
  const char* first_type = nullptr;  // the first field's type tokens
  const char* variants = nullptr;    // variant names, space-separated
  size_t discriminants = 0;
};

inline void expect_accepted(const Definition& c) {
  SCOPED_TRACE(c.source);
  Parsed p = parse(c.source);
  ASSERT_TRUE(p.result.item.has_value()) << p.error();
  const DeriveItem& item = *p.result.item;
  EXPECT_TRUE(p.result.error.empty());
  EXPECT_TRUE(well_formed(p.seq(), item));
  EXPECT_EQ(item.kind, c.kind);
  EXPECT_EQ(p.text(item.name), c.name);
  const char* keyword = c.kind == BodyKind::Struct ? "struct" : c.kind == BodyKind::Enum ? "enum" : "union";
  EXPECT_EQ(p.text(item.keyword), keyword);
  if (c.kind != BodyKind::Enum) {
    EXPECT_EQ(item.fields.kind, c.fields);
    EXPECT_EQ(item.fields.group.has_value(), c.fields != FieldsKind::Unit);
    if (c.field_count > 0) {
      EXPECT_EQ(item.fields.fields.size(), c.field_count);
    }
    if (c.first_type != nullptr && !item.fields.fields.empty()) {
      EXPECT_EQ(p.text(item.fields.fields[0].ty), c.first_type);
    }
  } else {
    std::string names;
    size_t discriminants = 0;
    for (const Variant& v : item.variants) {
      names += (names.empty() ? "" : " ") + p.text(v.name);
      discriminants += v.discriminant.has_value();
    }
    EXPECT_EQ(names, c.variants ? c.variants : "");
    EXPECT_EQ(discriminants, c.discriminants);
  }
}

// `type` as the one field of a tuple struct; the field's range must hold
// exactly the type's tokens.
inline void expect_type_accepted(const char* type) {
  const std::string source = std::string("struct S(") + type + ");";
  SCOPED_TRACE(source);
  Parsed p = parse(source);
  ASSERT_TRUE(p.result.item.has_value()) << p.error();
  ASSERT_EQ(p.result.item->fields.fields.size(), 1u);
  EXPECT_EQ(p.text(p.result.item->fields.fields[0].ty), tokens_of(type));
}

// `expr` as a discriminant; the discriminant's range must hold exactly the
// expression's tokens.
inline void expect_expr_accepted(const char* expr) {
  const std::string source = std::string("enum E { A = ") + expr + " }";
  SCOPED_TRACE(source);
  Parsed p = parse(source);
  ASSERT_TRUE(p.result.item.has_value()) << p.error();
  ASSERT_EQ(p.result.item->variants.size(), 1u);
  ASSERT_TRUE(p.result.item->variants[0].discriminant.has_value());
  EXPECT_EQ(p.text(*p.result.item->variants[0].discriminant), tokens_of(expr));
}

// A source the parser refuses, and its one error entry as "line:column
// message". Every refused source in the tests is refused by the compiler's
// parser as well.
struct Refusal {
  const char* source;
  std::string error;
};

// "LINE:COLUMN" and a message by its name, with its fill-in if it has one.
inline std::string at(std::string_view place, parse::Message message) {
  return std::string(place) + " " + std::string(message.text);
}
inline std::string at(std::string_view place, parse::Message message, std::string_view fill) {
  return std::string(place) + " " + message.with(fill);
}

inline void expect_refused(const Refusal& c) {
  SCOPED_TRACE(c.source);
  Parsed p = parse(c.source);
  EXPECT_FALSE(p.result.item.has_value());
  ASSERT_EQ(p.result.error.entries.size(), 1u);
  EXPECT_EQ(p.error(), c.error);
}

// A source and the editions whose compiler's parser takes it, as
// `"2018 2021 2024"`, or `""` for none.
struct EditionVerdict {
  const char* source;
  const char* accepted_in;
};

// The edition pass (vexo-expand --edition) takes the source, lexed and parsed
// as each edition reads it, in exactly the editions listed; the plug-in's
// reading (Edition::Any) takes it whenever one of them does.
inline void expect_editions(const EditionVerdict& c) {
  SCOPED_TRACE(c.source);
  constexpr std::pair<std::string_view, Edition> kEditions[] = {
      {"2015", Edition::E2015}, {"2018", Edition::E2018}, {"2021", Edition::E2021}, {"2024", Edition::E2024}};
  const std::string_view listed = c.accepted_in;
  for (const auto& [name, edition] : kEditions) {
    const LexResult lexed = lex(c.source, {.edition = edition});
    const ParseResult result = lexed.ok ? parse_derive_item(lexed.tokens, lexed.tokens.all(), edition) : ParseResult{};
    const std::string why = !lexed.ok              ? "does not lex: " + lexed.error
                            : result.error.empty() ? std::string("accepted")
                                                   : result.error.entries.front().message;
    EXPECT_EQ(result.item.has_value(), listed.find(name) != std::string_view::npos) << "in " << name << ": " << why;
  }
  if (!listed.empty()) {
    const Parsed p = parse(c.source);
    EXPECT_TRUE(p.result.item.has_value()) << "the plug-in's reading: " << p.error();
  }
}

// Builds a token sequence from `source` in which each `$name` listed in
// `fragments` is replaced by an invisible group holding that fragment's
// tokens (themselves built the same way), as a macro substitutes `$name`.
inline TokenSeq build(const std::string& source, const std::map<std::string, std::string>& fragments) {
  LexResult r = lex(source);
  EXPECT_TRUE(r.ok) << source << ": " << r.error;
  TokenSeq out;
  std::vector<std::pair<uint32_t, uint32_t>> open;  // (source end, output group index)
  const TokenSeq& in = r.tokens;
  for (uint32_t i = 0; i < in.size(); ++i) {
    while (!open.empty() && open.back().first == i) {
      out.close_group(open.back().second);
      open.pop_back();
    }
    const Token& t = in[i];
    if (t.is_group()) {
      open.emplace_back(t.group_end(), out.open_group(t.delimiter(), t.span));
      continue;
    }
    auto f = fragments.end();
    if (t.is_punct('$') && i + 1 < in.size() && in[i + 1].is_ident()) {
      f = fragments.find("$" + std::string(in.text_of(i + 1)));
    }
    if (f == fragments.end()) {
      out.append(in, TokenRange{i, i + 1});
      continue;
    }
    ++i;  // the name after `$`
    const uint32_t g = out.open_group(Delimiter::None, t.span);
    std::map<std::string, std::string> rest = fragments;
    rest.erase(f->first);
    out.append(build(f->second, rest));
    out.close_group(g);
  }
  while (!open.empty()) {
    out.close_group(open.back().second);
    open.pop_back();
  }
  return out;
}

inline std::string repeat(const std::string& s, size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

}  // namespace vexo::parse_testing
