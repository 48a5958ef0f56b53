//! Compiles the C++ core (every `.cpp` under its `src` directory) with the
//! system C++ compiler into a static library and links it, with the C++
//! runtime, into the crate being built.
//!
//! Environment, read as Rust build scripts conventionally read it for C and
//! C++ tools: for each of `CXX` (compiler, default `c++`, `cl.exe` for MSVC;
//! may start with a launcher, as in `ccache c++`), `CXXFLAGS` (extra flags,
//! split at whitespace) and `AR` (archiver, default `ar`, `lib.exe` for
//! MSVC, `llvm-lib` with `clang-cl`), the first of `<VAR>_<triple>`,
//! `<VAR>_<triple with underscores>`, `HOST_<VAR>` (`TARGET_<VAR>` when
//! cross-compiling), `<VAR>` that is set wins. The triple is cargo's
//! `TARGET`, the platform the crate being built runs on: the host for the
//! proc macro. Without a launcher in `CXX`, a `RUSTC_WRAPPER` that is a
//! compile cache (`sccache`) is the launcher. `VANTREL_CXX_STDLIB` names the
//! C++ runtime library to link (empty for none; default `c++` on Apple
//! targets and the BSDs, none for MSVC, `stdc++` elsewhere).
//!
//! Two command-line dialects: GCC/clang (`-std=c++20 -c -o`, `ar crs`,
//! `lib*.a`), and MSVC (`cl.exe` or `clang-cl`: `/std:c++20 /EHsc /c /Fo`,
//! `lib.exe /OUT:`, `*.lib`), chosen by cargo's target environment. Windows
//! objects use the big COFF format (`-Wa,-mbig-obj`, `/bigobj`): the core's
//! template-heavy units exceed the plain format's limits.
//! Optimisation follows cargo's `OPT_LEVEL` (level 0 is `-Og` under GCC,
//! which compiles the core faster than `-O0` and runs it about ten times
//! faster; other compilers get `-O0`) and translation units compile in
//! parallel, up to `NUM_JOBS`. Under the GCC dialect, a unit whose object is
//! newer than every file its depfile lists, built with the same compiler and
//! flags, is not compiled again; under MSVC (no depfiles) every run of the
//! build script compiles every unit.
//!
//! When a unit fails, a small C++20 probe checks the compiler, so that a
//! missing compiler or one without C++20 gets one short message; otherwise
//! the failing units show the first lines of their diagnostics. A build
//! that succeeds runs no probe.
//!
//! The units are compiled in unity chunks, at most one per job: each chunk
//! is a generated `.cpp` that includes a set of units, so the shared headers
//! are parsed and their templates instantiated once per chunk rather than
//! once per unit (this roughly thirds the core's compile time). Chunks are
//! balanced by each unit's measured compile cost (`UNIT_COST`), and no more
//! chunks are formed than shorten the build. File-local names must
//! therefore be unique across the core. `VANTREL_NO_UNITY=1` compiles every
//! unit on its own.
//!
//! Shared by the build scripts of `vantrel-macros` and of the `vantrel-expand`
//! tool, which both link the core; each includes this file as a module.

use std::cmp::Reverse;
use std::env;
use std::ffi::OsString;
use std::fs;
use std::io;
use std::path::{Path, PathBuf};
use std::process::{Command, Output};
use std::sync::atomic::{AtomicUsize, Ordering};
use std::sync::Mutex;
use std::thread;

const LIB_NAME: &str = "vantrel_core";

/// What the core needs, and how to choose another compiler: the end of every
/// set-up error.
const NEEDS: &str = "vantrel-macros compiles its C++20 core with the host's C++ compiler: \
     it needs g++ 11, clang 14 or MSVC 19.29 (Visual Studio 2019 16.11) or newer; \
     choose one with CXX, or HOST_CXX when cross-compiling (e.g. CXX=clang++), its flags with CXXFLAGS";

/// Lines of a failing command's output that are shown, per command.
const SHOWN_LINES: usize = 40;
/// Lines of the probe's output in a set-up error.
const PROBE_LINES: usize = 8;
/// Failing units whose diagnostics are shown; the others are only named.
const SHOWN_UNITS: usize = 3;

