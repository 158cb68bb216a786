//! The host's token streams to and from the engine's flat buffer, with one
//! `extern "C"` call per derive occurrence. The wire format is described in
//! engine/ffi/vexo_ffi.h: records in depth-first order, a group's record
//! holding the index one past its contents, text in a side arena.
//!
//! Spans cannot cross the boundary, so each call numbers the spans of its
//! input in a table and sends the indices; the engine copies them to the
//! output tokens taken from the input and marks its own tokens with
//! `CALL_SITE`. The engine checks its output against the wire rules, and
//! against what the host accepts, before it hands it over, in optimized code;
//! this side makes each host token as it reads its record and checks only
//! what it needs to read the record at all, so that even a faulty output ends
//! in an internal error, never in an out-of-bounds read.
//!
//! A derive that fails (an abort, or any fault of the call) expands to one
//! `::core::compile_error!` with the message: the compiler reports it as
//! `error: <message>`, as it reports its own errors, rather than as a
//! panicked macro. An abort names the input token that caused it, and the
//! invocation is placed there, so the caret is under the culprit while the
//! compiler still says which derive the error comes from; any other failure
//! is reported at the derive.

use std::ffi::{c_char, c_uint};
use std::ptr::NonNull;

use proc_macro::{
    token_stream, Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree,
};

/// One token record; mirrors `vexo_token`.
#[repr(C)]
#[derive(Clone, Copy, Debug, Default, PartialEq, Eq)]
struct Record {
    kind: u8,
    sub: u8,
    pad: u16,
    span: u32,
    a: u32,
    b: u32,
}

const _: () = assert!(std::mem::size_of::<Record>() == 16);

// The numbers of the wire format, as engine/tables/wire.def has them; the
// tests below compare each with its row there.

// A record's `kind`.
const IDENT: u8 = 0;
const PUNCT: u8 = 1;
const LITERAL: u8 = 2;
const GROUP: u8 = 3;

// A group record's `sub`.
const PARENTHESIS: u8 = 0;
const BRACE: u8 = 1;
const BRACKET: u8 = 2;
const INVISIBLE: u8 = 3;

/// The span handle of tokens that the engine made itself.
const CALL_SITE: u32 = 0xFFFF_FFFF;

// `vexo_status`, a C enum of int size.
const STATUS_OK: c_uint = 0;
#[cfg(test)]
const STATUS_ABORT: c_uint = 1;
#[cfg(test)]
const STATUS_INVALID_INPUT: c_uint = 2;

/// Every punctuation character a token may hold (engine/tables/punctuation.def).
const PUNCT_CHARS: &str = "=<>!~+-*/%^&|@.,;:#$?'";

/// Mirrors `vexo_output`.
#[repr(C)]
struct RawOutput {
    status: c_uint,
    tokens: *const Record,
    token_count: usize,
    text: *const u8,
    text_len: usize,
    message: *const u8,
    message_len: usize,
    span: u32,
}

extern "C" {
    fn vexo_expand(
        derive: *const c_char,
        derive_len: usize,
        tokens: *const Record,
        token_count: usize,
        text: *const c_char,
        text_len: usize,
    ) -> *mut RawOutput;
    fn vexo_output_free(output: *mut RawOutput);
}

/// Runs one derive on the input tokens and returns the engine's output, or a
/// compile error with the abort's message (or the engine's own).
pub(crate) fn expand(derive: &str, input: TokenStream) -> TokenStream {
    let buffer = Buffer::encode(input);
    let call_site = Span::call_site();
    let Some(output) = call(derive, &buffer.records, &buffer.text) else {
        return compile_error("vexo_derive ran out of memory", call_site);
    };
    if output.status() != STATUS_OK {
        // An abort's text goes to the user unchanged, at the token it names;
        // any other status carries the engine's own message, at the derive.
        return compile_error(&output.message(), output.culprit(&buffer.spans));
    }
    match build(output.records(), output.text(), &buffer.spans) {
        Ok(stream) => stream,
        Err(fault) => compile_error(&fault, call_site),
    }
}

