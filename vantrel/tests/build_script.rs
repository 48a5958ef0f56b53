//! The version parsing of the build script, which decides whether the
//! runtime items may use the `#[diagnostic]` attributes.

#[allow(dead_code)]
#[path = "../build.rs"]
mod build_script;

#[test]
fn rustc_minor_reads_the_version_line() {
    // (output of `rustc --version`, minor version)
    let cases: &[(&str, Option<u32>)] = &[
        ("rustc 1.63.0", Some(63)),
        ("rustc 1.78.0 (9b00956e5 2024-04-29)\n", Some(78)),
        ("rustc 1.95.0 (59807616e 2026-04-14)", Some(95)),
        ("rustc 1.80.0-nightly (ada5e2c7b 2024-05-31)", Some(80)),
        (
            "rustc 1.77.2 (25ef9e3d8 2024-04-09) (built from a source tarball)",
            Some(77),
        ),
        ("rustc 1.100.1", Some(100)),
        ("rustc 2.0.0", None),
        ("rustc-wrapper 1.80.0", None),
        ("", None),
        ("rustc", None),
        ("rustc 1", None),
        ("rustc 1.x.0", None),
    ];
    for &(line, minor) in cases {
        assert_eq!(build_script::rustc_minor(line), minor, "{:?}", line);
    }
}
