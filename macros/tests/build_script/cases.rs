//! Cases of the build script's choices, a child module of `core_build`.

use super::*;
use std::collections::HashMap;

/// Environment variables and their values.
type Pairs = &'static [(&'static str, &'static str)];

const LINUX: &[(&str, &str)] = &[
    ("HOST", "x86_64-unknown-linux-gnu"),
    ("TARGET", "x86_64-unknown-linux-gnu"),
    ("CARGO_CFG_TARGET_OS", "linux"),
    ("CARGO_CFG_TARGET_ENV", "gnu"),
];
/// `vantrel-expand` built with `--target`: its core runs on the target.
const CROSS: &[(&str, &str)] = &[
    ("HOST", "x86_64-unknown-linux-gnu"),
    ("TARGET", "aarch64-unknown-linux-gnu"),
    ("CARGO_CFG_TARGET_OS", "linux"),
    ("CARGO_CFG_TARGET_ENV", "gnu"),
];
const MACOS: &[(&str, &str)] = &[
    ("HOST", "aarch64-apple-darwin"),
    ("TARGET", "aarch64-apple-darwin"),
    ("CARGO_CFG_TARGET_OS", "macos"),
    ("CARGO_CFG_TARGET_ENV", ""),
];
const MINGW: &[(&str, &str)] = &[
    ("HOST", "x86_64-pc-windows-gnu"),
    ("TARGET", "x86_64-pc-windows-gnu"),
    ("CARGO_CFG_TARGET_OS", "windows"),
    ("CARGO_CFG_TARGET_ENV", "gnu"),
];
const MSVC: &[(&str, &str)] = &[
    ("HOST", "x86_64-pc-windows-msvc"),
    ("TARGET", "x86_64-pc-windows-msvc"),
    ("CARGO_CFG_TARGET_OS", "windows"),
    ("CARGO_CFG_TARGET_ENV", "msvc"),
    ("CARGO_CFG_TARGET_FEATURE", "fxsr,sse,sse2"),
];

/// The toolchain chosen from `platform` and `vars`, and the variables
/// consulted.
fn choose(platform: &[(&str, &str)], vars: &[(&str, &str)]) -> (Toolchain, Vec<String>) {
    let map: HashMap<String, String> = platform
        .iter()
        .chain(vars)
        .map(|(k, v)| (k.to_string(), v.to_string()))
        .collect();
    let get = |name: &str| map.get(name).cloned();
    let mut vars = Vars::new(&get);
    let tc = Toolchain::from_env(&mut vars);
    (tc, vars.consulted)
}

fn line(argv: &[OsString]) -> String {
    shell_words(argv)
}

/// The compiler's command without the unit: launcher, compiler, its
/// arguments.
fn cxx_line(tc: &Toolchain) -> String {
    let mut words: Vec<String> = tc.launcher.iter().cloned().collect();
    words.push(tc.cxx.clone());
    words.extend(tc.cxx_args.iter().cloned());
    words.join(" ")
}

