//! Empty: building this crate measures the build of its dependencies.
use proc_macro2 as _;
use quote as _;
use syn as _;
