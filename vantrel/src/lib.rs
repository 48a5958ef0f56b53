//! Safe pin projections for structs and enums.
//!
//! A value behind a [`Pin`](core::pin::Pin) must not move, so safe code cannot
//! simply borrow its fields: some of them must stay pinned (a future being
//! polled, a node linked into an intrusive list), others are ordinary data
//! that may be moved freely (a counter, a buffer). Going from
//! `Pin<&mut Struct>` to its fields by hand takes `unsafe` code and several
//! rules that are easy to break. The attribute [`#[vantrel]`](macro@vantrel)
//! writes that code for you, and checks the rules at compile time.
//!
//! Put it on a struct or an enum and mark the *structurally pinned* fields
//! with `#[pin]`. The generated method `project` turns `Pin<&mut Self>` into a
//! projection with a `Pin<&mut Field>` for every `#[pin]` field and a plain
//! `&mut Field` for every other field:
//!
//! ```
//! use std::future::Future;
//! use std::pin::Pin;
//! use std::task::{Context, Poll};
//! use vantrel::vantrel;
//!
//! /// Counts how often the inner future was polled.
//! #[vantrel]
//! struct Counted<F> {
//!     #[pin]
//!     future: F,
//!     polls: u32,
//! }
//!
//! impl<F: Future> Future for Counted<F> {
//!     type Output = (F::Output, u32);
//!
//!     fn poll(self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<Self::Output> {
//!         let this = self.project();
//!         *this.polls += 1; // this.polls: &mut u32
//!         match this.future.poll(cx) { // this.future: Pin<&mut F>
//!             Poll::Ready(out) => Poll::Ready((out, *this.polls)),
//!             Poll::Pending => Poll::Pending,
//!         }
//!     }
//! }
//! # let _ = Counted { future: std::future::ready(1), polls: 0 };
//! ```
//!
//! No `unsafe` is needed on the user's side, and none of the generated code
//! can be misused from safe code.
//!
//! # What the attribute generates
//!
//! For an item marked `#[vantrel]`:
//!
//! - projection types that mirror the item, with every `#[pin]` field turned
//!   into `Pin<&'pin mut Field>` (or `Pin<&'pin Field>`) and every other field
//!   into `&'pin mut Field` (or `&'pin Field`);
//! - the methods `project(self: Pin<&mut Self>)` and
//!   `project_ref(self: Pin<&Self>)`, and on request
//!   `project_replace(self: Pin<&mut Self>, replacement: Self)`;
//! - an [`Unpin`] implementation that holds exactly when every `#[pin]` field
//!   is `Unpin` (see [`Unpin`](#unpin) below for the other two modes);
//! - a [`Drop`] implementation that forbids a plain `Drop` of the item, or
//!   calls the pinned destructor written with
//!   [`#[pinned_drop]`](macro@pinned_drop);
//! - a check that the item is not `#[repr(packed)]`, under which fields
//!   cannot be pinned.
//!
//! The projection types and the methods have the item's visibility, lowered
//! to `pub(crate)` for a `pub` item; their generics are the item's, with the
//! projection lifetime `'pin` in front.
//!
//! # Structs
//!
//! Named fields, tuple structs, generics, lifetimes, const generics and where
//! clauses all work. The projection of a tuple struct is a tuple struct:
//!
//! ```
//! use std::pin::Pin;
//! use vantrel::vantrel;
//!
//! #[vantrel]
//! struct Pair<T, U: Clone>(#[pin] T, U)
//! where
//!     T: Default;
//!
//! let mut pair = Box::pin(Pair(1u8, String::from("one")));
//! let this = pair.as_mut().project();
//! let first: Pin<&mut u8> = this.0;
//! let second: &mut String = this.1;
//! second.push('!');
//! assert_eq!((*first, pair.1.as_str()), (1, "one!"));
//!
//! // The shared projection works on `Pin<&Self>`.
//! let this = pair.as_ref().project_ref();
//! let first: Pin<&u8> = this.0;
//! assert_eq!(*first, 1);
//! ```
//!
//! A pinned field is only reachable as a `Pin`, so it cannot be moved out or
//! swapped through the projection:
//!
//! ```compile_fail,E0308
//! use std::marker::PhantomPinned;
//! use vantrel::vantrel;
//!
//! #[vantrel]
//! struct Guarded {
//!     #[pin]
//!     pinned: PhantomPinned,
//! }
//!
//! let mut guarded = Box::pin(Guarded { pinned: PhantomPinned });
//! let this = guarded.as_mut().project();
//! let pinned: &mut PhantomPinned = this.pinned; // error: mismatched types (it is a `Pin<&mut PhantomPinned>`)
//! ```
//!
//! # Enums
//!
//! An enum's projection is an enum with the same variants, so it has to be
//! named to be matched on: `project = Name` gives `project`, `project_ref =
//! Name` gives `project_ref`. Without a name, an enum gets neither method
//! (only its `Unpin` and `Drop` items).
//!
//! ```
//! use std::pin::Pin;
//! use vantrel::vantrel;
//!
//! #[vantrel(project = StateProj, project_ref = StateRef)]
//! enum State<F> {
//!     Running {
//!         #[pin]
//!         task: F,
//!         started: u64,
//!     },
//!     Done(u64),
//! }
//!
//! fn started(state: Pin<&mut State<u32>>) -> Option<u64> {
//!     match state.project() {
//!         StateProj::Running { task, started } => {
//!             let _: Pin<&mut u32> = task;
//!             Some(*started)
//!         }
//!         StateProj::Done(_) => None,
//!     }
//! }
//!
//! let mut state = Box::pin(State::Running { task: 7, started: 42 });
//! assert_eq!(started(state.as_mut()), Some(42));
//! assert!(matches!(state.as_ref().project_ref(), StateRef::Running { .. }));
//! ```
//!
//! The named projection types are ordinary items beside the enum (a struct's
//! can be named the same way), usable in signatures.
//!
//! # `project_replace`
//!
//! With the argument `project_replace` (or `project_replace = Name`, which is
//! required on enums and names the returned type) the item also gets
//!
//! ```text
//! fn project_replace(self: Pin<&mut Self>, replacement: Self) -> Owned
//! ```
//!
//! which overwrites the pinned value with `replacement` and returns the old
//! value's *owned projection*: every field without `#[pin]` by value, every
//! `#[pin]` field as a `PhantomData` of its type. It guarantees:
//!
//! - no pinned field is ever moved: each is dropped where it lies, in
//!   declaration order, before the replacement is written;
//! - the unpinned fields are moved out, not dropped and not copied;
//! - the place always ends up holding `replacement`, also when a pinned
//!   field's destructor panics: the remaining pinned fields are still dropped
//!   in place, the fields already moved out are dropped, and the replacement
//!   is written while the panic unwinds.
//!
//! This is what a state machine needs to move data from one state to the
//! next while its pinned parts stay in place:
//!
//! ```
//! use std::marker::PhantomData;
//! use std::pin::Pin;
//! use vantrel::vantrel;
//!
//! #[vantrel(project_replace = StepOwned)]
//! enum Step<F> {
//!     Waiting {
//!         #[pin]
//!         future: F,
//!         log: Vec<&'static str>,
//!     },
//!     Finished {
//!         log: Vec<&'static str>,
//!     },
//! }
//!
//! let mut step = Box::pin(Step::Waiting { future: 1u8, log: vec!["started"] });
//! let old = step
//!     .as_mut()
//!     .project_replace(Step::Finished { log: Vec::new() });
//! match old {
//!     // The pinned `future` was dropped in place; `log` is moved out.
//!     StepOwned::Waiting { future, log } => {
//!         let _: PhantomData<u8> = future;
//!         assert_eq!(log, ["started"]);
//!     }
//!     StepOwned::Finished { .. } => unreachable!(),
//! }
//! assert!(matches!(*step, Step::Finished { .. }));
//! ```
//!
//! `project_replace` and `PinnedDrop` are mutually exclusive: replacing the
//! value would skip its pinned destructor.
//!
//! # `Unpin`
//!
//! A pinned value of a type that is `Unpin` may be moved, so the item must be
//! `Unpin` only when that cannot move a structurally pinned field. There are
//! three modes:
//!
//! - by default the item is `Unpin` exactly when every `#[pin]` field is
//!   `Unpin`; the unpinned fields do not count;
//! - `#[vantrel(!Unpin)]`: the item is never `Unpin`, whatever its fields;
//! - `#[vantrel(UnsafeUnpin)]`: the item is `Unpin` exactly when it
//!   implements [`UnsafeUnpin`], an unsafe trait whose bounds you choose.
//!
//! ```
//! use std::marker::PhantomPinned;
//! use vantrel::vantrel;
//!
//! fn is_unpin<T: Unpin>() {}
//!
//! #[vantrel]
//! struct Auto<P, U> {
//!     #[pin]
//!     pinned: P,
//!     unpinned: U,
//! }
//! // Only the pinned field decides.
//! is_unpin::<Auto<u8, PhantomPinned>>();
//! ```
//!
//! ```compile_fail,E0277
//! # use std::marker::PhantomPinned;
//! # use vantrel::vantrel;
//! # fn is_unpin<T: Unpin>() {}
//! # #[vantrel]
//! # struct Auto<P, U> {
//! #     #[pin]
//! #     pinned: P,
//! #     unpinned: U,
//! # }
//! is_unpin::<Auto<PhantomPinned, u8>>(); // error: `PhantomPinned` cannot be unpinned
//! ```
//!
//! ```compile_fail,E0277
//! use vantrel::vantrel;
//!
//! fn is_unpin<T: Unpin>() {}
//!
//! #[vantrel(!Unpin)]
//! struct Never {
//!     #[pin]
//!     pinned: u8,
//! }
//! is_unpin::<Never>(); // error: `PhantomPinned` cannot be unpinned (a marker inside)
//! ```
//!
//! Never implement `Unpin` for the item yourself: that could move a pinned
//! field out of a pin, so it conflicts with the generated implementation. Use
//! `UnsafeUnpin` instead.
//!
//! ```compile_fail,E0119
//! use vantrel::vantrel;
//!
//! #[vantrel]
//! struct Mine<T> {
//!     #[pin]
//!     pinned: T,
//! }
//! impl<T> Unpin for Mine<T> {} // error: conflicting implementations of trait `Unpin`
//! ```
//!
//! # `Drop`
//!
//! A plain `Drop` implementation gets `&mut self` and could move a pinned
//! field, so an item marked `#[vantrel]` must not have one:
//!
//! ```compile_fail,E0119
//! use vantrel::vantrel;
//!
//! #[vantrel]
//! struct Noisy {
//!     #[pin]
//!     pinned: u8,
//! }
//! impl Drop for Noisy { // error: conflicting implementations of trait `NoisyMustNotImplDrop`
//!     fn drop(&mut self) {}
//! }
//! ```
//!
//! Instead, ask for `#[vantrel(PinnedDrop)]` and write the destructor on the
//! pinned value with [`#[pinned_drop]`](macro@pinned_drop):
//!
//! ```
//! use std::cell::Cell;
//! use std::pin::Pin;
//! use vantrel::{pinned_drop, vantrel};
//!
//! #[vantrel(PinnedDrop)]
//! struct Registration<'a> {
//!     #[pin]
//!     slot: u8,
//!     live: &'a Cell<u32>,
//! }
//!
//! #[pinned_drop]
//! impl PinnedDrop for Registration<'_> {
//!     fn drop(self: Pin<&mut Self>) {
//!         let this = self.project();
//!         let _: Pin<&mut u8> = this.slot; // still pinned here
//!         this.live.set(this.live.get() - 1);
//!     }
//! }
//!
//! let live = Cell::new(1);
//! drop(Box::pin(Registration { slot: 0, live: &live }));
//! assert_eq!(live.get(), 0);
//! ```
//!
//! # `#[repr(packed)]`
//!
//! The fields of a packed struct may be unaligned and are moved when
//! borrowed, so they cannot be pinned; the attribute rejects the
//! representation:
//!
//! ```compile_fail
//! use vantrel::vantrel;
//!
//! #[vantrel]
//! #[repr(packed)] // error: #[vantrel] attribute may not be used on #[repr(packed)] types
//! struct Packed {
//!     #[pin]
//!     field: u16,
//! }
//! ```
//!
//! # Arguments
//!
//! | argument | effect |
//! |---|---|
//! | `PinnedDrop` | the destructor is an `impl PinnedDrop` block marked [`#[pinned_drop]`](macro@pinned_drop) |
//! | `UnsafeUnpin` | the item is `Unpin` exactly when it implements [`UnsafeUnpin`] |
//! | `!Unpin` | the item is never `Unpin` |
//! | `project = Name` | names the type `project` returns (needed for `project` on enums) |
//! | `project_ref = Name` | names the type `project_ref` returns (needed for `project_ref` on enums) |
//! | `project_replace` | adds `project_replace` (structs only) |
//! | `project_replace = Name` | adds `project_replace` and names the owned type it returns |
//!
//! Arguments are separated by commas and may come in any order; each at most
//! once. `PinnedDrop` excludes `project_replace`, `UnsafeUnpin` excludes
//! `!Unpin`, and a given name may be neither the item's nor another
//! argument's.
//!
//! # How it is built
//!
//! The crate is `no_std` and has no dependencies besides its macros. The
//! macros' expansion logic is a C++20 core that their build script compiles
//! with the system C++ compiler (`CXX`), so building needs a C++20 compiler
//! and nothing is downloaded. The generated code refers only to items of
//! this crate, never to the macro crate.

