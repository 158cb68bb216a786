// Printing token sequences for people: as Rust source (the golden `.expanded`
// files, the output of vexo-expand) and as a one-token-per-line dump that
// shows what source text hides (spacing and spans, the `.tokens` files).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/syntax/lexer.h"
#include "engine/syntax/token.h"

namespace vexo {

// The tokens as deterministic, readable Rust source, ending in a newline
// (empty for no tokens). Lexing the text again gives the same token kinds,
// texts and delimiters, and every Joint punctuation character is Joint again;
// an Alone one may come back Joint where it is printed next to the following
// character for readability (`>::`, `&'a`). Two exceptions: an invisible group
// prints as its bare contents, and a Joint `/` before `/` or `*` gets a space,
// since the pair would start a comment.
//
// Layout: items, statements and attributes of a brace group go on lines of
// their own, indented by four spaces per level, when the group holds a `;`, an
// attribute, an item, match arms, an `else if` chain or more than fits on one
// line; other brace groups stay on one line (`{ None }`).
std::string print_source(const TokenSeq& seq);

// The name of a literal kind in a token dump: `integer`, `str_raw`, ...
const char* lit_kind_name(LitKind kind);

// Names a span in a token dump.
using SpanName = std::function<std::string(SourceSpan)>;

// `call-site` for the call-site span, `line:column` for a span of the lexer's
// table (LexResult::spans), `span#N` for any other.
SpanName line_column_span_names(std::vector<LineCol> spans);

// One token per line, children of a group indented two spaces more than it:
//
//   punct '#' alone call-site
//   group [ ] call-site
//     ident inline call-site
//   ident r#match 1:8
//   literal str "x" 2:5
//
// An identifier shows its printed form, a punctuation character its spacing
// (`joint` or `alone`), a literal its kind and source text (control
// characters as `\u{..}`, so that every token stays on its line), a group its
// delimiters (`( )`, `{ }`, `[ ]` or `none`). Every line ends with the span's
// name. Past 32 levels of nesting the indentation stops growing and each line
// starts with `@depth ` instead, so deep nesting cannot blow up the dump.
std::string print_tokens(const TokenSeq& seq, const SpanName& span_name);

}  // namespace vexo
