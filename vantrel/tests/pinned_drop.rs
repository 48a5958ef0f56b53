//! `#[pinned_drop]`: the destructor of a `#[vantrel(PinnedDrop)]` type runs
//! exactly once, with the value pinned, before its fields are dropped.

use std::cell::RefCell;
use std::fmt::{Debug, Display};
use std::pin::Pin;
use vantrel::{pinned_drop, vantrel};

type Log = RefCell<Vec<String>>;

/// Writes "drop {name}" to the log when dropped.
struct Noisy<'a> {
    log: &'a Log,
    name: &'static str,
}

impl Drop for Noisy<'_> {
    fn drop(&mut self) {
        self.log.borrow_mut().push(format!("drop {}", self.name));
    }
}

fn noisy<'a>(log: &'a Log, name: &'static str) -> Noisy<'a> {
    Noisy { log, name }
}

#[vantrel(PinnedDrop)]
struct Struct<'a> {
    log: &'a Log,
    #[pin]
    pinned: Noisy<'a>,
    unpinned: Noisy<'a>,
}

#[pinned_drop]
impl PinnedDrop for Struct<'_> {
    fn drop(self: Pin<&mut Self>) {
        let this = self.project();
        let pinned: Pin<&mut Noisy<'_>> = this.pinned;
        let unpinned: &mut Noisy<'_> = this.unpinned;
        this.log
            .borrow_mut()
            .push(format!("pinned drop ({}, {})", pinned.name, unpinned.name));
    }
}

fn new_struct(log: &Log) -> Struct<'_> {
    Struct {
        log,
        pinned: noisy(log, "pinned"),
        unpinned: noisy(log, "unpinned"),
    }
}

const STRUCT_DROP: [&str; 3] = [
    "pinned drop (pinned, unpinned)",
    "drop pinned",
    "drop unpinned",
];

#[test]
fn struct_destructor_runs_once_before_the_fields() {
    let log = Log::default();
    drop(new_struct(&log));
    assert_eq!(*log.borrow(), STRUCT_DROP);

    let log = Log::default();
    {
        let _pinned = Box::pin(new_struct(&log));
        assert!(log.borrow().is_empty());
    }
    assert_eq!(*log.borrow(), STRUCT_DROP);
}

#[test]
fn a_value_that_is_never_dropped_never_runs_the_destructor() {
    let log = Log::default();
    std::mem::forget(new_struct(&log));
    assert!(log.borrow().is_empty());
}

#[vantrel(PinnedDrop, project = EnumProj)]
enum Enum<'a> {
    Named {
        log: &'a Log,
        #[pin]
        field: Noisy<'a>,
    },
    Tuple(&'a Log, #[pin] Noisy<'a>, Noisy<'a>),
    Unit,
}

#[pinned_drop]
impl PinnedDrop for Enum<'_> {
    fn drop(self: Pin<&mut Self>) {
        let unit = matches!(*self, Self::Unit);
        match self.project() {
            EnumProj::Named { log, field } => {
                log.borrow_mut().push(format!("pinned drop {}", field.name))
            }
            EnumProj::Tuple(log, pinned, unpinned) => log
                .borrow_mut()
                .push(format!("pinned drop {} {}", pinned.name, unpinned.name)),
            EnumProj::Unit => assert!(unit),
        }
    }
}

#[test]
fn enum_destructor_runs_once_before_the_fields_of_each_variant() {
    let log = Log::default();
    drop(Enum::Named {
        log: &log,
        field: noisy(&log, "named"),
    });
    assert_eq!(*log.borrow(), ["pinned drop named", "drop named"]);

    let log = Log::default();
    drop(Box::pin(Enum::Tuple(
        &log,
        noisy(&log, "a"),
        noisy(&log, "b"),
    )));
    assert_eq!(*log.borrow(), ["pinned drop a b", "drop a", "drop b"]);

    drop(Enum::Unit);
}

// A generic impl repeating the type's bounds and where clause.
#[vantrel(PinnedDrop)]
struct Generic<'a, T: Display, U, const N: usize>
where
    U: Clone + Debug,
{
    log: &'a Log,
    #[pin]
    pinned: T,
    unpinned: [U; N],
}

#[pinned_drop]
impl<'a, T: Display, U, const N: usize> PinnedDrop for Generic<'a, T, U, N>
where
    U: Clone + Debug,
{
    fn drop(self: Pin<&mut Self>) {
        let copy: [U; N] = self.unpinned.clone();
        let Self { log, pinned, .. } = &*self;
        log.borrow_mut().push(format!("{} {:?}", pinned, copy));
    }
}

#[test]
fn generic_destructor_sees_its_type_parameters() {
    let log = Log::default();
    drop(Generic {
        log: &log,
        pinned: "text",
        unpinned: [1, 2],
    });
    drop(Generic {
        log: &log,
        pinned: 7_u8,
        unpinned: [(); 0],
    });
    assert_eq!(*log.borrow(), ["text [1, 2]", "7 []"]);
}

// The receiver may spell out the path of `Pin` and be declared `mut`.
#[vantrel(PinnedDrop)]
struct Spelled<'a> {
    log: &'a Log,
    #[pin]
    pinned: Noisy<'a>,
    count: u32,
}

#[pinned_drop]
impl PinnedDrop for Spelled<'_> {
    fn drop(mut self: core::pin::Pin<&mut Self>) {
        *self.as_mut().project().count += 1;
        let count = self.count;
        let this = self.project();
        this.log.borrow_mut().push(format!("count {}", count));
    }
}

#[vantrel(PinnedDrop)]
struct Rooted<'a> {
    log: &'a Log,
}

#[pinned_drop]
impl PinnedDrop for Rooted<'_> {
    fn drop(self: ::core::pin::Pin<&mut Self>) {
        self.log.borrow_mut().push("rooted".to_string());
    }
}

#[test]
fn spelled_out_pin_paths_and_mut_receivers() {
    let log = Log::default();
    drop(Spelled {
        log: &log,
        pinned: noisy(&log, "spelled"),
        count: 41,
    });
    drop(Rooted { log: &log });
    assert_eq!(*log.borrow(), ["count 42", "drop spelled", "rooted"]);
}

// macro_rules hands the self type (`$t:ty`) and the trait path (`$p:path`)
// over in invisible groups; both are read through.
#[vantrel(PinnedDrop)]
struct FromTy<'a> {
    log: &'a Log,
}

#[vantrel(PinnedDrop)]
struct FromPath<'a, T: Display> {
    log: &'a Log,
    #[pin]
    value: T,
}

macro_rules! log_drop_for_ty {
    ($t:ty, $text:expr) => {
        #[pinned_drop]
        impl PinnedDrop for $t {
            fn drop(self: Pin<&mut Self>) {
                self.log.borrow_mut().push($text.to_string());
            }
        }
    };
}
log_drop_for_ty!(FromTy<'_>, "from ty");

macro_rules! log_drop_with_trait {
    ($p:path, $t:ty) => {
        #[pinned_drop]
        impl<T: Display> $p for $t {
            fn drop(self: Pin<&mut Self>) {
                let this: &Self = &self;
                this.log
                    .borrow_mut()
                    .push(format!("from path {}", this.value));
            }
        }
    };
}
log_drop_with_trait!(PinnedDrop, FromPath<'_, T>);

#[test]
fn self_type_and_trait_path_from_macro_rules_fragments() {
    let log = Log::default();
    drop(FromTy { log: &log });
    drop(FromPath {
        log: &log,
        value: 5,
    });
    assert_eq!(*log.borrow(), ["from ty", "from path 5"]);
}
