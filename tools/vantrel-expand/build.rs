//! Compiles the C++ core of `vantrel-macros` into this tool, with the same
//! build logic as the macro crate.

#[path = "../../macros/core_build.rs"]
mod core_build;

use std::env;
use std::path::PathBuf;

fn main() {
    let manifest_dir =
        PathBuf::from(env::var_os("CARGO_MANIFEST_DIR").expect("CARGO_MANIFEST_DIR"));
    core_build::build(&manifest_dir.join("../../macros/core/src"));
}
