//! A field type that logs its drop and what the place of its owner holds at
//! that moment, shared by the `project_replace` tests.

use std::cell::{Cell, RefCell};

pub type Log = RefCell<Vec<String>>;

/// Logs "drop {name} (tag {t})" when dropped, where `t` is the value that
/// the watched `u32` (the owner's tag) holds at that moment, or
/// "drop {name}" when it watches nothing. Panics after logging if asked to.
pub struct Field<'a> {
    log: &'a Log,
    name: &'static str,
    panics: bool,
    tag: Cell<*const u32>,
}

impl<'a> Field<'a> {
    pub fn new(log: &'a Log, name: &'static str) -> Self {
        Self::with(log, name, false)
    }

    pub fn panicking(log: &'a Log, name: &'static str) -> Self {
        Self::with(log, name, true)
    }

    fn with(log: &'a Log, name: &'static str, panics: bool) -> Self {
        Field {
            log,
            name,
            panics,
            tag: Cell::new(std::ptr::null()),
        }
    }

    /// Watches the owner's tag; the owner must be pinned, so the pointer
    /// stays valid for as long as the field lives in it.
    pub fn watch(&self, tag: &u32) {
        self.tag.set(tag);
    }

    pub fn name(&self) -> &'static str {
        self.name
    }
}

impl Drop for Field<'_> {
    fn drop(&mut self) {
        let tag = self.tag.get();
        let entry = if tag.is_null() {
            format!("drop {}", self.name)
        } else {
            // SAFETY: `watch` was given the tag of the pinned owner this field
            // lives in; the owner's place outlives its fields.
            format!("drop {} (tag {})", self.name, unsafe { tag.read() })
        };
        self.log.borrow_mut().push(entry);
        if self.panics {
            panic!("{} panics in drop", self.name);
        }
    }
}

/// Takes the log's entries, leaving it empty.
pub fn take(log: &Log) -> Vec<String> {
    std::mem::take(&mut *log.borrow_mut())
}