/// `::core::compile_error!("message");`, every token located at `at`. They
/// resolve at the call site and only take their location from the input, so
/// that the compiler also names the derive the error comes from (`this error
/// originates in the derive macro ...`).
fn compile_error(message: &str, at: Span) -> TokenStream {
    let at = Span::call_site().located_at(at);
    let punct = |ch, spacing| {
        let mut punct = Punct::new(ch, spacing);
        punct.set_span(at);
        TokenTree::Punct(punct)
    };
    let ident = |name| TokenTree::Ident(Ident::new(name, at));
    let mut message = Literal::string(message);
    message.set_span(at);
    let mut group = Group::new(Delimiter::Parenthesis, TokenTree::Literal(message).into());
    group.set_span(at);
    [
        punct(':', Spacing::Joint),
        punct(':', Spacing::Alone),
        ident("core"),
        punct(':', Spacing::Joint),
        punct(':', Spacing::Alone),
        ident("compile_error"),
        punct('!', Spacing::Alone),
        TokenTree::Group(group),
        punct(';', Spacing::Alone),
    ]
    .into_iter()
    .collect()
}

/// The engine's output, freed exactly once when dropped.
struct Output(NonNull<RawOutput>);

impl Drop for Output {
    fn drop(&mut self) {
        // SAFETY: the pointer came from vexo_expand and is freed only here.
        unsafe { vexo_output_free(self.0.as_ptr()) }
    }
}

impl Output {
    fn raw(&self) -> &RawOutput {
        // SAFETY: the header stays valid until the output is freed in drop.
        unsafe { self.0.as_ref() }
    }

    fn status(&self) -> c_uint {
        self.raw().status
    }

    fn records(&self) -> &[Record] {
        let raw = self.raw();
        // SAFETY: the engine hands over `token_count` records at `tokens`,
        // which live as long as the output.
        unsafe { slice_or_empty(raw.tokens, raw.token_count) }
    }

    fn text(&self) -> &[u8] {
        let raw = self.raw();
        // SAFETY: as for the records.
        unsafe { slice_or_empty(raw.text, raw.text_len) }
    }

    /// The span of an abort's culprit token, looked up in the input's span
    /// table; the call site for a handle it does not hold.
    fn culprit(&self, spans: &[Span]) -> Span {
        let handle = self.raw().span;
        match spans.get(handle as usize) {
            Some(&span) if handle != CALL_SITE => span,
            _ => Span::call_site(),
        }
    }

    fn message(&self) -> String {
        let raw = self.raw();
        // SAFETY: as for the records.
        String::from_utf8_lossy(unsafe { slice_or_empty(raw.message, raw.message_len) })
            .into_owned()
    }
}

/// # Safety
/// Unless `len` is 0 or `ptr` is null, `ptr` must point to `len` values that
/// outlive `'a`.
unsafe fn slice_or_empty<'a, T>(ptr: *const T, len: usize) -> &'a [T] {
    if len == 0 || ptr.is_null() {
        &[]
    } else {
        std::slice::from_raw_parts(ptr, len)
    }
}

/// The one call into the engine; `None` when the engine could not allocate
/// even its error report.
fn call(derive: &str, records: &[Record], text: &[u8]) -> Option<Output> {
    // SAFETY: every pointer is paired with its length and outlives the call;
    // the engine catches everything, so nothing unwinds out of it.
    let raw = unsafe {
        vexo_expand(
            derive.as_ptr().cast(),
            derive.len(),
            records.as_ptr(),
            records.len(),
            text.as_ptr().cast(),
            text.len(),
        )
    };
    NonNull::new(raw).map(Output)
}

/// One call's input: the records, their text and the span table that the
/// records' span handles index.
struct Buffer {
    records: Vec<Record>,
    text: Vec<u8>,
    spans: Vec<Span>,
}

