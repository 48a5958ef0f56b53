//! The build script's choices (compiler discovery, the command lines of each
//! dialect, set-up messages), tested through its shared module.

#[allow(dead_code)]
#[path = "../core_build.rs"]
mod core_build;
