//! The host's token streams to and from the engine's flat buffer, with one
//! `extern "C"` call per derive occurrence. The wire format is described in
//! engine/ffi/vexo_ffi.h: records in depth-first order, a group's record
//! holding the index one past its contents, text in a side arena.
//!
//! Spans cannot cross the boundary, so each call numbers the spans of its
//! input in a table and sends the indices; the engine copies them to the
//! output tokens taken from the input and marks its own tokens with
//! `CALL_SITE`. The output is checked in full before any host token is made,
//! so a faulty record is reported as an internal error instead of panicking
//! inside `proc_macro`.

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

const IDENT: u8 = 0;
const PUNCT: u8 = 1;
const LITERAL: u8 = 2;
const GROUP: u8 = 3;

/// The span handle of tokens that the engine made itself.
const CALL_SITE: u32 = 0xFFFF_FFFF;

/// Every punctuation character a token may hold.
const PUNCT_CHARS: &str = "=<>!~+-*/%^&|@.,;:#$?'";

// `vexo_status`, a C enum of int size.
const STATUS_OK: c_uint = 0;
const STATUS_ABORT: c_uint = 1;
#[cfg(test)]
const STATUS_INVALID_INPUT: c_uint = 2;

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

/// Runs one derive on the input tokens and returns the engine's output, or
/// fails the derive with the abort's message (or the engine's own).
pub(crate) fn expand(derive: &str, input: TokenStream) -> TokenStream {
    let buffer = Buffer::encode(input);
    let output = call(derive, &buffer.records, &buffer.text);
    match output.status() {
        STATUS_OK => {}
        // The abort's text goes to the user unchanged.
        STATUS_ABORT => panic!("{}", output.message()),
        _ => panic!("{}", output.message()),
    }
    match check(output.records(), output.text(), buffer.spans.len()) {
        Ok(trees) => build(&trees, &buffer.spans),
        Err(fault) => panic!("{fault}"),
    }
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

/// The one call into the engine. A null output means the engine could not
/// allocate even its error report.
fn call(derive: &str, records: &[Record], text: &[u8]) -> Output {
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
    match NonNull::new(raw) {
        Some(raw) => Output(raw),
        None => panic!("vexo_derive: out of memory"),
    }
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
        Delimiter::Parenthesis => 0,
        Delimiter::Brace => 1,
        Delimiter::Bracket => 2,
        Delimiter::None => 3,
    }
}

/// One checked output record, ready to become a host token.
#[derive(Debug, PartialEq)]
enum Tree<'a> {
    Ident {
        name: &'a str,
        raw: bool,
        span: u32,
    },
    Punct {
        ch: char,
        spacing: Spacing,
        span: u32,
    },
    Literal {
        text: &'a str,
        span: u32,
    },
    /// `end`: index one past the group's contents.
    Group {
        delimiter: Delimiter,
        end: usize,
        span: u32,
    },
}

/// Checks every output record against what the host accepts, for a call
/// whose span table has `span_count` entries.
///
/// This and `build` run once per output token, in the dev profile's
/// unoptimized code too, so they are plain loops over bytes and records: at
/// opt-level 0 each iterator adapter or closure is a call of its own.
fn check<'a>(
    records: &[Record],
    text: &'a [u8],
    span_count: usize,
) -> Result<Vec<Tree<'a>>, String> {
    // One check of the whole text instead of one per token; a token's text
    // then only has to start and end on character boundaries.
    let arena = std::str::from_utf8(text).ok();
    let mut trees = Vec::with_capacity(records.len());
    // Ends of the groups that enclose the current record, innermost last.
    let mut open_ends: Vec<usize> = Vec::new();
    for (i, r) in records.iter().enumerate() {
        while let Some(&end) = open_ends.last() {
            if end != i {
                break;
            }
            open_ends.pop();
        }
        if r.span != CALL_SITE && r.span as usize >= span_count {
            return Err(fault(
                i,
                format!(
                    "span handle {} is not one of the {span_count} input spans",
                    r.span
                ),
            ));
        }
        let tree = match r.kind {
            IDENT => {
                let name = text_of(i, r, text, arena)?;
                let raw = match r.sub {
                    0 => false,
                    1 => true,
                    other => return Err(fault(i, format!("identifier with raw flag {other}"))),
                };
                if let Err(what) = check_ident(name, raw) {
                    return Err(fault(i, what));
                }
                Tree::Ident {
                    name,
                    raw,
                    span: r.span,
                }
            }
            PUNCT => {
                if r.a >= 128 || !PUNCT_TABLE[r.a as usize] {
                    return Err(fault(
                        i,
                        format!("{:#x} is not a punctuation character", r.a),
                    ));
                }
                let spacing = match r.sub {
                    0 => Spacing::Alone,
                    1 => Spacing::Joint,
                    other => return Err(fault(i, format!("punctuation with spacing {other}"))),
                };
                Tree::Punct {
                    ch: char::from(r.a as u8),
                    spacing,
                    span: r.span,
                }
            }
            LITERAL => {
                let text = text_of(i, r, text, arena)?;
                if text.is_empty() {
                    return Err(fault(i, "empty literal".to_owned()));
                }
                Tree::Literal { text, span: r.span }
            }
            GROUP => {
                let delimiter = match r.sub {
                    0 => Delimiter::Parenthesis,
                    1 => Delimiter::Brace,
                    2 => Delimiter::Bracket,
                    3 => Delimiter::None,
                    other => return Err(fault(i, format!("group delimiter {other}"))),
                };
                let end = r.a as usize;
                let limit = match open_ends.last() {
                    Some(&limit) => limit,
                    None => records.len(),
                };
                if end <= i || end > limit {
                    return Err(fault(
                        i,
                        format!("group end {end} is not within {}..={limit}", i + 1),
                    ));
                }
                open_ends.push(end);
                Tree::Group {
                    delimiter,
                    end,
                    span: r.span,
                }
            }
            other => return Err(fault(i, format!("kind {other} is not 0 to 3"))),
        };
        trees.push(tree);
    }
    Ok(trees)
}