#[test]
fn lookup_order_of_cxx_cxxflags_and_ar() {
    // (platform, variables, compiler, its origin, CXXFLAGS, archiver)
    let rows: &[(Pairs, Pairs, &str, &str, &str, &str)] = &[
        (LINUX, &[], "c++", "default", "", "ar"),
        (LINUX, &[("CXX", "g++ -m32")], "g++ -m32", "CXX", "", "ar"),
        (
            LINUX,
            &[("CXX", "g++ -m32"), ("HOST_CXX", "clang++")],
            "clang++",
            "HOST_CXX",
            "",
            "ar",
        ),
        (
            LINUX,
            &[
                ("HOST_CXX", "clang++"),
                ("CXX_x86_64_unknown_linux_gnu", "g++-12"),
            ],
            "g++-12",
            "CXX_x86_64_unknown_linux_gnu",
            "",
            "ar",
        ),
        (
            LINUX,
            &[
                ("CXX_x86_64_unknown_linux_gnu", "g++-12"),
                ("CXX_x86_64-unknown-linux-gnu", "clang++-14"),
            ],
            "clang++-14",
            "CXX_x86_64-unknown-linux-gnu",
            "",
            "ar",
        ),
        // Not cross-compiling: `TARGET_` variables describe another build.
        (
            LINUX,
            &[("TARGET_CXX", "aarch64-linux-gnu-g++"), ("CXX", "g++")],
            "g++",
            "CXX",
            "",
            "ar",
        ),
        // A set but empty variable wins and means the default.
        (
            LINUX,
            &[("HOST_CXX", ""), ("CXX", "g++")],
            "c++",
            "HOST_CXX",
            "",
            "ar",
        ),
        (
            LINUX,
            &[("CXXFLAGS", "-O1"), ("HOST_CXXFLAGS", "-DHOST -g")],
            "c++",
            "default",
            "-DHOST -g",
            "ar",
        ),
        (
            LINUX,
            &[
                ("CXXFLAGS", "-m32"),
                ("CXXFLAGS_x86_64-unknown-linux-gnu", ""),
            ],
            "c++",
            "default",
            "",
            "ar",
        ),
        (
            LINUX,
            &[("AR", "llvm-ar"), ("AR_x86_64_unknown_linux_gnu", "gcc-ar")],
            "c++",
            "default",
            "",
            "gcc-ar",
        ),
        (
            CROSS,
            &[
                ("HOST_CXX", "clang++"),
                ("TARGET_CXX", "aarch64-linux-gnu-g++"),
                ("TARGET_AR", "aarch64-linux-gnu-ar"),
                ("HOST_CXXFLAGS", "-m64"),
            ],
            "aarch64-linux-gnu-g++",
            "TARGET_CXX",
            "",
            "aarch64-linux-gnu-ar",
        ),
        (
            CROSS,
            &[
                ("CXX_x86_64-unknown-linux-gnu", "g++"),
                ("CXX_aarch64_unknown_linux_gnu", "aarch64-g++"),
                ("CXXFLAGS_aarch64-unknown-linux-gnu", "-march=armv8-a"),
            ],
            "aarch64-g++",
            "CXX_aarch64_unknown_linux_gnu",
            "-march=armv8-a",
            "ar",
        ),
    ];
    for (platform, vars, cxx, origin, cxxflags, ar) in rows {
        let (tc, _) = choose(platform, vars);
        let got = (
            cxx_line(&tc),
            tc.cxx_origin.as_str(),
            tc.cxxflags.join(" "),
            tc.ar.as_str(),
        );
        assert_eq!(
            got,
            (cxx.to_string(), *origin, cxxflags.to_string(), *ar),
            "{vars:?}"
        );
    }
}

#[test]
fn every_variable_consulted_is_reported() {
    let linux = [
        "CXX_x86_64-unknown-linux-gnu",
        "CXX_x86_64_unknown_linux_gnu",
        "HOST_CXX",
        "CXX",
        "RUSTC_WRAPPER",
        "CXXFLAGS_x86_64-unknown-linux-gnu",
        "CXXFLAGS_x86_64_unknown_linux_gnu",
        "HOST_CXXFLAGS",
        "CXXFLAGS",
        "AR_x86_64-unknown-linux-gnu",
        "AR_x86_64_unknown_linux_gnu",
        "HOST_AR",
        "AR",
        "VANTREL_CXX_STDLIB",
    ];
    assert_eq!(choose(LINUX, &[]).1, linux);
    // The lookup stops at the first variable set, and a launcher in
    // `CXX` leaves `RUSTC_WRAPPER` unread.
    let (_, consulted) = choose(
        CROSS,
        &[("TARGET_CXX", "ccache aarch64-linux-gnu-g++"), ("AR", "ar")],
    );
    assert_eq!(
        consulted,
        [
            "CXX_aarch64-unknown-linux-gnu",
            "CXX_aarch64_unknown_linux_gnu",
            "TARGET_CXX",
            "CXXFLAGS_aarch64-unknown-linux-gnu",
            "CXXFLAGS_aarch64_unknown_linux_gnu",
            "TARGET_CXXFLAGS",
            "CXXFLAGS",
            "AR_aarch64-unknown-linux-gnu",
            "AR_aarch64_unknown_linux_gnu",
            "TARGET_AR",
            "AR",
            "VANTREL_CXX_STDLIB",
        ]
    );
}

