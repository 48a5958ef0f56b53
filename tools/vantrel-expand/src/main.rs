//! `vantrel-expand [--no-fmt] FILE.rs...`: prints each file with every
//! `#[vantrel]` item and `#[pinned_drop]` impl expanded, as the compiler
//! expands them, at any depth (modules, function bodies, impl and trait
//! items). A `#[vantrel]` item is followed by the output of the derive it
//! attaches; the inert helper attributes the derive reads (`#[pin]`, the
//! carrier) are removed, so the output builds as it is in a crate that
//! depends on `vantrel`.
//!
//! The output is formatted by `rustfmt --edition 2021` when rustfmt is on
//! PATH; `--no-fmt` prints it as the tool's own printer lays it out, in
//! indented lines. A user error (a compile error of an expansion, or a file
//! that does not lex or parse) is printed to stderr as the compiler prints
//! one, and the exit status is 1. Notes (an item expanded under a
//! `cfg_attr` as if its predicate held) go to stderr too.

use std::env;
use std::ffi::c_void;
use std::fs;
use std::io::{self, Write};
use std::process::{self, Command, Stdio};
use std::{ptr, slice};

/// An output buffer owned by the core; `VantrelBuffer` in `entry_points/abi.h`.
#[repr(C)]
struct Buffer {
    data: *const u8,
    len: usize,
    owner: *mut c_void,
}

const STATUS_OK: i32 = 0;
const STATUS_USER_ERROR: i32 = 2;

extern "C" {
    fn vantrel_expand_file(
        name: *const u8,
        name_len: usize,
        source: *const u8,
        source_len: usize,
        out: *mut Buffer,
        notes: *mut Buffer,
    ) -> i32;
    fn vantrel_buffer_free(buffer: *mut Buffer);
}

/// What the core made of one file, and its notes for the reader.
struct Expanded {
    expansion: Expansion,
    notes: String,
}

enum Expansion {
    Expanded(String),
    UserError(String),
    InternalError(String),
}

fn empty_buffer() -> Buffer {
    Buffer {
        data: ptr::null(),
        len: 0,
        owner: ptr::null_mut(),
    }
}

/// The text of a buffer the core filled, which is freed.
fn take_text(mut buffer: Buffer) -> String {
    let text = if buffer.len == 0 {
        String::new()
    } else {
        // SAFETY: the core filled the buffer with `len` initialised bytes
        // that stay valid until `vantrel_buffer_free`.
        String::from_utf8_lossy(unsafe { slice::from_raw_parts(buffer.data, buffer.len) })
            .into_owned()
    };
    // SAFETY: the buffer was filled by the core and is freed exactly once.
    unsafe { vantrel_buffer_free(&mut buffer) };
    text
}

fn expand(name: &str, source: &str) -> Expanded {
    let mut out = empty_buffer();
    let mut notes = empty_buffer();
    // SAFETY: both inputs are live byte slices of the given lengths, and
    // `out` and `notes` are valid buffers for the core to fill.
    let status = unsafe {
        vantrel_expand_file(
            name.as_ptr(),
            name.len(),
            source.as_ptr(),
            source.len(),
            &mut out,
            &mut notes,
        )
    };
    let text = take_text(out);
    let notes = take_text(notes);
    let expansion = match status {
        STATUS_OK => Expansion::Expanded(text),
        STATUS_USER_ERROR => Expansion::UserError(text),
        _ => Expansion::InternalError(text),
    };
    Expanded { expansion, notes }
}

/// `text` formatted by rustfmt, or nothing when rustfmt is not on PATH.
/// A rustfmt that fails leaves the text unformatted, with a warning.
fn rustfmt(text: &str) -> Option<String> {
    let mut child = match Command::new("rustfmt")
        .args(["--edition", "2021", "--emit", "stdout"])
        .stdin(Stdio::piped())
        .stdout(Stdio::piped())
        .stderr(Stdio::piped())
        .spawn()
    {
        Ok(child) => child,
        Err(e) if e.kind() == io::ErrorKind::NotFound => return None,
        Err(e) => {
            eprintln!("warning: cannot run rustfmt: {}", e);
            return None;
        }
    };
    let written = child
        .stdin
        .take()
        .expect("piped stdin")
        .write_all(text.as_bytes());
    let output = child.wait_with_output();
    match (written, output) {
        (Ok(()), Ok(output)) if output.status.success() => {
            Some(String::from_utf8_lossy(&output.stdout).into_owned())
        }
        (_, Ok(output)) => {
            eprintln!(
                "warning: rustfmt failed; printing unformatted output\n{}",
                String::from_utf8_lossy(&output.stderr)
            );
            None
        }
        (_, Err(e)) => {
            eprintln!("warning: rustfmt failed: {}", e);
            None
        }
    }
}

const USAGE: &str = "usage: vantrel-expand [--no-fmt] FILE.rs...";

const HELP: &str = "\
Prints each file with its #[vantrel] items and #[pinned_drop] impls expanded as
the compiler expands them, at any depth, formatted by rustfmt when it is on PATH
(--no-fmt: in the tool's own indented lines).

The output builds as it is in a crate that depends on `vantrel`, with these
differences from the source:
  - comments are dropped (doc comments stay, as `///` or #[doc] attributes);
  - the generated code has `unsafe` blocks, so a crate with
    #![forbid(unsafe_code)] cannot compile it (the compiler lets the macros'
    own output through, not pasted code);
  - an item marked under #[cfg_attr(PREDICATE, vantrel(...))] is expanded as if
    PREDICATE held, with a note on stderr;
  - lint attributes leave out lints that current compilers have removed (the
    macros keep them for older compilers), and projection field types lose
    redundant parentheses, so that the pasted code gets no warnings for them.

Errors are printed as the compiler prints them, with exit status 1.";

fn main() {
    let mut format = true;
    let mut files = Vec::new();
    for arg in env::args().skip(1) {
        match arg.as_str() {
            "--no-fmt" => format = false,
            "-h" | "--help" => {
                println!("{}\n\n{}", USAGE, HELP);
                return;
            }
            _ if arg.starts_with('-') => {
                eprintln!("error: unknown option `{}`\n{}", arg, USAGE);
                process::exit(2);
            }
            _ => files.push(arg),
        }
    }
    if files.is_empty() {
        eprintln!("{}", USAGE);
        process::exit(2);
    }

    let mut failed = false;
    let stdout = io::stdout();
    let mut stdout = stdout.lock();
    for (i, file) in files.iter().enumerate() {
        let source = match fs::read_to_string(file) {
            Ok(source) => source,
            Err(e) => {
                eprintln!("error: couldn't read `{}`: {}", file, e);
                failed = true;
                continue;
            }
        };
        let Expanded { expansion, notes } = expand(file, &source);
        eprint!("{}", notes);
        match expansion {
            Expansion::Expanded(text) => {
                let text = if format { rustfmt(&text) } else { None }.unwrap_or(text);
                if files.len() > 1 {
                    let sep = if i == 0 { "" } else { "\n" };
                    let _ = writeln!(stdout, "{}// {}", sep, file);
                }
                let _ = stdout.write_all(text.as_bytes());
            }
            Expansion::UserError(rendered) => {
                eprintln!("{}", rendered);
                failed = true;
            }
            Expansion::InternalError(message) => {
                eprintln!("error: vantrel-expand failed on `{}`: {}", file, message);
                process::exit(101);
            }
        }
    }
    let _ = stdout.flush();
    if failed {
        process::exit(1);
    }
}
