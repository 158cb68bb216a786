//! What the compiler tests share: a table of expressions with the `{:?}` of
//! their value and the `{:?}` expected, checked all at once so that one run
//! lists every failing case.

/// One expression: its text, the `{:?}` of its value, and the expected `{:?}`.
pub struct Case {
    pub input: String,
    pub got: String,
    pub want: String,
}

macro_rules! case {
    ($e:expr => $want:expr) => {
        crate::common::Case {
            input: stringify!($e).to_string(),
            got: format!("{:?}", $e),
            want: $want.to_string(),
        }
    };
}

pub fn check(cases: &[Case]) {
    let failures: Vec<String> = cases
        .iter()
        .filter(|case| case.got != case.want)
        .map(|case| format!("{}: got {}, want {}", case.input, case.got, case.want))
        .collect();
    assert!(
        failures.is_empty(),
        "{} of {} cases failed:\n{}",
        failures.len(),
        cases.len(),
        failures.join("\n")
    );
}