#[test]
fn launchers_from_cxx_and_rustc_wrapper() {
    // (platform, variables, launcher, compiler and arguments)
    let rows: &[(Pairs, Pairs, Option<&str>, &str)] = &[
        (LINUX, &[("CXX", "ccache c++")], Some("ccache"), "c++"),
        (
            LINUX,
            &[("CXX", "/usr/bin/ccache g++ -m64")],
            Some("/usr/bin/ccache"),
            "g++ -m64",
        ),
        // A lone word is the compiler, whatever its name.
        (LINUX, &[("CXX", "ccache")], None, "ccache"),
        (LINUX, &[("CXX", "g++ -m64")], None, "g++ -m64"),
        (
            LINUX,
            &[("RUSTC_WRAPPER", "sccache")],
            Some("sccache"),
            "c++",
        ),
        (
            LINUX,
            &[
                ("RUSTC_WRAPPER", "/home/u/.cargo/bin/sccache"),
                ("CXX", "clang++"),
            ],
            Some("/home/u/.cargo/bin/sccache"),
            "clang++",
        ),
        (
            MSVC,
            &[("RUSTC_WRAPPER", r"C:\tools\SCCACHE.EXE")],
            Some(r"C:\tools\SCCACHE.EXE"),
            "cl.exe",
        ),
        // A launcher in `CXX` is not doubled.
        (
            LINUX,
            &[("RUSTC_WRAPPER", "sccache"), ("CXX", "ccache c++")],
            Some("ccache"),
            "c++",
        ),
        // Other wrappers only wrap rustc.
        (
            LINUX,
            &[("RUSTC_WRAPPER", "/usr/local/bin/rustc-log")],
            None,
            "c++",
        ),
    ];
    for (platform, vars, launcher, cxx) in rows {
        let (tc, _) = choose(platform, vars);
        let mut words = vec![tc.cxx.clone()];
        words.extend(tc.cxx_args.iter().cloned());
        assert_eq!(
            (tc.launcher.as_deref(), words.join(" ")),
            (*launcher, cxx.to_string()),
            "{vars:?}"
        );
    }
}

