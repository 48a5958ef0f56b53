//! `project_replace` on enums: the same guarantees as for structs, for the
//! variant that is active.

mod replace_log;

use replace_log::{take, Field, Log};
use std::marker::PhantomData;
use std::panic::{catch_unwind, AssertUnwindSafe};
use std::pin::Pin;
use vantrel::vantrel;

#[vantrel(project_replace = Owned, project_ref = Ref)]
enum Slot<'a> {
    Tuple(u32, #[pin] Field<'a>, Field<'a>, #[pin] Field<'a>),
    Named {
        tag: u32,
        #[pin]
        pinned: Field<'a>,
        unpinned: Field<'a>,
    },
    Empty,
}

fn tuple<'a>(
    log: &'a Log,
    tag: u32,
    names: [&'static str; 3],
    panic_at: Option<usize>,
) -> Slot<'a> {
    let field = |i: usize| {
        if panic_at == Some(i) {
            Field::panicking(log, names[i])
        } else {
            Field::new(log, names[i])
        }
    };
    Slot::Tuple(tag, field(0), field(1), field(2))
}

// Lets the fields of a `Tuple` see the tag in the place when they drop.
fn watch(value: Pin<&mut Slot<'_>>) {
    if let Ref::Tuple(tag, a, b, c) = value.as_ref().project_ref() {
        for f in [&*a, b, &*c] {
            f.watch(tag);
        }
    }
}

fn tag_of(value: Pin<&Slot<'_>>) -> Option<u32> {
    match value.project_ref() {
        Ref::Tuple(tag, ..) | Ref::Named { tag, .. } => Some(*tag),
        Ref::Empty => None,
    }
}

#[test]
fn tuple_variant() {
    let log = Log::default();
    let mut value = Box::pin(tuple(&log, 1, ["a", "b", "c"], None));
    watch(value.as_mut());
    let owned = value.as_mut().project_replace(Slot::Empty);
    assert_eq!(take(&log), ["drop a (tag 1)", "drop c (tag 1)"]);
    let (tag, a, b, c) = match owned {
        Owned::Tuple(tag, a, b, c) => (tag, a, b, c),
        _ => panic!("wrong variant"),
    };
    let _: (PhantomData<Field<'_>>, PhantomData<Field<'_>>) = (a, c);
    assert_eq!((tag, b.name()), (1, "b"));
    assert_eq!(tag_of(value.as_ref()), None);
}

#[test]
fn named_and_unit_variants() {
    let log = Log::default();
    let mut value = Box::pin(Slot::Named {
        tag: 3,
        pinned: Field::new(&log, "p"),
        unpinned: Field::new(&log, "u"),
    });
    let owned = value.as_mut().project_replace(Slot::Empty);
    assert_eq!(take(&log), ["drop p"]);
    match owned {
        Owned::Named {
            tag,
            pinned: PhantomData,
            unpinned,
        } => assert_eq!((tag, unpinned.name()), (3, "u")),
        _ => panic!("wrong variant"),
    }
    assert_eq!(take(&log), ["drop u"]);
    // From the unit variant nothing is dropped or moved.
    let owned = value
        .as_mut()
        .project_replace(tuple(&log, 4, ["x", "y", "z"], None));
    assert!(matches!(owned, Owned::Empty));
    assert!(take(&log).is_empty());
    assert_eq!(tag_of(value.as_ref()), Some(4));
}

#[test]
fn a_panicking_pinned_destructor_still_drops_everything_once() {
    for panic_at in [0, 2] {
        let log = Log::default();
        let mut value = Box::pin(tuple(&log, 1, ["a", "b", "c"], Some(panic_at)));
        watch(value.as_mut());
        let result = catch_unwind(AssertUnwindSafe(|| {
            value
                .as_mut()
                .project_replace(tuple(&log, 2, ["A", "B", "C"], None))
        }));
        assert!(result.is_err());
        assert_eq!(
            take(&log),
            ["drop a (tag 1)", "drop c (tag 1)", "drop b (tag 1)"]
        );
        assert_eq!(tag_of(value.as_ref()), Some(2));
        drop(value);
        assert_eq!(take(&log), ["drop A", "drop B", "drop C"]);
    }
}
