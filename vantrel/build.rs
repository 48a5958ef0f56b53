//! Detects compiler features that the runtime items use where they exist, so
//! that the crate still builds with the oldest supported Rust:
//!
//! - `vantrel_diagnostic_namespace`: the compiler has the `#[diagnostic]`
//!   attribute namespace (stable since Rust 1.78), used for the message of a
//!   missing `#[pinned_drop]` implementation.
//! - `vantrel_repo_readme`: the repository's README is beside the crate (not
//!   so in a packaged crate), so its examples run as doctests.

use std::env;
use std::path::PathBuf;
use std::process::Command;

/// The minor version of a `rustc --version` line such as
/// `rustc 1.78.0 (9b00956e5 2024-04-29)` or `rustc 1.80.0-nightly (...)`.
pub fn rustc_minor(version: &str) -> Option<u32> {
    let number = version.strip_prefix("rustc ")?.split_whitespace().next()?;
    let mut parts = number.split('.');
    if parts.next()? != "1" {
        return None;
    }
    parts.next()?.parse().ok()
}

fn main() {
    println!("cargo:rerun-if-changed=build.rs");
    println!("cargo:rerun-if-env-changed=RUSTC");
    // Without a readable version the attribute is left out: the crate works
    // the same, only the message of that error is the compiler's default.
    let rustc = env::var_os("RUSTC").unwrap_or_else(|| "rustc".into());
    let minor = Command::new(rustc)
        .arg("--version")
        .output()
        .ok()
        .filter(|out| out.status.success())
        .and_then(|out| rustc_minor(&String::from_utf8_lossy(&out.stdout)));
    // Declares the cfgs to the toolchains that check them (1.80 and newer;
    // older cargo warns about the line).
    if minor.map_or(false, |minor| minor >= 80) {
        println!("cargo:rustc-check-cfg=cfg(vantrel_diagnostic_namespace)");
        println!("cargo:rustc-check-cfg=cfg(vantrel_repo_readme)");
    }
    if minor.map_or(false, |minor| minor >= 78) {
        println!("cargo:rustc-cfg=vantrel_diagnostic_namespace");
    }

    let manifest_dir =
        PathBuf::from(env::var_os("CARGO_MANIFEST_DIR").expect("CARGO_MANIFEST_DIR"));
    let repository = manifest_dir
        .parent()
        .expect("the crate has a parent directory");
    if repository.join("README.md").is_file() && repository.join("macros/Cargo.toml").is_file() {
        println!("cargo:rustc-cfg=vantrel_repo_readme");
    }
}