#[test]
fn command_lines_of_each_dialect() {
    // (platform, variables, optimisation flag, compile line, archive
    // line, C++ runtime linked)
    type Row = (
        Pairs,
        Pairs,
        &'static str,
        &'static str,
        &'static str,
        Option<&'static str>,
    );
    let rows: &[Row] = &[
        (
            LINUX,
            &[],
            "-Og",
            "c++ -std=c++20 -fPIC -Og -I/src -MMD -MF /out/a.d -c /src/a.cpp -o /out/a.o",
            "ar crs /out/libvantrel_core.a /out/a.o",
            Some("stdc++"),
        ),
        // Flags from `CXXFLAGS` come after the defaults, so they override.
        (
            LINUX,
            &[
                ("RUSTC_WRAPPER", "sccache"),
                ("CXXFLAGS", "-std=c++23 -Wall"),
                ("AR", "llvm-ar --thin"),
            ],
            "-O2",
            "sccache c++ -std=c++20 -fPIC -O2 -I/src -std=c++23 -Wall -MMD -MF /out/a.d -c /src/a.cpp -o /out/a.o",
            "llvm-ar --thin crs /out/libvantrel_core.a /out/a.o",
            Some("stdc++"),
        ),
        (
            MACOS,
            &[],
            "-O0",
            "c++ -std=c++20 -fPIC -O0 -I/src -MMD -MF /out/a.d -c /src/a.cpp -o /out/a.o",
            "ar crs /out/libvantrel_core.a /out/a.o",
            Some("c++"),
        ),
        (
            LINUX,
            &[("VANTREL_CXX_STDLIB", "")],
            "-O2",
            "c++ -std=c++20 -fPIC -O2 -I/src -MMD -MF /out/a.d -c /src/a.cpp -o /out/a.o",
            "ar crs /out/libvantrel_core.a /out/a.o",
            None,
        ),
        // MinGW: the GNU dialect, big COFF objects instead of `-fPIC` (all
        // Windows code is position independent), libstdc++ linked
        // dynamically unless asked for statically.
        (
            MINGW,
            &[],
            "-O2",
            "c++ -std=c++20 -Wa,-mbig-obj -O2 -I/src -MMD -MF /out/a.d -c /src/a.cpp -o /out/a.o",
            "ar crs /out/libvantrel_core.a /out/a.o",
            Some("stdc++"),
        ),
        (
            MINGW,
            &[
                ("CXX", "x86_64-w64-mingw32-g++-posix"),
                ("AR", "x86_64-w64-mingw32-ar"),
                ("VANTREL_CXX_STDLIB", "static=stdc++"),
            ],
            "-O2",
            "x86_64-w64-mingw32-g++-posix -std=c++20 -Wa,-mbig-obj -O2 -I/src -MMD -MF /out/a.d -c /src/a.cpp -o /out/a.o",
            "x86_64-w64-mingw32-ar crs /out/libvantrel_core.a /out/a.o",
            Some("static=stdc++"),
        ),
        // MSVC: no depfile, a `.lib`, and no C++ runtime to name (the
        // objects name their runtime themselves).
        (
            MSVC,
            &[],
            "/O2",
            "cl.exe /nologo /std:c++20 /EHsc /bigobj /MD /O2 /I/src /c /src/a.cpp /Fo/out/a.obj",
            "lib.exe /nologo /OUT:/out/vantrel_core.lib /out/a.obj",
            None,
        ),
        (
            MSVC,
            &[("CARGO_CFG_TARGET_FEATURE", "crt-static,fxsr"), ("CXXFLAGS", "/W4")],
            "/Od",
            "cl.exe /nologo /std:c++20 /EHsc /bigobj /MT /Od /I/src /W4 /c /src/a.cpp /Fo/out/a.obj",
            "lib.exe /nologo /OUT:/out/vantrel_core.lib /out/a.obj",
            None,
        ),
        (
            MSVC,
            &[("CXX", "sccache clang-cl")],
            "/O1",
            "sccache clang-cl /nologo /std:c++20 /EHsc /bigobj /MD /O1 /I/src /c /src/a.cpp /Fo/out/a.obj",
            "llvm-lib /nologo /OUT:/out/vantrel_core.lib /out/a.obj",
            None,
        ),
    ];
    for (platform, vars, opt, compile, archive, stdlib) in rows {
        let (tc, _) = choose(platform, vars);
        let ext = tc.dialect.object_extension();
        let obj = Path::new("/out/a").with_extension(ext);
        let lib = Path::new("/out").join(tc.dialect.library_file(LIB_NAME));
        let got = (
            line(&tc.compile_command(opt, Path::new("/src"), Path::new("/src/a.cpp"), &obj)),
            line(&tc.archive_command(&lib, std::slice::from_ref(&obj))),
            tc.stdlib.as_deref(),
        );
        assert_eq!(
            got,
            (compile.to_string(), archive.to_string(), *stdlib),
            "{vars:?}"
        );
    }
}

/// Runs the probe with `flags` through the machine's `c++`, the compiler
/// the workspace is built with.
fn probe_with(flags: &str, dir: &str) -> Result<(), String> {
    let (tc, _) = choose(LINUX, &[("CXXFLAGS", flags)]);
    let dir = env::temp_dir().join(format!("vantrel-probe-{}-{dir}", std::process::id()));
    fs::create_dir_all(&dir).unwrap();
    let src = dir.join("probe.cpp");
    fs::write(&src, PROBE).unwrap();
    let argv = tc.compile_command("-O0", &dir, &src, &dir.join("probe.o"));
    let verdict = probe_verdict(&tc, &argv, run(&argv));
    let _ = fs::remove_dir_all(&dir);
    verdict
}

