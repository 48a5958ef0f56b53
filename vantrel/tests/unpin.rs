//! The generated `Unpin` implementation in its three modes, checked at
//! compile time: each `assert_unpin` line compiles only when the type is
//! `Unpin`, each `assert_not_unpin!` line only when it is not. The failing
//! forms of both are UI tests (ui/tests/ui/derive/unpin_*.rs).

use std::marker::PhantomPinned;
use vantrel::{vantrel, UnsafeUnpin};

fn assert_unpin<T: ?Sized + Unpin>() {}

/// Compiles only when `$ty` is not `Unpin`: otherwise both impls below apply
/// and the path is ambiguous.
macro_rules! assert_not_unpin {
    ($ty:ty) => {{
        trait AmbiguousIfUnpin<A> {
            fn some_item() {}
        }
        impl<T: ?Sized> AmbiguousIfUnpin<()> for T {}
        impl<T: ?Sized + Unpin> AmbiguousIfUnpin<u8> for T {}
        let _ = <$ty as AmbiguousIfUnpin<_>>::some_item;
    }};
}

#[vantrel]
struct Auto<T, U> {
    #[pin]
    pinned: T,
    unpinned: U,
}

#[vantrel]
struct NoPinned<T> {
    unpinned: T,
}

#[vantrel]
struct TwoPinned<'a, T, U: ?Sized>
where
    T: Clone,
{
    #[pin]
    first: T,
    #[pin]
    second: Box<U>,
    plain: &'a mut T,
}

#[vantrel(project = EnumProj)]
enum AutoEnum<T, U> {
    First(#[pin] T),
    Second {
        #[pin]
        second: U,
    },
    Neither(PhantomPinned),
}

#[vantrel(!Unpin)]
struct Never<T> {
    #[pin]
    pinned: T,
}

#[vantrel(!Unpin, project = NeverEnumProj)]
enum NeverEnum {
    A(u8),
}

#[vantrel(UnsafeUnpin)]
struct Conditional<T, U> {
    #[pin]
    pinned: T,
    unpinned: U,
}

// SAFETY: `Conditional` is never pinned in a way that relies on `U`.
unsafe impl<T: Unpin, U> UnsafeUnpin for Conditional<T, U> {}

#[vantrel(UnsafeUnpin)]
struct Promised<T> {
    #[pin]
    pinned: T,
}

// SAFETY: test type; its pinned field is never relied on to stay in place.
unsafe impl<T> UnsafeUnpin for Promised<T> {}

#[vantrel(UnsafeUnpin)]
struct WithoutImpl {
    #[pin]
    pinned: u8,
}

#[test]
fn auto_follows_the_pinned_fields() {
    assert_unpin::<Auto<u8, u8>>();
    assert_unpin::<Auto<u8, PhantomPinned>>();
    assert_not_unpin!(Auto<PhantomPinned, u8>);

    assert_unpin::<NoPinned<PhantomPinned>>();

    assert_unpin::<TwoPinned<'static, u8, str>>();
    assert_unpin::<TwoPinned<'static, u8, dyn std::any::Any>>();
    assert_not_unpin!(TwoPinned<'static, PhantomPinned, u8>);
    // A pinned `Box<U>` is Unpin whatever U is.
    assert_unpin::<TwoPinned<'static, u8, PhantomPinned>>();
}

#[test]
fn auto_on_enums_looks_at_every_variant() {
    assert_unpin::<AutoEnum<u8, u16>>();
    assert_not_unpin!(AutoEnum<PhantomPinned, u16>);
    assert_not_unpin!(AutoEnum<u8, PhantomPinned>);
}

#[test]
fn not_unpin_is_never_unpin() {
    assert_not_unpin!(Never<u8>);
    assert_not_unpin!(Never<()>);
    assert_not_unpin!(NeverEnum);
}

#[test]
fn unsafe_unpin_follows_the_users_impl() {
    assert_unpin::<Conditional<u8, PhantomPinned>>();
    assert_not_unpin!(Conditional<PhantomPinned, u8>);
    assert_unpin::<Promised<PhantomPinned>>();
    assert_not_unpin!(WithoutImpl);
}

#[test]
fn the_items_still_project() {
    let mut never = Box::pin(Never { pinned: 1u8 });
    *never.as_mut().project().pinned = 2;
    assert_eq!(never.pinned, 2);
    let mut e = Box::pin(NeverEnum::A(3));
    let NeverEnumProj::A(a) = e.as_mut().project();
    *a = 4;
    let mut c = Box::pin(Conditional {
        pinned: 1u8,
        unpinned: PhantomPinned,
    });
    *c.as_mut().project().pinned.get_mut() = 5;
    assert_eq!(c.pinned, 5);
    let mut w = Box::pin(WithoutImpl { pinned: 1 });
    let pinned: std::pin::Pin<&mut u8> = w.as_mut().project().pinned;
    assert_eq!(*pinned, 1);
    let mut a = Auto {
        pinned: 0u8,
        unpinned: 0u8,
    };
    *std::pin::Pin::new(&mut a).project().unpinned = 1;
    for mut e in [
        AutoEnum::<u8, u8>::First(1),
        AutoEnum::Second { second: 1 },
        AutoEnum::Neither(PhantomPinned),
    ] {
        if let EnumProj::First(f) | EnumProj::Second { second: f } =
            std::pin::Pin::new(&mut e).project()
        {
            *f.get_mut() = 2;
        }
    }
    let _ = (a.pinned, a.unpinned);
    let _ = NoPinned { unpinned: 1u8 }.unpinned;
    let mut x = 1u8;
    let _ = TwoPinned::<u8, u8> {
        first: 1,
        second: Box::new(2),
        plain: &mut x,
    };
    let _ = Promised { pinned: 1u8 }.pinned;
}
