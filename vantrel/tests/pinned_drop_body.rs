//! What the body of a `#[pinned_drop]` destructor may use: `self` and `Self`
//! in expressions, patterns, formatting macros and local macros, while
//! nested items keep their own `Self`.

use std::cell::RefCell;
use std::pin::Pin;
use std::rc::Rc;
use vantrel::{pinned_drop, vantrel};

type Log = RefCell<Vec<String>>;

#[vantrel(PinnedDrop)]
struct Body<'a> {
    log: &'a Log,
    #[pin]
    pinned: u32,
    x: u32,
}

impl Body<'_> {
    const CONST: u32 = 100;

    fn method(&self) -> u32 {
        self.x * 2
    }
}

#[pinned_drop]
impl PinnedDrop for Body<'_> {
    fn drop(self: Pin<&mut Self>) {
        // Fields, methods and associated constants.
        let sum = self.x + self.method() + Self::CONST;
        // A struct pattern naming `Self`.
        let Self { x, pinned, .. } = &*self;
        assert_eq!((*x, *pinned), (self.x, 5));
        // Formatting and assertion macros see `self`.
        println!("dropping {} {}", self.x, self.pinned);
        assert_eq!(self.x, 3, "x is {}", self.x);
        assert!(self.method() == 6);
        let text = format!("x={} sum={}", self.x, sum);
        // A local macro that uses `self`.
        macro_rules! record {
            ($value:expr) => {
                self.log.borrow_mut().push($value)
            };
        }
        record!(text);
        // A nested type whose methods keep their own `Self` and `self`.
        struct Inner(u32);
        impl Inner {
            fn new() -> Self {
                Self(1)
            }
            fn get(self) -> u32 {
                let Self(value) = self;
                value
            }
        }
        fn nested() -> u32 {
            Inner::new().get()
        }
        record!(format!("nested {}", nested()));
        // `__drop_inner` is an empty local function, not this destructor.
        __drop_inner();
        // The projection methods.
        let this = self.project();
        let pinned: Pin<&mut u32> = this.pinned;
        this.log.borrow_mut().push(format!("pinned {}", pinned));
    }
}

#[test]
fn body_uses_self_and_self_type_everywhere() {
    let log = Log::default();
    drop(Body {
        log: &log,
        pinned: 5,
        x: 3,
    });
    assert_eq!(*log.borrow(), ["x=3 sum=109", "nested 1", "pinned 5"]);
}

// No lifetime parameter: `Self::Variant { .. }` becomes `Shape::<T>::Variant { .. }`.
type Seen = Rc<RefCell<Vec<u64>>>;

