//! Compiles the C++ core in `core/src` and links it into the proc-macro crate;
//! the logic is in `core_build.rs`, which the `vantrel-expand` tool shares.

mod core_build;

use std::env;
use std::path::PathBuf;

fn main() {
    let manifest_dir =
        PathBuf::from(env::var_os("CARGO_MANIFEST_DIR").expect("CARGO_MANIFEST_DIR"));
    core_build::build(&manifest_dir.join("core").join("src"));
}
