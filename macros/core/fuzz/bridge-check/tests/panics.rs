//! Each fake answer of the core becomes a panic of the proc macro, which
//! rustc reports as an error with the panic's message at the macro call; the
//! compiler itself neither crashes nor hangs.

use std::path::PathBuf;
use std::process::Command;

/// The proc-macro library cargo built for this test, beside the test binary.
fn macro_library() -> PathBuf {
    let deps = std::env::current_exe()
        .unwrap()
        .parent()
        .unwrap()
        .to_path_buf();
    let mut libs: Vec<PathBuf> = std::fs::read_dir(&deps)
        .unwrap()
        .map(|e| e.unwrap().path())
        .filter(|p| {
            let name = p.file_name().unwrap().to_string_lossy();
            name.starts_with("libvantrel_bridge_check-") && name.ends_with(".so")
        })
        .collect();
    libs.sort_by_key(|p| std::fs::metadata(p).unwrap().modified().unwrap());
    libs.pop()
        .expect("the proc-macro library in the deps directory")
}

/// Compiles `source` against the macros; returns rustc's success and stderr.
fn compile(name: &str, source: &str) -> (bool, String) {
    let dir = PathBuf::from(env!("CARGO_TARGET_TMPDIR")).join(name);
    std::fs::create_dir_all(&dir).unwrap();
    let file = dir.join("user.rs");
    std::fs::write(&file, source).unwrap();
    let rustc = std::env::var("RUSTC").unwrap_or_else(|_| "rustc".to_owned());
    let out = Command::new(rustc)
        .args([
            "--edition",
            "2021",
            "--crate-type",
            "lib",
            "--emit",
            "metadata",
        ])
        .arg("--extern")
        .arg(format!("bridge_check={}", macro_library().display()))
        .arg("--out-dir")
        .arg(&dir)
        .arg(&file)
        .output()
        .unwrap();
    (
        out.status.success(),
        String::from_utf8_lossy(&out.stderr).into_owned(),
    )
}

#[test]
fn every_bad_answer_is_a_proc_macro_panic_with_its_message() {
    let cases = [
        (
            "internal_error",
            "message: vantrel: internal error: broken invariant in the fake core",
        ),
        (
            "corrupt_output",
            "message: vantrel: corrupt token buffer from the C++ core: record runs past the end",
        ),
        (
            "unknown_status",
            "message: vantrel: the C++ core returned the unknown status 7",
        ),
    ];
    for (mac, message) in cases {
        let source = format!("bridge_check::{mac}!(struct S;);\n");
        let (ok, stderr) = compile(mac, &source);
        assert!(!ok, "{mac}: the compile succeeded");
        assert!(
            stderr.contains("error: proc macro panicked"),
            "{mac}: no proc-macro panic in:\n{stderr}"
        );
        assert!(
            stderr.contains(message),
            "{mac}: no `{message}` in:\n{stderr}"
        );
        assert!(
            stderr.contains(&format!("bridge_check::{mac}!(struct S;)")),
            "{mac}: the error is not at the call:\n{stderr}"
        );
        assert!(
            !stderr.contains("internal compiler error") && !stderr.contains("SIGSEGV"),
            "{mac}: the compiler crashed:\n{stderr}"
        );
    }
}
