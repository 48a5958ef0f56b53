//! `project_replace` on structs: the unpinned fields are moved out into the
//! owned projection, the pinned ones are dropped in place exactly once, in
//! declaration order, before the replacement is written, also when one of
//! their destructors panics.

mod replace_log;

use replace_log::{take, Field, Log};
use std::marker::PhantomData;
use std::panic::{catch_unwind, AssertUnwindSafe};
use std::pin::Pin;
use vantrel::vantrel;

#[vantrel(project_replace = Owned)]
struct Four<'a> {
    tag: u32,
    #[pin]
    a: Field<'a>,
    b: Field<'a>,
    #[pin]
    c: Field<'a>,
    d: Field<'a>,
}

#[vantrel(project_replace)]
struct Pair<'a>(#[pin] Field<'a>, Field<'a>);

fn four<'a>(log: &'a Log, tag: u32, names: [&'static str; 4], panics: [bool; 4]) -> Four<'a> {
    let field = |i: usize| {
        if panics[i] {
            Field::panicking(log, names[i])
        } else {
            Field::new(log, names[i])
        }
    };
    Four {
        tag,
        a: field(0),
        b: field(1),
        c: field(2),
        d: field(3),
    }
}

// Lets the old fields see what the place holds when they are dropped.
fn watch(value: Pin<&mut Four<'_>>) {
    let r = value.as_ref().project_ref();
    for f in [&*r.a, r.b, &*r.c, r.d] {
        f.watch(r.tag);
    }
}

#[test]
fn moves_unpinned_out_and_drops_pinned_in_place() {
    let log = Log::default();
    let mut value = Box::pin(four(&log, 1, ["a", "b", "c", "d"], [false; 4]));
    watch(value.as_mut());

    let owned = value
        .as_mut()
        .project_replace(four(&log, 2, ["A", "B", "C", "D"], [false; 4]));
    // The pinned fields were dropped during the call, `a` before `c`, while
    // the place still held the old value; the unpinned ones were not dropped.
    assert_eq!(take(&log), ["drop a (tag 1)", "drop c (tag 1)"]);
    // The owned projection holds the old unpinned fields and markers.
    let Owned { tag, a, b, c, d } = owned;
    let _: (PhantomData<Field<'_>>, PhantomData<Field<'_>>) = (a, c);
    assert_eq!((tag, b.name(), d.name()), (1, "b", "d"));
    // The place holds the replacement.
    let r = value.as_ref().project_ref();
    assert_eq!((*r.tag, r.a.name(), r.b.name()), (2, "A", "B"));
    drop((b, d));
    // The moved-out fields still see the place, which now holds the new tag.
    assert_eq!(take(&log), ["drop b (tag 2)", "drop d (tag 2)"]);
}

#[test]
fn default_name_and_tuple_struct() {
    let log = Log::default();
    let mut value = Box::pin(Pair(Field::new(&log, "pinned"), Field::new(&log, "plain")));
    let owned = value.as_mut().project_replace(Pair(
        Field::new(&log, "new pinned"),
        Field::new(&log, "new plain"),
    ));
    assert_eq!(take(&log), ["drop pinned"]);
    assert_eq!(owned.1.name(), "plain");
    drop(owned);
    assert_eq!(take(&log), ["drop plain"]);
    assert_eq!(value.as_ref().project_ref().0.name(), "new pinned");
}

#[test]
fn a_panicking_pinned_destructor_still_drops_everything_once() {
    // Panics in the first pinned field, then in the last one.
    for (panics, expected) in [
        (
            [true, false, false, false],
            [
                "drop a (tag 1)",
                "drop c (tag 1)",
                "drop b (tag 1)",
                "drop d (tag 1)",
            ],
        ),
        (
            [false, false, true, false],
            [
                "drop a (tag 1)",
                "drop c (tag 1)",
                "drop b (tag 1)",
                "drop d (tag 1)",
            ],
        ),
    ] {
        let log = Log::default();
        let mut value = Box::pin(four(&log, 1, ["a", "b", "c", "d"], panics));
        watch(value.as_mut());
        let result = catch_unwind(AssertUnwindSafe(|| {
            value
                .as_mut()
                .project_replace(four(&log, 2, ["A", "B", "C", "D"], [false; 4]))
        }));
        assert!(result.is_err());
        // Every old pinned field dropped once, in place, then the owned part
        // (the moved-out fields) while unwinding, all before the replacement
        // was written.
        assert_eq!(take(&log), expected);
        // The overwrite guard still wrote the replacement.
        let r = value.as_ref().project_ref();
        assert_eq!((*r.tag, r.a.name(), r.d.name()), (2, "A", "D"));
        drop(value);
        assert_eq!(take(&log), ["drop A", "drop B", "drop C", "drop D"]);
    }
}

#[test]
fn without_pinned_fields_everything_moves_out() {
    #[vantrel(project_replace)]
    struct Plain {
        a: String,
        b: Vec<u8>,
    }
    let mut value = Box::pin(Plain {
        a: "old".into(),
        b: vec![1],
    });
    let owned = value.as_mut().project_replace(Plain {
        a: "new".into(),
        b: vec![],
    });
    assert_eq!((owned.a.as_str(), owned.b.as_slice()), ("old", &[1u8][..]));
    assert_eq!(value.a, "new");
}

// The arguments come from the caller of a macro_rules macro that writes the
// item, so they carry another hygiene context than the macro's own tokens.
macro_rules! with_arguments {
    (($($struct_args:tt)*), ($($enum_args:tt)*)) => {
        #[vantrel($($struct_args)*)]
        struct FromCaller {
            #[pin]
            pinned: String,
            unpinned: u8,
        }

        #[vantrel($($enum_args)*)]
        enum FromCallerEnum {
            Full(#[pin] String, u8),
            Empty,
        }
    };
}
with_arguments!((project_replace), (project_replace = FromCallerOwn));

macro_rules! with_default_name {
    ($arg:ident) => {
        #[vantrel($arg)]
        struct DefaultFromCaller(#[pin] String, u8);
    };
}
with_default_name!(project_replace);

#[test]
fn arguments_from_a_macro_caller() {
    let mut value = Box::pin(FromCaller {
        pinned: "old".into(),
        unpinned: 1,
    });
    let owned = value.as_mut().project_replace(FromCaller {
        pinned: "new".into(),
        unpinned: 2,
    });
    assert_eq!(owned.unpinned, 1);
    assert_eq!((value.pinned.as_str(), value.unpinned), ("new", 2));

    let mut value = Box::pin(FromCallerEnum::Full("old".into(), 3));
    match value.as_mut().project_replace(FromCallerEnum::Empty) {
        FromCallerOwn::Full(_, unpinned) => assert_eq!(unpinned, 3),
        FromCallerOwn::Empty => panic!("replaced the wrong variant"),
    }
    assert!(matches!(*value, FromCallerEnum::Empty));

    let mut value = Box::pin(DefaultFromCaller("old".into(), 4));
    let owned = value
        .as_mut()
        .project_replace(DefaultFromCaller("new".into(), 5));
    assert_eq!(owned.1, 4);
    assert_eq!((value.0.as_str(), value.1), ("new", 5));
}