/// Compiles every `.cpp` under `src_dir` (the core's `src` directory, also its
/// include root) into a static library in `OUT_DIR` and tells cargo to link
/// it and the C++ runtime.
pub fn build(src_dir: &Path) {
    let out_dir = PathBuf::from(env::var_os("OUT_DIR").expect("OUT_DIR"));
    // `a/b/../c` as `a/c`: the unity chunks name their units by these paths,
    // and a compiler cache then sees the same text from every crate that
    // builds the core.
    let src_dir = normalized(src_dir);

    let mut vars = Vars::new(&|name| env::var(name).ok());
    let tc = Toolchain::from_env(&mut vars);
    let no_unity = vars.var("VANTREL_NO_UNITY").map_or(false, |v| v == "1");

    let mut sources = Vec::new();
    collect_sources(&src_dir, &mut sources);
    sort_by(&mut sources, |a, b| a < b);
    if !sources
        .iter()
        .any(|s| s.extension().map_or(false, |e| e == "cpp"))
    {
        fail(&format!("no C++ sources found under {}", src_dir.display()));
    }

    let gcc = tc.dialect == Dialect::Gnu && is_gcc(&tc.cxx, &tc.cxx_args);
    let opt = match tc.dialect {
        Dialect::Gnu => opt_flag(gcc),
        Dialect::Msvc => msvc_opt_flag(),
    };
    let obj_ext = tc.dialect.object_extension();
    let obj_dir = out_dir.join("obj");
    let units: Vec<(PathBuf, PathBuf)> = sources
        .iter()
        .filter(|s| s.extension().map_or(false, |e| e == "cpp"))
        .map(|s| {
            let rel = s.strip_prefix(&src_dir).expect("source under src dir");
            (s.clone(), obj_dir.join(rel).with_extension(obj_ext))
        })
        .collect();
    let units = if no_unity {
        units
    } else {
        let costs: Vec<u64> = units
            .iter()
            .map(|(src, _)| {
                let rel = src.strip_prefix(&src_dir).expect("source under src dir");
                let size = fs::metadata(src).map_or(0, |m| m.len());
                unit_cost(&rel.to_string_lossy().replace('\\', "/"), size, gcc)
            })
            .collect();
        let plan = plan_chunks(&costs, job_count(units.len()), chunk_base(gcc));
        unity_chunks(&units, &plan, &out_dir.join("unity"), &obj_dir, obj_ext)
    };
    for (_, obj) in &units {
        fs::create_dir_all(obj.parent().unwrap())
            .unwrap_or_else(|e| fail(&format!("cannot create {}: {e}", obj.display())));
    }

    // Objects built with other flags are all stale.
    let flags_file = obj_dir.join("flags.txt");
    let flags_text = tc
        .compile_command(&opt, &src_dir, Path::new("UNIT"), Path::new("OBJ"))
        .iter()
        .skip(usize::from(tc.launcher.is_some()))
        .map(|a| format!("{}\n", a.to_string_lossy()))
        .collect::<String>();
    let same_flags = fs::read_to_string(&flags_file).map_or(false, |old| old == flags_text);
    let stale: Vec<(PathBuf, PathBuf)> = units
        .iter()
        .filter(|(_, obj)| !same_flags || tc.dialect == Dialect::Msvc || !up_to_date(obj))
        .cloned()
        .collect();
    let _ = fs::remove_file(&flags_file);
    compile_all(
        &tc,
        &opt,
        &src_dir,
        &stale,
        units.len(),
        &out_dir.join("probe"),
    );
    fs::write(&flags_file, flags_text)
        .unwrap_or_else(|e| fail(&format!("cannot write {}: {e}", flags_file.display())));

    let lib = out_dir.join(tc.dialect.library_file(LIB_NAME));
    // `ar crs` replaces members but keeps stale ones: start from scratch.
    let _ = fs::remove_file(&lib);
    let objs: Vec<PathBuf> = units.into_iter().map(|(_, obj)| obj).collect();
    let argv = tc.archive_command(&lib, &objs);
    let output = run(&argv).unwrap_or_else(|e| {
        fail(&format!(
            "cannot run the archiver `{}`: {e}. Choose one with AR",
            shell_words(&argv[..1])
        ))
    });
    if !output.status.success() {
        fail(&format!(
            "`{}` failed:\n{}",
            shell_words(&argv[..argv.len().min(3)]),
            excerpt(&output_text(&output), SHOWN_LINES)
        ));
    }

    // Printed only now: a failed build script runs again anyway, and a
    // set-up error stays the only output. Cargo scans a directory for
    // changes recursively.
    for var in &vars.consulted {
        println!("cargo:rerun-if-env-changed={var}");
    }
    println!("cargo:rerun-if-changed={}", src_dir.display());
    println!("cargo:rustc-link-search=native={}", out_dir.display());
    println!("cargo:rustc-link-lib=static={LIB_NAME}");
    if let Some(stdlib) = &tc.stdlib {
        println!("cargo:rustc-link-lib={stdlib}");
    }
}

/// The two command-line dialects of C++ compilers.
#[derive(Clone, Copy, Debug, PartialEq, Eq)]
enum Dialect {
    /// GCC and clang: `-std=c++20 -c -o`, `ar crs`, `lib*.a`.
    Gnu,
    /// MSVC's `cl.exe` and `clang-cl`: `/std:c++20 /c /Fo`, `lib.exe`, `*.lib`.
    Msvc,
}

