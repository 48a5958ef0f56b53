//! The boundary between the compiler's token streams and the C++ core.
//!
//! Both directions use one flat little-endian encoding, described in
//! `core/src/entry_points/abi.h`: a header, then one record per token in
//! depth-first order, each group's record followed by the records of its
//! contents. Spans never cross: they stay here in a table and records carry
//! indices into it, index 0 being the call site. Both passes use an explicit
//! stack, so nesting depth is bounded by memory, not by the thread's stack.
//!
//! Groups that come back unchanged are not rebuilt. The compiler's own group
//! carries more than a new one can: the separate spans of its opening and
//! closing delimiters, and, for the invisible groups around `$e:expr` or
//! `$t:ty` fragments inside it, the knowledge that they came from a macro
//! fragment (invisible groups that a proc macro creates are parsed as if the
//! delimiters were absent, so `2 * $e` with `1 + 2` would read `2 * 1 + 2`).
//! The bridge therefore keeps each group of the input, and when the core
//! returns a group with the same span index and byte-identical records, it
//! hands back the compiler's group instead of building a new one. This also
//! saves decoding every subtree the core copies verbatim.

use proc_macro::{
    token_stream, Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree,
};
use std::ffi::c_void;
use std::{mem, ptr, slice, str};

const MAGIC: u32 = u32::from_le_bytes(*b"VNTR");
const VERSION: u32 = 1;
const HEADER_LEN: usize = 12;

const KIND_IDENT: u8 = 0;
const KIND_PUNCT: u8 = 1;
const KIND_LITERAL: u8 = 2;
const KIND_GROUP: u8 = 3;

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
    let mut spans = vec![Span::call_site()];
    let mut originals = Vec::new();
    let args = encode(args, &mut spans, &mut originals, Source::Args);
    let input = encode(input, &mut spans, &mut originals, Source::Input);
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
        STATUS_OK => decode(
            out.bytes(),
            &spans,
            &Originals {
                groups: &originals,
                args: &args,
                input: &input,
            },
        ),
        STATUS_INTERNAL_ERROR => {
            let message = String::from_utf8_lossy(out.bytes()).into_owned();
            panic!("vantrel: {message}")
        }
        other => panic!("vantrel: the C++ core returned the unknown status {other}"),
    }
}

/// Which encoded input an original group comes from.
#[derive(Clone, Copy)]
enum Source {
    Args,
    Input,
}

/// A group of the input: the compiler's group, its span index and where its
/// records lie in the encoded input.
struct Original {
    span: u32,
    source: Source,
    start: usize,
    end: usize,
    group: Group,
}

/// The groups of both inputs, sorted by span index, with the encoded inputs
/// their byte ranges refer to.
struct Originals<'a> {
    groups: &'a [Original],
    args: &'a [u8],
    input: &'a [u8],
}

impl Originals<'_> {
    /// The records of the input group with this span index, if there is
    /// one.
    fn find(&self, span: u32) -> Option<(&[u8], &Group)> {
        let i = self.groups.binary_search_by_key(&span, |o| o.span).ok()?;
        let o = &self.groups[i];
        let bytes = match o.source {
            Source::Args => self.args,
            Source::Input => self.input,
        };
        Some((&bytes[o.start..o.end], &o.group))
    }
}