#![no_std]
#![warn(missing_docs, rust_2018_idioms, unreachable_pub)]
#![warn(clippy::undocumented_unsafe_blocks, clippy::missing_safety_doc)]
#![deny(unsafe_op_in_unsafe_fn)]

/// Generates safe pin projections for a struct or an enum; see the
/// [crate documentation](crate) for a tour.
///
/// ```text
/// #[vantrel]
/// #[vantrel(ARGUMENT, ...)]
/// ```
///
/// Inside the item, `#[pin]` marks a field as structurally pinned: it is
/// projected as `Pin<&mut Field>` / `Pin<&Field>`, is dropped in place by
/// `project_replace`, and decides whether the item is `Unpin`. Every other
/// field is projected as a plain reference. `#[pin]` takes no arguments and
/// belongs on fields only (also on the fields of enum variants); it is an
/// error on the item or on a variant.
///
/// Arguments, separated by commas, in any order, each at most once:
///
/// - `PinnedDrop`: the item's destructor is the `impl PinnedDrop` block
///   marked [`#[pinned_drop]`](macro@pinned_drop), which runs with the value
///   still pinned. Without it, the item may have no `Drop` implementation.
/// - `UnsafeUnpin`: the item is `Unpin` exactly when it implements
///   [`UnsafeUnpin`].
/// - `!Unpin`: the item is never `Unpin`, even when all its fields are.
/// - `project = Name`: names the mutable projection type, which is then an
///   item beside the original, usable in signatures. On an enum the method
///   `project` exists only with this argument.
/// - `project_ref = Name`: the same for the shared projection and
///   `project_ref`.
/// - `project_replace`: adds the method `project_replace`, which overwrites
///   the pinned value and returns the old one's owned projection (unpinned
///   fields by value, pinned fields dropped in place).
/// - `project_replace = Name`: the same, and names the owned projection type;
///   the only form allowed on enums.
///
/// Without `UnsafeUnpin` or `!Unpin`, the item is `Unpin` exactly when all
/// of its `#[pin]` fields are.
///
/// ```
/// use std::pin::Pin;
/// use vantrel::vantrel;
///
/// #[vantrel(project = BufferProj, project_replace)]
/// pub struct Buffer<T> {
///     #[pin]
///     source: T,
///     bytes: Vec<u8>,
/// }
///
/// fn fill<T>(buffer: Pin<&mut Buffer<T>>) -> usize {
///     let BufferProj { source: _, bytes } = buffer.project();
///     bytes.push(1);
///     bytes.len()
/// }
///
/// let mut buffer = Box::pin(Buffer { source: (), bytes: vec![] });
/// assert_eq!(fill(buffer.as_mut()), 1);
/// let old = buffer.as_mut().project_replace(Buffer { source: (), bytes: vec![9] });
/// assert_eq!(old.bytes, [1]);
/// assert_eq!(buffer.bytes, [9]);
/// ```
///
/// The attribute accepts structs (named, tuple; not unit or without fields)
/// and enums (with at least one variant); unions, functions and other items
/// are rejected:
///
/// ```compile_fail
/// #[vantrel::vantrel] // error: #[vantrel] attribute may only be used on structs or enums
/// union Bits {
///     int: u32,
///     float: f32,
/// }
/// ```
///
/// Unknown or repeated arguments are errors on the argument:
///
/// ```compile_fail
/// #[vantrel::vantrel(project_replace, project_replace)] // error: duplicate `project_replace` argument
/// struct Twice {
///     #[pin]
///     field: u8,
/// }
/// ```
///
/// An enum's owned projection must be named:
///
/// ```compile_fail
/// #[vantrel::vantrel(project_replace)] // error: `project_replace` argument requires a value when used on enums
/// enum Either {
///     Left(#[pin] u8),
///     Right(u8),
/// }
/// ```
pub use vantrel_macros::vantrel;

