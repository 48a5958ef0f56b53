#!/usr/bin/env bash
# Syntax-layer throughput: vantrel's lexer, parser and printer beside the
# Rust syntax library (syn, "full" features, from Debian's crate directory)
# doing the same work on the same files. Prints a table of medians and
# ratios.
#
#   bench/syntax/run.sh [--iters N] [DIR_OR_FILE...]
#
# Default corpus: the standard library sources of Debian's rust-src and the
# crates of the packages in the corpus list that are installed. Only files
# that both parsers accept are timed. Builds go to $VANTREL_BENCH_DIR
# (default /tmp/vantrel-bench-syntax); nothing is written to the work tree.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
REGISTRY="${VANTREL_CRATE_DIR:-/usr/share/cargo/registry}"
OUT="${VANTREL_BENCH_DIR:-/tmp/vantrel-bench-syntax}"
CXX="${CXX:-c++}"
ITERS=10

inputs=()
while [[ $# -gt 0 ]]; do
  case "$1" in
    --iters) ITERS="$2"; shift 2 ;;
    -h|--help) sed -n '2,13p' "$0"; exit 0 ;;
    *) inputs+=("$1"); shift ;;
  esac
done
if [[ ${#inputs[@]} -eq 0 ]]; then
  inputs=(/usr/src/rustc-*/library)
  for dir in "$REGISTRY"/*/; do
    case "$(basename "$dir")" in
      syn-*|quote-*|proc-macro2-*|trybuild-*|serde-*|serde_derive-*|serde_json-*) inputs+=("$dir") ;;
    esac
  done
fi
for crate in syn proc-macro2 quote unicode-ident; do
  if ! compgen -G "$REGISTRY/$crate-*" >/dev/null; then
    echo "error: $crate not found in $REGISTRY (apt-get install librust-syn-dev)" >&2
    exit 1
  fi
done

mkdir -p "$OUT"
echo "building vantrel (release) ..." >&2
cmake -S "$ROOT/macros/core" -B "$OUT/core" -DCMAKE_BUILD_TYPE=Release -DVANTREL_TESTS=OFF -DVANTREL_WERROR=OFF >/dev/null
cmake --build "$OUT/core" -j"$(nproc)" >"$OUT/core-build.log" 2>&1 || { cat "$OUT/core-build.log" >&2; exit 1; }
"$CXX" -std=c++20 -O2 -DNDEBUG -I"$ROOT/macros/core/src" "$ROOT/bench/syntax/bench_syntax.cpp" \
  "$OUT/core/libvantrel_core.a" -o "$OUT/bench_syntax"

echo "building the syn comparison (release) ..." >&2
# Built from a copy, so that the lock file cargo writes stays out of the tree.
rm -rf "$OUT/syn-bench"
cp -r "$ROOT/bench/syntax/syn-bench" "$OUT/syn-bench"
CARGO_TARGET_DIR="$OUT/target" cargo build --release --offline --quiet \
  --manifest-path "$OUT/syn-bench/Cargo.toml" \
  --config 'source.crates-io.replace-with="debian"' \
  --config "source.debian.directory=\"$REGISTRY\""
SYN="$OUT/target/release/syn-bench"

find "${inputs[@]}" -name '*.rs' -type f | sort >"$OUT/all.txt"
"$OUT/bench_syntax" --check @"$OUT/all.txt" | sort >"$OUT/ok-vantrel.txt"
"$SYN" --check @"$OUT/all.txt" | sort >"$OUT/ok-syn.txt"
comm -12 "$OUT/ok-vantrel.txt" "$OUT/ok-syn.txt" >"$OUT/files.txt"
echo "files: $(wc -l <"$OUT/all.txt") found, vantrel parses $(wc -l <"$OUT/ok-vantrel.txt"), syn $(wc -l <"$OUT/ok-syn.txt"), timing $(wc -l <"$OUT/files.txt") both parse" >&2

"$OUT/bench_syntax" --iters "$ITERS" @"$OUT/files.txt" >"$OUT/vantrel.txt"
"$SYN" --iters "$ITERS" @"$OUT/files.txt" >"$OUT/syn.txt"

awk -v iters="$ITERS" '
  FNR == 1 { side++ }
  { v[side, $1] = $2 }
  END {
    mb = v[1, "bytes"] / 1e6
    printf "corpus: %d files, %.1f MB; median of %d runs\n\n", v[1, "files"], mb, iters
    printf "%-14s %12s %12s %10s %12s\n", "phase", "vantrel ms", "syn ms", "syn/vantrel", "vantrel MB/s"
    n = split("lex parse print", phases, " ")
    tv = 0; ts = 0
    for (i = 1; i <= n; i++) {
      p = phases[i]; a = v[1, p]; b = v[2, p]; tv += a; ts += b
      printf "%-14s %12.1f %12.1f %9.2fx %12.1f\n", p, a, b, b / a, mb / (a / 1000)
    }
    printf "%-14s %12.1f %12.1f %9.2fx %12.1f\n", "total", tv, ts, ts / tv, mb / (tv / 1000)
    printf "%-14s %12.1f %12.1f %9.2fx\n", "parse+print", v[1, "parse"] + v[1, "print"], v[2, "parse"] + v[2, "print"], \
      (v[2, "parse"] + v[2, "print"]) / (v[1, "parse"] + v[1, "print"])
    printf "\npeak RSS: vantrel %.0f MB, syn %.0f MB (all sources and one set of trees held at once)\n", \
      v[1, "peak_rss_kb"] / 1024, v[2, "peak_rss_kb"] / 1024
  }' "$OUT/vantrel.txt" "$OUT/syn.txt"
