// Edition 2015: `async`, `await`, `dyn` and `try` are identifiers, also as
// field names, type parameters and locals of a pinned drop, and the macros
// take them so.
#![allow(non_camel_case_types)]

extern crate vantrel;

use std::cell::Cell;
use std::pin::Pin;
use vantrel::{pinned_drop, vantrel};

thread_local! {
    static DROPPED: Cell<u8> = Cell::new(0);
}

#[vantrel(PinnedDrop)]
struct Keywords<async, dyn> {
    #[pin]
    async: async,
    await: dyn,
    try: u8,
}

#[pinned_drop]
impl<async, dyn> PinnedDrop for Keywords<async, dyn> {
    fn drop(self: Pin<&mut Self>) {
        let try = self.try;
        let async = try + 1;
        let dyn = async;
        let await = dyn;
        DROPPED.with(|d| d.set(await));
    }
}

#[vantrel(project = Proj, project_replace = Owned)]
enum Either<try> {
    A {
        #[pin]
        try: try,
    },
    B(try),
}

fn main() {
    {
        let mut k = Keywords {
            async: 1u8,
            await: 2u16,
            try: 3,
        };
        let p = Pin::new(&mut k).project();
        let async: Pin<&mut u8> = p.async;
        assert_eq!((*async, *p.await, *p.try), (1, 2, 3));
    }
    assert_eq!(DROPPED.with(|d| d.get()), 4);

    let mut e = Either::A { try: 5u8 };
    match Pin::new(&mut e).project() {
        Proj::A { try } => assert_eq!(*try, 5),
        Proj::B(_) => unreachable!(),
    }
    match Pin::new(&mut e).project_replace(Either::B(6)) {
        Owned::A { try } => assert_eq!(try, std::marker::PhantomData),
        Owned::B(_) => unreachable!(),
    }
}