impl Dialect {
    fn object_extension(self) -> &'static str {
        match self {
            Dialect::Gnu => "o",
            Dialect::Msvc => "obj",
        }
    }

    /// The file name under which rustc finds the static library `name`.
    fn library_file(self, name: &str) -> String {
        match self {
            Dialect::Gnu => format!("lib{name}.a"),
            Dialect::Msvc => format!("{name}.lib"),
        }
    }
}

/// Programs that run a compiler given as their first argument.
const LAUNCHERS: &[&str] = &[
    "ccache",
    "sccache",
    "cachepot",
    "buildcache",
    "distcc",
    "icecc",
];
/// `RUSTC_WRAPPER`s that also cache C++ compiles.
const WRAPPER_LAUNCHERS: &[&str] = &["sccache", "cachepot", "buildcache"];

/// The build's environment as read so far: every variable consulted is
/// recorded, so that cargo reruns the build when one of them changes.
struct Vars<'a> {
    get: &'a dyn Fn(&str) -> Option<String>,
    consulted: Vec<String>,
}

impl<'a> Vars<'a> {
    fn new(get: &'a dyn Fn(&str) -> Option<String>) -> Self {
        Vars {
            get,
            consulted: Vec::new(),
        }
    }

    /// A variable the user sets.
    fn var(&mut self, name: &str) -> Option<String> {
        if !self.consulted.iter().any(|c| c == name) {
            self.consulted.push(name.to_owned());
        }
        (self.get)(name)
    }

    /// A variable cargo sets for the build script (not tracked: cargo reruns
    /// the script when these change).
    fn cargo(&self, name: &str) -> String {
        (self.get)(name).unwrap_or_default()
    }

    /// The first set of `<var>_<triple>`, `<var>_<triple_with_underscores>`,
    /// `<kind>_<var>` and `<var>`, with its name.
    fn tool_var(&mut self, var: &str, triple: &str, kind: &str) -> Option<(String, String)> {
        tool_var_names(var, triple, kind)
            .into_iter()
            .find_map(|name| self.var(&name).map(|value| (name, value)))
    }
}

/// The variables that name a tool, in lookup order.
fn tool_var_names(var: &str, triple: &str, kind: &str) -> Vec<String> {
    let mut names = Vec::new();
    if !triple.is_empty() {
        names.push(format!("{var}_{triple}"));
        names.push(format!("{var}_{}", triple.replace('-', "_")));
    }
    names.push(format!("{kind}_{var}"));
    names.push(var.to_owned());
    names
}

/// The compiler, archiver and C++ runtime the core is built with.
#[derive(Debug, PartialEq, Eq)]
struct Toolchain {
    dialect: Dialect,
    /// A program that runs the compiler, e.g. `ccache`.
    launcher: Option<String>,
    cxx: String,
    /// The words after the compiler in `CXX`.
    cxx_args: Vec<String>,
    /// Where `cxx` comes from: the variable that named it, or `default`.
    cxx_origin: String,
    /// The variables that may name the compiler, in lookup order.
    cxx_vars: Vec<String>,
    cxxflags: Vec<String>,
    ar: String,
    ar_args: Vec<String>,
    /// A Windows target: all code is position independent there (no
    /// `-fPIC`), and objects use the big-object COFF format, as the core's
    /// template-heavy objects exceed the limits of the plain one.
    windows: bool,
    /// MSVC: the static C runtime (`/MT`), when the target uses it.
    crt_static: bool,
    /// The `rustc-link-lib` value of the C++ runtime, if one is linked.
    stdlib: Option<String>,
}

