//! The real bridge over a fake core. Each macro picks, through the macro
//! selector the bridge passes, one answer of the fake core:
//! `internal_error!` an internal error with its message, `corrupt_output!`
//! a status-OK buffer whose last record runs past its end, `unknown_status!`
//! a status the bridge does not know.

#![allow(dead_code)]

extern crate proc_macro;

#[path = "../../../../src/bridge.rs"]
mod bridge;

use proc_macro::TokenStream;

/// The stand-in for the C++ core: the two functions of its C ABI.
mod fake_core {
    use std::ffi::c_void;

    /// The message of the fake internal error.
    const MESSAGE: &[u8] = b"internal error: broken invariant in the fake core";

    /// A token buffer with one identifier record whose length field claims more
    /// bytes than follow.
    const CORRUPT: &[u8] = &[
        b'V', b'N', b'T', b'R', 2, 0, 0, 0, 1, 0, 0, 0, // header: version 2, one record
        0, 0, 0, 0, 0, 0, 200, 0, 0, 0, b'x', // ident, span 0, 200 bytes of text
    ];

    #[repr(C)]
    pub(crate) struct Buffer {
        data: *const u8,
        len: usize,
        owner: *mut c_void,
    }

    /// # Safety
    /// `out` points to a writable buffer, as the bridge guarantees.
    #[no_mangle]
    pub(crate) unsafe extern "C" fn vantrel_expand(
        selector: u32,
        _args: *const u8,
        _args_len: usize,
        _input: *const u8,
        _input_len: usize,
        out: *mut Buffer,
    ) -> i32 {
        let (bytes, status) = match selector {
            0 => (MESSAGE, 1),
            1 => (CORRUPT, 0),
            _ => (&b""[..], 7),
        };
        *out = Buffer {
            data: bytes.as_ptr(),
            len: bytes.len(),
            owner: std::ptr::null_mut(),
        };
        status
    }

    /// # Safety
    /// Accepts any buffer the fake filled: they are all static.
    #[no_mangle]
    pub(crate) unsafe extern "C" fn vantrel_buffer_free(buffer: *mut Buffer) {
        (*buffer).len = 0;
    }
}

#[proc_macro]
pub fn internal_error(input: TokenStream) -> TokenStream {
    bridge::expand(bridge::Macro::Vantrel, TokenStream::new(), input)
}

#[proc_macro]
pub fn corrupt_output(input: TokenStream) -> TokenStream {
    bridge::expand(bridge::Macro::PinnedDrop, TokenStream::new(), input)
}

#[proc_macro]
pub fn unknown_status(input: TokenStream) -> TokenStream {
    bridge::expand(bridge::Macro::Derive, TokenStream::new(), input)
}
