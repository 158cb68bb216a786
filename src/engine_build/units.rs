//! Which sources of engine/sources.txt the plug-in compiles, and as which
//! translation units.

/// A group of engine sources compiled as one translation unit.
pub struct Unit {
    pub name: String,
    pub files: Vec<String>,
}

/// The units of engine/sources.txt that the plug-in links: a `# unit: NAME`
/// line starts a unit, a `# tools only` line starts the sources that only the
/// CMake build's tools and tests use, and other comments are skipped.
pub fn plugin_units(listed: &str) -> Result<Vec<Unit>, String> {
    let mut units: Vec<Unit> = Vec::new();
    for line in listed.lines().map(str::trim) {
        if let Some(name) = line.strip_prefix("# unit:") {
            units.push(Unit {
                name: name.trim().to_owned(),
                files: Vec::new(),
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
