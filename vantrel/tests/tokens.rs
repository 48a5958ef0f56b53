//! Tokens cross the boundary to the C++ core and back unchanged: every token
//! kind, spacing, delimiters (invisible ones included) and spans. Each item
//! below only compiles to the checked size if its tokens come back as they
//! went in.

// A type parameter below is named with the raw identifier `r#type`, which
// the projection types generated for it repeat.
#![allow(non_camel_case_types)]

use std::mem::size_of;
use vantrel::vantrel;

// Each line of the block adds one figure; a token that comes back changed
// either breaks the parse or changes the sum.
#[allow(dead_code)]
#[vantrel]
struct EveryToken {
    /// A doc comment reaches the macro as a `#[doc = "..."]` attribute.
    sum: [u8; {
        let r#match = 1; // raw identifier
        let shift = 1 << 2; // joint `<<`; split apart it would not parse
        let strings = "ab".len() + r#"a"b"#.len() + b"abc".len() + br"\n".len(); // 2 + 3 + 3 + 2
        let chars = ('a' as usize) - ('A' as usize) + (b'\n' as usize); // 32 + 10
        let numbers = 0x10 + 0o7 + 0b11 + 1_000usize + (2.5e1f64 as usize); // 16 + 7 + 3 + 1000 + 25
        let nested = [[1u8, 2], [3, 4]][1][0] as usize; // brackets: 3
        let grouped = (2 + 3) * { 4 } - (1); // parentheses and braces: 19
        let path = ::core::primitive::u8::MAX as usize; // leading `::`: 255
        let lifetime: &'static str = "xyz"; // lifetime: 3
        let _unit = ();
        let _c_string = c"nul-terminated";
        r#match + shift + strings + chars + numbers + nested + grouped + path + lifetime.len()
    }],
}

#[test]
fn every_token_kind_round_trips() {
    assert_eq!(
        size_of::<EveryToken>(),
        1 + 4 + 10 + 42 + 1051 + 3 + 19 + 255 + 3
    );
}

// Spans carry hygiene: `$x` has the caller's span, `x` this macro's. Both
// bindings stay apart only if every token keeps its own span (33 otherwise).
//
// Fragments arrive in invisible groups, which the compiler treats as one
// unit: `2 * $e` with `1 + 2` is 6 (flattened, 2 * 1 + 2 would be 4), and the
// group is one token tree to `count_trees!` (flattened it would be 3). A
// negative literal arrives as `-` and the literal inside such a group.
macro_rules! spanned {
    ($x:ident, $e:expr, $negative:literal) => {
        #[allow(dead_code)]
        #[vantrel]
        struct Spanned {
            hygiene: [u8; {
                let $x = 2;
                let x = 3;
                $x * 10 + x
            }],
            grouping: [u8; 100 * $e],
            one_tree: [u8; 1000 * count_trees!($e)],
            negative: [u8; (10 + $negative) as usize],
            dollar_crate: [u8; $crate::THREE],
        }
    };
}

macro_rules! count_trees {
    () => { 0 };
    ($head:tt $($rest:tt)*) => { 1 + count_trees!($($rest)*) };
}

const THREE: usize = 3;

spanned!(x, 1 + 2, -3);

#[test]
fn spans_and_invisible_groups_round_trip() {
    assert_eq!(size_of::<Spanned>(), 23 + 300 + 1000 + 7 + 3);
}

// Tokens outside any group: identifiers (raw too), lifetimes, joint and
// alone punctuation and literals in the generics and the where clause.
#[allow(dead_code)]
#[vantrel]
struct TopLevel<
    'a,
    r#type: 'a + ?Sized,
    const N: i64 = -3,
    const C: char = 'x',
    const B: u8 = b'\n',
    const L: u64 = 0x10_u64,
> where
    r#type: ::core::fmt::Debug,
{
    field: &'a r#type,
}

impl<
        'a,
        T: ?Sized + ::core::fmt::Debug,
        const N: i64,
        const C: char,
        const B: u8,
        const L: u64,
    > TopLevel<'a, T, N, C, B, L>
{
    const PARAMS: (i64, char, u8, u64) = (N, C, B, L);
}

#[test]
fn top_level_tokens_round_trip() {
    assert_eq!(TopLevel::<'static, str>::PARAMS, (-3, 'x', b'\n', 16));
    let value = TopLevel::<'_, str> { field: "text" };
    assert_eq!(value.field, "text");
}
