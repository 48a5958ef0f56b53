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

// No lifetime parameter: `Self::Variant { .. }` becomes `Shape::<T>::Variant { .. }`,
// and Rust refuses lifetime arguments in that position.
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
