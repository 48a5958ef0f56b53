//! Compiles the C++ core (every `.cpp` under its `src` directory) with the
//! system C++ compiler into a static library and links it, with the C++
//! runtime, into the crate being built.
//!
//! Environment: `CXX` (compiler, default `c++`; may start with a launcher,
//! as in `ccache c++`), `CXXFLAGS` (extra flags,
//! split at whitespace), `AR` (archiver, default `ar`), `VANTREL_CXX_STDLIB`
//! (C++ runtime library to link; empty for none; default `c++` on Apple
//! targets and `stdc++` elsewhere). Optimisation follows cargo's `OPT_LEVEL`
//! (level 0 is `-Og` under GCC, which compiles the core faster than `-O0`
//! and runs it about ten times faster; other compilers get `-O0`)
//! and translation units compile in parallel, up to `NUM_JOBS`. A unit whose
//! object is newer than every file its depfile lists, built with the same
//! compiler and flags, is not compiled again.
//!
//! The units are compiled in unity chunks, one per job: each chunk is a
//! generated `.cpp` that includes a run of units, so the shared headers are
//! parsed and their templates instantiated once per chunk rather than once
//! per unit (this roughly thirds the core's compile time). File-local names
//! must therefore be unique across the core. `VANTREL_NO_UNITY=1` compiles
//! every unit on its own.
//!
//! Shared by the build scripts of `vantrel-macros` and of the `vantrel-expand`
//! tool, which both link the core; each includes this file as a module.

use std::env;
use std::fs;
use std::path::{Path, PathBuf};
use std::process::{Command, Output};
use std::sync::atomic::{AtomicUsize, Ordering};
use std::sync::Mutex;
use std::thread;

const LIB_NAME: &str = "vantrel_core";

/// Compiles every `.cpp` under `src_dir` (the core's `src` directory, also its
/// include root) into a static library in `OUT_DIR` and tells cargo to link
/// it and the C++ runtime.
pub fn build(src_dir: &Path) {
    let out_dir = PathBuf::from(env::var_os("OUT_DIR").expect("OUT_DIR"));
    let src_dir = src_dir.to_path_buf();

    println!("cargo:rerun-if-changed={}", src_dir.display());
    for var in [
        "CXX",
        "CXXFLAGS",
        "AR",
        "VANTREL_CXX_STDLIB",
        "VANTREL_NO_UNITY",
    ] {
        println!("cargo:rerun-if-env-changed={var}");
    }

    let mut sources = Vec::new();
    collect_sources(&src_dir, &mut sources);
    sources.sort();
    if !sources
        .iter()
        .any(|s| s.extension().map_or(false, |e| e == "cpp"))
    {
        fail(&format!("no C++ sources found under {}", src_dir.display()));
    }

    // `CXX` is a program and its leading arguments, e.g. `ccache c++`.
    let cxx_line = env::var("CXX").unwrap_or_default();
    let mut cxx_words = cxx_line.split_whitespace().map(str::to_owned);
    let cxx = cxx_words.next().unwrap_or_else(|| "c++".to_owned());
    let mut flags: Vec<String> = cxx_words.collect();
    flags.extend([
        "-std=c++20".to_owned(),
        "-fPIC".to_owned(),
        opt_flag(is_gcc(&cxx, &flags)),
        format!("-I{}", src_dir.display()),
    ]);
    if let Ok(extra) = env::var("CXXFLAGS") {
        flags.extend(extra.split_whitespace().map(str::to_owned));
    }

    let obj_dir = out_dir.join("obj");
    let units: Vec<(PathBuf, PathBuf)> = sources
        .iter()
        .filter(|s| s.extension().map_or(false, |e| e == "cpp"))
        .map(|s| {
            let rel = s.strip_prefix(&src_dir).expect("source under src dir");
            (s.clone(), obj_dir.join(rel).with_extension("o"))
        })
        .collect();
    let units = if env::var_os("VANTREL_NO_UNITY").map_or(false, |v| v == "1") {
        units
    } else {
        unity_chunks(
            &units,
            &out_dir.join("unity"),
            &obj_dir,
            job_count(units.len()),
        )
    };
    for (_, obj) in &units {
        fs::create_dir_all(obj.parent().unwrap())
            .unwrap_or_else(|e| fail(&format!("cannot create {}: {e}", obj.display())));
    }

    // Objects built with other flags are all stale.
    let flags_file = obj_dir.join("flags.txt");
    let flags_text = format!("{cxx}\n{}\n", flags.join("\n"));
    let same_flags = fs::read_to_string(&flags_file).map_or(false, |old| old == flags_text);
    let stale: Vec<(PathBuf, PathBuf)> = units
        .iter()
        .filter(|(_, obj)| !same_flags || !up_to_date(obj))
        .cloned()
        .collect();
    let _ = fs::remove_file(&flags_file);
    compile_all(&cxx, &flags, &stale, units.len());
    fs::write(&flags_file, flags_text)
        .unwrap_or_else(|e| fail(&format!("cannot write {}: {e}", flags_file.display())));

    let lib = out_dir.join(format!("lib{LIB_NAME}.a"));
    // `ar crs` replaces members but keeps stale ones: start from scratch.
    let _ = fs::remove_file(&lib);
    let ar = env::var("AR").unwrap_or_else(|_| "ar".to_owned());
    let mut cmd = Command::new(&ar);
    cmd.arg("crs")
        .arg(&lib)
        .args(units.iter().map(|(_, obj)| obj));
    let output = run(&mut cmd, &ar);
    if !output.status.success() {
        fail(&format!(
            "`{ar} crs` failed:\n{}{}",
            String::from_utf8_lossy(&output.stdout),
            String::from_utf8_lossy(&output.stderr)
        ));
    }

    println!("cargo:rustc-link-search=native={}", out_dir.display());
    println!("cargo:rustc-link-lib=static={LIB_NAME}");
    let stdlib = env::var("VANTREL_CXX_STDLIB").unwrap_or_else(|_| {
        let os = env::var("CARGO_CFG_TARGET_OS").unwrap_or_default();
        if matches!(os.as_str(), "macos" | "ios" | "freebsd" | "openbsd") {
            "c++".to_owned()
        } else {
            "stdc++".to_owned()
        }
    });
    if !stdlib.is_empty() {
        println!("cargo:rustc-link-lib={stdlib}");
    }
}