impl Buffer {
    /// Walks `input` depth first. Groups are entered with an explicit stack,
    /// so deep nesting cannot exhaust the call stack.
    fn encode(input: TokenStream) -> Buffer {
        let mut buffer = Buffer {
            records: Vec::new(),
            text: Vec::new(),
            spans: Vec::new(),
        };
        // The rest of each enclosing level, with the index of the group
        // record that the level being walked belongs to.
        let mut outer: Vec<(token_stream::IntoIter, usize)> = Vec::new();
        let mut level = input.into_iter();
        loop {
            let Some(tree) = level.next() else {
                let Some((rest, group)) = outer.pop() else {
                    break;
                };
                buffer.records[group].a = index_u32(buffer.records.len());
                level = rest;
                continue;
            };
            match tree {
                TokenTree::Ident(ident) => {
                    let printed = ident.to_string();
                    let (raw, name) = match printed.strip_prefix("r#") {
                        Some(name) => (1, name),
                        None => (0, printed.as_str()),
                    };
                    buffer.push_text(IDENT, raw, ident.span(), name);
                }
                TokenTree::Punct(punct) => {
                    let joint = u8::from(punct.spacing() == Spacing::Joint);
                    buffer.push(PUNCT, joint, punct.span(), u32::from(punct.as_char()), 0);
                }
                TokenTree::Literal(literal) => {
                    let text = literal.to_string();
                    // A negative literal made by a macro prints with its sign.
                    // rustc splits it before a derive sees it, other hosts may
                    // not; the language's tokens are `-` and the literal.
                    match text.strip_prefix('-') {
                        Some(unsigned) => {
                            buffer.push(PUNCT, 0, literal.span(), u32::from('-'), 0);
                            buffer.push_text(LITERAL, 0, literal.span(), unsigned);
                        }
                        None => buffer.push_text(LITERAL, 0, literal.span(), &text),
                    }
                }
                TokenTree::Group(group) => {
                    let at = buffer.records.len();
                    buffer.push(GROUP, delimiter_code(group.delimiter()), group.span(), 0, 0);
                    outer.push((
                        std::mem::replace(&mut level, group.stream().into_iter()),
                        at,
                    ));
                }
            }
        }
        buffer
    }

    fn push(&mut self, kind: u8, sub: u8, span: Span, a: u32, b: u32) {
        let handle = index_u32(self.spans.len());
        self.spans.push(span);
        self.records.push(Record {
            kind,
            sub,
            pad: 0,
            span: handle,
            a,
            b,
        });
    }

    fn push_text(&mut self, kind: u8, sub: u8, span: Span, text: &str) {
        let offset = index_u32(self.text.len());
        self.text.extend_from_slice(text.as_bytes());
        self.push(kind, sub, span, offset, index_u32(text.len()));
    }
}

/// Record indices, span handles and text offsets are 32-bit; the last handle
/// value is `CALL_SITE`.
fn index_u32(n: usize) -> u32 {
    match u32::try_from(n) {
        Ok(n) if n != CALL_SITE => n,
        _ => panic!("vexo_derive: the type definition is too large to expand"),
    }
}

fn delimiter_code(delimiter: Delimiter) -> u8 {
    match delimiter {
        Delimiter::Parenthesis => PARENTHESIS,
        Delimiter::Brace => BRACE,
        Delimiter::Bracket => BRACKET,
        Delimiter::None => INVISIBLE,
    }
}

/// Makes host tokens of the engine's output records, whose span handles
/// index `spans`. The trees of every open group wait on one stack, above the
/// trees of the groups around it; a closing group takes its own off the top.
///
/// This runs once per output token, in the dev profile's unoptimized code
/// too, so it is one plain loop over the records: at opt-level 0 each
/// iterator adapter or closure is a call of its own.
fn build(records: &[Record], text: &[u8], spans: &[Span]) -> Result<TokenStream, String> {
    // One check of the whole text instead of one per token; a token's text
    // then only has to start and end on character boundaries.
    let arena = std::str::from_utf8(text).unwrap_or("");
    let call_site = Span::call_site();
    // Each open group: its delimiter, span, end and where its trees start.
    let mut open: Vec<(Delimiter, Span, usize, usize)> = Vec::new();
    let mut pending: Vec<TokenTree> = Vec::with_capacity(records.len());
    let mut i = 0;
    while i < records.len() {
        while let Some(&(_, _, end, _)) = open.last() {
            if end != i {
                break;
            }
            close_group(&mut open, &mut pending);
        }
        let r = records[i];
        let span = if r.span == CALL_SITE {
            call_site
        } else {
            match spans.get(r.span as usize) {
                Some(&span) => span,
                None => {
                    return Err(fault(
                        i,
                        format!(
                            "span handle {} is not one of the {} input spans",
                            r.span,
                            spans.len()
                        ),
                    ))
                }
            }
        };
        let token = match r.kind {
            IDENT => {
                let name = text_of(i, &r, arena)?;
                TokenTree::Ident(if r.sub == 1 {
                    Ident::new_raw(name, span)
                } else {
                    Ident::new(name, span)
                })
            }
            PUNCT => {
                if r.a >= 128 || !PUNCT_TABLE[r.a as usize] {
                    return Err(fault(
                        i,
                        format!("{:#x} is not a punctuation character", r.a),
                    ));
                }
                let spacing = if r.sub == 1 {
                    Spacing::Joint
                } else {
                    Spacing::Alone
                };
                let mut punct = Punct::new(char::from(r.a as u8), spacing);
                punct.set_span(span);
                TokenTree::Punct(punct)
            }
            LITERAL => {
                let text = text_of(i, &r, arena)?;
                let Ok(mut literal) = text.parse::<Literal>() else {
                    return Err(fault(i, format!("`{text}` is not a literal")));
                };
                literal.set_span(span);
                TokenTree::Literal(literal)
            }
            GROUP => {
                let delimiter = match r.sub {
                    PARENTHESIS => Delimiter::Parenthesis,
                    BRACE => Delimiter::Brace,
                    BRACKET => Delimiter::Bracket,
                    _ => Delimiter::None,
                };
                let end = r.a as usize;
                let limit = match open.last() {
                    Some(&(_, _, limit, _)) => limit,
                    None => records.len(),
                };
                if end <= i || end > limit {
                    return Err(fault(
                        i,
                        format!("group end {end} is not within {}..={limit}", i + 1),
                    ));
                }
                open.push((delimiter, span, end, pending.len()));
                i += 1;
                continue;
            }
            other => return Err(fault(i, format!("kind {other} is not 0 to 3"))),
        };
        pending.push(token);
        i += 1;
    }
    while !open.is_empty() {
        close_group(&mut open, &mut pending);
    }
    Ok(pending.into_iter().collect())
}

