// `Wrapper<'_, T>` is `Unpin` only when `T` is.
use vantrel::__private::{PhantomPinned, Wrapper};

fn assert_unpin<T: ?Sized + Unpin>() {}

fn main() {
    assert_unpin::<Wrapper<'static, PhantomPinned>>();
}
