//! A procedural macro that asks the compiler which names it takes, for
//! engine/syntax/unicode_compiler_test.cpp. `probe!(LO HI "OUT" "CANDIDATES")`
//! tries `proc_macro::Ident::new`, which runs the compiler's own identifier
//! check on the NFC form of its text, on every scalar value `c` from LO to HI
//! alone and after `a`, and on each line of CANDIDATES (code points in hex,
//! space-separated). It writes to OUT:
//!
//!   start LO HI          `c` alone is a name, for every c in LO..=HI
//!   continue LO HI       `a` and `c` are one name
//!   nfc IN -> OUT        a name whose text the compiler changed (hex code points)
//!   candidate N NAME     line N of CANDIDATES is a name, NAME in hex, or `-`
extern crate proc_macro;

use proc_macro::{Ident, Span, TokenStream, TokenTree};
use std::fmt::Write as _;

/// The name the compiler makes of `text`, or nothing when it refuses.
fn name(text: &str) -> Option<String> {
    std::panic::catch_unwind(|| Ident::new(text, Span::call_site()).to_string()).ok()
}

fn hex(text: &str) -> String {
    let codes: Vec<String> = text.chars().map(|c| format!("{:X}", c as u32)).collect();
    codes.join(" ")
}

/// Appends `lo..=hi` as ranges of the code points for which `holds`.
fn ranges(out: &mut String, what: &str, holds: &[(u32, bool)]) {
    let mut open: Option<(u32, u32)> = None;
    for &(c, yes) in holds {
        match (open, yes) {
            (Some((lo, hi)), true) if hi + 1 == c => open = Some((lo, c)),
            (_, true) => {
                if let Some((lo, hi)) = open {
                    writeln!(out, "{what} {lo:X} {hi:X}").unwrap();
                }
                open = Some((c, c));
            }
            _ => {}
        }
    }
    if let Some((lo, hi)) = open {
        writeln!(out, "{what} {lo:X} {hi:X}").unwrap();
    }
}

#[proc_macro]
pub fn probe(input: TokenStream) -> TokenStream {
    let args: Vec<String> = input
        .into_iter()
        .filter_map(|t| match t {
            TokenTree::Literal(l) => Some(l.to_string()),
            _ => None,
        })
        .collect();
    let number = |s: &str| u32::from_str_radix(s.trim_start_matches("0x"), 16).unwrap();
    let unquote = |s: &str| s.trim_matches('"').to_string();
    let (lo, hi, out_path) = (number(&args[0]), number(&args[1]), unquote(&args[2]));
    // A refused name panics; the hook keeps that quiet.
    std::panic::set_hook(Box::new(|_| {}));

    let mut out = String::new();
    let mut starts = Vec::new();
    let mut continues = Vec::new();
    for c in (lo..=hi).filter_map(char::from_u32) {
        let alone = c.to_string();
        let after = format!("a{c}");
        let (s, k) = (name(&alone), name(&after));
        for (text, made) in [(&alone, &s), (&after, &k)] {
            if let Some(made) = made {
                if made != text {
                    writeln!(out, "nfc {} -> {}", hex(text), hex(made)).unwrap();
                }
            }
        }
        starts.push((c as u32, s.is_some()));
        continues.push((c as u32, k.is_some()));
    }
    ranges(&mut out, "start", &starts);
    ranges(&mut out, "continue", &continues);

    if let Some(path) = args.get(3) {
        let candidates = std::fs::read_to_string(unquote(path)).unwrap();
        for (n, line) in candidates.lines().enumerate() {
            let text: String = line.split(' ').map(|h| char::from_u32(number(h)).unwrap()).collect();
            match name(&text) {
                Some(made) => writeln!(out, "candidate {n} {}", hex(&made)).unwrap(),
                None => writeln!(out, "candidate {n} -").unwrap(),
            }
        }
    }
    std::fs::write(out_path, out).unwrap();
    TokenStream::new()
}