fn fault(index: usize, what: String) -> String {
    format!("vexo_derive internal error: output token {index}: {what}")
}

/// The text of record `i` within the output's text.
fn text_of<'a>(i: usize, r: &Record, arena: &'a str) -> Result<&'a str, String> {
    let (start, end) = (r.a as usize, r.a as usize + r.b as usize);
    match arena.get(start..end) {
        Some(piece) => Ok(piece),
        None => Err(fault(
            i,
            format!(
                "text {}+{} is not within the output's {} bytes of UTF-8 text",
                r.a,
                r.b,
                arena.len()
            ),
        )),
    }
}

/// `PUNCT_CHARS` as a table indexed by ASCII code.
const PUNCT_TABLE: [bool; 128] = {
    let mut table = [false; 128];
    let chars = PUNCT_CHARS.as_bytes();
    let mut i = 0;
    while i < chars.len() {
        table[chars[i] as usize] = true;
        i += 1;
    }
    table
};

/// Closes the innermost open group: its trees become one group tree.
fn close_group(open: &mut Vec<(Delimiter, Span, usize, usize)>, pending: &mut Vec<TokenTree>) {
    let (delimiter, span, _, start) = open.pop().expect("a group is open");
    // A vector's own iterator folds in one loop even in unoptimized code,
    // where a drain calls `next` for each tree.
    let contents: TokenStream = pending.split_off(start).into_iter().collect();
    let mut group = Group::new(delimiter, contents);
    group.set_span(span);
    pending.push(TokenTree::Group(group));
}

#[cfg(test)]
mod tests {
    use super::*;

    const CS: u32 = CALL_SITE;

    /// A record in the order of the wire table: kind, sub, span, a, b.
    fn rec(kind: u8, sub: u8, span: u32, a: u32, b: u32) -> Record {
        Record {
            kind,
            sub,
            pad: 0,
            span,
            a,
            b,
        }
    }
    fn ident(a: u32, b: u32, span: u32) -> Record {
        rec(IDENT, 0, span, a, b)
    }
    fn punct(ch: char, span: u32) -> Record {
        rec(PUNCT, 0, span, u32::from(ch), 0)
    }
    fn group(delimiter: u8, end: u32, span: u32) -> Record {
        rec(GROUP, delimiter, span, end, 0)
    }

    /// The identifiers of an output, with their span handles.
    fn idents(output: &Output) -> Vec<(&str, u32)> {
        let text = std::str::from_utf8(output.text()).expect("UTF-8 text");
        let mut idents = Vec::new();
        for r in output.records() {
            if r.kind == IDENT {
                idents.push((&text[r.a as usize..(r.a + r.b) as usize], r.span));
            }
        }
        idents
    }

