#!/usr/bin/env bash
# Expansion cost inside rustc: a generated library crate with N items of
# each shape (a generic struct with a where clause, pinned and unpinned
# fields and `Self` in a field type, named projections; an enum with named
# `project` and `project_replace`; a PinnedDrop struct with its
# #[pinned_drop] impl), checked with `rustc --emit=metadata -Ztime-passes`
# (RUSTC_BOOTSTRAP=1 only to allow that flag). Variants: (a) vantrel;
# (a3) the same with the C++ core at -O3 (build-override opt-level 3; by
# default cargo builds proc macros at opt-level 0, in dev and, through
# build-override, in release, and the core is then compiled at -Og or -O0);
# (f) physical floor, the crate of (a) pre-expanded by `vantrel-expand
# --no-fmt` and compiled with no macro at all (what rustc must parse anyway);
# (c) identity floor, macros that re-emit their input (bench/expansion/identity);
# (s) syn floor, macros that parse with syn "full" and re-emit
# (bench/expansion/synfloor, Debian's packages); (d) the plain items without
# attributes. Prints the medians of RUNS runs of the total, of `parse_crate`
# and of `expand_crate` (seconds), the peak RSS (MB), the ratio of
# parse_crate + expand_crate to that of (f), and the ratios to (s).
#
# Environment: NS (default "250 1000 5000"), RUNS (default 3), VARIANTS
# (default "a a3 f c s d"), SMOKE=1 (NS=20, RUNS=1, no a3), JOBS (cargo's
# jobs for the dependency builds, default 4).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/expansion/gen.sh"
if [[ "${SMOKE:-0}" == 1 ]]; then NS="${NS:-20}" RUNS="${RUNS:-1}" VARIANTS="${VARIANTS:-a f c s d}"; fi
NS="${NS:-250 1000 5000}"
RUNS="${RUNS:-3}"
VARIANTS="${VARIANTS:-a a3 f c s d}"
need_packages librust-syn-dev librust-quote-dev librust-proc-macro2-dev
unset CXX CXXFLAGS RUSTC_WRAPPER CARGO_BUILD_RUSTC_WRAPPER RUSTFLAGS
WORK="$(mktemp -d "${TMPDIR:-/tmp}/vantrel-expansion.XXXXXX")"
trap 'rm -rf "$WORK"' EXIT

# setup VARIANT N: writes and builds the crate; prints its directory.
setup() {
  local v="$1" n="$2" dir="$WORK/$1-$2" dep="" opt=0
  mkdir -p "$dir/src"
  case "$v" in
    a | a3 | f) dep="vantrel = { path = \"$BENCH_ROOT/vantrel\" }" ;;
    c) dep="vantrel = { package = \"bench-identity\", path = \"$BENCH_ROOT/bench/expansion/identity\" }" ;;
    s) dep="vantrel = { package = \"bench-synfloor\", path = \"$BENCH_ROOT/bench/expansion/synfloor\" }" ;;
  esac
  printf '[package]\nname = "gen_%s_%s"\nversion = "0.0.0"\nedition = "2021"\n[dependencies]\n%s\n[workspace]\n' \
    "$v" "$n" "$dep" >"$dir/Cargo.toml"
  # Build the dependencies only (checked metadata and the proc-macro crate).
  echo >"$dir/src/lib.rs"
  [[ "$v" == a3 ]] && opt=3
  (cd "$dir" && CARGO_TARGET_DIR="$WORK/target-$v" CARGO_PROFILE_DEV_BUILD_OVERRIDE_OPT_LEVEL="$opt" \
    cargo check "${DEBIAN_CARGO[@]}" -q -j "${JOBS:-4}" 2>"$dir/build.log") ||
    { cat "$dir/build.log" >&2; exit 1; }
  if [[ "$v" == f ]]; then
    # The expansion of (a) without the import of the macros, which would
    # load the proc-macro crate.
    gen a "$n" >"$dir/src/source.rs"
    "$WORK/target-tool/debug/vantrel-expand" --no-fmt "$dir/src/source.rs" |
      grep -v '^use vantrel::{ pinned_drop, vantrel };$' >"$dir/src/lib.rs"
  else
    gen "${v%3}" "$n" >"$dir/src/lib.rs"
  fi
  echo "$dir"
}

