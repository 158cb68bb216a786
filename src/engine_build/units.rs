//! Which sources of engine/sources.txt the plug-in compiles, and as which
//! translation units.

/// A group of engine sources compiled as one translation unit.
pub struct Unit {
    pub name: String,
    pub files: Vec<String>,
    /// Compiled at the optimized level; otherwise at the compiler's plain
    /// level (`Toolchain::plain_level`).
    pub optimized: bool,
}

/// The units of engine/sources.txt that the plug-in links: a `# unit: NAME`
/// line starts a unit, a `# tools only` line starts the sources that only
/// the CMake build's tools and tests use, and other comments are skipped.
/// Every unit is optimized; [`plugin_layout`] gives the units of a build
/// whose levels differ.
pub fn plugin_units(listed: &str) -> Result<Vec<Unit>, String> {
    let mut units: Vec<Unit> = Vec::new();
    for line in listed.lines().map(str::trim) {
        if let Some(name) = line.strip_prefix("# unit:") {
            units.push(Unit {
                name: name.trim().to_owned(),
                files: Vec::new(),
                optimized: true,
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

/// The units of a build: with `split` (a compiler whose plain level is not
/// its optimized one), the sources that `# optimized:` lines name, as one
/// optimized unit `core`, and the others as `rest`, in the list's order;
/// otherwise the listed units. A name on an `# optimized:` line that is not
/// listed is an error.
pub fn plugin_layout(listed: &str, split: bool) -> Result<Vec<Unit>, String> {
    let units = plugin_units(listed)?;
    if !split {
        return Ok(units);
    }
    // Plain loops: the build script compiles each iterator adapter it names.
    let mut marked: Vec<&str> = Vec::new();
    for line in listed.lines() {
        let line = line.trim();
        if line.starts_with("# tools only") {
            break;
        }
        if let Some(names) = line.strip_prefix("# optimized:") {
            for name in names.split_whitespace() {
                marked.push(name);
            }
        }
    }
    let mut core = Unit {
        name: "core".to_owned(),
        files: Vec::new(),
        optimized: true,
    };
    let mut rest = Unit {
        name: "rest".to_owned(),
        files: Vec::new(),
        optimized: false,
    };
    for unit in units {
        for file in unit.files {
            match marked.contains(&file.as_str()) {
                true => core.files.push(file),
                false => rest.files.push(file),
            }
        }
    }
    for name in &marked {
        if !core.files.contains(&name.to_string()) {
            return Err(format!(
                "engine/sources.txt: `{name}` is marked optimized but not listed in a unit"
            ));
        }
    }
    let mut layout = Vec::new();
    for unit in [core, rest] {
        if !unit.files.is_empty() {
            layout.push(unit);
        }
    }
    Ok(layout)
}