impl Toolchain {
    fn from_env(vars: &mut Vars) -> Toolchain {
        let host = vars.cargo("HOST");
        let target = match vars.cargo("TARGET") {
            t if t.is_empty() => host.clone(),
            t => t,
        };
        let kind = if host.is_empty() || host == target {
            "HOST"
        } else {
            "TARGET"
        };
        let dialect = if vars.cargo("CARGO_CFG_TARGET_ENV") == "msvc" {
            Dialect::Msvc
        } else {
            Dialect::Gnu
        };
        let os = vars.cargo("CARGO_CFG_TARGET_OS");

        let (launcher, cxx, cxx_args, cxx_origin) = match vars.tool_var("CXX", &target, kind) {
            Some((name, value)) => {
                let (launcher, words) = split_launcher(&value);
                match words.split_first() {
                    Some((cxx, args)) => (launcher, cxx.clone(), args.to_vec(), name),
                    None => (launcher, default_cxx(dialect), Vec::new(), name),
                }
            }
            None => (None, default_cxx(dialect), Vec::new(), "default".to_owned()),
        };
        let launcher = launcher.or_else(|| {
            vars.var("RUSTC_WRAPPER")
                .filter(|wrapper| WRAPPER_LAUNCHERS.contains(&program_stem(wrapper).as_str()))
        });
        let cxxflags = vars
            .tool_var("CXXFLAGS", &target, kind)
            .map_or_else(Vec::new, |(_, value)| words(&value));
        let mut ar_words = vars
            .tool_var("AR", &target, kind)
            .map_or_else(Vec::new, |(_, value)| words(&value));
        let ar = if ar_words.is_empty() {
            match dialect {
                Dialect::Gnu => "ar".to_owned(),
                Dialect::Msvc if program_stem(&cxx).starts_with("clang") => "llvm-lib".to_owned(),
                Dialect::Msvc => "lib.exe".to_owned(),
            }
        } else {
            ar_words.remove(0)
        };
        let stdlib = match vars.var("VANTREL_CXX_STDLIB") {
            Some(lib) => Some(lib).filter(|l| !l.is_empty()),
            None if dialect == Dialect::Msvc => None,
            None if matches!(os.as_str(), "macos" | "ios" | "freebsd" | "openbsd") => {
                Some("c++".to_owned())
            }
            None => Some("stdc++".to_owned()),
        };
        Toolchain {
            dialect,
            launcher,
            cxx,
            cxx_args,
            cxx_origin,
            cxx_vars: tool_var_names("CXX", &target, kind),
            cxxflags,
            ar,
            ar_args: ar_words,
            windows: os == "windows",
            crt_static: vars
                .cargo("CARGO_CFG_TARGET_FEATURE")
                .split(',')
                .any(|f| f == "crt-static"),
            stdlib,
        }
    }

    /// The command that compiles `src` into `obj`, program first; `opt` is
    /// the optimisation flag and `include` the core's include root.
    fn compile_command(&self, opt: &str, include: &Path, src: &Path, obj: &Path) -> Vec<OsString> {
        let mut argv: Vec<OsString> = Vec::new();
        argv.extend(self.launcher.iter().map(OsString::from));
        argv.push(self.cxx.clone().into());
        argv.extend(self.cxx_args.iter().map(OsString::from));
        match self.dialect {
            Dialect::Gnu => {
                argv.push("-std=c++20".into());
                argv.push(
                    if self.windows {
                        "-Wa,-mbig-obj"
                    } else {
                        "-fPIC"
                    }
                    .into(),
                );
                argv.push(opt.into());
                argv.push(prefixed("-I", include));
                argv.extend(self.cxxflags.iter().map(OsString::from));
                argv.extend(["-MMD".into(), "-MF".into(), obj.with_extension("d").into()]);
                argv.extend(["-c".into(), src.into(), "-o".into(), obj.into()]);
            }
            Dialect::Msvc => {
                argv.extend(["/nologo", "/std:c++20", "/EHsc", "/bigobj"].map(OsString::from));
                argv.push(if self.crt_static { "/MT" } else { "/MD" }.into());
                argv.push(opt.into());
                argv.push(prefixed("/I", include));
                argv.extend(self.cxxflags.iter().map(OsString::from));
                argv.extend(["/c".into(), src.into(), prefixed("/Fo", obj)]);
            }
        }
        argv
    }

    /// The command that archives `objs` into the static library `lib`.
    fn archive_command(&self, lib: &Path, objs: &[PathBuf]) -> Vec<OsString> {
        let mut argv: Vec<OsString> = vec![self.ar.clone().into()];
        argv.extend(self.ar_args.iter().map(OsString::from));
        match self.dialect {
            Dialect::Gnu => argv.extend(["crs".into(), lib.into()]),
            Dialect::Msvc => argv.extend(["/nologo".into(), prefixed("/OUT:", lib)]),
        }
        argv.extend(objs.iter().map(OsString::from));
        argv
    }
}

fn default_cxx(dialect: Dialect) -> String {
    match dialect {
        Dialect::Gnu => "c++",
        Dialect::Msvc => "cl.exe",
    }
    .to_owned()
}

/// Splits a `CXX` value into its launcher, if it starts with one, and the
/// compiler with its arguments.
fn split_launcher(value: &str) -> (Option<String>, Vec<String>) {
    let mut words = words(value);
    if words.len() > 1 && LAUNCHERS.contains(&program_stem(&words[0]).as_str()) {
        let launcher = words.remove(0);
        (Some(launcher), words)
    } else {
        (None, words)
    }
}

fn words(value: &str) -> Vec<String> {
    value.split_whitespace().map(str::to_owned).collect()
}

