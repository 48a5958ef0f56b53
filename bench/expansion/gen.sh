# The generated crate of bench/expansion.sh and bench/expansion-perf.sh
# (sourced).
# shellcheck shell=bash

# gen VARIANT N: the crate's source on stdout.
gen() {
  local v="$1" n="$2" i attr_s attr_e attr_d pd pin
  echo '#![allow(dead_code)]'
  echo 'use core::pin::Pin;'
  case "$v" in
    a) echo 'use vantrel::{pinned_drop, vantrel};' ;;
    c | s) echo 'use vantrel::{pinned_drop, vantrel};'
      echo 'pub trait PinnedDrop { fn drop(self: Pin<&mut Self>); }' ;;
    d) echo 'pub trait PinnedDrop { fn drop(self: Pin<&mut Self>); }' ;;
  esac
  for ((i = 0; i < n; i++)); do
    if [[ "$v" == d ]]; then
      attr_s="" attr_e="" attr_d="" pd="" pin=""
    else
      attr_s="#[vantrel(project = SProj$i, project_ref = SProjRef$i)]"
      attr_e="#[vantrel(project = EProj$i, project_replace = EProjOwn$i)]"
      attr_d="#[vantrel(PinnedDrop)]" pd="#[pinned_drop]" pin="#[pin]"
    fi
    cat <<ITEMS
$attr_s
pub struct S$i<'a, T, U: Clone = u8>
where
    T: core::future::Future<Output = U> + 'a,
{
    $pin future: T,
    $pin ready: core::future::Ready<U>,
    next: Option<Box<Self>>,
    label: &'a str,
}
$attr_e
pub enum E$i<T, U> {
    Pending { $pin future: T, started: u64 },
    Ready($pin U, Option<T>),
    Done,
}
$attr_d
pub struct D$i<T> {
    $pin value: T,
    count: u32,
}
$pd
impl<T> PinnedDrop for D$i<T> {
    fn drop(self: Pin<&mut Self>) {
        let _ = &self;
    }
}
ITEMS
  done
}
