//! `macro_rules!` fragments in a `#[pinned_drop]` body keep their meaning
//! when the rewriting of `Self` and `self` changes them, also inside macro
//! arguments: a changed `expr`, `ty` or `pat` fragment is parenthesised
//! where it stood in an invisible group, a changed `path` stays one path,
//! and an unchanged fragment goes back as the compiler's own group. Each row of the table records what one
//! use of a fragment evaluated to; the unchanged twin of every changed row
//! shows the value the grouping must give.

#![deny(unused_parens)]

use std::cell::RefCell;
use std::mem::size_of;
use std::pin::Pin;
use vantrel::{pinned_drop, vantrel};

thread_local! {
    static LOG: RefCell<Vec<(&'static str, i64)>> = const { RefCell::new(Vec::new()) };
}

fn record(what: &'static str, value: i64) {
    LOG.with(|log| log.borrow_mut().push((what, value)));
}

trait Marker<T: ?Sized> {}

macro_rules! probe {
    (
        expr: $e:expr, $plain_e:expr;
        ty: $t:ty, $plain_t:ty;
        pat: $p:pat, $plain_p:pat,
        path: $path:path, $plain_path:path;
    ) => {
        #[vantrel(PinnedDrop)]
        struct Probe {
            x: i64,
        }

        impl Probe {
            const N: i64 = 3;
        }

        #[pinned_drop]
        impl PinnedDrop for Probe {
            fn drop(self: Pin<&mut Self>) {
                record("expr", 2 * $e);
                record("plain expr", 2 * $plain_e);
                let bare = $e;
                record("bare expr", bare);
                record("expr method", $e.pow(2));
                record("ty", size_of::<&$t>() as i64);
                record("plain ty", size_of::<&$plain_t>() as i64);
                let pat = match &4 {
                    &$p => 1,
                    _ => 0,
                };
                record("pat", pat);
                let plain_pat = match &4 {
                    &$plain_p => 1,
                    _ => 0,
                };
                record("plain pat", plain_pat);
                if let $p = self.x + 4 {
                    record("if let pat", 1);
                }
                record("path", 2 * $path);
                record("plain path", 2 * $plain_path);
                let path_pat = match 3 {
                    $path => 1,
                    _ => 0,
                };
                record("path pat", path_pat);
                // The same fragments inside macro arguments.
                record("expr in vec!", vec![2 * $e][0]);
                record("plain expr in vec!", vec![2 * $plain_e][0]);
                record("expr in matches!", matches!(2 * $e, 8) as i64);
                record("expr in format!", format!("{}", 2 * $e).parse().unwrap());
                record("ty in vec!", vec![size_of::<&$t>()][0] as i64);
                record("pat in matches!", matches!(&4, &$p) as i64);
                record("path in vec!", vec![2 * $path][0]);
                assert_eq!(2 * $e, 2 * $plain_e);
            }
        }
    };
}

const FOUR: i64 = 4;

probe! {
    expr: Self::N + 1, FOUR - 1 + 1;
    ty: dyn Marker<Self> + Send, dyn Marker<u8> + Send;
    pat: Self::N | 4, 3 | 4,
    path: Self::N, FOUR;
}

#[test]
fn changed_fragments_keep_their_grouping() {
    LOG.with(|log| log.borrow_mut().clear());
    drop(Box::pin(Probe { x: 0 }));
    let log = LOG.with(|log| log.borrow().clone());
    assert_eq!(
        log,
        [
            ("expr", 8),
            ("plain expr", 8),
            ("bare expr", 4),
            ("expr method", 16),
            ("ty", 2 * size_of::<usize>() as i64),
            ("plain ty", 2 * size_of::<usize>() as i64),
            ("pat", 1),
            ("plain pat", 1),
            ("if let pat", 1),
            ("path", 6),
            ("plain path", 8),
            ("path pat", 1),
            ("expr in vec!", 8),
            ("plain expr in vec!", 8),
            ("expr in matches!", 1),
            ("expr in format!", 8),
            ("ty in vec!", 2 * size_of::<usize>() as i64),
            ("pat in matches!", 1),
            ("path in vec!", 6),
        ]
    );
}