/// A program's name without directory and `.exe`, e.g. `sccache` for
/// `C:\tools\sccache.exe`.
fn program_stem(program: &str) -> String {
    let name = program.rsplit(['/', '\\']).next().unwrap_or(program);
    let lower = name.to_ascii_lowercase();
    lower.strip_suffix(".exe").unwrap_or(&lower).to_owned()
}

fn prefixed(flag: &str, path: &Path) -> OsString {
    let mut arg = OsString::from(flag);
    arg.push(path);
    arg
}

/// `path` without `.` and with each `..` taken against the component before
/// it, lexically (the source tree has no symbolic links to follow).
fn normalized(path: &Path) -> PathBuf {
    use std::path::Component;
    let mut out = PathBuf::new();
    for c in path.components() {
        match c {
            Component::CurDir => {}
            Component::ParentDir
                if matches!(out.components().next_back(), Some(Component::Normal(_))) =>
            {
                out.pop();
            }
            other => out.push(other.as_os_str()),
        }
    }
    out
}

/// Parts of the core (paths relative to its `src` directory) that the proc
/// macro does not run: the lexer and the file-expansion tool (the proc macro
/// receives its tokens from the compiler). Its build leaves them out.
const TOOL_ONLY: &[&str] = &["lex", "tools"];

/// Parts of the core that neither crate runs: the syntax tree of values with
/// the expansions written on it, which the C++ tests keep as the reference
/// the flat tree and its expansions are checked against. Both builds leave
/// them out.
const TESTS_ONLY: &[&str] = &[
    "flat/record.cpp",
    "pinned_drop",
    "syntax/attr.cpp",
    "syntax/expr.cpp",
    "syntax/expr_nodes.cpp",
    "syntax/expr_print.cpp",
    "syntax/expr_visit.cpp",
    "syntax/file.cpp",
    "syntax/generics.cpp",
    "syntax/item.cpp",
    "syntax/item_nodes.cpp",
    "syntax/mac.cpp",
    "syntax/pat.cpp",
    "syntax/path.cpp",
    "syntax/stmt.cpp",
    "syntax/ty.cpp",
    "syntax/ty_nodes.cpp",
    "syntax/vis.cpp",
    "utils/attrs.cpp",
    "utils/lifetimes.cpp",
    "utils/replace_receiver.cpp",
    "utils/visibility.cpp",
    "vantrel/attribute.cpp",
    "vantrel/carrier.cpp",
    "vantrel/derive",
    "vantrel/vantrel.cpp",
];

/// Appends every `.cpp`, `.h` and `.def` file below `dir`, without the
/// `TESTS_ONLY` parts, and without the `TOOL_ONLY` parts when building the
/// proc-macro crate.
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
            let left_out = |list: &[&str]| {
                path.strip_prefix(&root)
                    .map_or(false, |rel| list.iter().any(|skip| rel == Path::new(skip)))
            };
            if left_out(TESTS_ONLY) || (macro_crate && left_out(TOOL_ONLY)) {
                continue;
            }
            if path.is_dir() {
                pending.push(path);
            } else if path
                .extension()
                .map_or(false, |e| e == "cpp" || e == "h" || e == "def")
            {
                out.push(path);
            }
        }
    }
}

/// Whether `cxx` (run with its leading arguments `launcher`) is GCC.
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

/// `opt_flag` for MSVC, which optimises for size (`/O1`) or speed (`/O2`).
fn msvc_opt_flag() -> String {
    match env::var("OPT_LEVEL").as_deref() {
        Ok("0") | Err(_) => "/Od",
        Ok("1") | Ok("s") | Ok("z") => "/O1",
        Ok(_) => "/O2",
    }
    .to_owned()
}

/// A C++20 program using the features the core relies on: concepts,
/// `consteval`, class-type template arguments, `<span>` and `<bit>`.
const PROBE: &str = r#"// Written by the vantrel core build: does the compiler speak C++20?
#ifdef _MSVC_LANG
#define VANTREL_PROBE_LANG _MSVC_LANG
#else
#define VANTREL_PROBE_LANG __cplusplus
#endif
#if VANTREL_PROBE_LANG <= 201703L
#error "C++20 is not enabled: the compiler runs in C++17 or older"
#endif
#include <bit>
#include <cstddef>
#include <span>
#include <string_view>

template <std::size_t N>
struct Text {
  char chars[N] = {};
  consteval Text(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) chars[i] = s[i];
  }
};
template <Text T>
constexpr std::size_t length() { return sizeof(T.chars) - 1; }
template <class T>
concept Sized = requires(const T& v) { v.size(); };
template <Sized T>
std::size_t size_of(const T& v) { return v.size(); }