    /// The rows of `row` in one of the engine's tables (engine/tables/),
    /// each as its arguments, with the quotes of a character or string
    /// argument taken off.
    fn table_rows(table: &str, row: &str) -> Vec<Vec<String>> {
        let mut rows = Vec::new();
        for line in table.lines() {
            let Some(args) = line
                .strip_prefix(row)
                .and_then(|rest| rest.strip_prefix('('))
                .and_then(|rest| rest.strip_suffix(')'))
            else {
                continue;
            };
            // Split at the commas outside quotes: `VEXO_PUNCT(',', 1)`.
            let mut fields = vec![String::new()];
            let mut quote = None;
            let mut escaped = false;
            for c in args.chars() {
                match quote {
                    Some(_) if escaped => escaped = false,
                    Some(_) if c == '\\' => {
                        escaped = true;
                        continue;
                    }
                    Some(q) if c == q => quote = None,
                    Some(_) => {}
                    None if c == '"' || c == '\'' => quote = Some(c),
                    None if c == ',' => {
                        fields.push(String::new());
                        continue;
                    }
                    None => {}
                }
                fields.last_mut().unwrap().push(c);
            }
            rows.push(
                fields
                    .iter()
                    .map(|field| {
                        let field = field.trim();
                        let quoted = field.len() >= 2
                            && (field.starts_with('"') || field.starts_with('\''))
                            && field.ends_with(&field[..1]);
                        if quoted {
                            field[1..field.len() - 1].to_owned()
                        } else {
                            field.to_owned()
                        }
                    })
                    .collect(),
            );
        }
        rows
    }

    /// The number of a table row: decimal, or hexadecimal after `0x`.
    fn number(text: &str) -> u32 {
        match text.strip_prefix("0x") {
            Some(hex) => u32::from_str_radix(hex, 16),
            None => text.parse(),
        }
        .unwrap_or_else(|_| panic!("`{text}` is not a number"))
    }

    /// The rows of `row` in wire.def, as names and numbers.
    fn wire_rows(row: &str) -> Vec<(String, u32)> {
        table_rows(include_str!("../engine/tables/wire.def"), row)
            .into_iter()
            .map(|args| (args[0].clone(), number(&args[1])))
            .collect()
    }

    #[test]
    fn the_wire_numbers_are_those_of_the_engine_table() {
        let rows = |pairs: &[(&str, u32)]| -> Vec<(String, u32)> {
            pairs
                .iter()
                .map(|&(name, n)| (name.to_owned(), n))
                .collect()
        };
        // Every kind and delimiter: one that the table adds is one this side
        // cannot read yet.
        let kinds = [IDENT, PUNCT, LITERAL, GROUP].map(u32::from);
        assert_eq!(
            wire_rows("VEXO_RECORD_KIND"),
            rows(&[
                ("Ident", kinds[0]),
                ("Punct", kinds[1]),
                ("Literal", kinds[2]),
                ("Group", kinds[3]),
            ])
        );
        let delimiters = [PARENTHESIS, BRACE, BRACKET, INVISIBLE].map(u32::from);
        assert_eq!(
            wire_rows("VEXO_DELIMITER"),
            rows(&[
                ("Parenthesis", delimiters[0]),
                ("Brace", delimiters[1]),
                ("Bracket", delimiters[2]),
                ("None", delimiters[3]),
            ])
        );
        assert_eq!(
            wire_rows("VEXO_SPAN_HANDLE"),
            rows(&[("CallSite", CALL_SITE)])
        );
        // The statuses this side names; any other is a failure with a message.
        let statuses = wire_rows("VEXO_STATUS");
        for (name, ours) in [
            ("OK", STATUS_OK),
            ("ABORT", STATUS_ABORT),
            ("INVALID_INPUT", STATUS_INVALID_INPUT),
        ] {
            assert!(
                statuses.contains(&(name.to_owned(), ours)),
                "VEXO_{name} is {ours} here: {statuses:?}"
            );
        }
    }

    #[test]
    fn the_punctuation_characters_are_those_of_the_engine_table() {
        let rows = table_rows(
            include_str!("../engine/tables/punctuation.def"),
            "VEXO_PUNCT",
        );
        let mut theirs: Vec<char> = rows
            .iter()
            .map(|args| args[0].parse::<char>().expect("one character"))
            .collect();
        let mut ours: Vec<char> = PUNCT_CHARS.chars().collect();
        theirs.sort_unstable();
        ours.sort_unstable();
        assert_eq!(ours, theirs);
    }

