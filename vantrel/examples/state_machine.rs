//! A pinned state machine that advances with `project_replace`.
//!
//! A `Job` runs through its states in place: it waits for a slot, then runs
//! under a `Timer` that must not move once armed (it is `!Unpin`, as a timer
//! registered with a timer wheel would be), then is finished. Each transition
//! replaces the whole state with `project_replace`, which hands back the old
//! state's unpinned fields by value (the log moves into the next state, no
//! clone) and drops the pinned timer where it lies.
//!
//! Run with `cargo run -p vantrel --example state_machine`.

use std::marker::PhantomPinned;
use std::pin::Pin;
use vantrel::vantrel;

/// Counts ticks down; stays in place while armed.
struct Timer {
    name: &'static str,
    ticks: u32,
    _pinned: PhantomPinned,
}

impl Timer {
    fn new(name: &'static str, ticks: u32) -> Self {
        Timer {
            name,
            ticks,
            _pinned: PhantomPinned,
        }
    }

    /// One tick; true when the timer has run out.
    fn tick(self: Pin<&mut Self>) -> bool {
        // SAFETY: `ticks` is plain data; nothing is moved out of the timer.
        let ticks = unsafe { &mut self.get_unchecked_mut().ticks };
        *ticks = ticks.saturating_sub(1);
        *ticks == 0
    }
}

impl Drop for Timer {
    fn drop(&mut self) {
        println!("  timer {:?} disarmed", self.name);
    }
}

/// The states of a job. `project` gives the named projection `JobProj`,
/// `project_replace` the owned projection `JobOwned`, whose pinned fields are
/// `PhantomData` markers.
#[vantrel(project = JobProj, project_replace = JobOwned)]
enum Job {
    Queued {
        position: u32,
        log: Vec<String>,
    },
    Running {
        #[pin]
        timer: Timer,
        log: Vec<String>,
    },
    Finished {
        log: Vec<String>,
    },
}

impl Job {
    /// Advances the job by one step; returns false once it is finished.
    fn step(mut self: Pin<&mut Self>) -> bool {
        match self.as_mut().project() {
            JobProj::Queued { position, log } => {
                if *position > 0 {
                    *position -= 1;
                    log.push(format!("waiting, {} ahead", position));
                    return true;
                }
                let log = std::mem::take(log);
                self.become_state(
                    |log| Job::Running {
                        timer: Timer::new("run", 3),
                        log,
                    },
                    log,
                );
                true
            }
            JobProj::Running { timer, log } => {
                if !timer.tick() {
                    log.push("running".to_owned());
                    return true;
                }
                let log = std::mem::take(log);
                self.become_state(|log| Job::Finished { log }, log);
                true
            }
            JobProj::Finished { .. } => false,
        }
    }

    /// Replaces the state with `next(log)` and logs the transition.
    fn become_state(
        self: Pin<&mut Self>,
        next: impl FnOnce(Vec<String>) -> Job,
        mut log: Vec<String>,
    ) {
        log.push("transition".to_owned());
        // The old state comes back owned; a running state's timer was dropped
        // in place before the new state was written.
        match self.project_replace(next(log)) {
            JobOwned::Queued { position, .. } => println!("  left the queue at {}", position),
            JobOwned::Running { timer, .. } => {
                // Only a marker of the pinned field's type is left.
                let _: std::marker::PhantomData<Timer> = timer;
                println!("  finished running");
            }
            JobOwned::Finished { .. } => unreachable!("a finished job does not advance"),
        }
    }

    fn log(self: Pin<&Self>) -> &[String] {
        // The shared projection of an enum needs `project_ref = Name`; a
        // plain reference reaches unpinned data just as well.
        match self.get_ref() {
            Job::Queued { log, .. } | Job::Running { log, .. } | Job::Finished { log } => log,
        }
    }
}

fn main() {
    let mut job = Box::pin(Job::Queued {
        position: 2,
        log: Vec::new(),
    });
    let mut steps = 0;
    while job.as_mut().step() {
        steps += 1;
    }
    println!("finished after {} steps:", steps);
    for line in job.as_ref().log() {
        println!("  {}", line);
    }
    assert!(matches!(*job, Job::Finished { .. }));
    assert_eq!(job.as_ref().log().len(), 6);
}