#[test]
fn probe_accepts_cxx20_and_explains_anything_older() {
    assert_eq!(probe_with("", "cxx20"), Ok(()));
    let message = probe_with("-std=c++17", "cxx17").unwrap_err();
    let lines: Vec<&str> = message.lines().collect();
    assert_eq!(
        lines[0],
        "the C++ compiler `c++` (the default; none of CXX_x86_64-unknown-linux-gnu, CXX_x86_64_unknown_linux_gnu, HOST_CXX, CXX is set) fails on a small C++20 test program."
    );
    assert!(
        lines[1].starts_with("tried: c++ -std=c++20 -fPIC -O0 -I"),
        "{message}"
    );
    assert!(lines[1].contains(" -std=c++17 "), "{message}");
    assert!(lines[2].contains("C++20 is not enabled"), "{message}");
    assert!(lines.last().unwrap().starts_with(NEEDS), "{message}");
    assert!(lines.len() <= 2 + PROBE_LINES + 2, "{message}");
}

#[test]
fn probe_names_a_missing_compiler_and_where_it_came_from() {
    // (platform, variables, the message's first line without the OS error)
    let rows: &[(Pairs, Pairs, &str)] = &[
        (
            LINUX,
            &[("HOST_CXX", "no-such-c++ -m64")],
            "cannot run the C++ compiler `no-such-c++` (from HOST_CXX): ",
        ),
        (
            MSVC,
            &[],
            "cannot run the C++ compiler `cl.exe` (the default; none of \
             CXX_x86_64-pc-windows-msvc, CXX_x86_64_pc_windows_msvc, HOST_CXX, CXX is set): ",
        ),
        (
            LINUX,
            &[("RUSTC_WRAPPER", "/no/such/sccache")],
            "cannot run the compiler launcher `/no/such/sccache`: ",
        ),
    ];
    for (platform, vars, first) in rows {
        let (tc, _) = choose(platform, vars);
        let argv = tc.compile_command(
            "-O0",
            Path::new("/src"),
            Path::new("p.cpp"),
            Path::new("p.o"),
        );
        let message = probe_verdict(&tc, &argv, run(&argv)).unwrap_err();
        let lines: Vec<&str> = message.lines().collect();
        assert!(lines[0].starts_with(first), "{message}");
        assert_eq!(lines[1..], [format!("{NEEDS}.")], "{message}");
    }
}

#[test]
fn failing_units_show_their_first_lines() {
    let numbered = |n: usize| (1..=n).map(|i| format!("line {i}\n")).collect::<String>();
    // (lines of output, lines kept, "... N more lines" note)
    let rows = [
        (3, 3, None),
        (40, 40, None),
        (41, 40, Some(1)),
        (1800, 40, Some(1760)),
    ];
    for (total, kept, more) in rows {
        let text = excerpt(&numbered(total), SHOWN_LINES);
        let mut expected = numbered(kept);
        if let Some(more) = more {
            expected.push_str(&format!("... {more} more lines\n"));
        }
        assert_eq!(text, expected, "{total} lines");
    }

    let failures: Vec<(PathBuf, String)> = ["a", "b", "c", "d", "e"]
        .iter()
        .map(|name| (PathBuf::from(format!("{name}.cpp")), numbered(100)))
        .collect();
    let report = failure_report("c++", &failures);
    assert_eq!(report.matches("--- c++ failed on ").count(), SHOWN_UNITS);
    assert_eq!(report.matches("... 60 more lines").count(), SHOWN_UNITS);
    assert!(
        report.ends_with("\n--- 2 more units failed: d.cpp e.cpp\n"),
        "{report}"
    );
}

