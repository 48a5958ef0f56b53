//! A future combinator and a stream adapter built on `#[vantrel]`, driven by
//! a tiny single-threaded executor.
//!
//! `Map` applies a function to the output of a future; `Then` turns every item
//! of a stream into a future and yields the futures' outputs; `Collect` gathers
//! a stream into a vector. Each keeps its inner future or stream behind a
//! `#[pin]` field and reaches it with `project()`: no `unsafe` anywhere.
//!
//! Run with `cargo run -p vantrel --example futures`.

use std::future::Future;
use std::pin::Pin;
use std::sync::Arc;
use std::task::{Context, Poll, Wake, Waker};
use std::thread::{self, Thread};
use vantrel::vantrel;

/// Polls `future` to completion on this thread, parking while it is pending.
fn block_on<F: Future>(future: F) -> F::Output {
    struct ThreadWaker(Thread);
    impl Wake for ThreadWaker {
        fn wake(self: Arc<Self>) {
            self.0.unpark();
        }
    }
    let waker = Waker::from(Arc::new(ThreadWaker(thread::current())));
    let mut cx = Context::from_waker(&waker);
    let mut future = Box::pin(future);
    loop {
        match future.as_mut().poll(&mut cx) {
            Poll::Ready(output) => return output,
            Poll::Pending => thread::park(),
        }
    }
}

/// A future that is pending `polls` times before it yields `value`; it wakes
/// itself each time, like a timer that has already fired.
struct Delay<T> {
    polls: u32,
    value: Option<T>,
}

impl<T> Delay<T> {
    fn new(polls: u32, value: T) -> Self {
        Delay {
            polls,
            value: Some(value),
        }
    }
}

// `Delay` holds nothing pinned, so it may be `Unpin` whatever `T` is.
impl<T> Unpin for Delay<T> {}

impl<T> Future for Delay<T> {
    type Output = T;
    fn poll(mut self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<T> {
        if self.polls == 0 {
            return Poll::Ready(self.value.take().expect("Delay polled after completion"));
        }
        self.polls -= 1;
        cx.waker().wake_by_ref();
        Poll::Pending
    }
}

/// A future that runs `future` and applies `f` to its output.
#[vantrel]
struct Map<Fut, F> {
    #[pin]
    future: Fut,
    f: Option<F>,
}

impl<Fut: Future, F: FnOnce(Fut::Output) -> T, T> Future for Map<Fut, F> {
    type Output = T;
    fn poll(self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<T> {
        // `future` is a `Pin<&mut Fut>`, `f` a plain `&mut Option<F>`.
        let this = self.project();
        match this.future.poll(cx) {
            Poll::Ready(output) => {
                let f = this.f.take().expect("Map polled after completion");
                Poll::Ready(f(output))
            }
            Poll::Pending => Poll::Pending,
        }
    }
}

/// An asynchronous iterator.
trait Stream {
    type Item;
    fn poll_next(self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<Option<Self::Item>>;
}

/// The numbers of a range, one per poll.
struct Numbers(std::ops::Range<u32>);

impl Stream for Numbers {
    type Item = u32;
    fn poll_next(mut self: Pin<&mut Self>, _: &mut Context<'_>) -> Poll<Option<u32>> {
        Poll::Ready(self.0.next())
    }
}

/// A stream that maps every item of `stream` to a future with `f` and yields
/// the future's output before it asks `stream` for the next item.
#[vantrel]
struct Then<St, Fut, F> {
    #[pin]
    stream: St,
    #[pin]
    pending: Option<Fut>,
    f: F,
}

impl<St, Fut, F> Then<St, Fut, F> {
    fn new(stream: St, f: F) -> Self {
        Then {
            stream,
            pending: None,
            f,
        }
    }
}

impl<St: Stream, Fut: Future, F: FnMut(St::Item) -> Fut> Stream for Then<St, Fut, F> {
    type Item = Fut::Output;
    fn poll_next(self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<Option<Fut::Output>> {
        let mut this = self.project();
        loop {
            // A pinned `Option<Fut>` gives a pinned `Fut` inside it ...
            if let Some(future) = this.pending.as_mut().as_pin_mut() {
                return match future.poll(cx) {
                    Poll::Ready(output) => {
                        // ... and is emptied in place, which drops the future
                        // where it lies.
                        this.pending.set(None);
                        Poll::Ready(Some(output))
                    }
                    Poll::Pending => Poll::Pending,
                };
            }
            match this.stream.as_mut().poll_next(cx) {
                Poll::Ready(Some(item)) => this.pending.set(Some((this.f)(item))),
                Poll::Ready(None) => return Poll::Ready(None),
                Poll::Pending => return Poll::Pending,
            }
        }
    }
}

/// A future that collects every item of a stream; the bound on `St` is
/// needed by the field type `Vec<St::Item>`.
#[vantrel]
struct Collect<St: Stream> {
    #[pin]
    stream: St,
    items: Vec<St::Item>,
}

impl<St: Stream> Future for Collect<St> {
    type Output = Vec<St::Item>;
    fn poll(self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<Vec<St::Item>> {
        let mut this = self.project();
        loop {
            match this.stream.as_mut().poll_next(cx) {
                Poll::Ready(Some(item)) => this.items.push(item),
                Poll::Ready(None) => return Poll::Ready(std::mem::take(this.items)),
                Poll::Pending => return Poll::Pending,
            }
        }
    }
}

fn main() {
    // Each number takes a few polls to square.
    let squares = Then::new(Numbers(1..6), |n| Delay::new(n % 3, n * n));
    let collect = Collect {
        stream: squares,
        items: Vec::new(),
    };
    let summary = Map {
        future: collect,
        f: Some(|squares: Vec<u32>| {
            let sum: u32 = squares.iter().sum();
            format!("squares {:?}, sum {}", squares, sum)
        }),
    };
    let result = block_on(summary);
    println!("{}", result);
    assert_eq!(result, "squares [1, 4, 9, 16, 25], sum 55");
}
