//! The project's own code, shared by every member: a few serialisable types
//! and a call into the -sys crate.

use serde::{Deserialize, Serialize};

#[derive(Serialize, Deserialize, Clone, Debug, PartialEq)]
pub struct Sample {
    pub id: u64,
    pub label: String,
    pub values: Vec<f64>,
    pub unit: Unit,
}

#[derive(Serialize, Deserialize, Clone, Copy, Debug, PartialEq)]
#[serde(rename_all = "lowercase")]
pub enum Unit {
    Meters,
    Seconds,
    Kilograms,
}

#[derive(Serialize, Deserialize, Clone, Debug, Default)]
pub struct Batch {
    pub name: String,
    #[serde(default)]
    pub samples: Vec<Sample>,
}

impl Batch {
    /// A checksum of the samples' labels, computed by the C library.
    pub fn label_checksum(&self) -> u32 {
        let labels: Vec<u8> = self.samples.iter().flat_map(|s| s.label.bytes()).collect();
        checksum_sys::adler32(&labels)
    }
}