#[test]
fn source_paths_are_normalized_lexically() {
    for (path, expected) in [
        (
            "/w/tools/vantrel-expand/../../macros/core/src",
            "/w/macros/core/src",
        ),
        ("/w/macros/./core/src", "/w/macros/core/src"),
        ("../core/src", "../core/src"),
        ("a/../../b", "../b"),
    ] {
        assert_eq!(normalized(Path::new(path)), Path::new(expected), "{path}");
    }
}

/// Every unit of a plan is in exactly one chunk, each chunk lists its units
/// in increasing order, and there are at most `jobs` chunks.
fn check_partition(costs: &[u64], jobs: usize, plan: &[Vec<usize>]) {
    let mut seen = vec![0; costs.len()];
    for chunk in plan {
        assert!(
            !chunk.is_empty(),
            "{costs:?} {jobs}: empty chunk in {plan:?}"
        );
        assert!(chunk.windows(2).all(|w| w[0] < w[1]), "{plan:?}");
        for &i in chunk {
            seen[i] += 1;
        }
    }
    assert!(seen.iter().all(|&n| n == 1), "{costs:?} {jobs}: {plan:?}");
    assert!(plan.len() <= jobs.max(1), "{costs:?} {jobs}: {plan:?}");
}

fn chunk_costs(costs: &[u64], base: u64, plan: &[Vec<usize>]) -> Vec<u64> {
    plan.iter()
        .map(|c| base + c.iter().map(|&i| costs[i]).sum::<u64>())
        .collect()
}

/// The shortest possible longest chunk for at most `jobs` chunks, by trying
/// every assignment.
fn optimal_longest(costs: &[u64], jobs: usize, base: u64) -> u64 {
    let mut best = u64::MAX;
    for k in 1..=jobs.min(costs.len()) {
        let mut assign = vec![0usize; costs.len()];
        loop {
            let mut totals = vec![0u64; k];
            for (i, &c) in assign.iter().enumerate() {
                totals[c] += costs[i];
            }
            if totals.iter().all(|&t| t > 0) {
                best = best.min(base + totals.iter().max().unwrap());
            }
            // Next assignment, as a number in base k.
            let mut d = 0;
            while d < assign.len() && assign[d] + 1 == k {
                assign[d] = 0;
                d += 1;
            }
            if d == assign.len() {
                break;
            }
            assign[d] += 1;
        }
    }
    best
}

#[test]
fn sort_by_orders_and_keeps_equal_elements_in_place() {
    // (keys, expected order of the original positions)
    let rows: &[(&[u32], &[usize])] = &[
        (&[], &[]),
        (&[1], &[0]),
        (&[3, 1, 2], &[1, 2, 0]),
        (&[1, 2, 3, 4], &[0, 1, 2, 3]),
        (&[4, 3, 2, 1], &[3, 2, 1, 0]),
        (&[2, 1, 2, 1, 2], &[1, 3, 0, 2, 4]),
        (&[5, 5, 5], &[0, 1, 2]),
    ];
    for &(keys, expected) in rows {
        let mut v: Vec<(u32, usize)> = keys.iter().copied().zip(0..).collect();
        sort_by(&mut v, |a, b| a.0 < b.0);
        let order: Vec<usize> = v.iter().map(|&(_, i)| i).collect();
        assert_eq!(order, expected, "{keys:?}");
    }
}

#[test]
fn chunk_plans_cover_every_unit_once_and_are_balanced() {
    // (costs, jobs, base)
    let rows: &[(&[u64], usize, u64)] = &[
        (&[7], 4, 0),
        (&[3, 3, 2, 2, 2], 2, 0),
        (&[9, 8, 7, 6, 5, 4, 3, 2], 3, 0),
        (&[9, 8, 7, 6, 5, 4, 3, 2], 2, 5),
        (&[1, 1, 1, 1, 1, 1, 1, 1], 3, 1),
        (&[20, 1, 1, 1, 1, 1, 1], 3, 2),
        (&[5, 4, 4, 3, 3, 3, 2, 1], 3, 0),
        (&[6, 6, 4, 4, 4, 1, 1, 1], 2, 3),
    ];
    for &(costs, jobs, base) in rows {
        let plan = plan_chunks(costs, jobs, base);
        check_partition(costs, jobs, &plan);
        let longest = *chunk_costs(costs, base, &plan).iter().max().unwrap();
        let optimal = optimal_longest(costs, jobs, base);
        // Largest-first dealing is within 4/3 of the optimum; the slack for
        // fewer chunks adds its thousandths.
        assert!(
            longest * 3 * 1000 <= optimal * 4 * (1000 + CHUNK_SLACK_PERMILLE),
            "{costs:?} {jobs} {base}: {plan:?} takes {longest}, the best {optimal}"
        );
    }
}

