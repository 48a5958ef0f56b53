//! The boundary between the compiler's token streams and the C++ core.
//!
//! Both directions use one flat little-endian encoding, described in
//! `core/src/entry_points/abi.h`: a header, then one record per token in
//! depth-first order, each group's record followed by the records of its
//! contents. Spans never cross: they stay here in a table and records carry
//! indices into it, index 0 being the call site, one index per input token
//! and two per group (its opening and its closing delimiter). Both passes use
//! an explicit stack, so nesting depth is bounded by memory, not by the
//! thread's stack.
//!
//! Beside each input token's span the table keeps the compiler's own token
//! tree. Whatever the core hands back unchanged comes as a copy record that
//! names input trees by span index, and goes back to the compiler as its own
//! trees: they keep what no rebuilt tree can carry, the separate spans of a
//! group's delimiters, the fragment nature of the invisible groups around
//! `$e:expr` or `$t:ty` (invisible groups that a proc macro creates are
//! parsed as if the delimiters were absent), and identifiers or literals
//! that the compiler's lexer already reported but would refuse to build from
//! their text (`r#self`, an emoji, `0x`). This also saves building every
//! subtree the core copies verbatim.

use proc_macro::{
    token_stream, Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree,
};
use std::ffi::c_void;
use std::{mem, panic, ptr, slice, str};

const MAGIC: u32 = u32::from_le_bytes(*b"VNTR");
const VERSION: u32 = 2;
const HEADER_LEN: usize = 12;

const KIND_IDENT: u8 = 0;
const KIND_PUNCT: u8 = 1;
const KIND_LITERAL: u8 = 2;
const KIND_GROUP: u8 = 3;
const KIND_COPY: u8 = 4;

const STATUS_OK: i32 = 0;
const STATUS_INTERNAL_ERROR: i32 = 1;

/// The characters `Punct::new` accepts.
const PUNCT_CHARS: &[u8] = b"=<>!~+-*/%^&|@.,;:#$?'";

/// An output buffer owned by the core; `VantrelBuffer` in `abi.h`.
#[repr(C)]
struct Buffer {
    data: *const u8,
    len: usize,
    owner: *mut c_void,
}

// The C++ side asserts the same layout.
const _: () = assert!(mem::size_of::<Buffer>() == 3 * mem::size_of::<usize>());

extern "C" {
    fn vantrel_expand(
        selector: u32,
        args: *const u8,
        args_len: usize,
        input: *const u8,
        input_len: usize,
        out: *mut Buffer,
    ) -> i32;
    fn vantrel_buffer_free(buffer: *mut Buffer);
}

/// The macro to expand; the selector values of `abi.h`.
#[derive(Clone, Copy)]
pub(crate) enum Macro {
    Vantrel = 0,
    PinnedDrop = 1,
    Derive = 2,
}

/// The core's output, freed when dropped (also while a panic unwinds).
struct Output(Buffer);

impl Output {
    fn bytes(&self) -> &[u8] {
        if self.0.len == 0 {
            return &[];
        }
        // SAFETY: after `vantrel_expand` returned, `data` points to `len`
        // initialised bytes that stay valid until `vantrel_buffer_free`.
        unsafe { slice::from_raw_parts(self.0.data, self.0.len) }
    }
}

impl Drop for Output {
    fn drop(&mut self) {
        // SAFETY: the buffer was filled by `vantrel_expand` (or is still
        // empty, which the core accepts) and is freed exactly once.
        unsafe { vantrel_buffer_free(&mut self.0) }
    }
}

/// Runs one expansion of the core on the compiler's tokens.
pub(crate) fn expand(which: Macro, args: TokenStream, input: TokenStream) -> TokenStream {
    let mut table = Table {
        entries: vec![Entry {
            span: Span::call_site(),
            tree: None,
            next: 0,
        }],
    };
    let args = encode(args, &mut table);
    let input = encode(input, &mut table);
    let mut out = Output(Buffer {
        data: ptr::null(),
        len: 0,
        owner: ptr::null_mut(),
    });
    // SAFETY: both inputs are live byte slices of the given lengths, and
    // `out` is a valid buffer for the core to fill.
    let status = unsafe {
        vantrel_expand(
            which as u32,
            args.as_ptr(),
            args.len(),
            input.as_ptr(),
            input.len(),
            &mut out.0,
        )
    };
    match status {
        STATUS_OK => decode(out.bytes(), &table),
        STATUS_INTERNAL_ERROR => {
            let message = String::from_utf8_lossy(out.bytes()).into_owned();
            panic!("vantrel: {message}")
        }
        other => panic!("vantrel: the C++ core returned the unknown status {other}"),
    }
}