/// Turns an `impl PinnedDrop for Item` block into the pinned destructor of an
/// item marked `#[vantrel(PinnedDrop)]`.
///
/// The block has exactly this form (generics and where clauses as the item
/// needs them; the path of `Pin` may be spelled out):
///
/// ```text
/// #[pinned_drop]
/// impl PinnedDrop for Item {
///     fn drop(self: Pin<&mut Self>) {
///         // ...
///     }
/// }
/// ```
///
/// `PinnedDrop` is written without a path and needs no import. The method
/// runs once, when the item is dropped, with the item still pinned, so the
/// pinned fields are reached through `project()`; after it returns the
/// fields are dropped as usual. It cannot be called from other code.
///
/// ```
/// use std::cell::RefCell;
/// use std::pin::Pin;
/// use vantrel::{pinned_drop, vantrel};
///
/// struct Field<'a>(&'a RefCell<Vec<&'static str>>);
/// impl Drop for Field<'_> {
///     fn drop(&mut self) {
///         self.0.borrow_mut().push("field");
///     }
/// }
///
/// #[vantrel(PinnedDrop)]
/// struct Item<'a> {
///     #[pin]
///     field: Field<'a>,
/// }
///
/// #[pinned_drop]
/// impl PinnedDrop for Item<'_> {
///     fn drop(self: Pin<&mut Self>) {
///         let field: Pin<&mut Field<'_>> = self.project().field;
///         field.0.borrow_mut().push("pinned drop");
///     }
/// }
///
/// let log = RefCell::new(Vec::new());
/// drop(Item { field: Field(&log) });
/// assert_eq!(*log.borrow(), ["pinned drop", "field"]);
/// ```
///
/// The item must ask for the destructor with `#[vantrel(PinnedDrop)]`:
///
/// ```compile_fail,E0119
/// use std::pin::Pin;
/// use vantrel::{pinned_drop, vantrel};
///
/// #[vantrel] // error: conflicting implementations of trait `_vantrel::__private::PinnedDrop`
/// struct Item {
///     #[pin]
///     field: u8,
/// }
///
/// #[pinned_drop]
/// impl PinnedDrop for Item {
///     fn drop(self: Pin<&mut Self>) {}
/// }
/// ```
///
/// and, having asked, must provide it:
///
/// ```compile_fail,E0277
/// use vantrel::vantrel;
///
/// #[vantrel(PinnedDrop)] // error: add `#[pinned_drop] impl PinnedDrop for Item` (on Rust 1.78 and newer; older compilers say that `Item` does not implement a hidden `PinnedDrop` trait)
/// struct Item {
///     #[pin]
///     field: u8,
/// }
/// ```
///
/// Any other form of the block is an error on the offending tokens; the
/// receiver, for instance, must be `self: Pin<&mut Self>`:
///
/// ```compile_fail
/// use vantrel::{pinned_drop, vantrel};
///
/// #[vantrel(PinnedDrop)]
/// struct Item {
///     #[pin]
///     field: u8,
/// }
///
/// #[pinned_drop]
/// impl PinnedDrop for Item {
///     fn drop(&mut self) {} // error: method `drop` must take an argument `self: Pin<&mut Self>`
/// }
/// ```
pub use vantrel_macros::pinned_drop;