/// Parts of the core (paths relative to its `src` directory) that only the
/// file-expansion tool runs: the lexer and the tool's own entry point. The
/// proc macro receives its tokens from the compiler, so its build leaves
/// them out.
const TOOL_ONLY: &[&str] = &["lex", "tools"];

/// Appends every `.cpp`, `.h` and `.def` file below `dir` (without the
/// `TOOL_ONLY` parts when building the proc-macro crate), and asks cargo to
/// rerun when any of them, or any directory, changes.
fn collect_sources(dir: &Path, out: &mut Vec<PathBuf>) {
    let root = dir.to_path_buf();
    let macro_crate = env::var("CARGO_PKG_NAME").map_or(false, |n| n == "vantrel-macros");
    let mut pending = vec![dir.to_path_buf()];
    while let Some(dir) = pending.pop() {
        let entries = fs::read_dir(&dir)
            .unwrap_or_else(|e| fail(&format!("cannot read {}: {e}", dir.display())));
        for entry in entries {
            let path = entry
                .unwrap_or_else(|e| fail(&format!("cannot read {}: {e}", dir.display())))
                .path();
            if macro_crate
                && path.strip_prefix(&root).map_or(false, |rel| {
                    TOOL_ONLY.iter().any(|skip| rel == Path::new(skip))
                })
            {
                continue;
            }
            if path.is_dir() {
                println!("cargo:rerun-if-changed={}", path.display());
                pending.push(path);
            } else if path
                .extension()
                .map_or(false, |e| e == "cpp" || e == "h" || e == "def")
            {
                println!("cargo:rerun-if-changed={}", path.display());
                out.push(path);
            }
        }
    }
}

/// Whether `cxx` (run with its launcher arguments `launcher`) is GCC.
fn is_gcc(cxx: &str, launcher: &[String]) -> bool {
    Command::new(cxx)
        .args(launcher)
        .arg("--version")
        .output()
        .map_or(false, |o| {
            String::from_utf8_lossy(&o.stdout).contains("Free Software Foundation")
        })
}

fn opt_flag(gcc: bool) -> String {
    match env::var("OPT_LEVEL").as_deref() {
        Ok("0") | Err(_) if gcc => "-Og",
        Ok("0") | Err(_) => "-O0",
        Ok("1") => "-O1",
        Ok("2") => "-O2",
        Ok("s") | Ok("z") => "-Os",
        Ok(_) => "-O3",
    }
    .to_owned()
}

/// Whether `obj` exists and is newer than every file its depfile (written by
/// `-MMD`) names.
fn up_to_date(obj: &Path) -> bool {
    let built = match fs::metadata(obj).and_then(|m| m.modified()) {
        Ok(built) => built,
        Err(_) => return false,
    };
    let depfile = match fs::read_to_string(obj.with_extension("d")) {
        Ok(depfile) => depfile,
        Err(_) => return false,
    };
    // `obj: dep dep \<newline> dep ...`, spaces in names escaped as `\ `.
    let deps = match depfile.split_once(": ") {
        Some((_, deps)) => deps,
        None => return false,
    };
    let deps = deps.replace("\\\n", " ").replace("\\ ", "\0");
    let mut any = false;
    for dep in deps.split_whitespace() {
        any = true;
        match fs::metadata(dep.replace('\0', " ")).and_then(|m| m.modified()) {
            Ok(modified) if modified < built => {}
            _ => return false,
        }
    }
    any
}