/// One span index: its span, the compiler's tree whose own span it is (a
/// group's is its opening delimiter's; none for the call site and closing
/// delimiters), and the index of the next tree in the same stream (0 after
/// the last).
struct Entry {
    span: Span,
    tree: Option<TokenTree>,
    next: u32,
}

/// The span table of one call, for both inputs.
struct Table {
    entries: Vec<Entry>,
}

impl Table {
    fn push(&mut self, span: Span, tree: Option<TokenTree>) -> u32 {
        let index =
            u32::try_from(self.entries.len()).expect("vantrel: too many spans for the core");
        self.entries.push(Entry {
            span,
            tree,
            next: 0,
        });
        index
    }
}

/// Encodes `stream`, adding the span and the tree of each token to `table`.
fn encode(stream: TokenStream, table: &mut Table) -> Vec<u8> {
    let mut buf = Vec::with_capacity(256);
    buf.extend_from_slice(&MAGIC.to_le_bytes());
    buf.extend_from_slice(&VERSION.to_le_bytes());
    buf.extend_from_slice(&0u32.to_le_bytes()); // record count, patched below
    let mut count: u32 = 0;
    // One entry per open group: its parent's iterator and previous tree,
    // the offset of the group's extent field and the record count when the
    // group opened.
    let mut stack: Vec<(token_stream::IntoIter, u32, usize, u32)> = Vec::new();
    let mut iter = stream.into_iter();
    // The index of the previous tree of the current stream (0 for none).
    let mut prev: u32 = 0;
    loop {
        let tree = match iter.next() {
            Some(tree) => tree,
            None => match stack.pop() {
                Some((parent, parent_prev, extent_at, opened_at)) => {
                    patch_u32(&mut buf, extent_at, count - opened_at);
                    iter = parent;
                    prev = parent_prev;
                    continue;
                }
                None => break,
            },
        };
        count = count
            .checked_add(1)
            .expect("vantrel: token stream too long for the core");
        let span = match &tree {
            TokenTree::Group(group) => group.span_open(),
            _ => tree.span(),
        };
        // The tree goes into its entry once it is encoded: moved, not
        // cloned (a group's clone is a call to the compiler).
        let index = table.push(span, None);
        if prev != 0 {
            table.entries[prev as usize].next = index;
        }
        prev = index;
        match &tree {
            TokenTree::Ident(ident) => {
                let text = ident.to_string();
                let (raw, name) = match text.strip_prefix("r#") {
                    Some(name) => (1, name),
                    None => (0, text.as_str()),
                };
                push_head(&mut buf, KIND_IDENT, raw, index);
                push_text(&mut buf, name);
            }
            TokenTree::Punct(punct) => {
                push_head(
                    &mut buf,
                    KIND_PUNCT,
                    u8::from(punct.spacing() == Spacing::Joint),
                    index,
                );
                // Punctuation characters are ASCII.
                buf.push(punct.as_char() as u8);
            }
            TokenTree::Literal(literal) => {
                push_head(&mut buf, KIND_LITERAL, 0, index);
                push_text(&mut buf, &literal.to_string());
            }
            TokenTree::Group(group) => {
                let delimiter = match group.delimiter() {
                    Delimiter::Parenthesis => 0,
                    Delimiter::Brace => 1,
                    Delimiter::Bracket => 2,
                    Delimiter::None => 3,
                };
                let close = table.push(group.span_close(), None);
                push_head(&mut buf, KIND_GROUP, delimiter, index);
                buf.extend_from_slice(&close.to_le_bytes());
                let extent_at = buf.len();
                buf.extend_from_slice(&0u32.to_le_bytes());
                let parent = mem::replace(&mut iter, group.stream().into_iter());
                stack.push((parent, prev, extent_at, count));
                prev = 0;
            }
        }
        table.entries[index as usize].tree = Some(tree);
    }
    patch_u32(&mut buf, 8, count);
    buf
}

fn push_head(buf: &mut Vec<u8>, kind: u8, sub: u8, span: u32) {
    buf.push(kind);
    buf.push(sub);
    buf.extend_from_slice(&span.to_le_bytes());
}

fn push_text(buf: &mut Vec<u8>, text: &str) {
    let len = u32::try_from(text.len()).expect("vantrel: token text too long for the core");
    buf.extend_from_slice(&len.to_le_bytes());
    buf.extend_from_slice(text.as_bytes());
}

fn patch_u32(buf: &mut [u8], at: usize, value: u32) {
    buf[at..at + 4].copy_from_slice(&value.to_le_bytes());
}

