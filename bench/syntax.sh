#!/usr/bin/env bash
# Syntax-layer throughput on a corpus of real Rust: lexing, parsing as a
# file and printing back to tokens, by vantrel's syntax layer
# (bench/syntax/syntax_bench.cpp, optimised) and by syn "full"
# (bench/syntax/syn-bench, release, Debian's packages), on the same files:
# those both sides lex and parse. The corpus: the crate sources of the
# librust-*-dev packages of scripts/corpus-packages.txt and rust-src's
# library/core. Prints the median seconds of RUNS runs per stage, MB/s and
# the speed-up over syn, and each program's peak RSS.
#
# Environment: RUNS (default 5), BUILD (default build/bench-core of this checkout),
# JOBS, CORPUS_PACKAGES (package list), SMOKE=1 (40 files, one run).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
RUNS="${RUNS:-5}"
[[ "${SMOKE:-0}" == 1 ]] && RUNS=1
BUILD="${BUILD:-$BENCH_ROOT/build/bench-core}"
JOBS="${JOBS:-4}"
LIST="${CORPUS_PACKAGES:-$BENCH_ROOT/scripts/corpus-packages.txt}"
[[ -f "$LIST" ]] || { echo "error: package list $LIST not found (set CORPUS_PACKAGES)" >&2; exit 1; }
mapfile -t packages < <(grep -v '^#' "$LIST" | grep -E '^(rust-src|librust-.*-dev)$')
need_packages "${packages[@]}" libbenchmark-dev cmake g++
unset RUSTC_WRAPPER CARGO_BUILD_RUSTC_WRAPPER RUSTFLAGS
WORK="$(mktemp -d "${TMPDIR:-/tmp}/vantrel-syntax-bench.XXXXXX")"
trap 'rm -rf "$WORK"' EXIT

cmake -S "$BENCH_ROOT/macros/core" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DVANTREL_TESTS=OFF \
  -DVANTREL_WERROR=OFF -DVANTREL_UNITY_CHECK=OFF -DVANTREL_BENCH=ON >/dev/null
cmake --build "$BUILD" -j "$JOBS" --target vantrel_syntax_bench >"$WORK/build.log" 2>&1 ||
  { cat "$WORK/build.log" >&2; exit 1; }
(cd "$BENCH_ROOT/bench/syntax/syn-bench" && CARGO_TARGET_DIR="$WORK/target" \
  cargo build --release "${DEBIAN_CARGO[@]}" -q -j "$JOBS")
VT="$BUILD/vantrel_syntax_bench"
SYN="$WORK/target/release/syn-bench"

dirs=()
for d in /usr/src/rustc-*/library/core; do [[ -d "$d" ]] && dirs+=("$d"); done
for p in "${packages[@]}"; do
  [[ "$p" == rust-src ]] && continue
  while read -r d; do dirs+=("$d"); done < <(dpkg -L "$p" | grep -E '^/usr/share/cargo/registry/[^/]+$' || true)
done
find "${dirs[@]}" -name '*.rs' -type f | sort >"$WORK/all"
[[ "${SMOKE:-0}" == 1 ]] && head -40 "$WORK/all" >"$WORK/all.tmp" && mv "$WORK/all.tmp" "$WORK/all"
"$VT" --check "$WORK/all" | sort >"$WORK/vt-ok"
"$SYN" --check "$WORK/all" | sort >"$WORK/syn-ok"
comm -12 "$WORK/vt-ok" "$WORK/syn-ok" >"$WORK/files"

/usr/bin/time -f '%M' -o "$WORK/vt-mem" "$VT" --runs "$RUNS" "$WORK/files" >"$WORK/vt"
/usr/bin/time -f '%M' -o "$WORK/syn-mem" "$SYN" --runs "$RUNS" "$WORK/files" >"$WORK/syn"
get() { awk -v k="$2" '$1 == k { print $2 }' "$1"; }
bytes="$(get "$WORK/vt" bytes)"
mb="$(awk -v b="$bytes" 'BEGIN { printf "%.1f", b / 1e6 }')"

echo "# syntax corpus: $(get "$WORK/vt" files) files, $mb MB ($(wc -l <"$WORK/all") found; vantrel parses $(wc -l <"$WORK/vt-ok"), syn $(wc -l <"$WORK/syn-ok")), median of $RUNS runs, seconds"
echo "# $(machine_line)"
printf '| %-16s | %10s | %10s | %11s | %11s | %9s |\n' stage vantrel syn "vantrel MB/s" "syn MB/s" "speed-up"
printf '|%s|\n' "------------------|------------|------------|-------------|-------------|-----------"
row() {
  local name="$1" v="$2" s="$3"
  printf '| %-16s | %10s | %10s | %11s | %11s | %9s |\n' "$name" "$v" "$s" \
    "$(awk -v b="$bytes" -v t="$v" 'BEGIN { printf "%.1f", b / 1e6 / t }')" \
    "$(awk -v b="$bytes" -v t="$s" 'BEGIN { printf "%.1f", b / 1e6 / t }')" "$(ratio "$s" "$v")"
}
for stage in lex parse print; do row "$stage" "$(get "$WORK/vt" "$stage")" "$(get "$WORK/syn" "$stage")"; done
row "flat parse" "$(get "$WORK/vt" flat)" "$(get "$WORK/syn" parse)"
row "lex + parse" "$(awk -v a="$(get "$WORK/vt" lex)" -v b="$(get "$WORK/vt" parse)" 'BEGIN { print a + b }')" \
  "$(awk -v a="$(get "$WORK/syn" lex)" -v b="$(get "$WORK/syn" parse)" 'BEGIN { print a + b }')"
row "lex + flat parse" "$(awk -v a="$(get "$WORK/vt" lex)" -v b="$(get "$WORK/vt" flat)" 'BEGIN { print a + b }')" \
  "$(awk -v a="$(get "$WORK/syn" lex)" -v b="$(get "$WORK/syn" parse)" 'BEGIN { print a + b }')"
echo
echo "| flat tree | $(get "$WORK/vt" flat_nodes) nodes for $(get "$WORK/vt" tokens) tokens | $(awk -v b="$(get "$WORK/vt" flat_bytes)" -v t="$(get "$WORK/vt" tokens)" 'BEGIN { printf "%.1f", b / t }') bytes of nodes per token (vector capacity) |"
echo "| peak RSS | vantrel $(($(cat "$WORK/vt-mem") / 1024)) MB | syn $(($(cat "$WORK/syn-mem") / 1024)) MB | (all sources held in memory: $mb MB) |"