/// Encodes `stream`, appending the span of each token to `spans` and each
/// group to `originals`.
fn encode(
    stream: TokenStream,
    spans: &mut Vec<Span>,
    originals: &mut Vec<Original>,
    source: Source,
) -> Vec<u8> {
    let mut buf = Vec::with_capacity(256);
    buf.extend_from_slice(&MAGIC.to_le_bytes());
    buf.extend_from_slice(&VERSION.to_le_bytes());
    buf.extend_from_slice(&0u32.to_le_bytes()); // record count, patched below
    let mut count: u32 = 0;
    // One entry per open group: its parent's iterator, the offset of the
    // group's extent field, the record count when the group opened and its
    // index in `originals`.
    let mut stack: Vec<(token_stream::IntoIter, usize, u32, usize)> = Vec::new();
    let mut iter = stream.into_iter();
    loop {
        let tree = match iter.next() {
            Some(tree) => tree,
            None => match stack.pop() {
                Some((parent, extent_at, opened_at, original)) => {
                    patch_u32(&mut buf, extent_at, count - opened_at);
                    originals[original].end = buf.len();
                    iter = parent;
                    continue;
                }
                None => break,
            },
        };
        count = count
            .checked_add(1)
            .expect("vantrel: token stream too long for the core");
        let span = span_index(spans, tree.span());
        match tree {
            TokenTree::Ident(ident) => {
                let text = ident.to_string();
                let (raw, name) = match text.strip_prefix("r#") {
                    Some(name) => (1, name),
                    None => (0, text.as_str()),
                };
                push_head(&mut buf, KIND_IDENT, raw, span);
                push_text(&mut buf, name);
            }
            TokenTree::Punct(punct) => {
                push_head(
                    &mut buf,
                    KIND_PUNCT,
                    u8::from(punct.spacing() == Spacing::Joint),
                    span,
                );
                // Punctuation characters are ASCII.
                buf.push(punct.as_char() as u8);
            }
            TokenTree::Literal(literal) => {
                push_head(&mut buf, KIND_LITERAL, 0, span);
                push_text(&mut buf, &literal.to_string());
            }
            TokenTree::Group(group) => {
                let delimiter = match group.delimiter() {
                    Delimiter::Parenthesis => 0,
                    Delimiter::Brace => 1,
                    Delimiter::Bracket => 2,
                    Delimiter::None => 3,
                };
                let start = buf.len();
                push_head(&mut buf, KIND_GROUP, delimiter, span);
                let extent_at = buf.len();
                buf.extend_from_slice(&0u32.to_le_bytes());
                let stream = group.stream();
                originals.push(Original {
                    span,
                    source,
                    start,
                    end: start,
                    group,
                });
                let original = originals.len() - 1;
                let parent = mem::replace(&mut iter, stream.into_iter());
                stack.push((parent, extent_at, count, original));
            }
        }
    }
    patch_u32(&mut buf, 8, count);
    buf
}

fn span_index(spans: &mut Vec<Span>, span: Span) -> u32 {
    let index = u32::try_from(spans.len()).expect("vantrel: too many spans for the core");
    spans.push(span);
    index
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

    fn u8(&mut self) -> u8 {
        self.take(1)[0]
    }

    fn u32(&mut self) -> u32 {
        let bytes = self.take(4);
        u32::from_le_bytes([bytes[0], bytes[1], bytes[2], bytes[3]])
    }

    fn text(&mut self) -> &'a str {
        let len = self.u32() as usize;
        let bytes = self.take(len);
        match str::from_utf8(bytes) {
            Ok(text) => text,
            Err(_) => self.corrupt("token text is not UTF-8"),
        }
    }

    fn span(&mut self, spans: &[Span]) -> (u32, Span) {
        let index = self.u32();
        match spans.get(index as usize) {
            Some(span) => (index, *span),
            None => self.corrupt("span index out of range"),
        }
    }
}

/// An open group while decoding: its delimiter and span, the record index
/// where its contents end, and the trees read so far.
struct Frame {
    delimiter: Delimiter,
    span: Span,
    end: usize,
    trees: Vec<TokenTree>,
}

/// Decodes the core's output, resolving span indices through `spans`.
fn decode(bytes: &[u8], spans: &[Span], originals: &Originals<'_>) -> TokenStream {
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
    let mut stack = vec![Frame {
        delimiter: Delimiter::None,
        span: Span::call_site(),
        end: count,
        trees: Vec::new(),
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
        let record_start = r.pos;
        let kind = r.u8();
        let sub = r.u8();
        let (span_index, span) = r.span(spans);
        index += 1;
        let tree = match kind {
            KIND_IDENT => {
                let text = r.text();
                let ident = match sub {
                    0 => Ident::new(text, span),
                    1 => Ident::new_raw(text, span),
                    _ => r.corrupt("bad identifier flags"),
                };
                TokenTree::Ident(ident)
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
                let extent = r.u32() as usize;
                let parent_end = stack.last().unwrap().end;
                if extent > parent_end - index {
                    r.corrupt("group extent runs past its parent");
                }
                if let Some((records, group)) = originals.find(span_index) {
                    let end = record_start + records.len();
                    if bytes.get(record_start..end) == Some(records) {
                        r.pos = end;
                        index += extent;
                        stack
                            .last_mut()
                            .unwrap()
                            .trees
                            .push(TokenTree::Group(group.clone()));
                        continue;
                    }
                }
                stack.push(Frame {
                    delimiter,
                    span,
                    end: index + extent,
                    trees: Vec::new(),
                });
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