#[test]
fn chunk_plans_deal_largest_first_and_skip_useless_chunks() {
    // (costs, jobs, base, plan)
    type Row = (&'static [u64], usize, u64, &'static [&'static [usize]]);
    let rows: &[Row] = &[
        // One job: one chunk of everything.
        (&[4, 2, 9], 1, 0, &[&[0, 1, 2]]),
        // Equal costs alternate; ties go to the lower chunk.
        (&[5, 5, 5, 5], 2, 0, &[&[0, 2], &[1, 3]]),
        // The largest unit bounds the build: two chunks are as fast as four.
        (&[1, 10, 1, 1], 4, 0, &[&[1], &[0, 2, 3]]),
        // A second chunk saves 4 of 108: worth its base of 100 ...
        (&[4, 4], 2, 100, &[&[0], &[1]]),
        // ... but not 4 of 1008 with a base of 1000.
        (&[4, 4], 2, 1000, &[&[0, 1]]),
        // The costliest chunk comes first.
        (&[1, 2, 7, 3], 2, 0, &[&[2], &[0, 1, 3]]),
        // Equal chunks: the one with the lower first unit.
        (&[1, 2, 6, 3], 2, 0, &[&[0, 1, 3], &[2]]),
        (&[3, 1, 1, 6], 2, 0, &[&[3], &[0, 1, 2]]),
        // More jobs than units: a chunk per unit at most.
        (&[3, 3], 8, 0, &[&[0], &[1]]),
    ];
    for &(costs, jobs, base, expected) in rows {
        let plan = plan_chunks(costs, jobs, base);
        assert_eq!(plan, expected, "{costs:?} on {jobs} jobs, base {base}");
        assert_eq!(
            plan,
            plan_chunks(costs, jobs, base),
            "{costs:?}: deterministic"
        );
    }
    assert!(plan_chunks(&[], 4, 0).is_empty());
}

#[test]
fn the_core_splits_evenly_on_two_jobs_and_into_few_chunks_on_many() {
    for gcc in [true, false] {
        let costs: Vec<u64> = UNIT_COST
            .iter()
            .map(|(path, _, _)| unit_cost(path, 0, gcc))
            .collect();
        let base = chunk_base(gcc);
        let largest = base + costs.iter().max().unwrap();
        let total: u64 = costs.iter().sum();

        let two = plan_chunks(&costs, 2, base);
        check_partition(&costs, 2, &two);
        let times = chunk_costs(&costs, base, &two);
        assert_eq!(times.len(), 2, "gcc {gcc}");
        // Within 2 % of each other.
        assert!(times[0] - times[1] <= times[0] / 50, "gcc {gcc}: {times:?}");

        for jobs in [4, 8, 12, 16, 64] {
            let plan = plan_chunks(&costs, jobs, base);
            check_partition(&costs, jobs, &plan);
            let times = chunk_costs(&costs, base, &plan);
            let longest = *times.iter().max().unwrap();
            let bound = largest.max(base + total / jobs as u64);
            assert!(
                longest * 1000 <= bound * (1000 + CHUNK_SLACK_PERMILLE),
                "gcc {gcc}, {jobs} jobs: {times:?}, bound {bound}"
            );
        }
        // Many jobs: the largest unit bounds the build, so far fewer chunks
        // than jobs or units finish as early.
        let many = plan_chunks(&costs, 64, base);
        assert!(
            many.len() < costs.len() / 2,
            "gcc {gcc}: {} chunks of {} units",
            many.len(),
            costs.len()
        );
        let longest = *chunk_costs(&costs, base, &many).iter().max().unwrap();
        assert!(
            longest * 1000 <= largest * (1000 + CHUNK_SLACK_PERMILLE),
            "gcc {gcc}: {longest} against {largest}"
        );
    }
}

#[test]
fn unit_costs_come_from_the_table_or_the_source_size() {
    assert!(
        UNIT_COST.windows(2).all(|w| w[0].0 < w[1].0),
        "UNIT_COST is sorted by path, without repeats"
    );
    for &(path, gcc_ms, other_ms) in UNIT_COST {
        assert_eq!(unit_cost(path, 1 << 20, true), u64::from(gcc_ms), "{path}");
        assert_eq!(
            unit_cost(path, 1 << 20, false),
            u64::from(other_ms),
            "{path}"
        );
    }
    // (path, bytes, g++ cost, other cost)
    for (path, size, gcc_ms, other_ms) in [
        (
            "syntax/new_unit.cpp",
            10 * 1024,
            10 * COST_PER_KIB.0,
            10 * COST_PER_KIB.1,
        ),
        ("a.cpp", 512, COST_PER_KIB.0 / 2, COST_PER_KIB.1 / 2),
        ("empty.cpp", 0, 1, 1),
    ] {
        assert_eq!(unit_cost(path, size, true), gcc_ms, "{path}");
        assert_eq!(unit_cost(path, size, false), other_ms, "{path}");
    }
}

#[test]
fn unity_chunks_include_their_units_and_are_rewritten_only_on_change() {
    let dir = env::temp_dir().join(format!("vantrel-unity-chunks-{}", std::process::id()));
    let _ = fs::remove_dir_all(&dir);
    let units: Vec<(PathBuf, PathBuf)> = ["a.cpp", "b.cpp", "c.cpp"]
        .iter()
        .map(|n| (PathBuf::from(format!("/src/{n}")), PathBuf::from(n)))
        .collect();
    let plan = vec![vec![0, 2], vec![1]];
    let chunks = unity_chunks(&units, &plan, &dir, Path::new("/obj"), "o");
    assert_eq!(
        chunks,
        [
            (
                dir.join("chunk_0.cpp"),
                PathBuf::from("/obj/unity/chunk_0.o")
            ),
            (
                dir.join("chunk_1.cpp"),
                PathBuf::from("/obj/unity/chunk_1.o")
            ),
        ]
    );
    let header = "// Generated by the vantrel core build: one unity chunk.\n";
    let first = fs::read_to_string(&chunks[0].0).unwrap();
    assert_eq!(
        first,
        format!("{header}#include \"/src/a.cpp\"\n#include \"/src/c.cpp\"\n")
    );
    // Planned again unchanged, no chunk is written (its object stays up to
    // date); a changed plan rewrites only the chunks that changed.
    let modified = |file: &Path| fs::metadata(file).unwrap().modified().unwrap();
    let before: Vec<_> = chunks.iter().map(|(file, _)| modified(file)).collect();
    thread::sleep(std::time::Duration::from_millis(50));
    unity_chunks(&units, &plan, &dir, Path::new("/obj"), "o");
    let after: Vec<_> = chunks.iter().map(|(file, _)| modified(file)).collect();
    assert_eq!(before, after);
    unity_chunks(
        &units,
        &[vec![0, 2], vec![1, 2]],
        &dir,
        Path::new("/obj"),
        "o",
    );
    assert_eq!(modified(&chunks[0].0), before[0]);
    assert_eq!(
        fs::read_to_string(&chunks[1].0).unwrap(),
        format!("{header}#include \"/src/b.cpp\"\n#include \"/src/c.cpp\"\n")
    );
    let _ = fs::remove_dir_all(&dir);
}