    #[test]
    fn the_registered_derives_are_the_rows_of_the_engine_table() {
        let rows = table_rows(include_str!("../engine/tables/derives.def"), "VEXO_DERIVE");
        let theirs: Vec<(&str, &str, Vec<&str>)> = rows
            .iter()
            .map(|args| {
                // The C++ generator `float_` is the entry `float`.
                let entry = args[1].strip_suffix('_').unwrap_or(&args[1]);
                let helpers = if args[2].is_empty() {
                    vec![]
                } else {
                    vec![args[2].as_str()]
                };
                (args[0].as_str(), entry, helpers)
            })
            .collect();
        let ours: Vec<(&str, &str, Vec<&str>)> = crate::DERIVE_ROWS
            .iter()
            .map(|&(name, entry, helpers)| (name, entry, helpers.to_vec()))
            .collect();
        assert_eq!(ours, theirs);
    }

    #[test]
    fn every_registered_derive_is_known_to_the_engine() {
        assert!(!crate::DERIVE_ROWS.is_empty());
        for &(name, _, _) in crate::DERIVE_ROWS {
            let output = call(name, &[], b"").expect("an output");
            // An empty definition does not parse: compile-error tokens.
            assert_eq!(output.status(), STATUS_OK, "{name}: {}", output.message());
            let idents = idents(&output);
            assert!(idents.iter().any(|i| i.0 == "compile_error"), "{name}");
        }
    }

    #[test]
    fn refuses_unknown_derive_names() {
        for name in ["Frobnicate", "fromprimitive", "FromPrimitive ", ""] {
            let output = call(name, &[], b"").expect("an output");
            let message = output.message();
            assert_eq!(output.status(), STATUS_INVALID_INPUT, "{name:?}");
            assert!(
                message.contains(&format!("`{name}`")),
                "{name:?}: {message}"
            );
        }
    }

    #[test]
    fn refuses_malformed_buffers() {
        let cases: [(Vec<Record>, &[u8], &str); 5] = [
            (
                vec![ident(0, 1, 0), rec(9, 0, 1, 0, 1)],
                b"A",
                "record 1: kind 9",
            ),
            (
                vec![group(1, 3, 0), ident(0, 1, 1)],
                b"A",
                "record 0: group end 3",
            ),
            (vec![ident(1, 4, 0)], b"AB", "record 0: text 1+4"),
            (
                vec![punct('A', 0)],
                b"",
                "record 0: punctuation character 0x41",
            ),
            (
                vec![ident(0, 2, 0)],
                b"\xFFA",
                "record 0: identifier text is not valid UTF-8",
            ),
        ];
        for (records, text, expected) in &cases {
            let output = call("FromPrimitive", records, text).expect("an output");
            let message = output.message();
            assert_eq!(output.status(), STATUS_INVALID_INPUT, "{records:?}");
            assert!(message.contains(expected), "{records:?}: {message}");
        }
    }

    #[test]
    fn expands_an_enum_and_keeps_its_spans() {
        // `enum Color { Red, Blue }` with span handles 0 to 5.
        let text = b"enumColorRedBlue";
        let records = [
            ident(0, 4, 0),
            ident(4, 5, 1),
            group(1, 6, 2),
            ident(9, 3, 3),
            punct(',', 4),
            ident(12, 4, 5),
        ];
        let output = call("FromPrimitive", &records, text).expect("an output");
        assert_eq!(output.status(), STATUS_OK, "{}", output.message());
        let mut variants = 0;
        for (name, span) in idents(&output) {
            match name {
                "Color" => assert!(span == 1 || span == CS, "{name} {span}"),
                "Red" => assert_eq!(span, 3),
                "Blue" => assert_eq!(span, 5),
                _ => {}
            }
            variants += usize::from(name == "Red" || name == "Blue");
        }
        // Each variant in its comparison and in its `Some`.
        assert_eq!(variants, 4);
    }

    #[test]
    fn aborts_carry_the_message_text() {
        // `struct Pair(u8, u8);`
        let text = b"structPairu8u8";
        let records = [
            ident(0, 6, 0),
            ident(6, 4, 1),
            group(0, 6, 2),
            ident(10, 2, 3),
            punct(',', 4),
            ident(12, 2, 5),
            punct(';', 6),
        ];
        let output = call("FromPrimitive", &records, text).expect("an output");
        assert_eq!(output.status(), STATUS_ABORT);
        let expected = "`FromPrimitive` can be applied only to enums and newtypes, Pair is neither";
        assert_eq!(output.message(), expected);
        // At the second field, the `u8` whose span handle is 5.
        assert_eq!(output.raw().span, 5);
    }
}
