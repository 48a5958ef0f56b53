//! A struct marked `#[vantrel]`, pinned on the heap and driven to the end.

use std::pin::Pin;
use vantrel::vantrel;

#[vantrel]
struct Countdown {
    label: &'static str,
    remaining: u32,
}

impl Countdown {
    /// Counts down by one; returns false once the countdown is over.
    fn tick(self: Pin<&mut Self>) -> bool {
        // No field is pinned, so the whole value may be borrowed mutably.
        let this = Pin::into_inner(self);
        if this.remaining == 0 {
            return false;
        }
        println!("{}: {}", this.label, this.remaining);
        this.remaining -= 1;
        true
    }
}

fn main() {
    let mut countdown = Box::pin(Countdown {
        label: "launch",
        remaining: 3,
    });
    while countdown.as_mut().tick() {}
    println!("{}: done", countdown.label);
}