int vantrel_probe(std::span<const unsigned> values) {
  static_assert(length<"probe">() == 5);
  std::string_view text = "probe";
  return static_cast<int>(size_of(values)) + std::countl_zero(values[0]) + (text.starts_with("pro") ? 1 : 0);
}
"#;

/// Compiles `PROBE` in `dir` with the units' command line; on failure, fails
/// the build with one message: the command, what it said, what is needed.
fn probe(tc: &Toolchain, opt: &str, include: &Path, dir: &Path) {
    let src = dir.join("probe.cpp");
    fs::create_dir_all(dir)
        .and_then(|()| fs::write(&src, PROBE))
        .unwrap_or_else(|e| fail(&format!("cannot write {}: {e}", src.display())));
    let obj = src.with_extension(tc.dialect.object_extension());
    let argv = tc.compile_command(opt, include, &src, &obj);
    if let Err(message) = probe_verdict(tc, &argv, run(&argv)) {
        fail(&message);
    }
}

/// The set-up error for the probe's outcome, if it failed.
fn probe_verdict(
    tc: &Toolchain,
    argv: &[OsString],
    outcome: io::Result<Output>,
) -> Result<(), String> {
    let origin = if tc.cxx_origin == "default" {
        format!("the default; none of {} is set", tc.cxx_vars.join(", "))
    } else {
        format!("from {}", tc.cxx_origin)
    };
    let what = match outcome {
        Ok(output) if output.status.success() => return Ok(()),
        Ok(output) => format!(
            "the C++ compiler `{}` ({origin}) fails on a small C++20 test program.\ntried: {}\n{}",
            tc.cxx,
            shell_words(argv),
            excerpt(&output_text(&output), PROBE_LINES).trim_end()
        ),
        Err(e) => match &tc.launcher {
            Some(launcher) => format!("cannot run the compiler launcher `{launcher}`: {e}."),
            None => format!("cannot run the C++ compiler `{}` ({origin}): {e}.", tc.cxx),
        },
    };
    Err(format!("{what}\n{NEEDS}."))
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

/// Compiles the units on up to `NUM_JOBS` threads. If any fails, the probe
/// (compiled in `probe_dir`) tells a compiler that is missing or lacks C++20,
/// which gets one short set-up error, from a failure in the core's code,
/// whose units' diagnostics are printed, their first lines each. `total` is
/// the number of units in the library, for the report.
fn compile_all(
    tc: &Toolchain,
    opt: &str,
    include: &Path,
    units: &[(PathBuf, PathBuf)],
    total: usize,
    probe_dir: &Path,
) {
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
                let text = match run(&tc.compile_command(opt, include, src, obj)) {
                    Ok(output) if output.status.success() => continue,
                    Ok(output) => output_text(&output),
                    Err(e) => format!("cannot run `{}`: {e}\n", tc.cxx),
                };
                let _ = fs::remove_file(obj);
                failures.lock().unwrap().push((src.clone(), text));
            });
        }
    });
    let mut failures = failures.into_inner().unwrap();
    if failures.is_empty() {
        return;
    }
    probe(tc, opt, include, probe_dir);
    sort_by(&mut failures, |a, b| a < b);
    eprintln!("{}", failure_report(&tc.cxx, &failures));
    let command = tc.compile_command(opt, include, Path::new("UNIT"), Path::new("OBJ"));
    fail(&format!(
        "{} of {} C++ translation units failed to compile; diagnostics above. Command: {}",
        failures.len(),
        total,
        shell_words(&command)
    ));
}

/// The diagnostics of the first `SHOWN_UNITS` failing units, each cut to
/// `SHOWN_LINES` lines, and the names of the others.
fn failure_report(cxx: &str, failures: &[(PathBuf, String)]) -> String {
    let mut report = String::new();
    for (src, text) in failures.iter().take(SHOWN_UNITS) {
        report.push_str(&format!(
            "\n--- {cxx} failed on {} ---\n{}",
            src.display(),
            excerpt(text, SHOWN_LINES)
        ));
    }
    if failures.len() > SHOWN_UNITS {
        report.push_str(&format!(
            "\n--- {} more units failed:",
            failures.len() - SHOWN_UNITS
        ));
        for (src, _) in &failures[SHOWN_UNITS..] {
            report.push_str(&format!(" {}", src.display()));
        }
        report.push('\n');
    }
    report
}

/// The first `max` lines of `text`, and how many more there are.
fn excerpt(text: &str, max: usize) -> String {
    let lines: Vec<&str> = text.lines().collect();
    let mut out = String::new();
    for line in lines.iter().take(max) {
        out.push_str(line);
        out.push('\n');
    }
    if lines.len() > max {
        out.push_str(&format!("... {} more lines\n", lines.len() - max));
    }
    out
}

