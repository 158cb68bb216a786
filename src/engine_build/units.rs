//! Which sources of engine/sources.txt the plug-in compiles, and as which
//! translation units.

/// A group of engine sources compiled as one translation unit.
pub struct Unit {
    pub name: String,
    pub files: Vec<String>,
    /// Marked `optimized`: compiled for speed even in the dev profile.
    pub optimized: bool,
}

/// The units of engine/sources.txt that the plug-in links: a `# unit: NAME`
/// line starts a unit (`# unit: NAME optimized` one marked optimized), a `# tools only` line starts the sources that only the
/// CMake build's tools and tests use, and other comments are skipped.
pub fn plugin_units(listed: &str) -> Result<Vec<Unit>, String> {
    let mut units: Vec<Unit> = Vec::new();
    for line in listed.lines().map(str::trim) {
        if let Some(named) = line.strip_prefix("# unit:") {
            let mut words = named.split_whitespace();
            let name = words.next().unwrap_or("").to_owned();
            let optimized = match words.next() {
                None => false,
                Some("optimized") => true,
                Some(word) => {
                    return Err(format!(
                    "engine/sources.txt: `{line}`: `{word}` is no mark of a unit (`optimized` is)"
                ))
                }
            };
            units.push(Unit {
                name,
                files: Vec::new(),
                optimized,
            });
        } else if line.starts_with("# tools only") {
            break;
        } else if !line.is_empty() && !line.starts_with('#') {
            match units.last_mut() {
                Some(unit) => unit.files.push(line.to_owned()),
                None => {
                    return Err(format!(
                        "engine/sources.txt: `{line}` comes before the first `# unit:` line"
                    ))
                }
            }
        }
    }
    units.retain(|unit| !unit.files.is_empty());
    Ok(units)
}
