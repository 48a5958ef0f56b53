//! A node of an intrusive list that unlinks itself in its `#[pinned_drop]`
//! destructor.
//!
//! The list owns nothing: nodes live wherever their owners pin them (here in
//! boxes) and link themselves into the list once pinned. Raw pointers between
//! the nodes stay valid because a pinned node never moves, and because its
//! destructor, which `#[vantrel(PinnedDrop)]` calls with the node still
//! pinned, takes it out of the list before its memory is reused. Dropping a
//! node in the middle of the list leaves a consistent list.
//!
//! Run with `cargo run -p vantrel --example intrusive_list`.

use std::cell::Cell;
use std::marker::{PhantomData, PhantomPinned};
use std::pin::Pin;
use std::ptr;
use vantrel::{pinned_drop, vantrel};

/// The links of one node. `PhantomPinned` makes nodes `!Unpin`: once linked,
/// their address is known to their neighbours.
struct Links {
    prev: Cell<*const Links>,
    next: Cell<*const Links>,
    linked: Cell<bool>,
    _pinned: PhantomPinned,
}

impl Links {
    fn new() -> Self {
        Links {
            prev: Cell::new(ptr::null()),
            next: Cell::new(ptr::null()),
            linked: Cell::new(false),
            _pinned: PhantomPinned,
        }
    }
}

/// A list of `T` values held by nodes that live elsewhere.
struct List<T> {
    head: Cell<*const Links>,
    _values: PhantomData<*const T>,
}

/// A node holding a value of a `List`. The links come first and the layout is
/// C's, so a pointer to the links is a pointer to the node.
#[vantrel(PinnedDrop)]
#[repr(C)]
struct Node<'list, T> {
    #[pin]
    links: Links,
    list: &'list List<T>,
    value: T,
}

impl<T> List<T> {
    fn new() -> Self {
        List {
            head: Cell::new(ptr::null()),
            _values: PhantomData,
        }
    }

    /// The values, the last linked node first.
    fn values(&self) -> Vec<T>
    where
        T: Clone,
    {
        let mut out = Vec::new();
        let mut at = self.head.get();
        while !at.is_null() {
            // SAFETY: linked nodes are pinned and unlink themselves before
            // they are dropped, so every pointer in the list is to a live
            // `Node<T>`, whose first field (repr(C)) is the links.
            let node = unsafe { &*(at as *const Node<'_, T>) };
            out.push(node.value.clone());
            at = node.links.next.get();
        }
        out
    }
}

impl<'list, T> Node<'list, T> {
    fn new(list: &'list List<T>, value: T) -> Self {
        Node {
            links: Links::new(),
            list,
            value,
        }
    }

    /// Links the node in at the head of its list. Pinning is what makes this
    /// safe: the node cannot move, and it cannot go away without running its
    /// destructor, which unlinks it.
    fn link(self: Pin<&mut Self>) {
        // The links are reached through the pinned shared projection; they
        // change only through `Cell`s.
        let this = self.into_ref().project_ref();
        let links: &Links = &this.links;
        if links.linked.replace(true) {
            return;
        }
        let old_head = this.list.head.replace(links);
        links.next.set(old_head);
        if !old_head.is_null() {
            // SAFETY: the old head is a live linked node (see `values`).
            unsafe { (*old_head).prev.set(links) };
        }
    }
}

#[pinned_drop]
impl<T> PinnedDrop for Node<'_, T> {
    fn drop(self: Pin<&mut Self>) {
        let this = self.into_ref().project_ref();
        let links: &Links = &this.links;
        if !links.linked.get() {
            return;
        }
        let (prev, next) = (links.prev.get(), links.next.get());
        // SAFETY: the neighbours are live linked nodes (see `values`).
        unsafe {
            if prev.is_null() {
                this.list.head.set(next);
            } else {
                (*prev).next.set(next);
            }
            if !next.is_null() {
                (*next).prev.set(prev);
            }
        }
        links.linked.set(false);
    }
}

fn main() {
    let list = List::new();

    let mut first = Box::pin(Node::new(&list, "first"));
    first.as_mut().link();
    {
        // Nodes pinned for the rest of this block.
        let mut second = Box::pin(Node::new(&list, "second"));
        second.as_mut().link();
        let mut third = Box::pin(Node::new(&list, "third"));
        third.as_mut().link();
        println!("three nodes:    {:?}", list.values());
        assert_eq!(list.values(), ["third", "second", "first"]);

        drop(second);
        println!("middle dropped: {:?}", list.values());
        assert_eq!(list.values(), ["third", "first"]);
    }
    // `third` went out of scope and unlinked itself.
    println!("block left:     {:?}", list.values());
    assert_eq!(list.values(), ["first"]);

    drop(first);
    println!("all dropped:    {:?}", list.values());
    assert!(list.values().is_empty());
}