/// Reads the core's output. Every field is checked: a corrupt buffer panics
/// with a message instead of producing tokens or reading out of bounds.
struct Reader<'a> {
    bytes: &'a [u8],
    pos: usize,
}

impl<'a> Reader<'a> {
    fn corrupt(&self, what: &str) -> ! {
        panic!(
            "vantrel: corrupt token buffer from the C++ core: {what} (byte {} of {})",
            self.pos,
            self.bytes.len()
        )
    }

    fn take(&mut self, n: usize) -> &'a [u8] {
        if self.bytes.len() - self.pos < n {
            self.corrupt("record runs past the end of the buffer");
        }
        let bytes = &self.bytes[self.pos..self.pos + n];
        self.pos += n;
        bytes
    }

    // `u8` and `u32` read the bytes directly: the macro crate is usually
    // compiled without optimisation, where `take` is a call per field.
    fn u8(&mut self) -> u8 {
        match self.bytes.get(self.pos) {
            Some(&b) => {
                self.pos += 1;
                b
            }
            None => self.corrupt("record runs past the end of the buffer"),
        }
    }

    fn u32(&mut self) -> u32 {
        match self.bytes.get(self.pos..self.pos + 4) {
            Some(&[a, b, c, d]) => {
                self.pos += 4;
                u32::from(a) | u32::from(b) << 8 | u32::from(c) << 16 | u32::from(d) << 24
            }
            _ => self.corrupt("record runs past the end of the buffer"),
        }
    }

    fn text(&mut self) -> &'a str {
        let len = self.u32() as usize;
        let bytes = self.take(len);
        match str::from_utf8(bytes) {
            Ok(text) => text,
            Err(_) => self.corrupt("token text is not UTF-8"),
        }
    }
}

/// Builds an identifier the core wrote. Input identifiers come back as copies;
/// a name the core derives from one the compiler's lexer reported and passed
/// on (a struct named with an emoji, a raw `r#self`) may be one the compiler
/// refuses to build, panicking. Such a name is built instead from a
/// substitute that it accepts: the plain form of a refused raw identifier, or
/// the text with every character outside `[A-Za-z0-9_]` written as
/// `U{hex}` (`__NameU1f600Projection`), the same for the same text, so that
/// the output stays
/// consistent and the user sees only the lexer's error.
fn ident(text: &str, raw: bool, span: Span) -> Ident {
    let refused_raw = raw && matches!(text, "_" | "self" | "Self" | "super" | "crate");
    if plain_name(text) && !refused_raw {
        return if raw {
            Ident::new_raw(text, span)
        } else {
            Ident::new(text, span)
        };
    }
    if refused_raw {
        return Ident::new(text, span);
    }
    // The compiler decides; a refusal is a panic, caught here before it
    // leaves the macro (the compiler's hook keeps it silent).
    let built = panic::catch_unwind(|| {
        if raw {
            Ident::new_raw(text, span)
        } else {
            Ident::new(text, span)
        }
    });
    match built {
        Ok(ident) => ident,
        Err(_) => {
            let mut substitute = String::with_capacity(text.len() * 2);
            for c in text.chars() {
                if c.is_ascii_alphanumeric() || c == '_' {
                    substitute.push(c);
                } else {
                    substitute.push_str(&format!("U{:x}", u32::from(c)));
                }
            }
            if substitute.starts_with(|c: char| c.is_ascii_digit()) || substitute == "_" {
                substitute.insert(0, 'U');
            }
            Ident::new(&substitute, span)
        }
    }
}

/// Whether `text` is ASCII letters, digits and `_`, not starting with a
/// digit and not `_` alone: a name the compiler always accepts. A plain loop
/// with the character classes written out, as the crate is usually compiled
/// without optimisation, where every `u8::is_ascii_*` is a call.
fn plain_name(text: &str) -> bool {
    let b = text.as_bytes();
    if b.is_empty() || b[0].is_ascii_digit() || b == b"_" {
        return false;
    }
    let mut i = 0;
    while i < b.len() {
        if !matches!(b[i], b'a'..=b'z' | b'A'..=b'Z' | b'0'..=b'9' | b'_') {
            return false;
        }
        i += 1;
    }
    true
}

/// An open group while decoding: its delimiter and span, the record index
/// where its contents end, and the trees read so far.
struct Frame {
    delimiter: Delimiter,
    span: Span,
    end: usize,
    trees: Vec<TokenTree>,
}