/// Compiles the units on up to `NUM_JOBS` threads; prints every failing
/// unit's diagnostics and fails the build if any failed. `total` is the
/// number of units in the library, for the report.
fn compile_all(cxx: &str, flags: &[String], units: &[(PathBuf, PathBuf)], total: usize) {
    let jobs = job_count(units.len());
    let next = AtomicUsize::new(0);
    let failures = Mutex::new(Vec::new());
    thread::scope(|scope| {
        for _ in 0..jobs {
            scope.spawn(|| loop {
                let i = next.fetch_add(1, Ordering::Relaxed);
                let (src, obj) = match units.get(i) {
                    Some(unit) => unit,
                    None => break,
                };
                let mut cmd = Command::new(cxx);
                cmd.args(flags)
                    .arg("-MMD")
                    .arg("-MF")
                    .arg(obj.with_extension("d"))
                    .arg("-c")
                    .arg(src)
                    .arg("-o")
                    .arg(obj);
                let output = run(&mut cmd, cxx);
                if !output.status.success() {
                    let _ = fs::remove_file(obj);
                    failures.lock().unwrap().push((src.clone(), output));
                }
            });
        }
    });
    let mut failures = failures.into_inner().unwrap();
    if failures.is_empty() {
        return;
    }
    failures.sort_by(|a, b| a.0.cmp(&b.0));
    let mut report = String::new();
    for (src, output) in &failures {
        report.push_str(&format!(
            "\n--- {cxx} failed on {} ---\n{}{}",
            src.display(),
            String::from_utf8_lossy(&output.stdout),
            String::from_utf8_lossy(&output.stderr)
        ));
    }
    eprintln!("{report}");
    fail(&format!(
        "{} of {} C++ translation units failed to compile (flags: {}); diagnostics above",
        failures.len(),
        total,
        flags.join(" ")
    ));
}

/// Parallel compile jobs: cargo's `NUM_JOBS`, at most one per unit.
fn job_count(units: usize) -> usize {
    env::var("NUM_JOBS")
        .ok()
        .and_then(|n| n.parse::<usize>().ok())
        .or_else(|| thread::available_parallelism().ok().map(|n| n.get()))
        .unwrap_or(1)
        .clamp(1, units.max(1))
}

/// Groups `units` (in path order) into `chunks` unity units: consecutive runs
/// of about equal source size, so that related units share a chunk. Each
/// chunk is a `.cpp` in `dir` that includes its members; it is rewritten
/// only when its member list changes, so that its object stays up to date.
fn unity_chunks(
    units: &[(PathBuf, PathBuf)],
    dir: &Path,
    obj_dir: &Path,
    chunks: usize,
) -> Vec<(PathBuf, PathBuf)> {
    let chunks = chunks.clamp(1, units.len().max(1));
    fs::create_dir_all(dir)
        .unwrap_or_else(|e| fail(&format!("cannot create {}: {e}", dir.display())));
    let sizes: Vec<u64> = units
        .iter()
        .map(|(src, _)| fs::metadata(src).map_or(1, |m| m.len().max(1)))
        .collect();
    let total: u64 = sizes.iter().sum();
    let mut out = Vec::with_capacity(chunks);
    let (mut start, mut done) = (0, 0u64);
    for k in 0..chunks {
        // Take units until this chunk's share of the total is reached,
        // leaving at least one unit for each later chunk.
        let target = total * (k as u64 + 1) / chunks as u64;
        let last = units.len() - (chunks - k - 1);
        let mut end = start + 1;
        done += sizes[start];
        while end < last && (k + 1 == chunks || done + sizes[end] / 2 <= target) {
            done += sizes[end];
            end += 1;
        }
        let mut text = String::from("// Generated by the vantrel core build: one unity chunk.\n");
        for (src, _) in &units[start..end] {
            let path = src.display().to_string().replace('\\', "/");
            text.push_str(&format!("#include \"{path}\"\n"));
        }
        let file = dir.join(format!("chunk_{k}.cpp"));
        if fs::read_to_string(&file).map_or(true, |old| old != text) {
            fs::write(&file, &text)
                .unwrap_or_else(|e| fail(&format!("cannot write {}: {e}", file.display())));
        }
        out.push((file, obj_dir.join("unity").join(format!("chunk_{k}.o"))));
        start = end;
    }
    out
}

fn run(cmd: &mut Command, program: &str) -> Output {
    cmd.output().unwrap_or_else(|e| {
        fail(&format!(
            "cannot run `{program}`: {e}. vantrel-macros needs a C++20 compiler; set CXX to choose one"
        ))
    })
}

fn fail(message: &str) -> ! {
    eprintln!("error: {message}");
    std::process::exit(1);
}
