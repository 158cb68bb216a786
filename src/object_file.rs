//! What a linker finds in an object file or an archive: the global symbols an
//! object defines as machine code, the others it defines, and those it needs
//! from elsewhere, read from the symbol tables of ELF, Mach-O and COFF
//! objects. Objects that hold a compiler's intermediate code instead of
//! machine code (LLVM bitcode, MSVC's `/GL` objects, GCC's LTO sections)
//! are told apart, so that the build can say why they would not link.
//!
//! Only the headers, the section table and the symbol table are read; a
//! malformed file is an error, never a panic.

use std::collections::HashSet;

/// The symbols of one object, without the leading underscore that Mach-O
/// and 32-bit x86 COFF add to C names.
#[derive(Default)]
pub struct Symbols<'a> {
    /// Global symbols defined in executable sections.
    pub code: HashSet<&'a str>,
    /// Every global symbol defined, code or not.
    pub defined: HashSet<&'a str>,
    /// Global symbols used and not defined here.
    pub undefined: HashSet<&'a str>,
    /// The object has GCC's LTO sections (`.gnu.lto_*`): intermediate code,
    /// with machine code beside it only in a fat object.
    pub gcc_lto: bool,
}

/// Why a file is not an object whose symbols can be read.
#[derive(Debug, PartialEq, Eq)]
pub enum Unreadable {
    Empty,
    /// LLVM bitcode, bare or in its wrapper: clang's `-flto` objects.
    LlvmBitcode,
    /// An MSVC link-time code generation object (`/GL`).
    MsvcLtcg,
    /// No format known here; the first bytes of the file.
    Unknown(Vec<u8>),
    /// A known format whose tables do not fit the file.
    Malformed(&'static str),
}

/// Reads the symbols of one object file.
pub fn read(bytes: &[u8]) -> Result<Symbols<'_>, Unreadable> {
    if bytes.is_empty() {
        return Err(Unreadable::Empty);
    }
    let magic = |m: &[u8]| bytes.starts_with(m);
    if magic(b"BC\xC0\xDE") || magic(&[0xDE, 0xC0, 0x17, 0x0B]) {
        return Err(Unreadable::LlvmBitcode);
    }
    if magic(b"\x7FELF") {
        return elf(bytes).ok_or(Unreadable::Malformed("ELF"));
    }
    if magic(&[0xCF, 0xFA, 0xED, 0xFE]) || magic(&[0xCE, 0xFA, 0xED, 0xFE]) {
        return mach_o(bytes).ok_or(Unreadable::Malformed("Mach-O"));
    }
    if magic(&[0, 0, 0xFF, 0xFF]) {
        // An anonymous object: a big COFF object (`/bigobj`, `-mbig-obj`)
        // or, with any other class, a `/GL` one.
        if bytes.get(12..28) != Some(&BIGOBJ_CLASS[..]) {
            return Err(Unreadable::MsvcLtcg);
        }
        return coff(bytes, true).ok_or(Unreadable::Malformed("COFF"));
    }
    if COFF_MACHINES.contains(&u16::from_le_bytes([bytes[0], *bytes.get(1).unwrap_or(&0)])) {
        return coff(bytes, false).ok_or(Unreadable::Malformed("COFF"));
    }
    Err(Unreadable::Unknown(bytes[..bytes.len().min(8)].to_vec()))
}

/// The objects of an `ar` archive (GNU, BSD and MSVC forms): each member's
/// file name and contents, symbol indexes left out.
pub fn archive_members(bytes: &[u8]) -> Option<Vec<(&str, &[u8])>> {
    let mut rest = bytes.strip_prefix(b"!<arch>\n")?;
    let mut long_names: &[u8] = &[];
    let mut members = Vec::new();
    while !rest.is_empty() {
        let header = rest.get(..60)?;
        if &header[58..60] != b"`\n" {
            return None;
        }
        let size: usize = std::str::from_utf8(&header[48..58])
            .ok()?
            .trim()
            .parse()
            .ok()?;
        let mut data = rest.get(60..60 + size)?;
        rest = rest.get(60 + size + size % 2..).unwrap_or_default();
        let raw = std::str::from_utf8(&header[..16]).ok()?.trim_end();
        let name: &[u8] = if raw == "//" {
            long_names = data;
            continue;
        } else if raw == "/" || raw == "/SYM64/" || raw.starts_with("/<") {
            continue;
        } else if let Some(len) = raw.strip_prefix("#1/") {
            let len: usize = len.parse().ok()?;
            let name = data.get(..len)?;
            data = &data[len..];
            name
        } else if let Some(offset) = raw.strip_prefix('/') {
            let start: usize = offset.parse().ok()?;
            let tail = long_names.get(start..)?;
            let end = tail
                .iter()
                .position(|&b| b == b'\n' || b == 0)
                .unwrap_or(tail.len());
            &tail[..end]
        } else {
            raw.as_bytes()
        };
        // BSD names are padded with NULs, and their symbol index is named
        // like a member.
        let name = std::str::from_utf8(name).ok()?.trim_end_matches('\0');
        if name.starts_with("__.SYMDEF") {
            continue;
        }
        let name = name.strip_suffix('/').unwrap_or(name);
        // MSVC's lib.exe keeps the path it was given.
        let name = name.rsplit(['/', '\\']).next().unwrap_or(name);
        members.push((name, data));
    }
    Some(members)
}

