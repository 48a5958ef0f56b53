//! `vantrel-expand` on real files: the expansion of every example (and of a
//! fixture with marked items at every depth) builds and runs as a crate of its
//! own, without the macros and without warnings about its lint attributes;
//! the unformatted output is in lines and compiles without any warning; user
//! errors are rendered as the compiler renders them, with exit status 1.

use std::fs;
use std::path::{Path, PathBuf};
use std::process::{Command, Output};

fn repo() -> PathBuf {
    Path::new(env!("CARGO_MANIFEST_DIR")).join("../..")
}

fn scratch(name: &str) -> PathBuf {
    let dir = Path::new(env!("CARGO_TARGET_TMPDIR")).join(name);
    let _ = fs::remove_dir_all(&dir);
    fs::create_dir_all(&dir).unwrap();
    dir
}

fn run_tool(dir: &Path, args: &[&str]) -> Output {
    Command::new(env!("CARGO_BIN_EXE_vantrel-expand"))
        .args(args)
        .current_dir(dir)
        .output()
        .expect("run vantrel-expand")
}

fn text(bytes: &[u8]) -> String {
    String::from_utf8_lossy(bytes).into_owned()
}

/// A crate in `dir` that depends on `vantrel`, with binaries in `src/bin`.
fn scratch_crate(name: &str) -> PathBuf {
    let krate = scratch(name);
    fs::create_dir_all(krate.join("src/bin")).unwrap();
    fs::write(
        krate.join("Cargo.toml"),
        format!(
            "[package]\nname = \"{}\"\nversion = \"0.0.0\"\nedition = \"2021\"\npublish = false\n\n\
             [dependencies]\nvantrel = {{ path = {:?} }}\n\n[workspace]\n",
            name,
            repo().join("vantrel").canonicalize().unwrap()
        ),
    )
    .unwrap();
    krate
}

/// Builds the binaries of a scratch crate; panics with the compiler's
/// output when the build fails, returns it otherwise.
fn build_bins(krate: &Path) -> String {
    let cargo = std::env::var("CARGO").unwrap_or_else(|_| "cargo".to_owned());
    let build = Command::new(&cargo)
        .args(["build", "--offline", "--quiet", "--bins", "--manifest-path"])
        .arg(krate.join("Cargo.toml"))
        .env("CARGO_TARGET_DIR", krate.join("target"))
        .output()
        .expect("run cargo");
    assert!(build.status.success(), "{}", text(&build.stderr));
    text(&build.stderr)
}

#[test]
fn expanded_examples_build_and_run_without_the_macros() {
    let mut sources: Vec<PathBuf> = fs::read_dir(repo().join("vantrel/examples"))
        .unwrap()
        .map(|e| e.unwrap().path())
        .filter(|p| p.extension().map_or(false, |e| e == "rs"))
        .collect();
    sources.sort();
    assert!(sources.len() >= 4, "examples: {:?}", sources);
    sources.push(Path::new(env!("CARGO_MANIFEST_DIR")).join("tests/fixtures/nested.rs"));

    let krate = scratch_crate("expanded");

    let mut bins = Vec::new();
    for source in &sources {
        let out = run_tool(&krate, &[source.to_str().unwrap()]);
        let expanded = text(&out.stdout);
        assert!(
            out.status.success(),
            "{}: {}",
            source.display(),
            text(&out.stderr)
        );
        // Every macro use is gone (rustfmt puts each attribute on a line of
        // its own; doc texts may still name them); what stands in its place
        // is generated.
        for gone in ["#[vantrel", "#[pinned_drop", "#[pin", "#[derive"] {
            assert!(
                !expanded.lines().any(|l| l.trim_start().starts_with(gone)),
                "{}: `{}` left in\n{}",
                source.display(),
                gone,
                expanded
            );
        }
        assert!(expanded.contains("fn project"), "{}", source.display());
        let name = source.file_stem().unwrap().to_str().unwrap().to_owned();
        fs::write(krate.join("src/bin").join(format!("{}.rs", name)), expanded).unwrap();
        bins.push(name);
    }
    // A nested item was expanded where it stands, not hoisted.
    let nested = fs::read_to_string(krate.join("src/bin/nested.rs")).unwrap();
    let method = nested.find("fn method()").unwrap();
    assert!(
        nested[method..].find("__InMethodProjection").unwrap()
            < nested[method..].find("fn make()").unwrap()
    );

    // The user code of the examples has warnings of its own once expanded
    // (a `use vantrel::vantrel` left unused); the lint attributes of the
    // generated code have none.
    let warnings = build_bins(&krate);
    for line in warnings.lines() {
        assert!(
            !(line.starts_with("warning: lint `") || line.starts_with("warning: unknown lint")),
            "{}",
            warnings
        );
    }
    for bin in &bins {
        let run = Command::new(krate.join("target/debug").join(bin))
            .output()
            .unwrap();
        assert!(run.status.success(), "{}: {}", bin, text(&run.stderr));
    }
}

