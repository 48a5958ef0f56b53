// `Wrapper<'_, T>` implements `UnsafeUnpin` only when `T` does.
use vantrel::__private::Wrapper;
use vantrel::UnsafeUnpin;

fn assert_unsafe_unpin<T: ?Sized + UnsafeUnpin>() {}

fn main() {
    assert_unsafe_unpin::<Wrapper<'static, String>>();
}