/// Decodes the core's output, resolving span indices and copies through
/// `table`.
fn decode(bytes: &[u8], table: &Table) -> TokenStream {
    let entries = &table.entries;
    let mut r = Reader { bytes, pos: 0 };
    if bytes.len() < HEADER_LEN {
        r.corrupt("buffer shorter than its header");
    }
    if r.u32() != MAGIC {
        r.corrupt("bad magic number");
    }
    if r.u32() != VERSION {
        r.corrupt("unsupported format version");
    }
    let count = r.u32() as usize;
    // Each frame's trees are at most its records; a few are reserved up
    // front, which saves most regrowth without holding memory for deep
    // nesting.
    let mut stack = vec![Frame {
        delimiter: Delimiter::None,
        span: Span::call_site(),
        end: count,
        trees: Vec::with_capacity(count.min(64)),
    }];
    let mut index = 0;
    loop {
        // Close every group whose contents are complete.
        while stack.len() > 1 && stack[stack.len() - 1].end == index {
            let frame = stack.pop().unwrap();
            let mut group = Group::new(frame.delimiter, frame.trees.into_iter().collect());
            group.set_span(frame.span);
            stack
                .last_mut()
                .unwrap()
                .trees
                .push(TokenTree::Group(group));
        }
        if index == count {
            break;
        }
        let kind = r.u8();
        let sub = r.u8();
        let span_index = r.u32() as usize;
        let entry = match entries.get(span_index) {
            Some(entry) => entry,
            None => r.corrupt("span index out of range"),
        };
        let span = entry.span;
        index += 1;
        let tree = match kind {
            KIND_IDENT => {
                let text = r.text();
                if text.is_empty() {
                    r.corrupt("empty identifier");
                }
                let raw = match sub {
                    0 => false,
                    1 => true,
                    _ => r.corrupt("bad identifier flags"),
                };
                TokenTree::Ident(ident(text, raw, span))
            }
            KIND_PUNCT => {
                let spacing = match sub {
                    0 => Spacing::Alone,
                    1 => Spacing::Joint,
                    _ => r.corrupt("bad punctuation spacing"),
                };
                let c = r.u8();
                if !PUNCT_CHARS.contains(&c) {
                    r.corrupt("bad punctuation character");
                }
                let mut punct = Punct::new(char::from(c), spacing);
                punct.set_span(span);
                TokenTree::Punct(punct)
            }
            KIND_LITERAL => {
                if sub != 0 {
                    r.corrupt("bad literal flags");
                }
                let text = r.text();
                match text.parse::<Literal>() {
                    Ok(mut literal) => {
                        literal.set_span(span);
                        TokenTree::Literal(literal)
                    }
                    Err(_) => panic!("vantrel: the C++ core produced an invalid literal `{text}`"),
                }
            }
            KIND_GROUP => {
                let delimiter = match sub {
                    0 => Delimiter::Parenthesis,
                    1 => Delimiter::Brace,
                    2 => Delimiter::Bracket,
                    3 => Delimiter::None,
                    _ => r.corrupt("bad group delimiter"),
                };
                // A rebuilt group has one span for both delimiters: that of
                // the whole input group it stands for, unless the core says
                // the delimiters are exactly at the opening span (a
                // call-site closing span, as in an error at a group).
                let close = r.u32();
                let span = match &entry.tree {
                    Some(TokenTree::Group(group)) if close != 0 => group.span(),
                    _ => span,
                };
                let extent = r.u32() as usize;
                let parent_end = stack.last().unwrap().end;
                if extent > parent_end - index {
                    r.corrupt("group extent runs past its parent");
                }
                stack.push(Frame {
                    delimiter,
                    span,
                    end: index + extent,
                    trees: Vec::with_capacity(extent.min(16)),
                });
                continue;
            }
            KIND_COPY => {
                if sub != 0 {
                    r.corrupt("bad copy flags");
                }
                let n = r.u32();
                if n == 0 {
                    r.corrupt("empty copy");
                }
                let trees = &mut stack.last_mut().unwrap().trees;
                let mut at = span_index;
                for i in 0..n {
                    match &entries[at].tree {
                        Some(tree) => trees.push(tree.clone()),
                        None => r.corrupt("copy of a span without an input tree"),
                    }
                    at = entries[at].next as usize;
                    if at == 0 && i + 1 < n {
                        r.corrupt("copy runs past the end of its input stream");
                    }
                }
                continue;
            }
            _ => r.corrupt("bad token kind"),
        };
        stack.last_mut().unwrap().trees.push(tree);
    }
    if r.pos != bytes.len() {
        r.corrupt("bytes after the last record");
    }
    stack.pop().unwrap().trees.into_iter().collect()
}