#[test]
fn unformatted_output_is_in_lines_and_builds_without_warnings() {
    let fixture = Path::new(env!("CARGO_MANIFEST_DIR")).join("tests/fixtures/clean.rs");
    let krate = scratch_crate("clean");
    let out = run_tool(&krate, &["--no-fmt", fixture.to_str().unwrap()]);
    assert!(out.status.success(), "{}", text(&out.stderr));
    let expanded = text(&out.stdout);

    // Readable lines: items, statements and fields each on a line of their
    // own, indented by depth.
    let lines: Vec<&str> = expanded.lines().collect();
    assert!(lines.len() > 150, "{} lines:\n{}", lines.len(), expanded);
    let longest = lines.iter().map(|l| l.len()).max().unwrap();
    assert!(longest < 160, "a line of {} bytes:\n{}", longest, expanded);
    for expected in [
        "struct Pair<T> { pinned: T, plain: u32, }",
        "    unsafe fn drop(self: Pin<&mut Self>) {",
        "        let __self_ptr: *mut Self = self.get_unchecked_mut();",
    ] {
        assert!(
            expanded.contains(expected),
            "no line `{}`:\n{}",
            expected,
            expanded
        );
    }

    // The item under cfg_attr is expanded, and a note says so.
    assert!(expanded.contains("fn project_ref"), "{}", expanded);
    let notes = text(&out.stderr);
    assert!(
        notes.starts_with(
            "note: #[vantrel] expanded as if `all()` held: the compiler applies it only under that cfg\n"
        ),
        "{}",
        notes
    );
    assert!(notes.contains("clean.rs:36:1\n"), "{}", notes);

    fs::write(krate.join("src/bin/clean.rs"), &expanded).unwrap();
    let warnings = build_bins(&krate);
    assert!(
        !warnings.contains("warning"),
        "{}\n--- in\n{}",
        warnings,
        expanded
    );
    let run = Command::new(krate.join("target/debug/clean"))
        .output()
        .unwrap();
    assert!(run.status.success(), "{}", text(&run.stderr));
}

#[test]
fn help_says_what_the_output_leaves_out() {
    let out = run_tool(Path::new(env!("CARGO_TARGET_TMPDIR")), &["--help"]);
    assert!(out.status.success());
    let help = text(&out.stdout);
    for expected in [
        "usage: vantrel-expand [--no-fmt] FILE.rs...",
        "comments are dropped",
        "#![forbid(unsafe_code)] cannot compile it",
        "expanded as if\n    PREDICATE held",
        "lint attributes leave out lints that current compilers have removed",
    ] {
        assert!(help.contains(expected), "`{}` not in\n{}", expected, help);
    }
}