/// The class identifier of a big COFF object.
const BIGOBJ_CLASS: [u8; 16] = [
    0xC7, 0xA1, 0xBA, 0xD1, 0xEE, 0xBA, 0xA9, 0x4B, 0xAF, 0x20, 0xFA, 0xF6, 0x6A, 0xA4, 0xDC, 0xB8,
];

/// COFF machine types of the hosts Rust runs on: x86, x86_64, ARM, ARM64,
/// ARM64EC.
const COFF_MACHINES: [u16; 6] = [0x014C, 0x8664, 0x01C0, 0x01C4, 0xAA64, 0xA641];

/// Little- or big-endian reads at an offset, `None` past the end.
#[derive(Clone, Copy)]
struct Reader<'a> {
    bytes: &'a [u8],
    big: bool,
}

impl<'a> Reader<'a> {
    fn slice(&self, at: usize, len: usize) -> Option<&'a [u8]> {
        self.bytes.get(at..at.checked_add(len)?)
    }
    fn u8(&self, at: usize) -> Option<u8> {
        self.bytes.get(at).copied()
    }
    fn u16(&self, at: usize) -> Option<u16> {
        let b: [u8; 2] = self.slice(at, 2)?.try_into().ok()?;
        Some(if self.big {
            u16::from_be_bytes(b)
        } else {
            u16::from_le_bytes(b)
        })
    }
    fn u32(&self, at: usize) -> Option<u32> {
        let b: [u8; 4] = self.slice(at, 4)?.try_into().ok()?;
        Some(if self.big {
            u32::from_be_bytes(b)
        } else {
            u32::from_le_bytes(b)
        })
    }
    fn u64(&self, at: usize) -> Option<u64> {
        let b: [u8; 8] = self.slice(at, 8)?.try_into().ok()?;
        Some(if self.big {
            u64::from_be_bytes(b)
        } else {
            u64::from_le_bytes(b)
        })
    }
    /// A word of the file's class: 8 bytes in a 64-bit file, else 4.
    fn word(&self, at: usize, wide: bool) -> Option<usize> {
        let value = if wide {
            self.u64(at)?
        } else {
            u64::from(self.u32(at)?)
        };
        usize::try_from(value).ok()
    }
    /// The NUL-terminated string at `at`; `None` when it is not UTF-8.
    fn c_str(&self, at: usize) -> Option<&'a str> {
        let tail = self.bytes.get(at..)?;
        let end = tail.iter().position(|&b| b == 0)?;
        std::str::from_utf8(&tail[..end]).ok()
    }
}

/// The fields of an ELF section header that are read here.
struct ElfSection {
    name: usize,
    kind: u32,
    flags: u64,
    offset: usize,
    size: usize,
    link: usize,
}