# measure DIR VARIANT: one rustc run; prints "total parse_crate expand_crate rss_mb".
measure() {
  local dir="$1" v="$2" ext=() deps="$WORK/target-$2/debug/deps"
  case "$v" in
    a | a3 | f) ext=(--extern "vantrel=$(ls "$deps"/libvantrel-*.rmeta | head -1)") ;;
    c) ext=(--extern "vantrel=$(ls "$deps"/libbench_identity-*.so | head -1)") ;;
    s) ext=(--extern "vantrel=$(ls "$deps"/libbench_synfloor-*.so | head -1)") ;;
  esac
  RUSTC_BOOTSTRAP=1 /usr/bin/time -f '%M' -o "$WORK/mem" rustc --edition 2021 --crate-type lib \
    --crate-name "gen_$v" --emit=metadata -Ztime-passes -o "$WORK/out.rmeta" \
    -L "dependency=$deps" "${ext[@]}" "$dir/src/lib.rs" >"$WORK/passes" 2>&1 ||
    { cat "$WORK/passes" >&2; exit 1; }
  awk -v mem="$(cat "$WORK/mem")" '
    /^time:/ { t = $2; sub(";", "", t); name = $NF
      if (name == "parse_crate") p = t; if (name == "expand_crate") e = t; if (name == "total") tot = t }
    END { printf "%s %s %s %.0f\n", tot, p, e, mem / 1024 }' "$WORK/passes"
}

label() { case "$1" in a) echo "(a) vantrel" ;; a3) echo "(a3) vantrel -O3" ;; f) echo "(f) floor" ;; c) echo "(c) identity" ;; s) echo "(s) syn floor" ;; d) echo "(d) plain" ;; esac; }

# The expansion tool of (f), built from this tree.
if [[ " $VARIANTS " == *" f "* ]]; then
  CARGO_TARGET_DIR="$WORK/target-tool" cargo build --offline -q -j "${JOBS:-4}" \
    --manifest-path "$BENCH_ROOT/Cargo.toml" -p vantrel-expand 2>"$WORK/tool.log" ||
    { cat "$WORK/tool.log" >&2; exit 1; }
fi

echo "# expansion cost in rustc --emit=metadata: median of $RUNS runs, seconds; peak RSS in MB"
echo "# $(machine_line)"
row='| %5s | %-16s | %8s | %11s | %12s | %10s | %8s | %9s | %9s | %10s |\n'
# shellcheck disable=SC2059
printf "$row" N variant total parse_crate expand_crate "parse+exp" "RSS MB" "p+e/(f)" "total/(s)" "expand/(s)"
printf '|%s|\n' "-------|------------------|----------|-------------|--------------|------------|----------|-----------|-----------|------------"
for n in $NS; do
  declare -A tot=() par=() exp=() pe=() mem=() dirs=()
  for v in $VARIANTS; do dirs[$v]="$(setup "$v" "$n")"; done
  for ((r = 0; r < RUNS; r++)); do
    for v in $VARIANTS; do
      read -r t p e m < <(measure "${dirs[$v]}" "$v")
      tot[$v]+="$t " par[$v]+="$p " exp[$v]+="$e " mem[$v]+="$m "
      pe[$v]+="$(awk -v p="$p" -v e="$e" 'BEGIN { printf "%.3f", p + e }') "
    done
  done
  st="" se="" fpe=""
  # shellcheck disable=SC2086
  if [[ -n "${tot[s]:-}" ]]; then st="$(median ${tot[s]})" se="$(median ${exp[s]})"; fi
  # shellcheck disable=SC2086
  if [[ -n "${pe[f]:-}" ]]; then fpe="$(median ${pe[f]})"; fi
  for v in $VARIANTS; do
    # shellcheck disable=SC2086
    t="$(median ${tot[$v]})" p="$(median ${par[$v]})" e="$(median ${exp[$v]})" \
      b="$(median ${pe[$v]})" m="$(median ${mem[$v]})"
    # shellcheck disable=SC2059
    printf "$row" "$n" "$(label "$v")" "$t" "$p" "$e" "$b" "$m" \
      "$(ratio "$b" "${fpe:-0}")" "$(ratio "$t" "${st:-0}")" "$(ratio "$e" "${se:-0}")"
  done
  unset tot par exp pe mem dirs
done