/// A marker trait for types that decide themselves when they are `Unpin`.
///
/// With `#[vantrel(UnsafeUnpin)]` the macro does not derive `Unpin` from the
/// pinned fields; instead the item is `Unpin` exactly when it implements this
/// trait, so that the bounds of the `Unpin` implementation are yours to
/// choose:
///
/// ```
/// use vantrel::vantrel;
///
/// fn is_unpin<T: Unpin>() {}
///
/// #[vantrel(UnsafeUnpin)]
/// struct Slot<T, U> {
///     #[pin]
///     value: T,
///     extra: U,
/// }
///
/// // SAFETY: `Slot` is `Unpin` only when its pinned field is.
/// unsafe impl<T: Unpin, U> vantrel::UnsafeUnpin for Slot<T, U> {}
///
/// is_unpin::<Slot<u8, std::marker::PhantomPinned>>();
/// ```
///
/// Without an implementation the item is not `Unpin` at all:
///
/// ```compile_fail,E0277
/// use vantrel::vantrel;
///
/// fn is_unpin<T: Unpin>() {}
///
/// #[vantrel(UnsafeUnpin)]
/// struct Slot<T> {
///     #[pin]
///     value: T,
/// }
///
/// is_unpin::<Slot<u8>>(); // error: `Slot<u8>` cannot be unpinned
/// ```
///
/// Items in the other two modes implement this trait themselves (hidden), so
/// an implementation of yours conflicts with theirs:
///
/// ```compile_fail,E0119
/// use vantrel::vantrel;
///
/// #[vantrel]
/// struct Auto<T> {
///     #[pin]
///     value: T,
/// }
///
/// unsafe impl<T> vantrel::UnsafeUnpin for Auto<T> {} // error: conflicting implementations of trait `_vantrel::UnsafeUnpin`
/// ```
///
/// # Safety
///
/// Implementing this trait is the same promise as implementing `Unpin` on a
/// type with pinned fields: the type must remain sound when a pinned value of
/// it is moved, which normally means every structurally pinned field is
/// `Unpin` under the implementation's bounds. Implementing it for a type
/// whose pinned fields rely on not being moved (a future that borrows from
/// itself, a node linked into a list) is unsound.
pub unsafe trait UnsafeUnpin {}