#[test]
fn user_errors_are_rendered_like_the_compiler() {
    // (file, source, expected stderr)
    let cases: &[(&str, &str, &str)] = &[
        (
            "argument.rs",
            "mod outer {\n    fn f() {\n        #[vantrel(project = Inner, Replace)]\n        struct Inner {\n            #[pin]\n            x: u8,\n        }\n    }\n}\n",
            "error: `Replace` argument was removed, use `project_replace` argument instead\n \
             --> argument.rs:3:36\n  |\n3 |         #[vantrel(project = Inner, Replace)]\n  \
             |                                    ^^^^^^^\n\n",
        ),
        (
            "item_kind.rs",
            "#[vantrel]\nfn not_a_struct() {\n    let x = 1;\n}\n",
            "error: #[vantrel] attribute may only be used on structs or enums\n --> item_kind.rs:2:1\n  \
             |\n2 | / fn not_a_struct() {\n3 | |     let x = 1;\n4 | | }\n  | |_^\n\n",
        ),
        (
            "derive.rs",
            "#[vantrel(!Unpin)]\nstruct Unit;\n",
            "error: #[vantrel] attribute may not be used on structs with zero fields\n --> derive.rs:2:8\n  \
             |\n2 | struct Unit;\n  |        ^^^^\n\n",
        ),
        (
            "pinned_drop.rs",
            "struct S;\n\nimpl S {\n    fn f() {\n        #[pinned_drop]\n        impl PinnedDrop for S {\n            fn drop(&mut self) {}\n        }\n    }\n}\n",
            "error: method `drop` must take an argument `self: Pin<&mut Self>`\n --> pinned_drop.rs:7:21\n  \
             |\n7 |             fn drop(&mut self) {}\n  |                     ^^^^^^^^^\n\n",
        ),
        (
            "lex.rs",
            "fn main() {\n    let s = \"abc;\n}\n",
            "error: unterminated double quote string\n --> lex.rs:2:13\n  |\n2 |       let s = \"abc;\n  \
             |  _____________^\n3 | | }\n  | |__^\n\n",
        ),
        (
            "parse.rs",
            "fn main() {\n    let s = 1 +;\n}\n",
            "error: expected an expression\n --> parse.rs:2:16\n  |\n2 |     let s = 1 +;\n  \
             |                ^\n\n",
        ),
        (
            // Ten lines and more: the line numbers get wider.
            "wide.rs",
            "\n\n\n\n\n\n\n\n\n#[vantrel(PinnedDrop, PinnedDrop)]\nstruct S {\n    a: u8,\n}\n",
            "error: duplicate `PinnedDrop` argument\n  --> wide.rs:10:23\n   |\n10 | \
             #[vantrel(PinnedDrop, PinnedDrop)]\n   |                       ^^^^^^^^^^\n\n",
        ),
    ];
    let dir = scratch("errors");
    for (file, source, expected) in cases {
        fs::write(dir.join(file), source).unwrap();
        let out = run_tool(&dir, &["--no-fmt", file]);
        assert_eq!(out.status.code(), Some(1), "{}", file);
        assert_eq!(text(&out.stderr), *expected, "{}", file);
        assert!(out.stdout.is_empty(), "{}", file);
    }

    // Of several files, the good ones are printed and the run still fails.
    fs::write(
        dir.join("good.rs"),
        "#[vantrel]\nstruct G {\n    a: u8,\n}\n",
    )
    .unwrap();
    let out = run_tool(&dir, &["--no-fmt", "good.rs", "derive.rs"]);
    assert_eq!(out.status.code(), Some(1));
    assert!(text(&out.stdout).starts_with("// good.rs\nstruct G"));
    assert!(text(&out.stderr).contains("--> derive.rs:2:8"));

    let out = run_tool(&dir, &["missing.rs"]);
    assert_eq!(out.status.code(), Some(1));
    assert!(text(&out.stderr).starts_with("error: couldn't read `missing.rs`: "));
}