fn elf(bytes: &[u8]) -> Option<Symbols<'_>> {
    const SHT_SYMTAB: u32 = 2;
    const SHT_SYMTAB_SHNDX: u32 = 18;
    const SHF_EXECINSTR: u64 = 4;
    const SHN_LORESERVE: usize = 0xFF00;
    const SHN_XINDEX: usize = 0xFFFF;
    let wide = match bytes.get(4)? {
        1 => false,
        2 => true,
        _ => return None,
    };
    let r = Reader {
        bytes,
        big: *bytes.get(5)? == 2,
    };
    let (shoff, shentsize, shnum, shstrndx) = if wide {
        (
            r.word(0x28, true)?,
            r.u16(0x3A)?,
            r.u16(0x3C)?,
            r.u16(0x3E)?,
        )
    } else {
        (
            r.word(0x20, false)?,
            r.u16(0x2E)?,
            r.u16(0x30)?,
            r.u16(0x32)?,
        )
    };
    if shoff > bytes.len() {
        return None;
    }
    let shentsize = usize::from(shentsize).max(1);
    let header = |i: usize| -> Option<ElfSection> {
        let at = shoff.checked_add(i.checked_mul(shentsize)?)?;
        Some(if wide {
            ElfSection {
                name: r.u32(at)? as usize,
                kind: r.u32(at + 4)?,
                flags: r.u64(at + 8)?,
                offset: r.word(at + 0x18, true)?,
                size: r.word(at + 0x20, true)?,
                link: r.u32(at + 0x28)? as usize,
            }
        } else {
            ElfSection {
                name: r.u32(at)? as usize,
                kind: r.u32(at + 4)?,
                flags: u64::from(r.u32(at + 8)?),
                offset: r.word(at + 0x10, false)?,
                size: r.word(at + 0x14, false)?,
                link: r.u32(at + 0x18)? as usize,
            }
        })
    };
    // Past 0xFF00 sections, section 0 holds the counts.
    let mut count = usize::from(shnum);
    let mut names_index = usize::from(shstrndx);
    if shoff != 0 && (shnum == 0 || names_index == SHN_XINDEX) {
        let zero = header(0)?;
        if shnum == 0 {
            count = zero.size;
        }
        if names_index == SHN_XINDEX {
            names_index = zero.link;
        }
    }
    if count > bytes.len() / shentsize {
        return None;
    }
    let sections: Vec<ElfSection> = (0..count).map(header).collect::<Option<_>>()?;

    let mut symbols = Symbols::default();
    if let Some(names) = sections.get(names_index) {
        symbols.gcc_lto = sections.iter().any(|s| {
            r.c_str(names.offset.saturating_add(s.name))
                .map_or(false, |name| name.starts_with(".gnu.lto_"))
        });
    }
    let Some(table) = sections.iter().find(|s| s.kind == SHT_SYMTAB) else {
        return Some(symbols);
    };
    let strings = sections.get(table.link)?.offset;
    let extended = sections.iter().find(|s| s.kind == SHT_SYMTAB_SHNDX);
    let entry = if wide { 24 } else { 16 };
    r.slice(table.offset, table.size)?;
    for i in 1..table.size / entry {
        let at = table.offset + i * entry;
        let (name, info, shndx) = if wide {
            (r.u32(at)?, r.u8(at + 4)?, r.u16(at + 6)?)
        } else {
            (r.u32(at)?, r.u8(at + 12)?, r.u16(at + 14)?)
        };
        // Global, weak and GNU unique symbols.
        if !matches!(info >> 4, 1 | 2 | 10) {
            continue;
        }
        let Some(name) = r
            .c_str(strings.saturating_add(name as usize))
            .filter(|n| !n.is_empty())
        else {
            continue;
        };
        let mut index = usize::from(shndx);
        if index == SHN_XINDEX {
            index = r.u32(extended?.offset.saturating_add(i * 4))? as usize;
        } else if index >= SHN_LORESERVE {
            // Absolute and common symbols.
            symbols.defined.insert(name);
            continue;
        }
        if index == 0 {
            symbols.undefined.insert(name);
        } else {
            symbols.defined.insert(name);
            if sections.get(index)?.flags & SHF_EXECINSTR != 0 {
                symbols.code.insert(name);
            }
        }
    }
    Some(symbols)
}

