//! Sums the events of rustc's `-Zself-profile` output by label and argument.
//!
//! Usage: profile_summary FILE.mm_profdata [LABEL...]
//!
//! Prints one line per (label, first argument) pair: the number of events and
//! their total duration in milliseconds, with the events' own time apart from
//! nested events of the same thread not subtracted. Only the labels named are
//! printed, or every label when none is.

use std::collections::BTreeMap;
use std::path::Path;

fn main() {
    let args: Vec<String> = std::env::args().skip(1).collect();
    let Some((file, labels)) = args.split_first() else {
        eprintln!("usage: profile_summary FILE.mm_profdata [LABEL...]");
        std::process::exit(2);
    };
    let stem = Path::new(file).with_extension("");
    let data = analyzeme::ProfilingData::new(&stem).unwrap_or_else(|e| {
        eprintln!("profile_summary: cannot read {file}: {e}");
        std::process::exit(1);
    });
    let mut totals: BTreeMap<(String, String), (u64, u128)> = BTreeMap::new();
    for event in data.iter_full() {
        let Some(duration) = event.duration() else {
            continue;
        };
        let label = event.label.to_string();
        if !labels.is_empty() && !labels.iter().any(|l| *l == label) {
            continue;
        }
        let arg = event
            .additional_data
            .first()
            .map(|a| a.to_string())
            .unwrap_or_default();
        let entry = totals.entry((label, arg)).or_default();
        entry.0 += 1;
        entry.1 += duration.as_nanos();
    }
    for ((label, arg), (count, nanos)) in totals {
        println!("{label}\t{arg}\t{count}\t{:.3}", nanos as f64 / 1e6);
    }
}