fn output_text(output: &Output) -> String {
    format!(
        "{}{}",
        String::from_utf8_lossy(&output.stdout),
        String::from_utf8_lossy(&output.stderr)
    )
}

/// A command line as a user would type it (arguments with spaces quoted).
fn shell_words(argv: &[OsString]) -> String {
    argv.iter()
        .map(|a| {
            let a = a.to_string_lossy();
            if a.is_empty() || a.contains(' ') {
                format!("\"{a}\"")
            } else {
                a.into_owned()
            }
        })
        .collect::<Vec<_>>()
        .join(" ")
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

/// Own compile cost in milliseconds of each unit (path under the core's
/// `src`), at the build script's flags for `OPT_LEVEL` 0: g++ -Og, then
/// clang++ -O0 (also used for every compiler but GCC). "Own" is the unit's
/// compile time less that of its includes alone: what the unit adds to a
/// chunk that parses those headers anyway. Sorted by path; the least of two
/// runs of each compile, written by `RUNS=2 bash bench/unit-cost.sh`.
const UNIT_COST: &[(&str, u32, u32)] = &[
    ("entry_points/abi.cpp", 590, 310),
    ("entry_points/entry_points.cpp", 40, 10),
    ("flat/attr.cpp", 80, 10),
    ("flat/attribute.cpp", 160, 250),
    ("flat/derive_context.cpp", 280, 320),
    ("flat/derive_drop.cpp", 200, 90),
    ("flat/derive_enum.cpp", 250, 110),
    ("flat/derive_expand.cpp", 180, 140),
    ("flat/derive_generics.cpp", 270, 120),
    ("flat/derive_input.cpp", 410, 140),
    ("flat/derive_methods.cpp", 90, 90),
    ("flat/derive_owned.cpp", 110, 20),
    ("flat/derive_packed.cpp", 200, 180),
    ("flat/derive_struct.cpp", 430, 320),
    ("flat/derive_unpin.cpp", 350, 290),
    ("flat/edit.cpp", 180, 100),
    ("flat/expr.cpp", 480, 160),
    ("flat/expr_atom.cpp", 520, 370),
    ("flat/file.cpp", 10, 180),
    ("flat/generics.cpp", 220, 90),
    ("flat/item.cpp", 460, 220),
    ("flat/item_fn.cpp", 180, 190),
    ("flat/mac.cpp", 70, 10),
    ("flat/pat.cpp", 510, 250),
    ("flat/path.cpp", 270, 160),
    ("flat/pinned_drop.cpp", 710, 310),
    ("flat/replace_receiver.cpp", 400, 270),
    ("flat/stmt.cpp", 200, 50),
    ("flat/tree.cpp", 200, 170),
    ("flat/ty.cpp", 270, 10),
    ("flat/vis.cpp", 20, 10),
    ("quote/quote.cpp", 350, 310),
    ("syntax/common.cpp", 130, 180),
    ("syntax/depth.cpp", 20, 20),
    ("syntax/grammar.cpp", 10, 100),
    ("syntax/keywords.cpp", 70, 20),
    ("syntax/parse_stream.cpp", 320, 130),
    ("token/copied_spacing.cpp", 230, 180),
    ("token/display.cpp", 230, 130),
    ("token/error.cpp", 110, 10),
    ("token/text.cpp", 130, 40),
    ("token/token.cpp", 160, 190),
    ("utils/respan.cpp", 10, 80),
    ("utils/tokens.cpp", 100, 10),
    ("vantrel/args.cpp", 140, 110),
    ("vantrel/lints.cpp", 20, 10),
];
/// Milliseconds per KiB of source for a unit missing from `UNIT_COST`: the
/// table's average (g++, other compilers).
const COST_PER_KIB: (u64, u64) = (33, 20);
/// Milliseconds every chunk spends on the headers its units share (g++,
/// other compilers): the price of one more chunk.
const CHUNK_BASE: (u64, u64) = (750, 820);
/// A plan with fewer chunks is chosen when its longest chunk takes at most
/// this many thousandths longer than the best plan's: each chunk more costs
/// `CHUNK_BASE` of CPU time and a compiler process's memory.
const CHUNK_SLACK_PERMILLE: u64 = 20;

/// The estimated own compile cost of the unit `rel` of `size` bytes.
fn unit_cost(rel: &str, size: u64, gcc: bool) -> u64 {
    match UNIT_COST.binary_search_by(|(path, _, _)| (*path).cmp(rel)) {
        Ok(i) => u64::from(if gcc { UNIT_COST[i].1 } else { UNIT_COST[i].2 }),
        Err(_) => {
            let per_kib = if gcc { COST_PER_KIB.0 } else { COST_PER_KIB.1 };
            (size * per_kib / 1024).max(1)
        }
    }
}

fn chunk_base(gcc: bool) -> u64 {
    if gcc {
        CHUNK_BASE.0
    } else {
        CHUNK_BASE.1
    }
}

/// Splits units of the given `costs` into at most `jobs` chunks that finish
/// at about the same time: for each chunk count, the units are dealt
/// largest first to the chunk that would finish first (ties to the lower
/// index), each chunk costing `base` more; the fewest chunks whose longest
/// is within `CHUNK_SLACK_PERMILLE` of the shortest possible win. Returns
/// the unit indices of each chunk in increasing order, the costliest chunk
/// first (ties by first index), so that it also starts first. Depends only
/// on its arguments.
fn plan_chunks(costs: &[u64], jobs: usize, base: u64) -> Vec<Vec<usize>> {
    let mut order: Vec<usize> = (0..costs.len()).collect();
    sort_by(&mut order, |&a, &b| {
        (Reverse(costs[a]), a) < (Reverse(costs[b]), b)
    });
    let deal = |k: usize| {
        let mut chunks: Vec<(u64, Vec<usize>)> = vec![(base, Vec::new()); k];
        for &i in &order {
            let (_, least) = chunks
                .iter()
                .enumerate()
                .map(|(c, (total, _))| (*total, c))
                .min()
                .expect("at least one chunk");
            chunks[least].0 += costs[i];
            chunks[least].1.push(i);
        }
        chunks
    };
    let longest = |chunks: &[(u64, Vec<usize>)]| chunks.iter().map(|c| c.0).max().unwrap_or(0);
    let max_chunks = jobs.clamp(1, costs.len().max(1));
    let plans: Vec<Vec<(u64, Vec<usize>)>> = (1..=max_chunks).map(deal).collect();
    let best = plans.iter().map(|p| longest(p)).min().unwrap_or(0);
    let mut chosen = plans
        .into_iter()
        .find(|p| longest(p) * 1000 <= best * (1000 + CHUNK_SLACK_PERMILLE))
        .expect("the best plan qualifies");
    chosen.retain(|(_, units)| !units.is_empty());
    for (_, units) in &mut chosen {
        sort_by(units, |a, b| a < b);
    }
    sort_by(&mut chosen, |a, b| {
        (Reverse(a.0), a.1[0]) < (Reverse(b.0), b.1[0])
    });
    chosen.into_iter().map(|(_, units)| units).collect()
}

/// Writes one unity unit per chunk of `plan` (indices into `units`, which
/// are in path order): a `.cpp` in `dir` that includes its members. Each is
/// rewritten only when its member list changes, so that its object stays
/// up to date; objects get the extension `obj_ext`.
fn unity_chunks(
    units: &[(PathBuf, PathBuf)],
    plan: &[Vec<usize>],
    dir: &Path,
    obj_dir: &Path,
    obj_ext: &str,
) -> Vec<(PathBuf, PathBuf)> {
    fs::create_dir_all(dir)
        .unwrap_or_else(|e| fail(&format!("cannot create {}: {e}", dir.display())));
    let mut out = Vec::with_capacity(plan.len());
    for (k, members) in plan.iter().enumerate() {
        let mut text = String::from("// Generated by the vantrel core build: one unity chunk.\n");
        for &i in members {
            let path = units[i].0.display().to_string().replace('\\', "/");
            text.push_str(&format!("#include \"{path}\"\n"));
        }
        let file = dir.join(format!("chunk_{k}.cpp"));
        if fs::read_to_string(&file).map_or(true, |old| old != text) {
            fs::write(&file, &text)
                .unwrap_or_else(|e| fail(&format!("cannot write {}: {e}", file.display())));
        }
        out.push((
            file,
            obj_dir.join("unity").join(format!("chunk_{k}.{obj_ext}")),
        ));
    }
    out
}

/// Sorts `v` stably by `less`: an insertion sort. Every list here is short
/// (the core's files, its units, the chunks), and one small function per
/// call site in place of the standard library's sorts for each element type
/// is a fifth less code for rustc to compile before the build can start.
fn sort_by<T>(v: &mut [T], less: impl Fn(&T, &T) -> bool) {
    for i in 1..v.len() {
        let mut j = i;
        while j > 0 && less(&v[j], &v[j - 1]) {
            v.swap(j, j - 1);
            j -= 1;
        }
    }
}

/// Runs `argv` (program first) and collects its output.
fn run(argv: &[OsString]) -> io::Result<Output> {
    Command::new(&argv[0]).args(&argv[1..]).output()
}

fn fail(message: &str) -> ! {
    eprintln!("error: {message}");
    std::process::exit(1);
}

#[cfg(test)]
#[path = "tests/build_script/cases.rs"]
mod tests;
