//! The guards that generated `project_replace` code relies on.

use std::cell::Cell;
use std::panic::{self, AssertUnwindSafe};
use vantrel::__private::{UnsafeDropInPlaceGuard, UnsafeOverwriteGuard};

/// Counts its drops in a shared cell.
struct Tally<'a> {
    id: u32,
    drops: &'a Cell<u32>,
}

impl Drop for Tally<'_> {
    fn drop(&mut self) {
        self.drops.set(self.drops.get() + 1);
    }
}

#[test]
fn drop_in_place_runs_the_destructor_exactly_once() {
    let drops = Cell::new(0);
    let mut slot = std::mem::ManuallyDrop::new(Tally {
        id: 1,
        drops: &drops,
    });
    {
        // A `&mut T` converts to the pointer the guard takes.
        let _guard = unsafe { UnsafeDropInPlaceGuard::new(&mut *slot) };
        assert_eq!(drops.get(), 0, "dropped before the guard went out of scope");
    }
    assert_eq!(drops.get(), 1);
}

#[test]
fn drop_in_place_runs_during_unwinding() {
    let drops = Cell::new(0);
    let mut slot = std::mem::ManuallyDrop::new(Tally {
        id: 1,
        drops: &drops,
    });
    let slot_ptr: *mut Tally<'_> = &mut *slot;
    let result = panic::catch_unwind(AssertUnwindSafe(|| {
        let _guard = unsafe { UnsafeDropInPlaceGuard::new(slot_ptr) };
        panic!("unwind through the guard");
    }));
    assert!(result.is_err());
    assert_eq!(drops.get(), 1);
}

#[test]
fn drop_in_place_accepts_unsized_values() {
    let drops = Cell::new(0);
    let mut values = std::mem::ManuallyDrop::new([
        Tally {
            id: 1,
            drops: &drops,
        },
        Tally {
            id: 2,
            drops: &drops,
        },
    ]);
    {
        let slice: &mut [Tally<'_>] = &mut *values;
        let _guard = unsafe { UnsafeDropInPlaceGuard::new(slice) };
    }
    assert_eq!(drops.get(), 2);
}

#[test]
fn overwrite_writes_without_dropping_the_old_value() {
    let old_drops = Cell::new(0);
    let new_drops = Cell::new(0);
    let mut target = Tally {
        id: 1,
        drops: &old_drops,
    };
    // The old value is moved out first, as project_replace does; the guard
    // must not drop the bitwise copy left in the target.
    let old = unsafe { std::ptr::read(&target) };
    {
        let _guard = unsafe {
            UnsafeOverwriteGuard::new(
                &mut target,
                Tally {
                    id: 2,
                    drops: &new_drops,
                },
            )
        };
        assert_eq!(target.id, 1, "written before the guard went out of scope");
    }
    assert_eq!(target.id, 2);
    assert_eq!(old_drops.get(), 0);
    assert_eq!(new_drops.get(), 0);
    drop(old);
    drop(target);
    assert_eq!((old_drops.get(), new_drops.get()), (1, 1));
}

#[test]
fn overwrite_writes_during_unwinding() {
    let old_drops = Cell::new(0);
    let new_drops = Cell::new(0);
    let mut target = Tally {
        id: 1,
        drops: &old_drops,
    };
    let old = unsafe { std::ptr::read(&target) };
    let target_ptr: *mut Tally<'_> = &mut target;
    let result = panic::catch_unwind(AssertUnwindSafe(|| {
        let _guard = unsafe {
            UnsafeOverwriteGuard::new(
                target_ptr,
                Tally {
                    id: 2,
                    drops: &new_drops,
                },
            )
        };
        panic!("unwind through the guard");
    }));
    assert!(result.is_err());
    assert_eq!(target.id, 2);
    assert_eq!((old_drops.get(), new_drops.get()), (0, 0));
    drop(old);
    drop(target);
    assert_eq!((old_drops.get(), new_drops.get()), (1, 1));
}