#[vantrel(PinnedDrop)]
enum Shape<T: Copy + Into<u64>> {
    Circle(#[pin] T, Seen),
    Square { side: T, seen: Seen },
    Empty(Seen),
}

#[pinned_drop]
impl<T: Copy + Into<u64>> PinnedDrop for Shape<T> {
    fn drop(self: Pin<&mut Self>) {
        // Tuple-struct and struct patterns through `Self`.
        let (value, seen) = match &*self {
            Self::Circle(r, seen) => ((*r).into(), seen),
            Self::Square { side, seen } => ((*side).into() * 10, seen),
            Self::Empty(seen) => (0, seen),
        };
        // The same patterns inside a macro's arguments.
        let kind = [
            matches!(*self, Self::Circle(..)),
            matches!(*self, Self::Square { .. }),
            matches!(&*self, Self::Empty(_)),
        ];
        assert_eq!(kind.iter().filter(|&&k| k).count(), 1);
        seen.borrow_mut().push(value);
    }
}

#[test]
fn enum_body_matches_variants_through_self() {
    let seen = Seen::default();
    drop(Shape::Circle(2_u8, seen.clone()));
    drop(Shape::Square {
        side: 3_u16,
        seen: seen.clone(),
    });
    drop(Shape::<u32>::Empty(seen.clone()));
    assert_eq!(*seen.borrow(), [2, 30, 0]);
}

// Lifetime, type and const parameters: `Self::Variant { .. }` in struct
// expressions and patterns, tuple-struct and path patterns, and `Self { .. }`.
#[vantrel(PinnedDrop)]
enum Sized3<'a, T: Copy + Into<u64>, const N: usize> {
    Named { log: &'a Log, items: [T; N] },
    Tuple(&'a Log, #[pin] [T; N]),
    Unit,
}

#[pinned_drop]
impl<'a, T: Copy + Into<u64>, const N: usize> PinnedDrop for Sized3<'a, T, N> {
    fn drop(self: Pin<&mut Self>) {
        assert!(!matches!(*self, Self::Named { .. }) || !matches!(*self, Self::Tuple(..)));
        let (log, items, scale) = match &*self {
            Self::Named { log, items } => (*log, *items, 1),
            Self::Tuple(log, items) => (*log, *items, 10),
            Self::Unit => return,
        };
        // Built through `Self`, so of the type of `self`; forgotten, since
        // dropping it would run this destructor again.
        let rebuilt = Self::Named { log, items };
        assert!(matches!(rebuilt, Self::Named { log: l, .. } if std::ptr::eq(l, log)));
        // `if let` rather than let-else, which Rust 1.63 lacks.
        let copied = if let Self::Named { items: copied, .. } = &rebuilt {
            copied
        } else {
            unreachable!()
        };
        let sum: u64 = copied.iter().map(|&x| x.into()).sum();
        log.borrow_mut()
            .push(format!("sum {} of {}", sum * scale, copied.len()));
        std::mem::forget(rebuilt);
        let _unit = Self::Unit;
    }
}

#[vantrel(PinnedDrop)]
struct Borrowing<'a, T: Copy, const N: usize> {
    log: &'a Log,
    #[pin]
    items: [T; N],
}

#[pinned_drop]
impl<'a, T: Copy, const N: usize> PinnedDrop for Borrowing<'a, T, N> {
    fn drop(self: Pin<&mut Self>) {
        let Self { log, items } = &*self;
        let again = Self { log, items: *items };
        assert!(matches!(again, Self { log: l, .. } if std::ptr::eq(l, *log)));
        log.borrow_mut()
            .push(format!("{} and {}", items.len(), again.items.len()));
        std::mem::forget(again);
    }
}

#[test]
fn self_variants_of_an_enum_with_lifetime_type_and_const_parameters() {
    let log = Log::default();
    drop(Sized3::Named {
        log: &log,
        items: [1_u8, 2, 3],
    });
    drop(Sized3::Tuple(&log, [4_u16; 2]));
    drop(Sized3::<u32, 1>::Unit);
    drop(Borrowing {
        log: &log,
        items: ["a"; 2],
    });
    assert_eq!(*log.borrow(), ["sum 6 of 3", "sum 80 of 2", "2 and 2"]);
}

// The self type of the impl is a type alias with lifetime arguments:
// `Self::Variant { .. }` compiles there as it does for the enum itself.
#[vantrel(PinnedDrop)]
enum Listed<'a, T: Copy + Into<u64>, const N: usize> {
    Named { log: &'a Log, items: [T; N] },
    Tuple(&'a Log, #[pin] [T; N]),
}
type Pair<'a, T, const N: usize> = Listed<'a, T, N>;

#[pinned_drop]
impl<'a, T: Copy + Into<u64>, const N: usize> PinnedDrop for Pair<'a, T, N> {
    fn drop(self: Pin<&mut Self>) {
        let (log, items) = match &*self {
            Self::Named { log, items } => (*log, *items),
            Self::Tuple(log, items) => (*log, *items),
        };
        let rebuilt = Self::Named { log, items };
        let copied = if let Self::Named { items: copied, .. } = &rebuilt {
            copied
        } else {
            unreachable!()
        };
        let sum: u64 = copied.iter().map(|&x| x.into()).sum();
        let named = matches!(&*self, Self::Named { .. });
        log.borrow_mut()
            .push(format!("{} {}", sum, if named { "named" } else { "tuple" }));
        std::mem::forget(rebuilt);
    }
}

#[vantrel(PinnedDrop)]
struct Held<'a, T: Copy + Into<u64>> {
    log: &'a Log,
    #[pin]
    item: T,
}
type HeldBy<'a, T> = Held<'a, T>;

#[pinned_drop]
impl<'a, T: Copy + Into<u64>> PinnedDrop for HeldBy<'a, T> {
    fn drop(self: Pin<&mut Self>) {
        let Self { log, item } = &*self;
        let again = Self { log, item: *item };
        log.borrow_mut()
            .push(format!("held {}", again.item.into() + 1));
        std::mem::forget(again);
    }
}

#[test]
fn self_variants_through_a_type_alias_with_lifetime_arguments() {
    let log = Log::default();
    drop(Pair::Named {
        log: &log,
        items: [1_u8, 2],
    });
    drop(Pair::Tuple(&log, [30_u16, 40]));
    drop(Held {
        log: &log,
        item: 6_u8,
    });
    assert_eq!(*log.borrow(), ["3 named", "70 tuple", "held 7"]);
}