fn mach_o(bytes: &[u8]) -> Option<Symbols<'_>> {
    const LC_SEGMENT: u32 = 0x1;
    const LC_SYMTAB: u32 = 0x2;
    const LC_SEGMENT_64: u32 = 0x19;
    const INSTRUCTIONS: u32 = 0x8000_0000 | 0x400;
    let r = Reader { bytes, big: false };
    let wide = bytes[0] == 0xCF;
    let commands = r.u32(16)? as usize;
    let mut at = if wide { 32 } else { 28 };
    let mut symbols = Symbols::default();
    // Whether section n (from 1) holds instructions.
    let mut executable = vec![false];
    let mut table = None;
    for _ in 0..commands {
        let (command, size) = (r.u32(at)?, r.u32(at + 4)? as usize);
        if command == LC_SEGMENT || command == LC_SEGMENT_64 {
            let segment_name = r.slice(at + 8, 16)?;
            if segment_name.starts_with(b"__GNU_LTO") {
                symbols.gcc_lto = true;
            }
            let (count_at, first, entry, flags_at) = if wide {
                (at + 64, at + 72, 80, 64)
            } else {
                (at + 48, at + 56, 68, 56)
            };
            let count = r.u32(count_at)? as usize;
            // The section headers are part of the command.
            if count.checked_mul(entry)? > size {
                return None;
            }
            for s in 0..count {
                let section = first + s * entry;
                executable.push(r.u32(section + flags_at)? & INSTRUCTIONS != 0);
                if r.slice(section, 16)?.starts_with(b"__gnu_lto") {
                    symbols.gcc_lto = true;
                }
            }
        } else if command == LC_SYMTAB {
            table = Some((
                r.u32(at + 8)? as usize,
                r.u32(at + 12)? as usize,
                r.u32(at + 16)? as usize,
            ));
        }
        at = at.checked_add(size.max(8))?;
    }
    let Some((offset, count, strings)) = table else {
        return Some(symbols);
    };
    let entry = if wide { 16 } else { 12 };
    r.slice(offset, count.checked_mul(entry)?)?;
    for i in 0..count {
        let at = offset + i * entry;
        let (name, kind, section) = (r.u32(at)? as usize, r.u8(at + 4)?, r.u8(at + 5)?);
        // Debugging entries, and symbols private to the object.
        if kind & 0xE0 != 0 || kind & 0x01 == 0 {
            continue;
        }
        let Some(name) = r.c_str(strings.saturating_add(name)) else {
            continue;
        };
        let name = name.strip_prefix('_').unwrap_or(name);
        match kind & 0x0E {
            // Undefined, or common when it has a size.
            0x0 if r.word(at + 8, wide)? == 0 => {
                symbols.undefined.insert(name);
            }
            0xE => {
                symbols.defined.insert(name);
                if *executable.get(usize::from(section)).unwrap_or(&false) {
                    symbols.code.insert(name);
                }
            }
            _ => {
                symbols.defined.insert(name);
            }
        }
    }
    Some(symbols)
}

fn coff<'a>(bytes: &'a [u8], big: bool) -> Option<Symbols<'a>> {
    const CODE: u32 = 0x20 | 0x2000_0000;
    let r = Reader { bytes, big: false };
    let (machine, sections, first_section, table, count, entry) = if big {
        (
            r.u16(6)?,
            r.u32(44)? as usize,
            56,
            r.u32(48)? as usize,
            r.u32(52)? as usize,
            20,
        )
    } else {
        (
            r.u16(0)?,
            usize::from(r.u16(2)?),
            20 + usize::from(r.u16(16)?),
            r.u32(8)? as usize,
            r.u32(12)? as usize,
            18,
        )
    };
    let strings = table.checked_add(count.checked_mul(entry)?)?;
    r.slice(table, strings - table)?;
    r.slice(first_section, sections.checked_mul(40)?)?;
    let name_of = |raw: &'a [u8]| -> Option<&'a str> {
        if raw[..4] == [0; 4] {
            let at = u32::from_le_bytes(raw[4..8].try_into().ok()?) as usize;
            r.c_str(strings.saturating_add(at))
        } else {
            let end = raw.iter().position(|&b| b == 0).unwrap_or(8);
            std::str::from_utf8(&raw[..end]).ok()
        }
    };
    let mut symbols = Symbols::default();
    let mut executable = vec![false];
    for s in 0..sections {
        let at = first_section + s * 40;
        executable.push(r.u32(at + 36)? & CODE != 0);
        let raw = r.slice(at, 8)?;
        // Long section names are `/offset` into the string table.
        let name = match raw.strip_prefix(b"/") {
            Some(digits) => std::str::from_utf8(digits)
                .ok()
                .and_then(|d| d.trim_end_matches('\0').parse::<usize>().ok())
                .and_then(|offset| r.c_str(strings.saturating_add(offset))),
            None => name_of(raw),
        };
        if name.map_or(false, |n| n.starts_with(".gnu.lto_")) {
            symbols.gcc_lto = true;
        }
    }
    // 32-bit x86 C names carry a leading underscore.
    let underscore = machine == 0x014C;
    let mut i = 0;
    while i < count {
        let at = table + i * entry;
        let raw = r.slice(at, 8)?;
        let section = if big {
            r.u32(at + 12)? as i32
        } else {
            i32::from(r.u16(at + 12)? as i16)
        };
        let class = r.u8(at + entry - 2)?;
        i += 1 + usize::from(r.u8(at + entry - 1)?);
        // External and weak external symbols.
        if class != 2 && class != 105 {
            continue;
        }
        let Some(mut name) = name_of(raw) else {
            continue;
        };
        if underscore {
            name = name.strip_prefix('_').unwrap_or(name);
        }
        if section == 0 && r.u32(at + 8)? == 0 && class == 2 {
            symbols.undefined.insert(name);
        } else {
            symbols.defined.insert(name);
            let index = usize::try_from(section).unwrap_or(0);
            if *executable.get(index).unwrap_or(&false) {
                symbols.code.insert(name);
            }
        }
    }
    Some(symbols)
}
