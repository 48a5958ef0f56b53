#!/usr/bin/env bash
# Where the expansion time of variant (a) of bench/expansion.sh goes inside
# rustc: `perf record` with DWARF call graphs on the rustc run of the
# generated crate (N items of each shape, dependencies built by cargo in the
# dev profile as in bench/expansion.sh), then each sample is put in one
# category by its call stack:
#   core      inside `vantrel_expand` (the C++ core, with its allocations);
#   bridge    in `vantrel_macros` (the Rust bridge and the proc_macro client
#             code compiled into it) with no compiler frame above;
#   tokens    compiler code called from the bridge: the proc-macro server
#             building, interning and converting the bridge's token trees;
#   call      compiler code around the macro calls (the server's conversion
#             of the input and of the returned stream, the bridge's setup);
#   parse     rustc parsing the macros' output (and lexing text handed to
#             `TokenStream::from_str`): any parser frame inside the window;
#   rest      the compiler's own expansion work (name resolution,
#             definitions, placeholders, attributes);
#   cut       samples with no frame that places them, where unwinding
#             stopped early (page faults, the allocator, unnamed frames,
#             helpers of code built at opt-level 0 such as
#             `u8::is_ascii_alphanumeric`): of all parts, mostly the bridge,
#             the core and the parser.
# Prints the sample counts, their time on the CPU (samples / FREQ) and their
# share of the samples of expand_crate.
#
# Environment: N (default 250), FREQ (sampling rate in Hz, default 1000),
# CPU (the core to pin rustc to, default 0), JOBS (cargo's jobs, default 4),
# STACK (bytes of stack copied per sample, default 65528, the most perf
# takes: the compiler's parser and visitors run deep, and a stack cut short
# cannot be placed), KEEP_SCRIPT (a file to keep the output of `perf script`
# in).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/expansion/gen.sh"
N="${N:-250}"
FREQ="${FREQ:-1000}"
command -v perf >/dev/null || { echo "error: perf not found (apt-get install linux-perf)" >&2; exit 1; }
unset CXX CXXFLAGS RUSTC_WRAPPER CARGO_BUILD_RUSTC_WRAPPER RUSTFLAGS
WORK="$(mktemp -d "${TMPDIR:-/tmp}/vantrel-expansion-perf.XXXXXX")"
trap 'rm -rf "$WORK"' EXIT

dir="$WORK/crate"
mkdir -p "$dir/src"
printf '[package]\nname = "gen_perf"\nversion = "0.0.0"\nedition = "2021"\n[dependencies]\nvantrel = { path = "%s/vantrel" }\n[workspace]\n' \
  "$BENCH_ROOT" >"$dir/Cargo.toml"
echo >"$dir/src/lib.rs"
(cd "$dir" && CARGO_TARGET_DIR="$WORK/target" cargo check --offline -q -j "${JOBS:-4}" 2>"$WORK/build.log") ||
  { cat "$WORK/build.log" >&2; exit 1; }
gen a "$N" >"$dir/src/lib.rs"
deps="$WORK/target/debug/deps"
RUSTC_BOOTSTRAP=1 taskset -c "${CPU:-0}" perf record -q -F "$FREQ" --call-graph "dwarf,${STACK:-65528}" -o "$WORK/perf.data" -- \
  rustc --edition 2021 --crate-type lib --crate-name gen_perf --emit=metadata -Ztime-passes \
  -o "$WORK/out.rmeta" -L "dependency=$deps" --extern "vantrel=$(ls "$deps"/libvantrel-*.rmeta | head -1)" \
  "$dir/src/lib.rs" >"$WORK/passes" 2>&1 || { cat "$WORK/passes" >&2; exit 1; }
expand="$(awk '/^time:/ && $NF == "expand_crate" { t = $2; sub(";", "", t); print t }' "$WORK/passes")"

# One sample is a header line with its time, then its frames from the leaf
# outwards, then a blank line. expand_crate is the stretch of time from the
# first to the last sample placed in rustc_expand, the macros or the core
# (parser samples do not count: the crate is parsed before); its samples
# count only the time rustc was on the CPU.
perf script -i "$WORK/perf.data" --no-inline -F time,ip,sym 2>/dev/null |
  tee "${KEEP_SCRIPT:-/dev/null}" | awk -v freq="$FREQ" -v expand="$expand" -v n="$N" '
    function classify(   i, j, p, c) {
      # The core: below vantrel_expand, or in its namespace (also as a
      # template argument, std::vector<vantrel::Token>) where the stack was
      # cut short.
      for (i = 1; i <= k; i++) if (f[i] == "vantrel_expand" || f[i] ~ /^vantrel::|[<, ]vantrel::/) return "core"
      # The bridge and the proc_macro client code compiled into it; compiler
      # code below them is the server working for the bridge.
      for (i = 1; i <= k; i++) if (f[i] ~ /^vantrel_macros::|proc_macro::/ && f[i] !~ /proc_macro::bridge::server|rustc_/) {
        for (j = 1; j < i; j++) if (f[j] ~ /rustc_|proc_macro::bridge::server/) return "tokens"
        return "bridge"
      }
      # Parsing inside expand_crate is parsing the output of the macros (the
      # crate itself is parsed before); deep parser stacks are often cut
      # short before any rustc_expand frame.
      p = 0; c = 0
      for (i = 1; i <= k; i++) {
        if (f[i] ~ /rustc_parse::/) p = 1
        if (f[i] ~ /run_bridge_and_client|rustc_expand::proc_macro::/) c = 1
      }
      if (p) return "parse"
      if (c) return "call"
      for (i = 1; i <= k; i++) if (f[i] ~ /rustc_expand::/) return "rest"
      return "other"
    }
    function flush() { if (k > 0) { m++; when[m] = t; cat[m] = classify() }; k = 0 }
    /^[ \t]*$/ { flush(); next }
    /^[ \t]/ { sub(/^[ \t]*[0-9a-f]+ /, ""); f[++k] = $0; next }
    { flush(); t = $1; sub(":", "", t) }
    END {
      flush()
      for (i = 1; i <= m; i++) if (cat[i] != "other" && cat[i] != "parse") { if (t0 == "") t0 = when[i]; t1 = when[i] }
      for (i = 1; i <= m; i++) if (when[i] >= t0 && when[i] <= t1) {
        c = cat[i] == "other" ? "cut" : cat[i]; count[c]++; total++
      }
      printf "# expansion of (a) at N = %d in rustc, perf at %d Hz: expand_crate %d samples (%.3f s on the CPU; -Ztime-passes under perf: %s s)\n", n, freq, total, total / freq, expand
      printf "| %-6s | %7s | %8s | %7s |\n", "part", "samples", "seconds", "share"
      printf "|--------|---------|----------|---------|\n"
      split("core bridge tokens call parse rest cut", names, " ")
      for (i = 1; i <= 7; i++) {
        s = count[names[i]] + 0
        printf "| %-6s | %7d | %8.3f | %6.1f%% |\n", names[i], s, s / freq, 100 * s / total
      }
    }'