// The Rust examples of the crate's README (the one a registry shows) and,
// in the repository, of its README: each runs as a doctest.
#[cfg(doctest)]
#[doc = include_str!("../README.md")]
struct CrateReadme;

#[cfg(all(doctest, vantrel_repo_readme))]
#[doc = include_str!("../../README.md")]
struct RepositoryReadme;

/// Items that code generated by [`#[vantrel]`](macro@vantrel) and
/// [`#[pinned_drop]`](macro@pinned_drop) refers to.
///
/// Not public API: the contents may change in any release and must not be
/// used directly.
#[doc(hidden)]
pub mod __private {
    pub use core::marker::{PhantomData, PhantomPinned, Unpin};
    pub use core::ops::Drop;
    pub use core::pin::Pin;
    pub use core::ptr;

    pub use vantrel_macros::__VantrelInternalDerive;

    use super::UnsafeUnpin;
    use core::mem::ManuallyDrop;

    /// A zero-sized type that is `Unpin` whatever `T` is.
    ///
    /// Generated `Unpin` implementations use it to mention a field type
    /// without making the item's `Unpin`-ness depend on it.
    pub struct AlwaysUnpin<'a, T: ?Sized>(PhantomData<&'a ()>, PhantomData<T>);

    impl<T: ?Sized> Unpin for AlwaysUnpin<'_, T> {}

    /// A type that is `Unpin` exactly when `T` is, and implements
    /// [`UnsafeUnpin`] exactly when `T` does.
    ///
    /// The lifetime makes bounds such as `Wrapper<'a, Item>: UnsafeUnpin`
    /// depend on a generic parameter, so the compiler checks them where the
    /// implementation is used instead of rejecting them as trivially false.
    pub struct Wrapper<'a, T: ?Sized>(PhantomData<&'a ()>, T);

    // SAFETY: `Wrapper` holds nothing but a `T`, so it may be moved out of a
    // pin whenever `T` may.
    unsafe impl<T: ?Sized + UnsafeUnpin> UnsafeUnpin for Wrapper<'_, T> {}

    /// The destructor of an item marked `#[vantrel(PinnedDrop)]`, called with
    /// the item pinned.
    ///
    /// Users write it as `#[pinned_drop] impl PinnedDrop for Item { fn drop(self:
    /// Pin<&mut Self>) { ... } }`; the macro turns it into an implementation of
    /// this trait that only the generated `Drop` implementation calls.
    ///
    /// An item that asks for `PinnedDrop` without that block fails to
    /// implement this trait; where the compiler supports it, the error says
    /// what to write instead of naming this hidden path.
    #[cfg_attr(
        vantrel_diagnostic_namespace,
        diagnostic::on_unimplemented(
            message = "add `#[pinned_drop] impl PinnedDrop for {Self}`: the `PinnedDrop` argument asks for it",
            label = "`PinnedDrop` needs a `#[pinned_drop]` impl",
            note = "the impl is `#[pinned_drop] impl PinnedDrop for {Self} {{ fn drop(self: Pin<&mut Self>) {{ ... }} }}`; without a pinned destructor, remove the `PinnedDrop` argument"
        )
    )]
    pub trait PinnedDrop {
        /// Runs the destructor of the pinned value.
        ///
        /// # Safety
        ///
        /// Called exactly once, by the generated `Drop` implementation of the
        /// item, while the value is being dropped; never called by other code.
        unsafe fn drop(self: Pin<&mut Self>);
    }

    /// Runs the destructor of a value in place when the guard is dropped.
    ///
    /// `project_replace` uses it to drop the pinned fields it leaves behind
    /// without moving them, even when one of their destructors panics.
    pub struct UnsafeDropInPlaceGuard<T: ?Sized>(*mut T);

    impl<T: ?Sized> UnsafeDropInPlaceGuard<T> {
        /// Creates a guard that drops `*ptr` in place when it goes out of
        /// scope. A `&mut T` converts to the pointer.
        ///
        /// # Safety
        ///
        /// `ptr` must be valid for [`ptr::drop_in_place`] when the guard is
        /// dropped, and nothing else may drop or use the value after that.
        pub unsafe fn new(ptr: *mut T) -> Self {
            Self(ptr)
        }
    }

    impl<T: ?Sized> Drop for UnsafeDropInPlaceGuard<T> {
        fn drop(&mut self) {
            // SAFETY: the caller of `new` promised that the pointer is valid
            // for dropping in place now and that the value is not used again.
            unsafe { ptr::drop_in_place(self.0) }
        }
    }

    /// Writes a value into a place when the guard is dropped, without
    /// dropping what the place held.
    ///
    /// `project_replace` uses it to put the replacement into the pinned item
    /// after reading the old fields out, also when the function unwinds.
    pub struct UnsafeOverwriteGuard<T> {
        target: *mut T,
        value: ManuallyDrop<T>,
    }

    impl<T> UnsafeOverwriteGuard<T> {
        /// Creates a guard that writes `value` into `*target` when it goes
        /// out of scope.
        ///
        /// # Safety
        ///
        /// `target` must be valid for [`ptr::write`] when the guard is
        /// dropped. The old value at `target` is overwritten without being
        /// dropped; the caller takes care of it.
        pub unsafe fn new(target: *mut T, value: T) -> Self {
            Self {
                target,
                value: ManuallyDrop::new(value),
            }
        }
    }

    impl<T> Drop for UnsafeOverwriteGuard<T> {
        fn drop(&mut self) {
            // SAFETY: `value` is taken exactly once, here, and the caller of
            // `new` promised that `target` is valid for writes now.
            unsafe { ptr::write(self.target, ManuallyDrop::take(&mut self.value)) }
        }
    }
}