fn fault(index: usize, what: String) -> String {
    format!("vexo_derive internal error: output token {index}: {what}")
}

/// The text of record `i`, given the whole text as `str` when it is UTF-8.
fn text_of<'a>(
    i: usize,
    r: &Record,
    text: &'a [u8],
    arena: Option<&'a str>,
) -> Result<&'a str, String> {
    let (start, end) = (r.a as usize, r.a as u64 + r.b as u64);
    if end > text.len() as u64 {
        return Err(fault(
            i,
            format!(
                "text {}+{} lies outside the text of {} bytes",
                r.a,
                r.b,
                text.len()
            ),
        ));
    }
    let end = end as usize;
    let piece = match arena {
        Some(arena) => arena.get(start..end),
        None => std::str::from_utf8(&text[start..end]).ok(),
    };
    match piece {
        Some(piece) => Ok(piece),
        None => Err(fault(i, "text is not valid UTF-8".to_owned())),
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

/// The ASCII characters of an identifier, as a table indexed by code.
const IDENT_BYTES: [bool; 128] = {
    let mut table = [false; 128];
    let mut b = 0;
    while b < 128 {
        table[b] = (b as u8).is_ascii_alphanumeric() || b == b'_' as usize;
        b += 1;
    }
    table
};

/// The rules of `Ident::new` and `Ident::new_raw` for ASCII names. The
/// engine checks non-ASCII names against the Unicode tables before they
/// leave it; the host normalizes them.
fn check_ident(name: &str, raw: bool) -> Result<(), String> {
    let bytes = name.as_bytes();
    let mut ascii = true;
    let mut valid = !bytes.is_empty() && !bytes[0].is_ascii_digit();
    for &b in bytes {
        if b >= 0x80 {
            ascii = false;
            break;
        }
        valid &= IDENT_BYTES[b as usize];
    }
    if ascii && !valid && name != "$crate" {
        return Err(format!("`{name}` is not a valid identifier"));
    }
    if raw && matches!(name, "_" | "crate" | "self" | "super" | "Self" | "$crate") {
        return Err(format!("`{name}` cannot be a raw identifier"));
    }
    Ok(())
}

/// Makes host tokens of checked records. The trees of every open group wait
/// on one stack, above the trees of the groups around it; a closing group
/// takes its own off the top.
fn build(trees: &[Tree], spans: &[Span]) -> TokenStream {
    // Each open group: its delimiter, span, end and where its trees start.
    let mut open: Vec<(Delimiter, Span, usize, usize)> = Vec::new();
    let mut pending: Vec<TokenTree> = Vec::with_capacity(trees.len());
    for (i, tree) in trees.iter().enumerate() {
        while let Some(&(_, _, end, _)) = open.last() {
            if end != i {
                break;
            }
            close_group(&mut open, &mut pending);
        }
        let token = match *tree {
            Tree::Ident { name, raw, span } => {
                let span = span_of(span, spans);
                TokenTree::Ident(if raw {
                    Ident::new_raw(name, span)
                } else {
                    Ident::new(name, span)
                })
            }
            Tree::Punct { ch, spacing, span } => {
                let mut punct = Punct::new(ch, spacing);
                punct.set_span(span_of(span, spans));
                TokenTree::Punct(punct)
            }
            Tree::Literal { text, span } => {
                let mut literal = match text.parse::<Literal>() {
                    Ok(literal) => literal,
                    Err(_) => panic!(
                        "vexo_derive internal error: output token {i}: `{text}` is not a literal"
                    ),
                };
                literal.set_span(span_of(span, spans));
                TokenTree::Literal(literal)
            }
            Tree::Group {
                delimiter,
                end,
                span,
            } => {
                open.push((delimiter, span_of(span, spans), end, pending.len()));
                continue;
            }
        };
        pending.push(token);
    }
    while !open.is_empty() {
        close_group(&mut open, &mut pending);
    }
    pending.into_iter().collect()
}

fn span_of(handle: u32, spans: &[Span]) -> Span {
    if handle == CALL_SITE {
        Span::call_site()
    } else {
        spans[handle as usize]
    }
}

/// Closes the innermost open group: its trees become one group tree.
fn close_group(open: &mut Vec<(Delimiter, Span, usize, usize)>, pending: &mut Vec<TokenTree>) {
    let (delimiter, span, _, start) = open.pop().expect("a group is open");
    let contents: TokenStream = pending.drain(start..).collect();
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

    #[test]
    fn every_registered_derive_is_known_to_the_engine() {
        assert!(!crate::DERIVE_NAMES.is_empty());
        for name in crate::DERIVE_NAMES {
            let output = call(name, &[], b"");
            // An empty definition does not parse: compile-error tokens.
            assert_eq!(output.status(), STATUS_OK, "{name}: {}", output.message());
            let trees = check(output.records(), output.text(), 0);
            let trees = trees.unwrap_or_else(|e| panic!("{name}: {e}"));
            let first = trees.first();
            assert!(
                matches!(
                    first,
                    Some(Tree::Ident {
                        name: "compile_error",
                        ..
                    })
                ),
                "{name}: {trees:?}"
            );
        }
    }

    #[test]
    fn refuses_unknown_derive_names() {
        for name in ["Frobnicate", "fromprimitive", "FromPrimitive ", ""] {
            let output = call(name, &[], b"");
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
            let output = call("FromPrimitive", records, text);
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
        let output = call("FromPrimitive", &records, text);
        assert_eq!(output.status(), STATUS_OK, "{}", output.message());
        let trees = check(output.records(), output.text(), records.len());
        let trees = trees.unwrap_or_else(|e| panic!("{e}"));
        let mut variants = 0;
        for tree in &trees {
            if let Tree::Ident { name, span, .. } = *tree {
                match name {
                    "Color" => assert!(span == 1 || span == CS, "{tree:?}"),
                    "Red" => assert_eq!(span, 3),
                    "Blue" => assert_eq!(span, 5),
                    _ => {}
                }
                variants += usize::from(name == "Red" || name == "Blue");
            }
        }
        // Each variant in its comparison and in its `Some`.
        assert_eq!(variants, 4, "{trees:?}");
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
        let output = call("FromPrimitive", &records, text);
        assert_eq!(output.status(), STATUS_ABORT);
        let expected = "`FromPrimitive` can be applied only to enums and newtypes, Pair is neither";
        assert_eq!(output.message(), expected);
    }

    #[test]
    fn check_refuses_what_the_host_would_reject() {
        // Records, text, number of input spans, a piece of the fault.
        let cases: [(Vec<Record>, &[u8], usize, &str); 14] = [
            (vec![ident(0, 1, 2)], b"a", 2, "span handle 2"),
            (vec![punct('(', CS)], b"", 0, "0x28 is not a punctuation"),
            // 0x13D would read as `=` if cut to a byte.
            (
                vec![rec(PUNCT, 0, CS, 0x13D, 0)],
                b"",
                0,
                "0x13d is not a punctuation",
            ),
            (vec![rec(PUNCT, 2, CS, 0x3D, 0)], b"", 0, "spacing 2"),
            (
                vec![ident(0, 2, CS)],
                b"1x",
                0,
                "`1x` is not a valid identifier",
            ),
            (
                vec![ident(0, 3, CS)],
                b"r#x",
                0,
                "`r#x` is not a valid identifier",
            ),
            (
                vec![ident(0, 0, CS)],
                b"",
                0,
                "`` is not a valid identifier",
            ),
            (
                vec![rec(IDENT, 1, CS, 0, 4)],
                b"self",
                0,
                "`self` cannot be a raw identifier",
            ),
            (
                vec![ident(0, 2, CS)],
                b"\xC3(",
                0,
                "text is not valid UTF-8",
            ),
            (
                vec![ident(u32::MAX, 2, CS)],
                b"ab",
                0,
                "text 4294967295+2 lies outside",
            ),
            (
                vec![group(0, 2, CS), group(0, 3, CS), ident(0, 1, CS)],
                b"a",
                0,
                "output token 1: group end 3 is not within 2..=2",
            ),
            (
                vec![group(0, 0, CS)],
                b"",
                0,
                "group end 0 is not within 1..=1",
            ),
            (vec![group(4, 1, CS)], b"", 0, "group delimiter 4"),
            (vec![rec(4, 0, CS, 0, 1)], b"a", 0, "kind 4"),
        ];
        for (records, text, spans, expected) in &cases {
            let fault = check(records, text, *spans).expect_err(expected);
            assert!(fault.contains(expected), "{records:?}: {fault}");
        }
        // What the host does accept: `$crate`, a raw keyword, `_`.
        let fine = [ident(0, 6, CS), rec(IDENT, 1, 0, 6, 2), ident(8, 1, CS)];
        let trees = check(&fine, b"$cratefn_", 1).expect("valid records");
        assert_eq!(
            trees[1],
            Tree::Ident {
                name: "fn",
                raw: true,
                span: 0
            }
        );
    }
}
