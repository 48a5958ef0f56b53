// Identifiers and literals that the compiler's lexer reports, but still
// passes to the macros, come back as the compiler's own tokens, and names
// derived from them are built so that the compiler accepts them: the only
// errors are the lexer's, one each, and no macro panics.
use std::pin::Pin;
use vantrel::{pinned_drop, vantrel};

#[vantrel(PinnedDrop)]
struct Raw {
    #[pin]
    r#self: u8,
    #[pin]
    r#super: u8,
    r#crate: u8,
    r#_: u8,
}

#[pinned_drop]
impl PinnedDrop for Raw {
    fn drop(self: Pin<&mut Self>) {
        let _x = 0x;
        let _y = self.r#super;
        let 😀 = 1;
        let _z = stringify!(r#Self);
    }
}

#[vantrel(project_replace = EmojiOwn)]
enum Emoji {
    V {
        #[pin]
        🦀: u8,
        r#self: u8,
    },
}

#[vantrel(project_replace)]
struct Replace(#[pin] u8, u8);

#[vantrel]
struct Name😀 {
    #[pin]
    field: u8,
}

fn main() {}
